// The pop-up file menu: where a right-button press opens it, the highlight that follows the
// pointer, and the five items, each hiding the menu before its command runs. From the keyboard:
// the Menu key and Shift+F10 open it, Up and Down move the highlight, Enter chooses, Esc closes.
#include "contact.h"
#include "contactfile.h"
#include "files.h"
#include "form1.h"
#include "form3.h"
#include "keys.h"
#include "module1.h"
#include "recordlist.h"
#include "records.h"
#include "scriptedinteraction.h"
#include "twips.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <set>

namespace
{

// Blue marks the hot item and Black an item the highlight has left; checkLook compares each item's
// ForeColor with these exact values.
const QColor Blue(0, 0, 255);
const QColor Black(0, 0, 0);

// Also notes, at every question, whether the menu was on screen when it was asked.
class WatchingInteraction : public ScriptedInteraction
{
public:
    // Until Fixture replaces it, this reports the menu as hidden, so any question asked before
    // then is recorded as false.
    std::function<bool()> menuShown = [] { return false; };
    // Gets one entry per MsgBox or FileDialog call, in call order; menuHiddenBeforeCommandRuns
    // requires at least one entry and every entry false.
    std::vector<bool> shownWhenAsked;

    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        // Recorded before the question is passed on, so the entry shows the menu's state when the
        // question was put, not after the scripted answer.
        shownWhenAsked.push_back(menuShown());
        return ScriptedInteraction::MsgBox(prompt, style, title);
    }
    QString FileDialog(const FileDialogRequest &request) override
    {
        shownWhenAsked.push_back(menuShown());
        return ScriptedInteraction::FileDialog(request);
    }
};

// A main window at a known place on the screen, its document named after doc.vmr in a temporary
// folder and holding two records; other.vmr there holds three.
struct Fixture {
    // Every path below lies inside this folder, so each test starts with neither doc.vmr nor
    // new.vmr on disk; itemRunsCommand relies on that to prove only the expected file was written.
    QTemporaryDir dir;
    QString docPath, otherPath, freshPath;
    // Members are built in declaration order, so m exists before form takes it and ended exists
    // before form's callback can set it.
    Module1 m;
    bool ended = false;
    bool otherWritten = false;
    // The callback is the only thing that sets ended, so ended shows whether the form ran it; only
    // the Exit rows and "Exit, prompt answered No" expect it run.
    Form1 form{m, [this] { ended = true; }};
    // Declared before scope, which is built from s; in reverse order of destruction scope goes
    // first.
    WatchingInteraction s;
    ScopedInteraction scope{s};

    Fixture()
    {
        docPath = dir.filePath(QStringLiteral("doc.vmr"));
        otherPath = dir.filePath(QStringLiteral("other.vmr"));
        freshPath = dir.filePath(QStringLiteral("new.vmr"));
        form.Form_Load({QStringLiteral("velmarin")});
        m.Contacts =
            listOf(Recs{{QStringLiteral("Ann"), QStringLiteral("1 Road"), QStringLiteral("11")},
                        {QStringLiteral("Bob"), QStringLiteral("2 Road"), QStringLiteral("22")}});
        // The document is only named here; doc.vmr is not written, so it exists afterwards only if
        // a command saved to it.
        m.FileName = docPath;
        form.ShowRecord(0);
        // Kept rather than asserted in the constructor, so a test can check it with QVERIFY;
        // itemRunsCommand does.
        otherWritten =
            writeContactFile(otherPath, listOf(Recs{{QStringLiteral("Other 0"), {}, {}},
                                                    {QStringLiteral("Other 1"), {}, {}},
                                                    {QStringLiteral("Other 2"), {}, {}}}))
                .ok;
        // Asks hasFileMenu first, so a question put before any menu exists counts as not shown
        // without calling fileMenu().
        s.menuShown = [this] { return form.hasFileMenu() && form.fileMenu().isVisible(); };
    }

    // Pins the window at pixel (100, 200) so menu positions can be computed from the form's;
    // returns false if the window never appears or ends up elsewhere, and callers QVERIFY that.
    bool showOnScreen()
    {
        form.move(100, 200);
        form.Show();
        return QTest::qWaitForWindowExposed(&form) && form.pos() == QPoint(100, 200);
    }

