// The main window's keyboard commands, as key presses on the window itself.

#include "contactfile.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "mainwindowfixture.h"
#include "recordlist.h"
#include "scriptedinteraction.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Builds `count` records whose names come from numberedNames with the prefix "Rec ". The moves
// rows use `count` to check the counter caption "k / count".
ContactList numbered(int count)
{
    return makeList(numberedNames(QStringLiteral("Rec "), count, 2));
}

// Takes the fixture's constructors unchanged and adds only a snapshot of what a command can
// change, so two windows can be compared.
struct MainWindow : MainWindowFixture {
    using MainWindowFixture::MainWindowFixture;

    // The state a command can change, for comparing two windows.
    QStringList state() const
    {
        // Names come first, then the current index, the Modified flag as a number and four
        // captions. Two snapshots are equal only when every entry matches in order, so a command
        // that changes only a display caption still shows up.
        QStringList out = namesOf(m.Contacts);
        out << QString::number(m.CurIndex) << QString::number(m.Modified)
            << form.fField[0]->Caption() << form.fField[1]->Caption() << form.telField->Caption()
            << form.cCount->Caption();
        return out;
    }
};

} // namespace

// Drives the main window with key presses sent to the form itself. It checks the record list, the
// current index, the Modified flag and which child windows opened.
class tst_Keyboard : public QObject
{
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
    void openingKeys_data();
    void openingKeys();
    void insertAndDeleteAreAddAndDelete_data();
    void insertAndDeleteAreAddAndDelete();
    void saveKey_data();
    void saveKey();
};

// Keys that move, keys at their limits, and keys the window ignores.
void tst_Keyboard::moves_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // `count` is the number of records in the list, and `start` is the current index before the
    // key.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected"); // -1: nothing happens

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // With 3 records, Up from index 0 goes to 1 and shows that record.
    QTest::newRow("Up goes forward") << int(Qt::Key_Up) << none << 3 << 0 << 1;
    QTest::newRow("Right goes forward") << int(Qt::Key_Right) << none << 3 << 1 << 2;
    // No wrap at the ends. A key at its limit leaves the index alone and does not redraw, so the
    // stale captions survive.
    QTest::newRow("Up at the last") << int(Qt::Key_Up) << none << 3 << 2 << -1;
    QTest::newRow("Right at the last") << int(Qt::Key_Right) << none << 3 << 2 << -1;
    QTest::newRow("Down goes back") << int(Qt::Key_Down) << none << 3 << 2 << 1;
    QTest::newRow("Left goes back") << int(Qt::Key_Left) << none << 3 << 1 << 0;
    QTest::newRow("Down at the first") << int(Qt::Key_Down) << none << 3 << 0 << -1;
    QTest::newRow("Left at the first") << int(Qt::Key_Left) << none << 3 << 0 << -1;
    // Page Up moves ten forward only when that record exists. With 11 records, index 10 exists, so
    // 0 goes to 10. With 10 records (next row) it does not exist, so nothing happens, rather than
    // stopping at the last record.
    QTest::newRow("Page Up, ten after") << int(Qt::Key_PageUp) << none << 11 << 0 << 10;
    QTest::newRow("Page Up, nine after") << int(Qt::Key_PageUp) << none << 10 << 0 << -1;
    // From 3 with 15 records: 3 + 10 = 13, which exists. From 5 (next row), 15 is past the last
    // index 14, so nothing happens.
    QTest::newRow("Page Up, mid list") << int(Qt::Key_PageUp) << none << 15 << 3 << 13;
    QTest::newRow("Page Up, short of ten") << int(Qt::Key_PageUp) << none << 15 << 5 << -1;
    // Page Down moves ten back only when the result is not below 0. From 10 it goes to 0, from 9
    // nothing happens, and from 14 it goes to 4.
    QTest::newRow("Page Down from 10") << int(Qt::Key_PageDown) << none << 11 << 10 << 0;
    QTest::newRow("Page Down from 9") << int(Qt::Key_PageDown) << none << 11 << 9 << -1;
    QTest::newRow("Page Down from 14") << int(Qt::Key_PageDown) << none << 15 << 14 << 4;
    QTest::newRow("Home") << int(Qt::Key_Home) << none << 3 << 2 << 0;
    QTest::newRow("End") << int(Qt::Key_End) << none << 3 << 0 << 2;
    // Home and End show the record again even where they stand already.
    QTest::newRow("Home at the first") << int(Qt::Key_Home) << none << 3 << 0 << 0;
    QTest::newRow("End at the last") << int(Qt::Key_End) << none << 3 << 2 << 2;
    QTest::newRow("one record, Home") << int(Qt::Key_Home) << none << 1 << 0 << 0;
    QTest::newRow("one record, End") << int(Qt::Key_End) << none << 1 << 0 << 0;
    // With one record every move key except Home and End is at its limit, so none of them
    // redisplays.
    QTest::newRow("one record, Up") << int(Qt::Key_Up) << none << 1 << 0 << -1;
    QTest::newRow("one record, Down") << int(Qt::Key_Down) << none << 1 << 0 << -1;
    QTest::newRow("one record, Left") << int(Qt::Key_Left) << none << 1 << 0 << -1;
    QTest::newRow("one record, Right") << int(Qt::Key_Right) << none << 1 << 0 << -1;
    QTest::newRow("one record, Page Up") << int(Qt::Key_PageUp) << none << 1 << 0 << -1;
    QTest::newRow("one record, Page Down") << int(Qt::Key_PageDown) << none << 1 << 0 << -1;
    // Shift, Ctrl and Alt do not change what a key does.
    QTest::newRow("Shift+Up") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 3
                              << 0 << 1;
    QTest::newRow("Ctrl+Page Up") << int(Qt::Key_PageUp)
                                  << Qt::KeyboardModifiers(Qt::ControlModifier) << 11 << 0 << 10;
    QTest::newRow("Alt+End") << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::AltModifier) << 3 << 0
                             << 2;
    // Keys without a command.
    QTest::newRow("F4") << int(Qt::Key_F4) << none << 3 << 1 << -1;
    QTest::newRow("F10") << int(Qt::Key_F10) << none << 3 << 1 << -1;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 3 << 1 << -1;
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << 3 << 1 << -1;
    QTest::newRow("digit") << int(Qt::Key_1) << none << 3 << 1 << -1;
    QTest::newRow("letter B") << int(Qt::Key_B) << none << 3 << 1 << -1;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << 3 << 1 << -1;
}

