// What assistive technology is told about the windows: the role and name of every label, the
// text a screen reader reads, the press action of the label buttons and menu items (the click's
// own command, without the pressed look), and the names of the editor's and the Find dialog's
// boxes.
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "mainwindowfixture.h"
#include "recordlist.h"
#include "scriptedinteraction.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTextInterface>
#include <QTest>

#include <functional>

namespace
{

// mainWindowParts checks this is non-null before the helpers below call through it.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString nameOf(QObject *object)
{
    return accessible(object)->text(QAccessible::Name);
}

// The text a screen reader reads from a label, all of it.
QString readText(QObject *object)
{
    QAccessibleTextInterface *text = accessible(object)->textInterface();
    // A label without a text interface reads as "<no text>", so the comparison fails with a
    // readable value.
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text>");
}

QStringList actionsOf(QObject *object)
{
    QAccessibleActionInterface *actions = accessible(object)->actionInterface();
    // No action interface gives an empty list, which is what a static text is expected to show.
    return actions ? actions->actionNames() : QStringList();
}

void pressThroughAction(QObject *object)
{
    accessible(object)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

using LabelOf = std::function<Label *(Form1 &)>;

} // namespace

// Registering the std::function type lets a data column hold it, so each row picks its label from
// the form the test itself builds.
Q_DECLARE_METATYPE(LabelOf)

class tst_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowParts_data();
    void mainWindowParts();
    void fieldsAndCounterFollowTheRecord();
    void pressActionRunsTheClick_data();
    void pressActionRunsTheClick();
    void fileMenu();
    void editorBoxTakesTheFieldsName_data();
    void editorBoxTakesTheFieldsName();
    void findDialog();
};

void tst_Accessibility::mainWindowParts_data()
{
    QTest::addColumn<LabelOf>("label");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    const int button = QAccessible::Button, text = QAccessible::StaticText;
    QTest::newRow("Add") << LabelOf([](Form1 &f) { return f.Label1; }) << button << "Add";
    QTest::newRow("< ") << LabelOf([](Form1 &f) { return f.Label2; }) << button
                        << "Previous record";
    QTest::newRow(" >") << LabelOf([](Form1 &f) { return f.Label4; }) << button << "Next record";
    QTest::newRow("--") << LabelOf([](Form1 &f) { return f.Label5; }) << button << "Minimise";
    QTest::newRow("X") << LabelOf([](Form1 &f) { return f.Label6; }) << button << "Close";
    QTest::newRow("Delete") << LabelOf([](Form1 &f) { return f.Label7; }) << button << "Delete";
    QTest::newRow("Find") << LabelOf([](Form1 &f) { return f.Label8; }) << button << "Find";
    QTest::newRow("name") << LabelOf([](Form1 &f) { return f.fField[0]; }) << text << "Name";
    QTest::newRow("address") << LabelOf([](Form1 &f) { return f.fField[1]; }) << text << "Address";
    QTest::newRow("telephone") << LabelOf([](Form1 &f) { return f.telField; }) << text
                               << "Telephone";
    QTest::newRow("tel. caption") << LabelOf([](Form1 &f) { return f.Label3; }) << text << "tel. :";
    // The counter names record 2 of 3 because the fixture opens the three-name list at index 1.
    QTest::newRow("counter") << LabelOf([](Form1 &f) { return f.cCount; }) << text
                             << "Record 2 of 3";
}

