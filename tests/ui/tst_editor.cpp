// The in-place field editor, driven through the real windows: a double-click on a display field
// opens it, keys typed into its text box edit, Enter commits, Esc or the focus leaving drops.

#include "contactfile.h"
#include "form1.h"
#include "form2.h"
#include "mainwindowfixture.h"
#include "recordlist.h"
#include "scriptedinteraction.h"
#include "twips.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace
{

// Builds the window on a list made from `names`, showing record `current`. The checks below rely
// on each made record holding "Tel <name>" as its telephone and "Address of <name>" as its
// address, as the tests on Ann show.
struct MainWindow : MainWindowFixture {
    MainWindow(const QStringList &names, int current) : MainWindowFixture(makeList(names), current)
    {
    }

    // Keys go to the widget inside Text1, not to the Form2 window, because that widget holds the
    // focus while the editor is open.
    QWidget *box() { return form.editor().Text1->editor(); }
    // qobject_cast gives null when the box is not a QPlainTextEdit. Only the tests that read the
    // cursor or the text document use this form.
    QPlainTextEdit *plainBox() { return qobject_cast<QPlainTextEdit *>(box()); }
};

// Press, release, and the second press of a quick pair, as the window system reports them.
void doubleClick(QWidget *label)
{
    // mouseClick gives the first press and release, and mouseDClick the second press as a
    // double-click. The explicit release then ends that second press, so no button is left down
    // for what follows.
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseDClick(label, Qt::LeftButton);
    QTest::mouseRelease(label, Qt::LeftButton);
}

} // namespace

// Each slot builds its own window and model, so no editor state carries from one test to the next.
class tst_Editor : public QObject
{
    Q_OBJECT

private slots:
    // Each *_data slot fills the rows that QTest runs through its same-named slot, once per row.
    void opensOverTheField_data();
    void opensOverTheField();
    void opensWithTheFieldSelected();
    void renameMovesTheRecord_data();
    void renameMovesTheRecord();
    void commitKeepsTheText_data();
    void commitKeepsTheText();
    void telephoneLeavesTheOrder_data();
    void telephoneLeavesTheOrder();
    void addressFirstEnterIsALineBreak();
    void addressKeepsCrLf();
    void enterAtOnceInAddressStoresALineBreak();
    void escapeDropsTheEdit();
    void activatingTheMainWindowDropsTheEdit();
    void doubleClickOnAnotherFieldReopens();
    void typicalEdit();
};

// Size and font are set afresh at every opening, so each row opens another field first.
void tst_Editor::opensOverTheField_data()
{
    // width and height are in twips and are turned into pixels with toPixels. editField numbers
    // the fields from 1 (1 name, 2 address, 3 telephone), while `field` indexes the labels from 0.
    QTest::addColumn<int>("field"); // 0 name, 1 address, 2 telephone
    QTest::addColumn<int>("before");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<qreal>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("editField");
    QTest::addColumn<bool>("enterCommits");

    // Name and telephone open bold at 9.75 points, 255 twips high, and commit on the first Enter.
    // The address opens at 9.0 points, 485 twips high, and takes its first Enter as a line break.
    // Widths are 3615 twips, or 2700 for the telephone.
    QTest::newRow("name after address") << 0 << 1 << 3615.f << 255.f << 9.75 << true << 1 << true;
    QTest::newRow("address after name") << 1 << 0 << 3615.f << 485.f << 9.0 << false << 2 << false;
    QTest::newRow("telephone after address")
        << 2 << 1 << 2700.f << 255.f << 9.75 << true << 3 << true;
    QTest::newRow("address after telephone")
        << 1 << 2 << 3615.f << 485.f << 9.0 << false << 2 << false;
}