// Each row starts a fresh window with `count` records at `start` and sends one key with the row's
// modifiers.
void tst_Keyboard::moves()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(int, expected);

    MainWindow w(numbered(count), start);
    // Names captured before the key, to prove that no move adds, removes or reorders records.
    const QStringList names = namesOf(w.m.Contacts);
    // A stale display tells whether the command showed a record.
    w.form.fField[0]->setCaption(QStringLiteral("Stale"));
    w.form.cCount->setCaption(QStringLiteral("stale"));

    // The key goes to the form, not to a child, so only the window's own key handling can act on
    // it.
    QTest::keyClick(&w.form, Qt::Key(key), modifiers);

    // These checks hold for every row, whether the key moved or not.
    QCOMPARE(namesOf(w.m.Contacts), names);
    QVERIFY(!w.m.Modified);
    QVERIFY(!w.form.hasEditor());
    QVERIFY(!w.form.hasFindDialog());
    QVERIFY(!w.form.hasFileMenu());
    // Unchanged index plus both stale captions proves the window neither moved nor redisplayed.
    if (expected < 0) {
        QCOMPARE(w.m.CurIndex, start);
        QCOMPARE(w.form.fField[0]->Caption(), QStringLiteral("Stale"));
        QCOMPARE(w.form.cCount->Caption(), QStringLiteral("stale"));
    } else {
        QCOMPARE(w.m.CurIndex, expected);
        QVERIFY(w.shows(expected));
        // For example End with 3 records gives expected 2, so the counter must read "3 / 3".
        QCOMPARE(w.form.cCount->Caption(), QStringLiteral("%1 / %2").arg(expected + 1).arg(count));
    }
}