    // Calls the handler directly with a right press at (600, 300) in twips, not through a real
    // mouse event, and returns the menu it opened.
    Form3 &openMenu()
    {
        form.Form_MouseDown(ButtonCode::Right, 0, 600, 300);
        return form.fileMenu();
    }

    // Sends a real Shift+F10 to the form; keysOpenMenuAtTopLeft shows this opens the menu at the
    // form's top-left corner.
    Form3 &openMenuByKeys()
    {
        QTest::keyClick(&form, Qt::Key_F10, Qt::ShiftModifier);
        return form.fileMenu();
    }

    bool menuShown() const { return form.hasFileMenu() && s.menuShown(); }
};

// Exactly the hot item is italic and blue; every other item is upright, and black once it has
// been highlighted.
void checkLook(Form3 &menu, int hot, const std::set<int> &touched)
{
    // Every item must also be bold, hot or not.
    QCOMPARE(menu.HotItem, hot);
    for (int i = 0; i < 5; ++i) {
        // Label1 holds the five items in order New, Open, Save, Save As, Exit, as menuWindow
        // checks.
        const Label &item = *menu.Label1[static_cast<std::size_t>(i)];
        // Names the failing item in QVERIFY2 messages.
        const QByteArray which = "item " + QByteArray::number(i);
        QVERIFY2(item.FontBold(), which.constData());
        if (i == hot) {
            QVERIFY2(item.FontItalic(), which.constData());
            QCOMPARE(item.ForeColor(), Blue);
            continue;
        }
        QVERIFY2(!item.FontItalic(), which.constData());
        QVERIFY2(item.ForeColor() != Blue, which.constData());
        // An item never highlighted is only required not to be blue; touched lists the items that
        // were hot at some point.
        if (touched.count(i))
            QCOMPARE(item.ForeColor(), Black);
    }
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name.
class tst_FileMenu : public QObject
{
    Q_OBJECT

private slots:
    void menuWindow();
    void hoverHighlight_data();
    void hoverHighlight();
    void pointerMovesHighlight();
    void highlightKeptAcrossHideAndShow();
    void rightPressPlacesMenuAtPointer_data();
    void rightPressPlacesMenuAtPointer();
    void otherButtonsDoNotOpenMenu_data();
    void otherButtonsDoNotOpenMenu();
    void realRightPress_data();
    void realRightPress();
    void itemRunsCommand_data();
    void itemRunsCommand();
    void menuHiddenBeforeCommandRuns_data();
    void menuHiddenBeforeCommandRuns();
    void menuHidesWhenItLosesFocus();
    void keysOpenMenuAtTopLeft_data();
    void keysOpenMenuAtTopLeft();
    void keysMoveHighlight_data();
    void keysMoveHighlight();
    void escapeClosesMenu();
};

void tst_FileMenu::menuWindow()
{
    Fixture f;
    Form3 &menu = f.form.fileMenu();

    // 67 × 85 pixels against 1005 × 1275 twips is 15 twips per pixel on both axes (67 × 15 = 1005,
    // 85 × 15 = 1275).
    QCOMPARE(menu.size(), QSize(67, 85));
    QCOMPARE(menu.widthTwips(), 1005.0f);
    QCOMPARE(menu.heightTwips(), 1275.0f);
    QStringList captions;
    for (const Label *item : menu.Label1)
        captions << item->Caption();
    QCOMPARE(captions,
             (QStringList{QStringLiteral("New"), QStringLiteral("Open"), QStringLiteral("Save"),
                          QStringLiteral("Save As"), QStringLiteral("Exit")}));
    QVERIFY(!menu.isVisible());
    // The menu exists and is hidden before any right press, and New is already hot without any
    // pointer move.
    checkLook(menu, 0, {});
}

void tst_FileMenu::hoverHighlight_data()
{
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<int>("hot");
    // Each row lists the items the pointer moves over, in order, and the item expected hot
    // afterwards.
    QTest::newRow("over New") << QList<int>{0} << 0;
    QTest::newRow("New to Open") << QList<int>{1} << 1;
    // Moving over the already hot item again leaves it hot.
    QTest::newRow("within Open") << QList<int>{1, 1} << 1;
    QTest::newRow("Open, Save As, back to New") << QList<int>{1, 3, 0} << 0;
    QTest::newRow("Exit") << QList<int>{4} << 4;
    QTest::newRow("bottom to top") << QList<int>{4, 3, 2, 1, 0} << 0;
}

void tst_FileMenu::hoverHighlight()
{
    QFETCH(QList<int>, moves);
    QFETCH(int, hot);

    Fixture f;
    Form3 &menu = f.openMenu();
    // Starts with 0 because New is hot when the menu opens, so once the pointer leaves it, it must
    // turn black.
    std::set<int> touched{0};
    for (int i : moves) {
        // Calls the handler directly with an item index instead of sending a pointer event.
        menu.Label1_MouseMove(i);
        touched.insert(i);
    }
    checkLook(menu, hot, touched);
}

// The pointer itself: over an item it highlights that item; off the items nothing changes.
void tst_FileMenu::pointerMovesHighlight()
{
    Fixture f;
    QVERIFY(f.showOnScreen());
    // Beside the main window, so that no other window lies under the pointer.
    f.form.Form_MouseDown(ButtonCode::Right, 0, 4800, 0);
    Form3 &menu = f.form.fileMenu();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Guarantees the later move to (290, 10) on the main window is off every menu item.
    QVERIFY(!menu.geometry().intersects(f.form.geometry()));

    // A real pointer move to the centre of Save As, delivered by Qt.
    QTest::mouseMove(menu.Label1[2]);
    checkLook(menu, 2, {0});
    // Off the items the highlight stays on Save As, and New, left when Save As became hot, stays
    // black.
    QTest::mouseMove(&f.form, QPoint(290, 10));
    checkLook(menu, 2, {0});
}

void tst_FileMenu::highlightKeptAcrossHideAndShow()
{
    Fixture f;
    Form3 &menu = f.openMenu();
    menu.Label1_MouseMove(3);
    // Hide keeps HotItem; the same Form3 object is shown again below, so the reference stays
    // valid.
    menu.Hide();
    QVERIFY(!menu.isVisible());

    // A second right press at another point reopens the menu, and Save As is still hot.
    f.form.Form_MouseDown(ButtonCode::Right, 0, 1500, 150);

    QVERIFY(menu.isVisible());
    checkLook(menu, 3, {0});
}

void tst_FileMenu::rightPressPlacesMenuAtPointer_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::newRow("top-left corner") << 0.0f << 0.0f;
    QTest::newRow("middle") << 1500.0f << 600.0f;
    // Each coordinate is a whole multiple of 15 twips (1395 = 15 × 93), so it converts to a whole
    // number of pixels at menuWindow's ratio.
    QTest::newRow("bottom-right corner") << 4560.0f << 1395.0f;
}