// Opening `before` first and leaving it with Esc means the editor was last sized for another
// field. Values carried over from that opening would then fail the checks.
void tst_Editor::opensOverTheField()
{
    QFETCH(int, field);
    QFETCH(int, before);
    QFETCH(float, width);
    QFETCH(float, height);
    QFETCH(qreal, pointSize);
    QFETCH(bool, bold);
    QFETCH(int, editField);
    QFETCH(bool, enterCommits);

    MainWindow w({QStringLiteral("Ann")}, 0);
    // The array order matches the `field` column: 0 name, 1 address, 2 telephone. The telephone
    // label is not part of fField.
    const std::array<Label *, 3> labels{w.form.fField[0], w.form.fField[1], w.form.telField};
    doubleClick(labels[static_cast<std::size_t>(before)]);
    // Esc closes the first editor without storing anything, so only the second opening is
    // measured.
    QTest::keyClick(w.box(), Qt::Key_Escape);

    Label &label = *labels[static_cast<std::size_t>(field)];
    doubleClick(&label);
    Form2 &editor = w.form.editor();
    QVERIFY(editor.isVisible());
    // Opening sets EditField and EnterCommits afresh. The address row expects false here, which is
    // why its first Return does not commit.
    QCOMPARE(w.m.EditField, editField);
    QCOMPARE(w.m.EnterCommits, enterCommits);

    // Window and text box share one size; sizes live in whole pixels.
    QCOMPARE(editor.size(), QSize(toPixels(width), toPixels(height)));
    QCOMPARE(editor.Text1->size(), QSize(toPixels(width), toPixels(height)));

    // The font is read from the text box and compared both to the row and to the label's own
    // FontSize. This shows the editor copies its size from the label it covers.
    const QFont font = w.box()->font();
    QCOMPARE(font.pointSizeF(), pointSize);
    QCOMPARE(font.pointSizeF(), label.FontSize());
    QCOMPARE(font.bold(), bold);

    // A label's twips are relative to the form, so adding the form's own left and top gives the
    // editor window's place. For example, a label at 120 inside a form at 1000 puts the editor at
    // 1120.
    QCOMPARE(editor.leftTwips(), label.leftTwips() + w.form.leftTwips());
    QCOMPARE(editor.topTwips(), label.topTwips() + w.form.topTwips());
    // The text box lies exactly over the label.
    QCOMPARE(w.box()->mapToGlobal(QPoint(0, 0)), label.mapToGlobal(QPoint(0, 0)));
}

void tst_Editor::opensWithTheFieldSelected()
{
    // The name fills the label padded to NameWidth, so these checks prove the padding is stripped
    // before the text reaches the editor.
    MainWindow w({QStringLiteral("Ann Lee")}, 0);
    QVERIFY(w.active);
    QVERIFY(!w.m.Modified);
    doubleClick(w.form.fField[0]);

    // The shown name is padded to 50; the editor holds it without the padding, all selected.
    QCOMPARE(w.form.fField[0]->Caption().size(), NameWidth);
    QCOMPARE(w.form.editor().Text1->Text(), QStringLiteral("Ann Lee"));
    QCOMPARE(w.plainBox()->textCursor().selectedText(), QStringLiteral("Ann Lee"));
    // Modified is already true here, before any key is typed.
    QVERIFY(w.m.Modified);
    // Focus reaches the text box only once the window system has made the editor active, so the
    // test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(&w.form.editor()));
    QVERIFY(w.box()->hasFocus());

    // Typing replaces the whole text.
    QTest::keyClicks(w.box(), QStringLiteral("Bo"));
    QCOMPARE(w.form.editor().Text1->Text(), QStringLiteral("Bo"));
}