// Keys that open the field editor or the Find dialog. The letter keys go by the key, not by the
// character it types: under a Cyrillic layout N types "т", and still opens the name.
void tst_Keyboard::openingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");  // a key of another layout; empty: a plain key click
    QTest::addColumn<uint>("scanCode"); // the key's place, with text
    QTest::addColumn<int>("editField"); // 0: no editor
    // `find` is true where the key must leave the Find dialog visible.
    QTest::addColumn<bool>("find");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // N with no modifier, with Shift or with Ctrl, and F5 all open the editor on field 1.
    QTest::newRow("N") << int(Qt::Key_N) << none << QString() << 0u << 1 << false;
    QTest::newRow("Shift+N") << int(Qt::Key_N) << shift << QString() << 0u << 1 << false;
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << ctrl << QString() << 0u << 1 << false;
    QTest::newRow("F5") << int(Qt::Key_F5) << none << QString() << 0u << 1 << false;
    QTest::newRow("A") << int(Qt::Key_A) << none << QString() << 0u << 2 << false;
    QTest::newRow("F6") << int(Qt::Key_F6) << none << QString() << 0u << 2 << false;
    QTest::newRow("T") << int(Qt::Key_T) << none << QString() << 0u << 3 << false;
    QTest::newRow("Shift+T") << int(Qt::Key_T) << shift << QString() << 0u << 3 << false;
    QTest::newRow("F7") << int(Qt::Key_F7) << none << QString() << 0u << 3 << false;
    // F3 opens the Find dialog and no editor.
    QTest::newRow("F3") << int(Qt::Key_F3) << none << QString() << 0u << 0 << true;
    // These rows send a key code and text from another layout together with the row's scan code
    // through pressKeyAt. The expected field follows the physical key, so the B key's place, which
    // has no command, opens nothing.
    QTest::newRow("Cyrillic layout, N key")
        << 0x0422 << none << QStringLiteral("т") << 57u << 1 << false;
    QTest::newRow("Cyrillic layout, Shift+N key")
        << 0x0422 << shift << QStringLiteral("Т") << 57u << 1 << false;
    QTest::newRow("Cyrillic layout, A key")
        << 0x0424 << none << QStringLiteral("ф") << 38u << 2 << false;
    QTest::newRow("Cyrillic layout, T key")
        << 0x0415 << none << QStringLiteral("е") << 28u << 3 << false;
    QTest::newRow("Cyrillic layout, B key")
        << 0x0418 << none << QStringLiteral("и") << 56u << 0 << false;
}

// Each row opens a three-record window at index 1 and presses one key. It then checks that the key
// opened the right field editor or the Find dialog without moving the current record.
void tst_Keyboard::openingKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(uint, scanCode);
    QFETCH(int, editField);
    QFETCH(bool, find);

    // Index 1 is not at either end, so a key that wrongly moved would change CurIndex. The
    // editor's text is then taken from record 1.
    MainWindow w(numbered(3), 1);
    // Keys are only meaningful once the window is active.
    QVERIFY(w.active);
    // Rows without text use a plain key click; the others need the scan code as well.
    if (text.isEmpty())
        QTest::keyClick(&w.form, Qt::Key(key), modifiers);
    else
        pressKeyAt(&w.form, key, text, scanCode, modifiers);

    // When hasFindDialog() is false the expression is false without calling findDialog().
    QCOMPARE(w.form.hasFindDialog() && w.form.findDialog().isVisible(), find);
    QCOMPARE(w.m.CurIndex, 1);
    if (editField == 0) {
        // Passes if no editor exists or one exists but is hidden. The window must also still be
        // unmodified.
        QVERIFY(!w.form.hasEditor() || !w.form.editor().isVisible());
        QVERIFY(!w.m.Modified);
        return;
    }
    Form2 &editor = w.form.editor();
    QVERIFY(editor.isVisible());
    QCOMPARE(w.m.EditField, editField);
    const Contact &c = w.m.Contacts[1];
    // Picks the stored field that matches the opened editor: 1 is Name, 2 is Address, 3 is Phone.
    const QString field = editField == 1   ? fieldText(c.Name)
                          : editField == 2 ? fieldText(c.Address)
                                           : fieldText(c.Phone);
    // The editor shows the field without its trailing padding blanks.
    QCOMPARE(editor.Text1->Text(), withoutTrailingSpaces(field));
    const Label *label = editField == 1   ? w.form.fField[0]
                         : editField == 2 ? w.form.fField[1]
                                          : w.form.telField;
    // The editor's top must equal the field label's top plus the form's top, both in twips, so the
    // editor opens level with that field on screen.
    QCOMPARE(editor.topTwips(), label->topTwips() + w.form.topTwips());
    // Opening a field editor already marks the document modified.
    QVERIFY(w.m.Modified);
}

// Insert and Delete do exactly what a click on "Add" and "Delete" does.
void tst_Keyboard::insertAndDeleteAreAddAndDelete_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");

    // Insert is checked in the middle of a list and on a single record.
    QTest::newRow("Insert") << int(Qt::Key_Insert) << 3 << 1;
    QTest::newRow("Insert, one record") << int(Qt::Key_Insert) << 1 << 0;
    // Delete is checked in the middle, at the last index and on the only record.
    QTest::newRow("Delete, middle") << int(Qt::Key_Delete) << 3 << 1;
    QTest::newRow("Delete, last") << int(Qt::Key_Delete) << 3 << 2;
    QTest::newRow("Delete, only record") << int(Qt::Key_Delete) << 1 << 0;
}

