// Undo and Redo on the main window: the keys that give them and the keys that do not, each
// command taken back and given again with its record shown, the field editor's own Ctrl+Z, and
// the document commands that keep or empty the history.

#include "files.h"
#include "form1.h"
#include "form2.h"
#include "mainwindowfixture.h"
#include "records.h"
#include "scriptedinteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

const QStringList Names{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cat"),
                        QStringLiteral("Dan")};

// What the window holds and shows.
struct State {
    QStringList records;
    int current = 0;
    QString counter;
    bool operator==(const State &o) const
    {
        return records == o.records && current == o.current && counter == o.counter;
    }
};

struct MainWindow : MainWindowFixture {
    MainWindow() : MainWindowFixture(makeList(Names), 1) {}
    explicit MainWindow(const QStringList &arguments) : MainWindowFixture(arguments) {}

    State state() const { return {describe(m.Contacts), m.CurIndex, form.cCount->Caption()}; }
    // The display shows the current record and its place.
    bool showsCurrent() const
    {
        return shows(m.CurIndex) &&
               form.cCount->Caption() ==
                   QStringLiteral("%1 / %2").arg(m.CurIndex + 1).arg(m.Contacts.size());
    }
    QWidget *box() { return form.editor().Text1->editor(); }

    // Opens the editor with `key` (N, A or T), types the lines and commits with Enter.
    void edit(Qt::Key key, const QStringList &lines)
    {
        QTest::keyClick(&form, key);
        for (const QString &line : lines) {
            QTest::keyClicks(box(), line);
            QTest::keyClick(box(), Qt::Key_Return);
        }
    }
};

void undoKey(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
}

void redoKey(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
}

char *toString(const State &s)
{
    return QTest::toString(
        s.records.join(QLatin1Char('\n')) +
        QStringLiteral("\ncurrent %1, counter %2").arg(s.current).arg(s.counter));
}

} // namespace

class tst_Undo : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void eachCommandTakenBackAndGivenAgain_data();
    void eachCommandTakenBackAndGivenAgain();
    void editorOpenedOrLeftAsItWasIsNoStep();
    void ctrlZInTheEditorBelongsToItsTextBox();
    void documentCommands_data();
    void documentCommands();
};

enum class Expect { Undo, Redo, Nothing };
Q_DECLARE_METATYPE(Expect)

// After a Delete (and, for the keys that redo, an Undo of it), the key takes the Delete back,
// gives it again, or does nothing at all.
void tst_Undo::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");  // a key of another layout; empty: a plain key click
    QTest::addColumn<uint>("scanCode"); // the key's place, with text
    QTest::addColumn<bool>("undoneFirst");
    QTest::addColumn<Expect>("expect");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const QString plain;
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << plain << 0u << false << Expect::Undo;
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << ctrl << plain << 0u << true << Expect::Redo;
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << ctrlShift << plain << 0u << true
                                  << Expect::Redo;
    QTest::newRow("Ctrl+Shift+Y") << int(Qt::Key_Y) << ctrlShift << plain << 0u << true
                                  << Expect::Redo;
    QTest::newRow("Ctrl+Y, nothing taken back")
        << int(Qt::Key_Y) << ctrl << plain << 0u << false << Expect::Nothing;
    QTest::newRow("Z") << int(Qt::Key_Z) << none << plain << 0u << false << Expect::Nothing;
    QTest::newRow("Shift+Z") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ShiftModifier) << plain
                             << 0u << false << Expect::Nothing;
    QTest::newRow("Alt+Z") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::AltModifier) << plain
                           << 0u << false << Expect::Nothing;
    QTest::newRow("Ctrl+Alt+Z") << int(Qt::Key_Z) << ctrlAlt << plain << 0u << false
                                << Expect::Nothing;
    QTest::newRow("Y") << int(Qt::Key_Y) << none << plain << 0u << true << Expect::Nothing;
    QTest::newRow("Ctrl+Alt+Y") << int(Qt::Key_Y) << ctrlAlt << plain << 0u << true
                                << Expect::Nothing;
    // Under a Cyrillic layout the keys of Z and Y type я and н: found by their place.
    QTest::newRow("Cyrillic layout, Ctrl and the Z key")
        << 0x042F << ctrl << QStringLiteral("я") << 52u << false << Expect::Undo;
    QTest::newRow("Cyrillic layout, Ctrl and the Y key")
        << 0x041D << ctrl << QStringLiteral("н") << 29u << true << Expect::Redo;
    QTest::newRow("Cyrillic layout, the Z key alone")
        << 0x042F << none << QStringLiteral("я") << 52u << false << Expect::Nothing;
}