// The menu's top-left corner lands on the pointer; a second press while it is shown moves it.
void tst_FileMenu::rightPressPlacesMenuAtPointer()
{
    QFETCH(float, x);
    QFETCH(float, y);

    Fixture f;
    QVERIFY(f.showOnScreen());

    f.form.Form_MouseDown(ButtonCode::Right, 0, x, y);

    Form3 &menu = f.form.fileMenu();
    QVERIFY(menu.isVisible());
    // Twips positions are compared as exact floats: menu position equals form position plus the
    // press point.
    QCOMPARE(menu.leftTwips(), f.form.leftTwips() + x);
    QCOMPARE(menu.topTwips(), f.form.topTwips() + y);
    // The screen position must agree, with the press point converted to pixels.
    QCOMPARE(menu.pos(), f.form.pos() + QPoint(toPixels(x), toPixels(y)));

    // A press while the menu is already shown moves it without hiding it first.
    f.form.Form_MouseDown(ButtonCode::Right, 0, 3000, 750);

    QVERIFY(menu.isVisible());
    QCOMPARE(menu.leftTwips(), f.form.leftTwips() + 3000);
    QCOMPARE(menu.topTwips(), f.form.topTwips() + 750);
}

void tst_FileMenu::otherButtonsDoNotOpenMenu_data()
{
    QTest::addColumn<int>("button");
    // ButtonCode values travel through the int column to Form_MouseDown.
    QTest::newRow("left") << ButtonCode::Left;
    QTest::newRow("middle") << ButtonCode::Middle;
}