// Rows rename the current record and expect it re-placed in name order. For example, Bob renamed
// "Ab" goes first, since "Ab" sorts before "Ann", and Cat renamed "bob" lands at index 1, before
// "Bob".
void tst_Editor::renameMovesTheRecord_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("typed"); // empty: the selection is deleted
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("index");

    const QStringList abc{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cat")};
    QTest::newRow("to the end") << abc << 1 << QStringLiteral("Zed")
                                << QStringList{QStringLiteral("Ann"), QStringLiteral("Cat"),
                                               QStringLiteral("Zed")}
                                << 2;
    QTest::newRow("to the front") << abc << 1 << QStringLiteral("Ab")
                                  << QStringList{QStringLiteral("Ab"), QStringLiteral("Ann"),
                                                 QStringLiteral("Cat")}
                                  << 0;
    QTest::newRow("one place down")
        << abc << 0 << QStringLiteral("Bud")
        << QStringList{QStringLiteral("Bob"), QStringLiteral("Bud"), QStringLiteral("Cat")} << 1;
    QTest::newRow("own name") << abc << 1 << QStringLiteral("Bob") << abc << 1;
    QTest::newRow("between its neighbours")
        << abc << 1 << QStringLiteral("Bz")
        << QStringList{QStringLiteral("Ann"), QStringLiteral("Bz"), QStringLiteral("Cat")} << 1;
    QTest::newRow("a name there in other case")
        << abc << 2 << QStringLiteral("bob")
        << QStringList{QStringLiteral("Ann"), QStringLiteral("bob"), QStringLiteral("Bob")} << 1;
    // An empty name sorts before every other name, so the renamed record moves to index 0.
    QTest::newRow("empty") << abc << 2 << QString()
                           << QStringList{QString(), QStringLiteral("Ann"), QStringLiteral("Bob")}
                           << 0;
    // Spaces alone are stored as an empty name and placed as one.
    QTest::newRow("spaces only") << abc << 1 << QStringLiteral("   ")
                                 << QStringList{QString(), QStringLiteral("Ann"),
                                                QStringLiteral("Cat")}
                                 << 0;
    // Placed by its whole text, stored cut to the field.
    const QString longName = QStringLiteral("Bp") + QString(58, u'x');
    // "Bp" followed by 58 x's is 60 characters and sorts between Bob and Cat. It is stored as its
    // first NameWidth characters.
    QTest::newRow("longer than the field")
        << abc << 0 << longName
        << QStringList{QStringLiteral("Bob"), longName.left(NameWidth), QStringLiteral("Cat")} << 1;
    QTest::newRow("only record") << QStringList{QStringLiteral("Ann")} << 0 << QStringLiteral("Zed")
                                 << QStringList{QStringLiteral("Zed")} << 0;
}

// The test presses Return once, because the name editor commits on its first Enter.
void tst_Editor::renameMovesTheRecord()
{
    QFETCH(QStringList, names);
    QFETCH(int, current);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QFETCH(int, index);

    MainWindow w(names, current);
    // This is a copy, not a reference, because the commit reorders the vector and the slot may
    // then hold another record.
    const Contact before = w.m.Contacts[static_cast<std::size_t>(current)];
    doubleClick(w.form.fField[0]);
    // Opening selects the whole name, so Delete clears it. That is how the empty row is typed.
    if (typed.isEmpty())
        QTest::keyClick(w.box(), Qt::Key_Delete);
    else
        QTest::keyClicks(w.box(), typed);
    QTest::keyClick(w.box(), Qt::Key_Return);

    QVERIFY(!w.form.editor().isVisible());
    QCOMPARE(namesOf(w.m.Contacts), expected);
    QCOMPARE(w.m.CurIndex, index);
    // The record moved whole: address and telephone came along with the name.
    const Contact &moved = w.m.Contacts[static_cast<std::size_t>(index)];
    QCOMPARE(fieldText(moved.Address), fieldText(before.Address));
    QCOMPARE(fieldText(moved.Phone), fieldText(before.Phone));
    QCOMPARE(w.form.fField[0]->Caption(), fieldText(moved.Name));
    QCOMPARE(w.form.fField[1]->Caption(), fieldText(moved.Address));
    // The counter reads position over size. For example, the "to the end" row ends on "3 / 3".
    QCOMPARE(w.form.cCount->Caption(),
             QStringLiteral("%1 / %2").arg(index + 1).arg(expected.size()));
    QVERIFY(w.m.Modified);
}

// Enter at once stores the field as it was, less its padding, whatever characters it holds.
void tst_Editor::commitKeepsTheText_data()
{
    // Rows hold characters that trimming or re-encoding could alter: leading spaces, a tab,
    // no-break spaces and Cyrillic letters.
    QTest::addColumn<int>("field"); // 0 name, 2 telephone
    QTest::addColumn<QString>("text");

    QTest::newRow("name") << 0 << QStringLiteral("Ann Lee");
    QTest::newRow("leading spaces") << 0 << QStringLiteral("  Ann");
    QTest::newRow("tab") << 0 << QStringLiteral("Ann\tLee");
    QTest::newRow("no-break space in a name") << 0 << QStringLiteral("Ann\u00A0Lee");
    QTest::newRow("Cyrillic") << 0 << QStringLiteral("Анна Ли");
    QTest::newRow("no-break space in a telephone") << 2 << QStringLiteral("+7\u00A0495\u00A01");
    QTest::newRow("full telephone") << 2 << QStringLiteral("(000) 000-0000 x1234");
}