void tst_Undo::keys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(uint, scanCode);
    QFETCH(bool, undoneFirst);
    QFETCH(Expect, expect);

    MainWindow w;
    QVERIFY(w.active);
    const State original = w.state();
    QTest::keyClick(&w.form, Qt::Key_Delete);
    const State deleted = w.state();
    QCOMPARE(deleted.records.size(), 3);
    if (undoneFirst)
        w.form.UndoCommand();
    const State before = w.state();
    w.m.Modified = false;

    if (text.isEmpty())
        QTest::keyClick(&w.form, Qt::Key(key), modifiers);
    else
        pressKeyAt(&w.form, key, text, scanCode, modifiers);

    QVERIFY(!w.form.hasEditor() && !w.form.hasFindDialog());
    switch (expect) {
    case Expect::Undo:
        QCOMPARE(w.state(), original);
        break;
    case Expect::Redo:
        QCOMPARE(w.state(), deleted);
        break;
    case Expect::Nothing:
        QCOMPARE(w.state(), before);
        QVERIFY(!w.m.Modified);
        return;
    }
    QVERIFY(w.showsCurrent());
    QVERIFY(w.m.Modified);
}

// Each command, then Ctrl+Z: the list and the current record as before it; then Ctrl+Y: as
// after it. The record the step changed is shown with its place in the counter.
void tst_Undo::eachCommandTakenBackAndGivenAgain_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("typed"); // lines typed into the editor the key opens

    QTest::newRow("Add") << 1 << int(Qt::Key_Insert) << QStringList();
    QTest::newRow("Add at the end") << 3 << int(Qt::Key_Insert) << QStringList();
    QTest::newRow("Delete") << 1 << int(Qt::Key_Delete) << QStringList();
    QTest::newRow("Delete the last") << 3 << int(Qt::Key_Delete) << QStringList();
    QTest::newRow("rename across the list")
        << 0 << int(Qt::Key_N) << QStringList{QStringLiteral("Zed")};
    QTest::newRow("rename to the front")
        << 3 << int(Qt::Key_N) << QStringList{QStringLiteral("Aaron")};
    QTest::newRow("address over two lines")
        << 2 << int(Qt::Key_A) << QStringList{QStringLiteral("1 Road"), QStringLiteral("Town")};
    QTest::newRow("telephone") << 1 << int(Qt::Key_T) << QStringList{QStringLiteral("555")};
}

void tst_Undo::eachCommandTakenBackAndGivenAgain()
{
    QFETCH(int, current);
    QFETCH(int, key);
    QFETCH(QStringList, typed);

    MainWindow w;
    QVERIFY(w.active);
    QTest::keyClick(&w.form, Qt::Key_Home);
    for (int i = 0; i < current; ++i)
        QTest::keyClick(&w.form, Qt::Key_Up);
    const State before = w.state();
    QCOMPARE(before.current, current);
    if (typed.isEmpty())
        QTest::keyClick(&w.form, Qt::Key(key));
    else
        w.edit(Qt::Key(key), typed);
    const State after = w.state();
    QVERIFY(after.records != before.records);
    QCOMPARE(w.m.History.undoSteps(), std::size_t(1));

    w.m.Modified = false;
    undoKey(&w.form);
    QCOMPARE(w.state(), before);
    QVERIFY(w.showsCurrent());
    QVERIFY(w.m.Modified);

    w.m.Modified = false;
    redoKey(&w.form);
    QCOMPARE(w.state(), after);
    QVERIFY(w.showsCurrent());
    QVERIFY(w.m.Modified);
}

// Opening the editor sets Modified but is no step; Esc drops the edit, and Enter on the text as
// it was stores nothing new: Ctrl+Z then takes back the Delete before them.
void tst_Undo::editorOpenedOrLeftAsItWasIsNoStep()
{
    MainWindow w;
    QVERIFY(w.active);
    const State original = w.state();
    QTest::keyClick(&w.form, Qt::Key_Delete);
    QTest::keyClick(&w.form, Qt::Key_N);
    QTest::keyClicks(w.box(), QStringLiteral("Dropped"));
    QTest::keyClick(w.box(), Qt::Key_Escape);
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.edit(Qt::Key_N, {QString()});
    QCOMPARE(describe(w.m.Contacts)[1], describe(makeList(Names))[2]);
    QCOMPARE(w.m.History.undoSteps(), std::size_t(1));

    undoKey(&w.form);
    QCOMPARE(w.state(), original);
}