void tst_FileMenu::otherButtonsDoNotOpenMenu()
{
    QFETCH(int, button);

    Fixture f;
    QVERIFY(f.showOnScreen());
    f.form.Form_MouseDown(button, 0, 1500, 600);
    // Only a right press opens the menu; menuShown is also false when no menu was ever made.
    QVERIFY(!f.menuShown());
}

void tst_FileMenu::realRightPress_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opens");
    QTest::newRow("bare surface") << QStringLiteral("surface") << true;
    QTest::newRow("name") << QStringLiteral("name") << false;
    QTest::newRow("address") << QStringLiteral("address") << false;
    QTest::newRow("telephone") << QStringLiteral("telephone") << false;
    QTest::newRow("tel. caption") << QStringLiteral("caption") << false;
    QTest::newRow("counter") << QStringLiteral("counter") << false;
    QTest::newRow("Add button") << QStringLiteral("add") << false;
    QTest::newRow("close button") << QStringLiteral("close") << false;
}

// A right-button press opens the menu only on the window's own surface, not on its labels.
void tst_FileMenu::realRightPress()
{
    QFETCH(QString, target);
    QFETCH(bool, opens);

    Fixture f;
    QVERIFY(f.showOnScreen());
    // Maps each row's target name to the form's label of that name.
    const std::map<QString, Label *> labels = {{QStringLiteral("name"), f.form.fField[0]},
                                               {QStringLiteral("address"), f.form.fField[1]},
                                               {QStringLiteral("telephone"), f.form.telField},
                                               {QStringLiteral("caption"), f.form.Label3},
                                               {QStringLiteral("counter"), f.form.cCount},
                                               {QStringLiteral("add"), f.form.Label1},
                                               {QStringLiteral("close"), f.form.Label6}};
    QWidget *widget = &f.form;
    QPoint at(260, 45); // below the address, beside the telephone, above the counter
    if (target == QLatin1String("surface")) {
        // Fails here, rather than pressing a label, if a child widget ever covers this point.
        QCOMPARE(f.form.childAt(at), nullptr);
    } else {
        widget = labels.at(target);
        at = widget->rect().center();
        // Confirms the label's centre is the topmost child there, so the press reaches that label
        // and not one lying over it.
        QCOMPARE(f.form.childAt(widget->mapTo(&f.form, at)), widget);
    }

    // A real press through Qt's event delivery, unlike the direct Form_MouseDown calls elsewhere.
    QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, at);

    QCOMPARE(f.menuShown(), opens);
    if (opens) {
        const QPoint pointer = widget->mapTo(&f.form, at);
        // The press point is mapped into form pixels, converted to twips and added to the form's
        // twips position.
        QCOMPARE(f.form.fileMenu().leftTwips(), f.form.leftTwips() + toTwips(pointer.x()));
        QCOMPARE(f.form.fileMenu().topTwips(), f.form.topTwips() + toTwips(pointer.y()));
    }
    // Releasing over the close label must not end the program either; ended stays false in every
    // row.
    QTest::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, at);
    QCOMPARE(f.ended, false);
}