// Builds two identical windows. One gets the key; the other gets a click on Label1 for Insert or
// Label7 for Delete. Their full snapshots must then agree.
void tst_Keyboard::insertAndDeleteAreAddAndDelete()
{
    QFETCH(int, key);
    QFETCH(int, count);
    QFETCH(int, current);

    MainWindow byKey(numbered(count), current);
    MainWindow byClick(numbered(count), current);
    // Taken before either window receives an event.
    const QStringList before = byKey.state();

    QTest::keyClick(&byKey.form, Qt::Key(key));
    QTest::mouseClick(key == Qt::Key_Insert ? byClick.form.Label1 : byClick.form.Label7,
                      Qt::LeftButton);

    // The same snapshot after both actions means the key and the click had identical effects on
    // list, index, flag and captions.
    QCOMPARE(byKey.state(), byClick.state());
    // Only deleting the only record leaves things as they were.
    QCOMPARE(byKey.state() == before, key == Qt::Key_Delete && count == 1);
}

void tst_Keyboard::saveKey_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("chosen"); // the Save dialog's answer; empty: cancelled
    QTest::addColumn<bool>("written");

    // With a file name already set, F2 writes straight to it and asks nothing.
    QTest::newRow("named: no dialog") << true << QString() << true;
    // Unnamed: the scripted Save dialog returns this name inside the temporary folder.
    QTest::newRow("unnamed, name chosen") << false << QStringLiteral("chosen.vmr") << true;
    QTest::newRow("unnamed, cancelled") << false << QString() << false;
}

// Presses F2 on a modified three-record window in an empty temporary folder. It checks which
// dialogs were asked for, which files appeared and what the window state became.
void tst_Keyboard::saveKey()
{
    QFETCH(bool, named);
    QFETCH(QString, chosen);
    QFETCH(bool, written);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Work in the empty folder, so that a file written under any name would show.
    const QString oldCurrent = QDir::currentPath();
    // Relative writes now land in the empty folder as well, so the file listing catches them.
    QVERIFY(QDir::setCurrent(dir.path()));
    // The guard restores the old folder on every exit, including an early return from a failed
    // QVERIFY.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(oldCurrent); });

    ScriptedInteraction s;
    ScopedInteraction scope(s);
    MainWindow w(numbered(3), 1);
    // Set so the checks afterwards show whether writing cleared it.
    w.m.Modified = true;
    const QString namedPath = dir.filePath(QStringLiteral("named.vmr"));
    if (named)
        w.m.FileName = namedPath;
    // A queued path answers the Save dialog. With nothing queued the dialog counts as cancelled.
    if (!chosen.isEmpty())
        s.paths.push_back(dir.filePath(chosen));

    QTest::keyClick(&w.form, Qt::Key_F2);

    // No message box in any row, not even after a cancelled dialog.
    QCOMPARE(s.messages().size(), std::size_t(0));
    // Named: no request at all. Unnamed: exactly one, and it must be a Save file dialog.
    QCOMPARE(s.requests.size(), std::size_t(named ? 0 : 1));
    if (!named) {
        QVERIFY(s.requests[0].fileDialog);
        QVERIFY(s.requests[0].file.save);
    }
    const QString path = named ? namedPath : dir.filePath(chosen);
    // Hidden files are listed too, so a stray hidden or temporary file would fail the test.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // Cancelled: the folder stays empty, the name stays NoName and the document stays modified.
    if (!written) {
        QVERIFY2(files.isEmpty(), qPrintable(files.join(QLatin1Char(' '))));
        QCOMPARE(w.m.FileName, Module1::NoName);
        QVERIFY(w.m.Modified);
        return;
    }
    // Exactly one file, under the expected name.
    QCOMPARE(files, QStringList{QFileInfo(path).fileName()});
    QCOMPARE(w.m.FileName, path);
    QVERIFY(!w.m.Modified);
    // Reads the file back; it must load with the same three names in the same order.
    const LoadResult saved = readContactFile(path);
    QCOMPARE(saved.status, LoadStatus::Loaded);
    QCOMPARE(saved.contacts.size(), std::size_t(3));
    for (std::size_t i = 0; i < 3; ++i)
        QCOMPARE(fieldText(saved.contacts[i].Name), fieldText(w.m.Contacts[i].Name));
    // Saving does not move the current record.
    QCOMPARE(w.m.CurIndex, 1);
}

QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