// With the editor open, Ctrl+Z reaches its text box, which takes back the typing; the list and
// its history are untouched.
void tst_Undo::ctrlZInTheEditorBelongsToItsTextBox()
{
    MainWindow w;
    QVERIFY(w.active);
    QTest::keyClick(&w.form, Qt::Key_Delete);
    const State deleted = w.state();
    QTest::keyClick(&w.form, Qt::Key_N);
    QVERIFY(QTest::qWaitForWindowActive(&w.form.editor()));
    QCOMPARE(QApplication::focusWidget(), w.box());
    QTest::keyClicks(w.box(), QStringLiteral("Xyz"));

    undoKey(QApplication::focusWidget());

    QVERIFY(w.form.editor().isVisible());
    QCOMPARE(w.form.editor().Text1->Text(), QStringLiteral("Cat"));
    QCOMPARE(w.state(), deleted);
    QCOMPARE(w.m.History.undoSteps(), std::size_t(1));
}

enum class Command { Save, New, Open, OpenDamaged, OpenCancelled, StartUp };
Q_DECLARE_METATYPE(Command)

// A Delete, then a document command: Save keeps the history (and Undo leaves the saved file
// alone); New, Open and the start-up's load empty it; an Open that fails changes nothing.
void tst_Undo::documentCommands_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("kept");

    QTest::newRow("Save (F2)") << Command::Save << true;
    QTest::newRow("New") << Command::New << false;
    QTest::newRow("Open") << Command::Open << false;
    QTest::newRow("Open of a damaged file") << Command::OpenDamaged << true;
    QTest::newRow("Open cancelled: the file read again") << Command::OpenCancelled << false;
    QTest::newRow("start-up") << Command::StartUp << false;
}

void tst_Undo::documentCommands()
{
    QFETCH(Command, command);
    QFETCH(bool, kept);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString doc = dir.filePath(QStringLiteral("doc.vmr"));
    const QString other = dir.filePath(QStringLiteral("other.vmr"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.vmr"));
    const QByteArray original = image(recsOf(Names));
    QVERIFY(writeBytes(doc, original));
    QVERIFY(writeBytes(other, image({{QStringLiteral("Other"), QString(), QString()}})));
    QVERIFY(writeBytes(damaged, QByteArray("\xff\xff", 2)));

    ScriptedInteraction s;
    ScopedInteraction scope(s);
    MainWindow w(QStringList{QStringLiteral("velmarin"), doc});
    QVERIFY(w.active);
    QTest::keyClick(&w.form, Qt::Key_Up);
    const State opened = w.state();
    QCOMPARE(opened.records, describe(makeList(Names)));
    QTest::keyClick(&w.form, Qt::Key_Delete);

    switch (command) {
    case Command::Save:
        QTest::keyClick(&w.form, Qt::Key_F2);
        break;
    case Command::New:
        s.answers.push_back(MsgAnswer::No);
        w.form.documents().NewCommand();
        break;
    case Command::Open:
    case Command::OpenDamaged:
    case Command::OpenCancelled:
        s.answers.push_back(MsgAnswer::No);
        if (command != Command::OpenCancelled)
            s.paths.push_back(command == Command::Open ? other : damaged);
        w.form.documents().OpenCommand();
        break;
    case Command::StartUp:
        w.form.Form_Load({QStringLiteral("velmarin"), doc});
        break;
    }
    const State afterCommand = w.state();
    const bool modified = w.m.Modified;

    undoKey(&w.form);
    if (!kept) {
        QCOMPARE(w.state(), afterCommand);
        QCOMPARE(w.m.Modified, modified);
        return;
    }
    QCOMPARE(w.state(), opened);
    QVERIFY(w.m.Modified);
    if (command != Command::Save)
        return;
    // The saved file is left as Save wrote it; the next save writes the list as it was opened.
    QFile saved(doc);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.size(), qint64(2 + 3 * RecordWidth));
    saved.close();
    QTest::keyClick(&w.form, Qt::Key_F2);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), original);
}

QTEST_MAIN(tst_Undo)
#include "tst_undo.moc"