// Every part of the main window has the role and the name of what it is; the buttons can be
// pressed, the texts cannot.
void tst_Accessibility::mainWindowParts()
{
    QFETCH(LabelOf, label);
    QFETCH(int, role);
    QFETCH(QString, name);

    MainWindowFixture w(
        makeList({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cid")}), 1);
    Label *l = label(w.form);
    QVERIFY(accessible(l));
    QCOMPARE(int(accessible(l)->role()), role);
    QCOMPARE(nameOf(l), name);
    const bool isButton = role == QAccessible::Button;
    // Buttons offer exactly the press action and no text interface; static texts have a text
    // interface and no actions.
    QCOMPARE(actionsOf(l),
             isButton ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList());
    QCOMPARE(accessible(l)->textInterface() != nullptr, !isButton);
    // The window's own role and name are checked in every row.
    QCOMPARE(accessible(&w.form)->role(), QAccessible::Window);
    QCOMPARE(nameOf(&w.form), QStringLiteral("Velmarin"));
}

// The fields read as the record without the blanks that pad it; the counter says its numbers in
// words, whatever changed them.
void tst_Accessibility::fieldsAndCounterFollowTheRecord()
{
    ContactList list = makeList({QStringLiteral("Ann"), QStringLiteral("Bob")});
    // Bob's address holds a CR LF break, which must be read out as it stands.
    SetContact(list, QStringLiteral("Bob"), QStringLiteral("1 High St\r\nLeeds"),
               QStringLiteral("0113 496"), 1);
    MainWindowFixture w(list, 0);
    QCOMPARE(readText(w.form.fField[0]), QStringLiteral("Ann"));
    // The caption keeps the padding to 50 characters while the reader gets "Ann" alone.
    QCOMPARE(w.form.fField[0]->Caption().size(), 50);
    QCOMPARE(nameOf(w.form.cCount), QStringLiteral("Record 1 of 2"));

    QTest::keyClick(&w.form, Qt::Key_Right);

    QCOMPARE(readText(w.form.fField[0]), QStringLiteral("Bob"));
    QCOMPARE(readText(w.form.fField[1]), QStringLiteral("1 High St\r\nLeeds"));
    QCOMPARE(readText(w.form.telField), QStringLiteral("0113 496"));
    QCOMPARE(nameOf(w.form.cCount), QStringLiteral("Record 2 of 2"));
    QCOMPARE(readText(w.form.cCount), QStringLiteral("Record 2 of 2"));
    // The visible caption stays "2 / 2" while the accessible name and text spell it out.
    QCOMPARE(w.form.cCount->Caption(), QStringLiteral("2 / 2"));

    w.form.Label1_Click();
    // The expected number uses CurIndex + 1, so it holds wherever the added record lands.
    QCOMPARE(nameOf(w.form.cCount), QStringLiteral("Record %1 of 3").arg(w.m.CurIndex + 1));
}

void tst_Accessibility::pressActionRunsTheClick_data()
{
    QTest::addColumn<LabelOf>("label");
    QTest::addColumn<int>("current");   // afterwards; the list starts at Bob, 1 of 3
    QTest::addColumn<int>("records");   // afterwards
    QTest::addColumn<QString>("shown"); // the window shown afterwards: find, or none
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("minimised");
    // From Bob at index 1 of Ann, Bob, Zed: Add leaves four records with index 2 shown, and Delete
    // leaves two with index 1, now Zed.
    QTest::newRow("Add") << LabelOf([](Form1 &f) { return f.Label1; }) << 2 << 4 << "none" << false
                         << false;
    QTest::newRow("Delete") << LabelOf([](Form1 &f) { return f.Label7; }) << 1 << 2 << "none"
                            << false << false;
    QTest::newRow("< ") << LabelOf([](Form1 &f) { return f.Label2; }) << 0 << 3 << "none" << false
                        << false;
    QTest::newRow(" >") << LabelOf([](Form1 &f) { return f.Label4; }) << 2 << 3 << "none" << false
                        << false;
    QTest::newRow("Find") << LabelOf([](Form1 &f) { return f.Label8; }) << 1 << 3 << "find" << false
                          << false;
    // Minimise only minimises and X only sets ended through the fixture's callback; neither
    // changes the list or the current record.
    QTest::newRow("--") << LabelOf([](Form1 &f) { return f.Label5; }) << 1 << 3 << "none" << false
                        << true;
    QTest::newRow("X") << LabelOf([](Form1 &f) { return f.Label6; }) << 1 << 3 << "none" << true
                       << false;
}

// The press action runs the button's own click handler, once, after the request has been
// answered; the button keeps its look and place, as no mouse button went down on it.
void tst_Accessibility::pressActionRunsTheClick()
{
    QFETCH(LabelOf, label);
    QFETCH(int, current);
    QFETCH(int, records);
    QFETCH(QString, shown);
    QFETCH(bool, ended);
    QFETCH(bool, minimised);

    ScriptedInteraction s;
    ScopedInteraction scope(s);
    MainWindowFixture w(
        makeList({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Zed")}), 1);
    Label *l = label(w.form);
    const QColor color = l->ForeColor();
    const QPoint place = l->pos();

    pressThroughAction(l);
    QCOMPARE(w.m.Contacts.size(), std::size_t{3}); // not yet: the request is answered first
    // QTRY_COMPARE processes events until the count is reached; for rows whose count stays 3 it
    // passes at once.
    QTRY_COMPARE(w.m.Contacts.size(), static_cast<std::size_t>(records));
    // One more round of events lets a queued click that does not change the count run before the
    // checks.
    QCoreApplication::processEvents();

    QCOMPARE(w.m.CurIndex, current);
    QVERIFY(w.shows(current));
    QCOMPARE(w.form.hasFindDialog() && w.form.findDialog().isVisible(),
             shown == QLatin1String("find"));
    QCOMPARE(w.ended, ended);
    QCOMPARE(w.form.isMinimized(), minimised);
    QVERIFY(s.requests.empty());
    // ButtonDown still false, with colour and place unchanged, shows no pressed look was drawn.
    QVERIFY(!w.m.ButtonDown);
    QCOMPARE(l->ForeColor(), color);
    QCOMPARE(l->pos(), place);
}

// The menu is a pop-up menu of menu items; the highlighted one is the selected item, however it
// was highlighted, and pressing an item runs its command as a click does.
void tst_Accessibility::fileMenu()
{
    ScriptedInteraction s;
    ScopedInteraction scope(s);
    MainWindowFixture w(makeList({QStringLiteral("Ann"), QStringLiteral("Bob")}), 1);
    // Modified is set so that choosing New has unsaved changes to ask about.
    w.m.Modified = true;
    QTest::keyClick(&w.form, Qt::Key_F10, Qt::ShiftModifier);
    Form3 &menu = w.form.fileMenu();
    QVERIFY(menu.isVisible());

    QCOMPARE(accessible(&menu)->role(), QAccessible::PopupMenu);
    QCOMPARE(nameOf(&menu), QStringLiteral("File menu"));
    // The window title stays as it is; only the accessible name is "File menu".
    QCOMPARE(menu.windowTitle(), QStringLiteral("Form3"));
    // Collects the indexes of the five items that report themselves selected; exactly one is
    // expected at each check.
    auto selected = [&menu] {
        QList<int> out;
        for (int i = 0; i < 5; ++i) {
            Label *item = menu.Label1[static_cast<std::size_t>(i)];
            if (accessible(item)->state().selected)
                out << i;
        }
        return out;
    };
    for (Label *item : menu.Label1) {
        QCOMPARE(accessible(item)->role(), QAccessible::MenuItem);
        QCOMPARE(nameOf(item), item->Caption());
        QCOMPARE(actionsOf(item), QStringList{QAccessibleActionInterface::pressAction()});
    }
    QCOMPARE(selected(), QList<int>{0});
    // Hovering item 3 and then pressing Up moves one selection, so mouse and keys agree.
    menu.Label1_MouseMove(3);
    QCOMPARE(selected(), QList<int>{3});
    QTest::keyClick(&menu, Qt::Key_Up);
    QCOMPARE(selected(), QList<int>{2});

    pressThroughAction(menu.Label1[0]); // New
    QTRY_VERIFY(!menu.isVisible());
    QTRY_COMPARE(s.messages().size(), std::size_t{1});
    QCOMPARE(s.messages()[0].text, QStringLiteral("Save changes to Untiltiled"));
    // The press went to item 0, yet the highlight stays on item 2: pressing through the action
    // does not move the selection.
    QCOMPARE(selected(), QList<int>{2});
}

void tst_Accessibility::editorBoxTakesTheFieldsName_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("N") << int(Qt::Key_N) << "Name";
    QTest::newRow("A") << int(Qt::Key_A) << "Address";
    QTest::newRow("T") << int(Qt::Key_T) << "Telephone";
}

void tst_Accessibility::editorBoxTakesTheFieldsName()
{
    QFETCH(int, key);
    QFETCH(QString, name);

    MainWindowFixture w(makeList({QStringLiteral("Ann")}), 0);
    // The letter typed on the main window opens the field editor on that field: N name, A address,
    // T telephone.
    QTest::keyClick(&w.form, Qt::Key(key));

    Form2 &editor = w.form.editor();
    QCOMPARE(nameOf(&editor), QStringLiteral("Field editor"));
    QCOMPARE(nameOf(editor.Text1->editor()), name);
    QCOMPARE(accessible(editor.Text1->editor())->role(), QAccessible::EditableText);
}

void tst_Accessibility::findDialog()
{
    MainWindowFixture w(makeList({QStringLiteral("Ann")}), 0);
    Form4 &find = w.form.findDialog();

    QCOMPARE(nameOf(&find), QStringLiteral("Find"));
    QCOMPARE(nameOf(find.Text1->editor()), QStringLiteral("Search string"));
    QCOMPARE(accessible(find.Check1)->role(), QAccessible::CheckBox);
    QCOMPARE(nameOf(find.Check1), QStringLiteral("Start from first record"));
    // Each of the Find dialog's label buttons is named by its caption, while Label1 stays plain
    // text.
    for (Label *button : find.Label2) {
        QCOMPARE(accessible(button)->role(), QAccessible::Button);
        QCOMPARE(nameOf(button), button->Caption());
    }
    QCOMPARE(accessible(find.Label1)->role(), QAccessible::StaticText);
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