void tst_FileMenu::itemRunsCommand_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("picked");   // what the one dialog returns: other, new, or none
    QTest::addColumn<QString>("request");  // the dialog asked for: open, save, or none
    QTest::addColumn<QString>("fileName"); // afterwards: doc, other, new or none ("\")
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("written"); // the file that now holds the two records, or none
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("byKeys"); // Shift+F10, Down to the item and Enter, not a click

    const QString none = QStringLiteral("none"), doc = QStringLiteral("doc"),
                  other = QStringLiteral("other"), fresh = QStringLiteral("new");
    const QString open = QStringLiteral("open"), save = QStringLiteral("save");
    for (const bool keys : {false, true}) {
        const QByteArray how = keys ? " by keys" : "";
        // New asks nothing, leaves the document unnamed with one record and writes no file.
        QTest::newRow("New" + how) << 0 << none << none << none << 1 << none << false << keys;
        // Open's dialog returns other.vmr, whose three records replace the two; nothing is
        // written.
        QTest::newRow("Open" + how) << 1 << other << open << other << 3 << none << false << keys;
        // The document is already named doc.vmr, so Save asks nothing and writes both records
        // there.
        QTest::newRow("Save" + how) << 2 << none << none << doc << 2 << doc << false << keys;
        // Save As asks with a save dialog that returns new.vmr, which becomes the name and
        // receives the records.
        QTest::newRow("Save As" + how)
            << 3 << fresh << save << fresh << 2 << fresh << false << keys;
        // The document is unmodified, so Exit asks nothing and runs the form's ending callback.
        QTest::newRow("Exit" + how) << 4 << none << none << doc << 2 << none << true << keys;
    }
}

// A click on an item, or Enter on the item highlighted with the keys, hides the menu and runs
// its command.
void tst_FileMenu::itemRunsCommand()
{
    QFETCH(int, item);
    QFETCH(QString, picked);
    QFETCH(QString, request);
    QFETCH(QString, fileName);
    QFETCH(int, records);
    QFETCH(QString, written);
    QFETCH(bool, ended);
    QFETCH(bool, byKeys);

    Fixture f;
    // "none" stands for Module1::NoName in the fileName column; in picked it means no path is
    // queued.
    const std::map<QString, QString> paths = {{QStringLiteral("none"), Module1::NoName},
                                              {QStringLiteral("doc"), f.docPath},
                                              {QStringLiteral("other"), f.otherPath},
                                              {QStringLiteral("new"), f.freshPath}};
    // Queues the one path the scripted file dialog will return.
    if (picked != QLatin1String("none"))
        f.s.paths.push_back(paths.at(picked));
    QVERIFY(f.otherWritten);
    // other.vmr must be byte-for-byte unchanged afterwards in every row, Open included.
    const QByteArray otherBefore = readBytes(f.otherPath);
    QVERIFY(f.showOnScreen());
    Form3 &menu = byKeys ? f.openMenuByKeys() : f.openMenu();
    QVERIFY(menu.isVisible());

    if (byKeys) {
        // New is hot after opening by keys, so item presses of Down reach the item; for Exit that
        // is four.
        for (int i = 0; i < item; ++i)
            QTest::keyClick(&menu, Qt::Key_Down);
        // The keypad's Enter for the last item, Return for the others.
        QTest::keyClick(&menu, item == 4 ? Qt::Key_Enter : Qt::Key_Return);
    } else {
        QTest::mouseClick(menu.Label1[static_cast<std::size_t>(item)], Qt::LeftButton);
    }

    // After the item is chosen, the menu must be hidden.
    QVERIFY(!menu.isVisible());
    if (request == QLatin1String("none")) {
        QVERIFY(f.s.requests.empty());
    } else {
        // Exactly one question, a file dialog, and its save flag separates Save As from Open.
        QCOMPARE(f.s.requests.size(), std::size_t{1});
        QVERIFY(f.s.requests[0].fileDialog);
        QCOMPARE(f.s.requests[0].file.save, request == QLatin1String("save"));
    }
    QCOMPARE(f.m.FileName, paths.at(fileName));
    QCOMPARE(f.m.Contacts.size(), static_cast<std::size_t>(records));
    // The counter reads one-based position over total, e.g. "1 / 2" after Save on the first of two
    // records.
    QCOMPARE(f.form.cCount->Caption(),
             QStringLiteral("%1 / %2").arg(f.m.CurIndex + 1).arg(records));
    QCOMPARE(f.ended, ended);
    QCOMPARE(readBytes(f.otherPath), otherBefore);
    // Of doc.vmr and new.vmr, only the file named in written may exist; other.vmr was checked by
    // bytes above.
    for (const QString &name : {QStringLiteral("doc"), QStringLiteral("new")}) {
        const QString path = paths.at(name);
        if (name == written)
            QCOMPARE(QFileInfo(path).size(), qint64{HeaderBytes + 2 * RecordBytes});
        else
            QVERIFY2(!QFile::exists(path), qPrintable(path));
    }
}