// storeField writes the model directly, then ShowContact(0) refreshes the labels, so the editor
// opens on exactly this text.
void tst_Editor::commitKeepsTheText()
{
    QFETCH(int, field);
    QFETCH(QString, text);

    MainWindow w({QStringLiteral("Ann")}, 0);
    Contact &c = w.m.Contacts[0];
    if (field == 0)
        storeField(c.Name, text);
    else
        storeField(c.Phone, text);
    w.form.ShowContact(0);
    const Contact before = c;

    doubleClick(field == 0 ? w.form.fField[0] : w.form.telField);
    // The editor receives the text without its padding, unchanged.
    QCOMPARE(w.form.editor().Text1->Text(), text);
    // The commit comes with no typing at all. Every field must come through with its padding
    // intact.
    QTest::keyClick(w.box(), Qt::Key_Return);

    QVERIFY(!w.form.editor().isVisible());
    QCOMPARE(fieldText(c.Name), fieldText(before.Name));
    QCOMPARE(fieldText(c.Address), fieldText(before.Address));
    QCOMPARE(fieldText(c.Phone), fieldText(before.Phone));
}

// Opening selects "Tel Bob", so the typed text replaces it entirely.
void tst_Editor::telephoneLeavesTheOrder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    QTest::newRow("trailing spaces dropped")
        << QStringLiteral("555 01 ") << QStringLiteral("555 01");
    // 24 characters are typed and the expected telephone keeps the first 20.
    QTest::newRow("cut to the field")
        << QStringLiteral("0123456789 0123456789 99") << QStringLiteral("0123456789 012345678");
}

// A telephone commit never re-places the record. The names stay in order and CurIndex stays 1.
void tst_Editor::telephoneLeavesTheOrder()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    const QStringList abc{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cat")};
    MainWindow w(abc, 1);
    const Contact before = w.m.Contacts[1];
    doubleClick(w.form.telField);
    QTest::keyClicks(w.box(), typed);
    QTest::keyClick(w.box(), Qt::Key_Return);

    QVERIFY(!w.form.editor().isVisible());
    QCOMPARE(namesOf(w.m.Contacts), abc);
    QCOMPARE(w.m.CurIndex, 1);
    const Contact &c = w.m.Contacts[1];
    // The stored telephone is padded to PhoneWidth, and the label shows the same padded text.
    QCOMPARE(fieldText(c.Phone), padded<PhoneWidth>(stored));
    QCOMPARE(w.form.telField->Caption(), padded<PhoneWidth>(stored));
    QCOMPARE(fieldText(c.Name), fieldText(before.Name));
    QCOMPARE(fieldText(c.Address), fieldText(before.Address));
}