void tst_FileMenu::menuHiddenBeforeCommandRuns_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ended");
    // Columns: item, Modified flag, whether the document keeps its name, prompt answer queued (0
    // for none), and whether the program should end.
    QTest::newRow("Exit, prompt cancelled") << 4 << true << true << int{MsgAnswer::Cancel} << false;
    QTest::newRow("Exit, prompt answered No") << 4 << true << true << int{MsgAnswer::No} << true;
    QTest::newRow("New, prompt cancelled") << 0 << true << true << int{MsgAnswer::Cancel} << false;
    // Modified and unnamed: the prompt is answered No, then the open dialog is asked with no path
    // queued.
    QTest::newRow("Open, prompt and dialog") << 1 << true << false << int{MsgAnswer::No} << false;
    // Unmodified but unnamed, so Save has to ask with a file dialog.
    QTest::newRow("Save, dialog") << 2 << false << false << 0 << false;
    QTest::newRow("Save As, dialog") << 3 << false << true << 0 << false;
}

// Whatever the command asks, it asks with the menu already gone, and the menu stays gone.
void tst_FileMenu::menuHiddenBeforeCommandRuns()
{
    QFETCH(int, item);
    QFETCH(bool, modified);
    QFETCH(bool, named);
    QFETCH(int, answer);
    QFETCH(bool, ended);

    Fixture f;
    f.m.Modified = modified;
    if (!named)
        f.m.FileName = Module1::NoName;
    // 0 means no prompt is expected, so no answer is queued.
    if (answer != 0)
        f.s.answers.push_back(answer);
    Form3 &menu = f.openMenu();
    QVERIFY(menu.isVisible());
    QVERIFY(f.s.menuShown());

    // Calls the click handler directly with the item index.
    menu.Label1_Click(item);

    // Requires at least one question, otherwise the loop below would pass without proving
    // anything.
    QVERIFY(!f.s.shownWhenAsked.empty());
    for (bool shown : f.s.shownWhenAsked)
        QCOMPARE(shown, false);
    QVERIFY(!menu.isVisible());
    QCOMPARE(f.ended, ended);
    // Aborted stays false in every row, cancelled prompts included.
    QCOMPARE(f.m.Aborted, false);
}

void tst_FileMenu::menuHidesWhenItLosesFocus()
{
    Fixture f;
    QVERIFY(f.showOnScreen());
    // The form must be active first, so that activation passing to the menu and back is a real
    // change.
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    Form3 &menu = f.openMenu();
    QVERIFY(QTest::qWaitForWindowActive(&menu));

    // Giving activation back to the form takes it from the menu, which must then hide itself.
    f.form.activateWindow();

    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QVERIFY(!menu.isVisible());
    QCOMPARE(f.menuShown(), false);
}

void tst_FileMenu::keysOpenMenuAtTopLeft_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("opens");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Only the Menu key alone and exactly Shift+F10 open the menu; F10 with no or other modifiers
    // and Shift+F9 do not.
    QTest::newRow("Menu") << int(Qt::Key_Menu) << none << true;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << true;
    QTest::newRow("F10") << int(Qt::Key_F10) << none << false;
    QTest::newRow("Ctrl+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << false;
    QTest::newRow("Ctrl+Shift+F10")
        << int(Qt::Key_F10) << (Qt::ControlModifier | Qt::ShiftModifier) << false;
    QTest::newRow("Shift+F9") << int(Qt::Key_F9) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                              << false;
}

// The menu's top-left corner lands on the main window's; nothing else changes.
void tst_FileMenu::keysOpenMenuAtTopLeft()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, opens);

    Fixture f;
    QVERIFY(f.showOnScreen());
    // Opening at (1500, 600) first shows that the keys move the menu back to the corner rather
    // than reusing its last place.
    f.form.Form_MouseDown(ButtonCode::Right, 0, 1500, 600); // shown once elsewhere, then closed
    f.form.fileMenu().Hide();

    QTest::keyClick(&f.form, Qt::Key(key), modifiers);

    QCOMPARE(f.menuShown(), opens);
    if (opens) {
        QCOMPARE(f.form.fileMenu().leftTwips(), f.form.leftTwips());
        QCOMPARE(f.form.fileMenu().topTwips(), f.form.topTwips());
        QCOMPARE(f.form.fileMenu().pos(), f.form.pos());
    }
    // Nothing else changes: the current record, the file name and the Modified flag stay, and no
    // question is asked.
    QCOMPARE(f.m.CurIndex, 0);
    QCOMPARE(f.m.FileName, f.docPath);
    QVERIFY(!f.m.Modified);
    QVERIFY(f.s.requests.empty());
}

void tst_FileMenu::keysMoveHighlight_data()
{
    QTest::addColumn<int>("pointedAt"); // the item the pointer highlighted first, or -1
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("hot");
    QTest::newRow("Down") << -1 << QList<int>{Qt::Key_Down} << 1;
    QTest::newRow("Down twice") << -1 << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("Down, Up") << -1 << QList<int>{Qt::Key_Down, Qt::Key_Up} << 0;
    // Up from the first item wraps to the last, and the next row shows Down from the last wraps to
    // the first.
    QTest::newRow("Up from New to Exit") << -1 << QList<int>{Qt::Key_Up} << 4;
    QTest::newRow("Down from Exit to New") << 4 << QList<int>{Qt::Key_Down} << 0;
    // The keys continue from the item the pointer left hot, here Save, to Save As.
    QTest::newRow("from where the pointer left it") << 2 << QList<int>{Qt::Key_Down} << 3;
    // Keys other than Up and Down leave the highlight where the pointer put it.
    QTest::newRow("other keys do nothing")
        << 1 << QList<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_N, Qt::Key_F2} << 1;
}

// The keys move the highlight by the pointer's own rule: the item left is plain and black, the
// item reached italic and blue.
void tst_FileMenu::keysMoveHighlight()
{
    QFETCH(int, pointedAt);
    QFETCH(QList<int>, keys);
    QFETCH(int, hot);

    Fixture f;
    QVERIFY(f.showOnScreen());
    Form3 &menu = f.openMenuByKeys();
    std::set<int> touched{0};
    if (pointedAt >= 0) {
        menu.Label1_MouseMove(pointedAt);
        touched.insert(pointedAt);
    }
    for (int key : keys) {
        QTest::keyClick(&menu, Qt::Key(key));
        // Records each item reached, so checkLook requires it black once the highlight has left
        // it.
        touched.insert(menu.HotItem);
    }

    checkLook(menu, hot, touched);
    QVERIFY(menu.isVisible());
    QVERIFY(f.s.requests.empty());
    QCOMPARE(f.m.FileName, f.docPath);
}

// Esc closes the menu without a command; the highlight stays for the next time.
void tst_FileMenu::escapeClosesMenu()
{
    Fixture f;
    QVERIFY(f.showOnScreen());
    // Set so that a command run by mistake would show as a question, a cleared flag or an ended
    // program.
    f.m.Modified = true;
    QTest::keyClick(&f.form, Qt::Key_Menu);
    Form3 &menu = f.form.fileMenu();
    // Down makes Open hot before Esc.
    QTest::keyClick(&menu, Qt::Key_Down);

    QTest::keyClick(&menu, Qt::Key_Escape);

    QVERIFY(!menu.isVisible());
    QVERIFY(f.s.requests.empty());
    QVERIFY(f.m.Modified);
    QCOMPARE(f.ended, false);
    // Reopening with the Menu key must show Open still hot and New black.
    QTest::keyClick(&f.form, Qt::Key_Menu);
    QVERIFY(menu.isVisible());
    checkLook(menu, 1, {0, 1});
}

QTEST_MAIN(tst_FileMenu)
#include "tst_filemenu.moc"