// The first Return inserts a break and turns EnterCommits on. The second Return commits.
void tst_Editor::addressFirstEnterIsALineBreak()
{
    const QStringList abc{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cat")};
    MainWindow w(abc, 1);
    const Contact before = w.m.Contacts[1];
    doubleClick(w.form.fField[1]);
    QTest::keyClicks(w.box(), QStringLiteral("Main St"));
    QTest::keyClick(w.box(), Qt::Key_Return);
    QVERIFY(w.form.editor().isVisible());
    QVERIFY(w.m.EnterCommits);
    QTest::keyClicks(w.box(), QStringLiteral("Town"));
    QTest::keyClick(w.box(), Qt::Key_Return);

    QVERIFY(!w.form.editor().isVisible());
    // The break typed in the box is stored as CR LF.
    const QString expected = padded<AddressWidth>(QStringLiteral("Main St\r\nTown"));
    QCOMPARE(fieldText(w.m.Contacts[1].Address), expected);
    QCOMPARE(w.form.fField[1]->Caption(), expected);
    QCOMPARE(namesOf(w.m.Contacts), abc);
    QCOMPARE(w.m.CurIndex, 1);
    QCOMPARE(fieldText(w.m.Contacts[1].Phone), fieldText(before.Phone));
    // The address label shows two lines, kept within its limit.
    QVERIFY(w.form.fField[1]->heightTwips() <= 435);
    QVERIFY(w.form.fField[1]->heightTwips() > w.form.fField[0]->heightTwips());

    // Each opening starts over: the next address edit again takes its first Enter as a break.
    doubleClick(w.form.fField[1]);
    QVERIFY(!w.m.EnterCommits);
}

// An address read from a contact file holds CR LF: the editor shows its lines, and a committed
// edit stores CR LF again.
void tst_Editor::addressKeepsCrLf()
{
    // This stores the address with CR LF, as a read contact file would hold it.
    MainWindow w({QStringLiteral("Ann")}, 0);
    storeField(w.m.Contacts[0].Address, QStringLiteral("Main St 1\r\nTown"));
    w.form.ShowContact(0);

    doubleClick(w.form.fField[1]);
    const QTextDocument *doc = w.plainBox()->document();
    // Two blocks show that CR LF splits the lines, rather than leaving a stray CR in one line.
    QCOMPARE(doc->blockCount(), 2);
    QCOMPARE(doc->findBlockByNumber(0).text(), QStringLiteral("Main St 1"));
    QCOMPARE(doc->findBlockByNumber(1).text(), QStringLiteral("Town"));
    QCOMPARE(w.form.editor().Text1->Text(), QStringLiteral("Main St 1\r\nTown"));

    // Ctrl+End drops the whole-text selection and moves to the end, so the typing appends instead
    // of replacing.
    QTest::keyClick(w.box(), Qt::Key_End, Qt::ControlModifier);
    // This first Return is a break, because EnterCommits starts false for the address. The Return
    // after "12345" commits.
    QTest::keyClick(w.box(), Qt::Key_Return);
    QTest::keyClicks(w.box(), QStringLiteral("12345"));
    QTest::keyClick(w.box(), Qt::Key_Return);

    QVERIFY(!w.form.editor().isVisible());
    QCOMPARE(fieldText(w.m.Contacts[0].Address),
             padded<AddressWidth>(QStringLiteral("Main St 1\r\nTown\r\n12345")));
}

void tst_Editor::enterAtOnceInAddressStoresALineBreak()
{
    // Opening selects "Address of Ann". The first Return replaces the selection with a break, and
    // the second commits, leaving just CR LF.
    MainWindow w({QStringLiteral("Ann")}, 0);
    doubleClick(w.form.fField[1]);
    QTest::keyClick(w.box(), Qt::Key_Return);
    QTest::keyClick(w.box(), Qt::Key_Return);

    QVERIFY(!w.form.editor().isVisible());
    QCOMPARE(fieldText(w.m.Contacts[0].Address), padded<AddressWidth>(QStringLiteral("\r\n")));
}

void tst_Editor::escapeDropsTheEdit()
{
    const QStringList abc{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cat")};
    MainWindow w(abc, 1);
    // The padded name shown before the edit, so the check can prove the label was never touched.
    const QString shown = w.form.fField[0]->Caption();
    doubleClick(w.form.fField[0]);
    QTest::keyClicks(w.box(), QStringLiteral("Zed"));
    QTest::keyClick(w.box(), Qt::Key_Escape);

    QVERIFY(!w.form.editor().isVisible());
    QCOMPARE(namesOf(w.m.Contacts), abc);
    QCOMPARE(w.m.CurIndex, 1);
    QCOMPARE(w.form.fField[0]->Caption(), shown);
    QCOMPARE(w.form.cCount->Caption(), QStringLiteral("2 / 3"));
    QVERIFY(w.m.Modified); // opening alone counts as a change
}

// Focus leaving the editor counts as dropping the edit, not as a commit.
void tst_Editor::activatingTheMainWindowDropsTheEdit()
{
    const QStringList abc{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cat")};
    MainWindow w(abc, 0);
    QVERIFY(w.active);
    doubleClick(w.form.telField);
    Form2 &editor = w.form.editor();
    // Waiting for the editor to become active makes the later activation of the main window a real
    // switch.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QTest::keyClicks(w.box(), QStringLiteral("999"));

    w.form.activateWindow();
    // QTRY_VERIFY is used because the editor hides through the event loop after activation
    // changes.
    QTRY_VERIFY(!editor.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    // The typed "999" is discarded and the telephone keeps "Tel Ann".
    QCOMPARE(fieldText(w.m.Contacts[0].Phone), padded<PhoneWidth>(QStringLiteral("Tel Ann")));
    QCOMPARE(w.form.telField->Caption(), padded<PhoneWidth>(QStringLiteral("Tel Ann")));
    QVERIFY(w.m.Modified);
}

// A double-click on another field while the editor is open drops the first edit and edits that
// field instead.
void tst_Editor::doubleClickOnAnotherFieldReopens()
{
    const QStringList abc{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cat")};
    MainWindow w(abc, 0);
    doubleClick(w.form.fField[0]);
    QTest::keyClicks(w.box(), QStringLiteral("Zed"));
    doubleClick(w.form.telField);

    QVERIFY(w.form.editor().isVisible());
    // EditField 3 is the telephone, and the size is the telephone's 2700 by 255 twips.
    QCOMPARE(w.m.EditField, 3);
    QCOMPARE(w.form.editor().Text1->Text(), QStringLiteral("Tel Ann"));
    QCOMPARE(w.form.editor().size(), QSize(toPixels(2700), toPixels(255)));
    // The new opening selected "Tel Ann", so the typing replaces it with "123".
    QTest::keyClicks(w.box(), QStringLiteral("123"));
    QTest::keyClick(w.box(), Qt::Key_Return);
    QCOMPARE(namesOf(w.m.Contacts), abc);
    QCOMPARE(fieldText(w.m.Contacts[0].Phone), padded<PhoneWidth>(QStringLiteral("123")));
}

// Start on a contact file, rename a record, save with F2: the file holds the new order.
void tst_Editor::typicalEdit()
{
    // The form is loaded from a real file through its start arguments, rather than from a made
    // list.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("friends.vmr"));
    QVERIFY(writeContactFile(path, makeList({QStringLiteral("Ann"), QStringLiteral("Bob"),
                                             QStringLiteral("Cat")}))
                .ok);

    ScriptedInteraction s;
    ScopedInteraction scope(s);
    Module1 m;
    Form1 form(m, [] {});
    // The program name comes first, then the file path, as on a command line.
    form.Form_Load({QStringLiteral("velmarin"), path});
    form.Show();
    QCOMPARE(m.FileName, path);
    QCOMPARE(form.fField[0]->Caption(), padded<NameWidth>(QStringLiteral("Ann")));

    doubleClick(form.fField[0]);
    QTest::keyClicks(form.editor().Text1->editor(), QStringLiteral("Zoe"));
    QTest::keyClick(form.editor().Text1->editor(), Qt::Key_Return);
    // Ann renamed Zoe moves past Bob and Cat to index 2, and the counter reads "3 / 3".
    QCOMPARE(m.CurIndex, 2);
    QCOMPARE(form.cCount->Caption(), QStringLiteral("3 / 3"));
    QCOMPARE(form.fField[0]->Caption(), padded<NameWidth>(QStringLiteral("Zoe")));
    QVERIFY(m.Modified);

    // F2 saves to FileName. An empty requests list shows no dialog or message was raised.
    QTest::keyClick(&form, Qt::Key_F2);
    QVERIFY(s.requests.empty());
    QVERIFY(!m.Modified);
    const LoadResult saved = readContactFile(path);
    QCOMPARE(saved.status, LoadStatus::Loaded);
    QStringList names;
    for (const Contact &c : saved.contacts)
        names << withoutTrailingSpaces(fieldText(c.Name));
    QCOMPARE(names,
             (QStringList{QStringLiteral("Bob"), QStringLiteral("Cat"), QStringLiteral("Zoe")}));
    // Index 2 holds Ann's address, so the saved record moved whole.
    QCOMPARE(fieldText(saved.contacts[2].Address),
             padded<AddressWidth>(QStringLiteral("Address of Ann")));
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(tst_Editor)
#include "tst_editor.moc"
