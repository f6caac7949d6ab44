// The document commands New, Open, Save, Save As and Exit with their save-changes prompt and file
// dialogs, run on a real main window with scripted answers, and checked on the document state, the
// records, the display and the bytes on disk.
#include "contact.h"
#include "documents.h"
#include "files.h"
#include "form1.h"
#include "module1.h"
#include "recordlist.h"
#include "records.h"
#include "scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace
{

// The two records the fixture puts in memory; every set below differs in text and in count, so the
// records and the counter show which set ended up loaded.
const Recs MemRecs = {
    {QStringLiteral("Mem Ann"), QStringLiteral("1 Mem Road"), QStringLiteral("111")},
    {QStringLiteral("Mem Bob"), QStringLiteral("2 Mem Road"), QStringLiteral("222")}};
// Starting contents of doc.vmr: three records, so a reread of the document's own file shows as "1
// / 3".
const Recs DiskRecs = {
    {QStringLiteral("Disk Ann"), QStringLiteral("1 Disk Lane"), QStringLiteral("311")},
    {QStringLiteral("Disk Bob"), QStringLiteral("2 Disk Lane"), QStringLiteral("322")},
    {QStringLiteral("Disk Cat"), QStringLiteral("3 Disk Lane"), QStringLiteral("333")}};
// Contents of other.vmr: four records, so loading it shows as "1 / 4" and can't be mistaken for
// either other set.
const Recs OtherRecs = {
    {QStringLiteral("Oth Ann"), QStringLiteral("1 Other Way"), QStringLiteral("411")},
    {QStringLiteral("Oth Bob"), QStringLiteral("2 Other Way"), QStringLiteral("422")},
    {QStringLiteral("Oth Cat"), QStringLiteral("3 Other Way"), QStringLiteral("433")},
    {QStringLiteral("Oth Dan"), QStringLiteral("4 Other Way"), QStringLiteral("444")}};
// The one record expected after New; checkDisplay trims the captions before comparing them with
// these short texts.
const Recs DefaultRecs = {
    {QStringLiteral("New Name"), QStringLiteral("Address"), QStringLiteral("Phone")}};

// Every file dialog request must carry this filter: pairs of a description and a pattern separated
// by '|'.
const QString Filter = QStringLiteral("Velmarin files (*.vmr)|*.vmr|All files(*.*)|*.*");
const QString SaveTitle = QStringLiteral("Choosing Save Filename ...");
const QString OpenTitle = QStringLiteral("Choosing Open Filename ...");
// Only a prefix: checkSaveError also requires some text after it, the reason the system gave.
const QString SaveError = QStringLiteral("Error occurred while saving file !\n\n");
const QString LoadError = QStringLiteral("Error occured while opening file !");
const QString LossyText = QStringLiteral(
    "Some characters could not be stored in this file's code page and were saved as ?");

// The five commands that Fixture::run passes to the form's Documents.
enum class Cmd { New, Open, Save, SaveAs, Exit };
// The names a document can carry in the table: "\", the document's own file, the name picked in
// the Save dialog, the file picked in the Open dialog, or nothing at all (PrevFileName at start).
enum class Name { Unnamed, Doc, Fresh, Other, Empty };
// Which record set a test expects in memory afterwards; commandStates maps each value to one of
// the four Recs above.
enum class Content { Mem, Disk, Other, Default };

// A temporary folder with the document's own file (doc.vmr, three records that differ from the
// two in memory) and a second contact file to open (other.vmr, four records), and a main window
// whose current document holds the two records in memory, the second one shown.
struct Fixture {
    // The folder's entries are compared with exact lists, so the fixture writes only doc.vmr and
    // other.vmr into it.
    QTemporaryDir dir;
    // freshPath is never created by the fixture, so its existence after a command proves that a
    // save went there.
    QString docPath, freshPath, otherPath;
    Module1 m;
    // Set only by the callback given to Form1; tests read it to see whether Exit went through.
    bool ended = false;
    // Members are built in declaration order, so m and ended already exist when form takes them;
    // the lambda captures this to set ended.
    Form1 form{m, [this] { ended = true; }};
    // Holds the queued answers and paths that the commands' prompts and dialogs consume, and
    // records every request made.
    ScriptedInteraction s;
    // Declared after s, so it is built after s and destroyed before it.
    ScopedInteraction scope{s};

    Fixture()
    {
        // All three paths lie inside the temporary folder, so every file the commands write is
        // removed with it.
        docPath = dir.filePath(QStringLiteral("doc.vmr"));
        freshPath = dir.filePath(QStringLiteral("new.vmr"));
        otherPath = dir.filePath(QStringLiteral("other.vmr"));
        // Without both files no test result would mean anything, so the whole run stops.
        if (!writeBytes(docPath, image(DiskRecs)) || !writeBytes(otherPath, image(OtherRecs)))
            qFatal("cannot write the fixture files");
        // The records are set after Form_Load, so MemRecs replaces whatever the load put in
        // Contacts.
        form.Form_Load({QStringLiteral("velmarin")});
        m.Contacts = listOf(MemRecs);
        // Shows the second record; a test in which nothing changes expects CurIndex 1 and the
        // counter "2 / 2".
        form.ShowRecord(1);
    }

    // Turns a table Name into the string expected in FileName or PrevFileName: Unnamed is
    // Module1::NoName, and Empty is a null QString.
    QString path(Name n) const
    {
        switch (n) {
        case Name::Unnamed:
            return Module1::NoName;
        case Name::Doc:
            return docPath;
        case Name::Fresh:
            return freshPath;
        case Name::Other:
            return otherPath;
        case Name::Empty:
            break;
        }
        return QString();
    }

    // Runs exactly one command; any answers or dialog paths it needs must already be queued in s.
    void run(Cmd c)
    {
        Documents &d = form.documents();
        switch (c) {
        case Cmd::New:
            d.NewCommand();
            break;
        case Cmd::Open:
            d.OpenCommand();
            break;
        case Cmd::Save:
            d.SaveCommand();
            break;
        case Cmd::SaveAs:
            d.SaveAsCommand();
            break;
        case Cmd::Exit:
            d.ExitCommand();
            break;
        }
    }

    // The display shows the current record (trimmed: New shows the short default texts) and
    // the counter its position.
    void checkDisplay(const Rec &current, const QString &counter)
    {
        // fField[0] holds the name and fField[1] the address; the phone is in telField.
        QCOMPARE(form.fField[0]->Caption().trimmed(), current.name);
        QCOMPARE(form.fField[1]->Caption().trimmed(), current.address);
        QCOMPARE(form.telField->Caption().trimmed(), current.phone);
        // The counter is compared untrimmed, in the form "position / count", for example "2 / 2".
        QCOMPARE(form.cCount->Caption(), counter);
    }
};

// The save-changes prompt: a message box rather than a file dialog, whose text names the document
// (its path, or the text shown for an unnamed one), with title Warning and style 35.
void checkPrompt(const ScriptedInteraction::Request &r, const QString &shownName)
{
    QVERIFY(!r.fileDialog);
    QCOMPARE(r.text, QStringLiteral("Save changes to ") + shownName);
    QCOMPARE(r.title, QStringLiteral("Warning"));
    QCOMPARE(r.style, 35);
}

// A file dialog whose title depends on save, with the shared filter, flags 0x806 and the save flag
// set to match.
void checkDialog(const ScriptedInteraction::Request &r, bool save)
{
    QVERIFY(r.fileDialog);
    QCOMPARE(r.file.DialogTitle, save ? SaveTitle : OpenTitle);
    QCOMPARE(r.file.Filter, Filter);
    QCOMPARE(r.file.Flags, 0x806);
    QCOMPARE(r.file.save, save);
}

// A plain message box with the given text and title and style 48, the same style that
// checkSaveError expects.
void checkMessage(const ScriptedInteraction::Request &r, const QString &text, const QString &title)
{
    QVERIFY(!r.fileDialog);
    QCOMPARE(r.text, text);
    QCOMPARE(r.title, title);
    QCOMPARE(r.style, 48);
}

void checkSaveError(const ScriptedInteraction::Request &r)
{
    QVERIFY(!r.fileDialog);
    QVERIFY2(r.text.startsWith(SaveError), qPrintable(r.text));
    // The part after the prefix, trimmed, must not be empty, so a bare "Error occurred" message
    // fails.
    QVERIFY2(!r.text.mid(SaveError.size()).trimmed().isEmpty(), "the system's reason is missing");
    QCOMPARE(r.title, QStringLiteral("Error"));
    QCOMPARE(r.style, 48);
}

// Makes every write to a file past `bytes` fail, as a full disk or a quota would, for as long
// as it lives.
class FileSizeLimit
{
public:
    // Saves the current limit and the SIGXFSZ action, then ignores the signal: a write past the
    // limit then fails with an error instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        struct sigaction ignore {
        };
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &savedAction_);
        rlimit limit = saved_;
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the
        // soft limit back without privilege.
        limit.rlim_cur = bytes;
        // Records whether the lower limit took effect; the disk-full test asserts it before
        // running the command.
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Puts the limit back before the signal action, so no oversized write can happen while SIGXFSZ
    // has its default action again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        sigaction(SIGXFSZ, &savedAction_, nullptr);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    struct sigaction savedAction_ {
    };
    bool ok_ = false;
};

} // namespace

// Lets QTest::addColumn and QFETCH store the three enums in data rows.
Q_DECLARE_METATYPE(Cmd)
Q_DECLARE_METATYPE(Name)
Q_DECLARE_METATYPE(Content)

class tst_Documents : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills the rows for the test slot of the same name, which QtTest runs once
    // per row.
    void commandStates_data();
    void commandStates();
    void saveFailureStopsTheCommand_data();
    void saveFailureStopsTheCommand();
    void lossySaveWritesAndWarns_data();
    void lossySaveWritesAndWarns();
    void openFileThatFailsToLoad_data();
    void openFileThatFailsToLoad();
    void failedLoadWithoutPreviousNameLeavesNoName_data();
    void failedLoadWithoutPreviousNameLeavesNoName();
    void openNameWithoutFile();
    void cancelledExitAsksAgain();
};

void tst_Documents::commandStates_data()
{
    QTest::addColumn<Cmd>("command");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("answer"); // to the save prompt; 0 when none is expected
    // The requests in order: P the prompt, S / s the Save dialog picking new.vmr / cancelled,
    // O / o the Open dialog picking other.vmr / cancelled.
    QTest::addColumn<QString>("script");
    // The names expected in FileName and PrevFileName after the command, mapped through
    // Fixture::path.
    QTest::addColumn<Name>("fileName");
    QTest::addColumn<Name>("prevFileName");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::addColumn<Content>("records");
    // Also picks the record that checkDisplay expects on screen.
    QTest::addColumn<int>("curIndex");
    QTest::addColumn<bool>("docRewritten"); // doc.vmr holds the records in memory
    QTest::addColumn<bool>("freshWritten"); // new.vmr exists and holds them
    QTest::addColumn<bool>("ended");

    // The answers are stored as ints so they fit the int column and the queue in s.
    constexpr int Yes = MsgAnswer::Yes, No = MsgAnswer::No, Cancel = MsgAnswer::Cancel;
    // Streams the fourteen values in the order of the addColumn calls above; the two orders must
    // stay in step.
    const auto row = [](const char *tag, Cmd c, bool mod, bool named, int answer,
                        const char *script, Name file, Name prev, bool modAfter, Content recs,
                        int cur, bool doc, bool fresh, bool ended) {
        QTest::newRow(tag) << c << mod << named << answer << QString::fromLatin1(script) << file
                           << prev << modAfter << recs << cur << doc << fresh << ended;
    };
    using N = Name;
    using C = Content;
    // Short names keep each row of the table on one line.
    constexpr bool T = true, F = false;

    // clang-format off
    // tag                                        cmd       mod nam answer  script file      prev       mod  records    cur doc fresh ended
    row("new clean unnamed",                      Cmd::New,    F, F, 0,      "",    N::Unnamed, N::Empty,   F, C::Default, 0, F, F, F);
    row("new clean named",                        Cmd::New,    F, T, 0,      "",    N::Unnamed, N::Empty,   F, C::Default, 0, F, F, F);
    // Yes with no name opens the Save dialog; new.vmr is written, then New goes on to the unnamed
    // default record.
    row("new modified unnamed yes picked",        Cmd::New,    T, F, Yes,    "PS",  N::Unnamed, N::Empty,   F, C::Default, 0, F, T, F);
    // The cancelled Save dialog stops New: the records, index 1 and the modified flag all stay.
    row("new modified unnamed yes cancelled",     Cmd::New,    T, F, Yes,    "Ps",  N::Unnamed, N::Empty,   T, C::Mem,     1, F, F, F);
    row("new modified unnamed no",                Cmd::New,    T, F, No,     "P",   N::Unnamed, N::Empty,   F, C::Default, 0, F, F, F);
    row("new modified unnamed cancel",            Cmd::New,    T, F, Cancel, "P",   N::Unnamed, N::Empty,   T, C::Mem,     1, F, F, F);
    // A named document saves to doc.vmr without any dialog, so the script holds only the prompt.
    row("new modified named yes",                 Cmd::New,    T, T, Yes,    "P",   N::Unnamed, N::Empty,   F, C::Default, 0, T, F, F);
    row("new modified named no",                  Cmd::New,    T, T, No,     "P",   N::Unnamed, N::Empty,   F, C::Default, 0, F, F, F);
    // Cancel keeps the document's name; with No or Yes, New drops it.
    row("new modified named cancel",              Cmd::New,    T, T, Cancel, "P",   N::Doc,     N::Empty,   T, C::Mem,     1, F, F, F);

    // A successful Open keeps the name the document had before it in PrevFileName, here NoName.
    row("open clean unnamed picked",              Cmd::Open,   F, F, 0,      "O",   N::Other,   N::Unnamed, F, C::Other,   0, F, F, F);
    row("open clean unnamed cancelled",           Cmd::Open,   F, F, 0,      "o",   N::Unnamed, N::Empty,   F, C::Mem,     1, F, F, F);
    row("open clean named picked",                Cmd::Open,   F, T, 0,      "O",   N::Other,   N::Doc,     F, C::Other,   0, F, F, F);
    // A cancelled Open of a named document rereads doc.vmr, so the disk records show from index 0.
    row("open clean named cancelled rereads",     Cmd::Open,   F, T, 0,      "o",   N::Doc,     N::Empty,   F, C::Disk,    0, F, F, F);
    // The save goes to new.vmr first, so new.vmr is the previous name when other.vmr is opened.
    row("open modified unnamed yes picked picked",Cmd::Open,   T, F, Yes,    "PSO", N::Other,   N::Fresh,   F, C::Other,   0, F, T, F);
    // After new.vmr is written the cancelled Open rereads it: it holds the memory records, so they
    // stay but the index goes to 0 and the document is clean.
    row("open modified unnamed yes picked cancelled", Cmd::Open, T, F, Yes,  "PSo", N::Fresh,   N::Empty,   F, C::Mem,     0, F, T, F);
    row("open modified unnamed yes cancelled",    Cmd::Open,   T, F, Yes,    "Ps",  N::Unnamed, N::Empty,   T, C::Mem,     1, F, F, F);
    // No skips the save, so other.vmr replaces the changes and nothing is written.
    row("open modified unnamed no picked",        Cmd::Open,   T, F, No,     "PO",  N::Other,   N::Unnamed, F, C::Other,   0, F, F, F);
    row("open modified unnamed no cancelled",     Cmd::Open,   T, F, No,     "Po",  N::Unnamed, N::Empty,   T, C::Mem,     1, F, F, F);
    row("open modified unnamed cancel",           Cmd::Open,   T, F, Cancel, "P",   N::Unnamed, N::Empty,   T, C::Mem,     1, F, F, F);
    row("open modified named yes picked",         Cmd::Open,   T, T, Yes,    "PO",  N::Other,   N::Doc,     F, C::Other,   0, T, F, F);
    row("open modified named yes cancelled",      Cmd::Open,   T, T, Yes,    "Po",  N::Doc,     N::Empty,   F, C::Mem,     0, T, F, F);
    row("open modified named no picked",          Cmd::Open,   T, T, No,     "PO",  N::Other,   N::Doc,     F, C::Other,   0, F, F, F);
    // No then a cancelled dialog rereads doc.vmr, so the unsaved changes are lost.
    row("open modified named no cancelled rereads", Cmd::Open, T, T, No,     "Po",  N::Doc,     N::Empty,   F, C::Disk,    0, F, F, F);
    row("open modified named cancel",             Cmd::Open,   T, T, Cancel, "P",   N::Doc,     N::Empty,   T, C::Mem,     1, F, F, F);

    // Save on an unnamed document always asks for a name, even when nothing changed.
    row("save clean unnamed picked",              Cmd::Save,   F, F, 0,      "S",   N::Fresh,   N::Empty,   F, C::Mem,     1, F, T, F);
    row("save clean unnamed cancelled",           Cmd::Save,   F, F, 0,      "s",   N::Unnamed, N::Empty,   F, C::Mem,     1, F, F, F);
    // Save on a named document writes doc.vmr without asking, even when nothing changed.
    row("save clean named",                       Cmd::Save,   F, T, 0,      "",    N::Doc,     N::Empty,   F, C::Mem,     1, T, F, F);
    row("save modified unnamed picked",           Cmd::Save,   T, F, 0,      "S",   N::Fresh,   N::Empty,   F, C::Mem,     1, F, T, F);
    row("save modified unnamed cancelled",        Cmd::Save,   T, F, 0,      "s",   N::Unnamed, N::Empty,   T, C::Mem,     1, F, F, F);
    row("save modified named",                    Cmd::Save,   T, T, 0,      "",    N::Doc,     N::Empty,   F, C::Mem,     1, T, F, F);

    row("save as clean unnamed picked",           Cmd::SaveAs, F, F, 0,      "S",   N::Fresh,   N::Empty,   F, C::Mem,     1, F, T, F);
    row("save as clean unnamed cancelled",        Cmd::SaveAs, F, F, 0,      "s",   N::Unnamed, N::Empty,   F, C::Mem,     1, F, F, F);
    row("save as clean named picked",             Cmd::SaveAs, F, T, 0,      "S",   N::Fresh,   N::Empty,   F, C::Mem,     1, F, T, F);
    // A cancelled Save As on a named document still writes doc.vmr, under its old name.
    row("save as clean named cancelled",          Cmd::SaveAs, F, T, 0,      "s",   N::Doc,     N::Empty,   F, C::Mem,     1, T, F, F);
    row("save as modified unnamed picked",        Cmd::SaveAs, T, F, 0,      "S",   N::Fresh,   N::Empty,   F, C::Mem,     1, F, T, F);
    // With no name there is nowhere to write, so the modified flag stays set.
    row("save as modified unnamed cancelled",     Cmd::SaveAs, T, F, 0,      "s",   N::Unnamed, N::Empty,   T, C::Mem,     1, F, F, F);
    row("save as modified named picked",          Cmd::SaveAs, T, T, 0,      "S",   N::Fresh,   N::Empty,   F, C::Mem,     1, F, T, F);
    row("save as modified named cancelled",       Cmd::SaveAs, T, T, 0,      "s",   N::Doc,     N::Empty,   F, C::Mem,     1, T, F, F);

    row("exit clean unnamed",                     Cmd::Exit,   F, F, 0,      "",    N::Unnamed, N::Empty,   F, C::Mem,     1, F, F, T);
    row("exit clean named",                       Cmd::Exit,   F, T, 0,      "",    N::Doc,     N::Empty,   F, C::Mem,     1, F, F, T);
    // The save goes to new.vmr and then Exit ends the program.
    row("exit modified unnamed yes picked",       Cmd::Exit,   T, F, Yes,    "PS",  N::Fresh,   N::Empty,   F, C::Mem,     1, F, T, T);
    row("exit modified unnamed yes cancelled",    Cmd::Exit,   T, F, Yes,    "Ps",  N::Unnamed, N::Empty,   T, C::Mem,     1, F, F, F);
    // No ends the program without saving; the modified flag stays set.
    row("exit modified unnamed no",               Cmd::Exit,   T, F, No,     "P",   N::Unnamed, N::Empty,   T, C::Mem,     1, F, F, T);
    row("exit modified unnamed cancel",           Cmd::Exit,   T, F, Cancel, "P",   N::Unnamed, N::Empty,   T, C::Mem,     1, F, F, F);
    row("exit modified named yes",                Cmd::Exit,   T, T, Yes,    "P",   N::Doc,     N::Empty,   F, C::Mem,     1, T, F, T);
    row("exit modified named no",                 Cmd::Exit,   T, T, No,     "P",   N::Doc,     N::Empty,   T, C::Mem,     1, F, F, T);
    row("exit modified named cancel",             Cmd::Exit,   T, T, Cancel, "P",   N::Doc,     N::Empty,   T, C::Mem,     1, F, F, F);
    // clang-format on
}

void tst_Documents::commandStates()
{
    QFETCH(Cmd, command);
    QFETCH(bool, modified);
    QFETCH(bool, named);
    QFETCH(int, answer);
    QFETCH(QString, script);
    QFETCH(Name, fileName);
    QFETCH(Name, prevFileName);
    QFETCH(bool, modifiedAfter);
    QFETCH(Content, records);
    QFETCH(int, curIndex);
    QFETCH(bool, docRewritten);
    QFETCH(bool, freshWritten);
    QFETCH(bool, ended);

    // Each row gets a fresh fixture, folder and files.
    Fixture f;
    QVERIFY(f.dir.isValid());
    // Named rows start as doc.vmr, the others as NoName.
    f.m.FileName = named ? f.docPath : Module1::NoName;
    f.m.Modified = modified;
    // An answer is queued only when the row expects a prompt.
    if (answer != 0)
        f.s.answers.push_back(answer);
    // Each dialog letter queues one path: upper case picks a file, lower case queues a null string
    // for a cancelled dialog; P queues nothing.
    for (const QChar step : script) {
        if (step == QLatin1Char('S'))
            f.s.paths.push_back(f.freshPath);
        else if (step == QLatin1Char('O'))
            f.s.paths.push_back(f.otherPath);
        else if (step == QLatin1Char('s') || step == QLatin1Char('o'))
            f.s.paths.push_back(QString());
    }

    f.run(command);

    // What was asked, in order, and nothing else (no error message).
    QCOMPARE(f.s.requests.size(), static_cast<std::size_t>(script.size()));
    for (qsizetype i = 0; i < script.size(); ++i) {
        const auto &r = f.s.requests[static_cast<std::size_t>(i)];
        const QChar step = script[i];
        // Prompts name doc.vmr for named rows; for the dialogs the letter's case is dropped and
        // 's' means a Save dialog.
        if (step == QLatin1Char('P'))
            checkPrompt(r, named ? f.docPath : QStringLiteral("Untiltiled"));
        else
            checkDialog(r, step.toLower() == QLatin1Char('s'));
        // A failing QCOMPARE inside a helper returns only from that helper, so this check stops
        // the test and names the request that failed.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("request %1 of \"%2\"").arg(i).arg(script)));
    }

    QCOMPARE(f.m.FileName, f.path(fileName));
    QCOMPARE(f.m.PrevFileName, f.path(prevFileName));
    QCOMPARE(f.m.Modified, modifiedAfter);
    // No row leaves the Aborted flag set.
    QCOMPARE(f.m.Aborted, false);
    QCOMPARE(f.ended, ended);

    const Recs expected = records == Content::Mem     ? MemRecs
                          : records == Content::Disk  ? DiskRecs
                          : records == Content::Other ? OtherRecs
                                                      : DefaultRecs;
    compareRecords(f.m.Contacts, expected);
    QCOMPARE(f.m.CurIndex, curIndex);
    // For example index 1 of MemRecs expects "Mem Bob" and "2 / 2".
    f.checkDisplay(expected[curIndex],
                   QStringLiteral("%1 / %2").arg(curIndex + 1).arg(expected.size()));

    // On disk: the document's file rewritten or as it was, the picked name written or absent,
    // the other file never touched, and no stray file.
    QCOMPARE(readBytes(f.docPath), docRewritten ? image(MemRecs) : image(DiskRecs));
    // The file picked in the Open dialog is only read, never written.
    QCOMPARE(readBytes(f.otherPath), image(OtherRecs));
    QCOMPARE(QFile::exists(f.freshPath), freshWritten);
    if (freshWritten)
        QCOMPARE(readBytes(f.freshPath), image(MemRecs));
    // The expected entries: the two fixture files, plus new.vmr when it was written, so any other
    // file fails the comparison.
    QStringList files = {QStringLiteral("doc.vmr"), QStringLiteral("other.vmr")};
    if (freshWritten)
        files << QStringLiteral("new.vmr");
    files.sort();
    QCOMPARE(folderEntries(f.dir.path()), files);
}

void tst_Documents::saveFailureStopsTheCommand_data()
{
    QTest::addColumn<Cmd>("command");
    QTest::addColumn<QString>("where");

    // "save as cancelled" relies on the rule shown above: a cancelled Save As on a named document
    // writes under its current name.
    const std::pair<const char *, Cmd> commands[] = {{"save", Cmd::Save},
                                                     {"save as cancelled", Cmd::SaveAs},
                                                     {"prompt yes, new", Cmd::New},
                                                     {"prompt yes, open", Cmd::Open},
                                                     {"prompt yes, exit", Cmd::Exit}};
    // Five commands times three places gives fifteen rows, tagged for example "save, disk full".
    const char *places[] = {"missing folder", "folder in the file's place", "disk full"};
    for (const auto &[tag, command] : commands)
        for (const char *place : places)
            QTest::addRow("%s, %s", tag, place) << command << QString::fromLatin1(place);
}

// A save that fails is reported with the system's reason; the document stays modified and
// named as it was, whatever was on disk stays as it was, and a command behind the prompt does not
// go on to drop the changes.
void tst_Documents::saveFailureStopsTheCommand()
{
    QFETCH(Cmd, command);
    QFETCH(QString, where);

    Fixture f;
    QString target;
    QByteArray oldBytes;
    if (where == QLatin1String("missing folder")) {
        // The folder this path names does not exist, so the file can't be created.
        target = f.dir.filePath(QStringLiteral("missing/doc.vmr"));
    } else if (where == QLatin1String("folder in the file's place")) {
        // A folder holds the file's name, so opening it as a file for writing fails.
        target = f.dir.filePath(QStringLiteral("folder.vmr"));
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder.vmr")));
    } else {
        // Disk full: the existing doc.vmr is used, and its bytes are kept for the comparison after
        // the failure.
        target = f.docPath;
        oldBytes = readBytes(target);
    }
    // Taken before the command, so any file the failed save leaves behind shows up.
    const QStringList before = folderEntries(f.dir.path());
    f.m.FileName = target;
    f.m.Modified = true;
    // Only these three commands prompt; Yes makes them try to save first.
    const bool prompted = command == Cmd::New || command == Cmd::Open || command == Cmd::Exit;
    if (prompted)
        f.s.answers.push_back(MsgAnswer::Yes);
    // Only Save As opens a dialog here; the cancelled dialog makes it save under the current name.
    f.s.paths.push_back(QString()); // any dialog is cancelled

    // Only the disk-full case has old bytes; the limit is scoped to this block, so it is lifted
    // again before the checks.
    if (!oldBytes.isEmpty()) {
        FileSizeLimit full(100);
        QVERIFY(full.ok());
        f.run(command);
    } else {
        f.run(command);
    }

    // The prompt, or the Save As dialog; a named document's Save asks nothing. Then the error.
    QCOMPARE(f.s.requests.size(), std::size_t{command == Cmd::Save ? 1u : 2u});
    if (prompted)
        checkPrompt(f.s.requests[0], target);
    else if (command == Cmd::SaveAs)
        checkDialog(f.s.requests[0], true);
    checkSaveError(f.s.requests.back());

    // The document stays modified and named, the program goes on and the memory records are kept.
    QCOMPARE(f.m.Modified, true);
    QCOMPARE(f.m.Aborted, false);
    QCOMPARE(f.m.FileName, target);
    QCOMPARE(f.ended, false);
    compareRecords(f.m.Contacts, MemRecs);
    QCOMPARE(f.m.CurIndex, 1);
    f.checkDisplay(MemRecs[1], QStringLiteral("2 / 2"));

    // No new entry in the folder, such as a partial file.
    QCOMPARE(folderEntries(f.dir.path()), before);
    // Disk full leaves the old file's bytes intact, the blocking folder stays empty, and the
    // missing folder gets no file.
    if (!oldBytes.isEmpty())
        QCOMPARE(readBytes(target), oldBytes);
    else if (QFileInfo(target).isDir())
        QVERIFY(folderEntries(target).isEmpty());
    else
        QVERIFY(!QFileInfo::exists(target));
}

void tst_Documents::lossySaveWritesAndWarns_data()
{
    QTest::addColumn<Cmd>("command");
    QTest::newRow("save") << Cmd::Save;
    QTest::newRow("prompt yes, exit") << Cmd::Exit;
}

// A character that the code page lacks is stored as '?': the file is still written whole, the
// user is told, and the save counts as done.
void tst_Documents::lossySaveWritesAndWarns()
{
    QFETCH(Cmd, command);

    Fixture f;
    Recs recs = MemRecs;
    // Two characters that the expected bytes below turn into two '?'.
    recs[0].name = QStringLiteral("Li \u4E2D\u6587");
    f.m.Contacts = listOf(recs);
    f.m.FileName = f.docPath;
    f.m.Modified = true;
    // Exit saves only after a Yes to the prompt.
    if (command == Cmd::Exit)
        f.s.answers.push_back(MsgAnswer::Yes);

    f.run(command);

    const auto messages = f.s.messages();
    // Exit adds the prompt before the warning; Save on a named document shows only the warning.
    QCOMPARE(messages.size(), std::size_t{command == Cmd::Exit ? 2u : 1u});
    if (command == Cmd::Exit)
        checkPrompt(messages[0], f.docPath);
    checkMessage(messages.back(), LossyText, QStringLiteral("Save"));

    // Each character that can't be stored becomes one '?', and the rest of the file is written as
    // usual.
    recs[0].name = QStringLiteral("Li ??");
    QCOMPARE(readBytes(f.docPath), image(recs));
    // The warning does not stop the save: the document is clean and Exit goes on to end the
    // program.
    QCOMPARE(f.m.Modified, false);
    QCOMPARE(f.ended, command == Cmd::Exit);
}

void tst_Documents::openFileThatFailsToLoad_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("named");

    // A count of -1 in the header.
    QByteArray minusOne = image(OtherRecs);
    minusOne[0] = '\xFF';
    minusOne[1] = '\xFF';
    QByteArray promisesMore = image(OtherRecs);
    promisesMore[0] = 9; // ten records promised, four present
    const std::pair<const char *, QByteArray> files[] = {
        {"header -1", minusOne},
        {"one byte", QByteArray(1, '\0')},
        {"fewer records than promised", promisesMore}};
    // Each damaged file is opened twice: unnamed and clean, with no prompt, and named and
    // modified, with the prompt answered No.
    for (const auto &[tag, bytes] : files) {
        QTest::addRow("%s, unnamed clean", tag) << bytes << false;
        QTest::addRow("%s, named modified", tag) << bytes << true;
    }
}

// A file that cannot be read is reported; the name goes back to what it was and the records, the
// display and the modified state stay as they were.
void tst_Documents::openFileThatFailsToLoad()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, named);

    Fixture f;
    const QString damaged = f.dir.filePath(QStringLiteral("damaged.vmr"));
    QVERIFY(writeBytes(damaged, bytes));
    const QString before = named ? f.docPath : Module1::NoName;
    f.m.FileName = before;
    f.m.Modified = named;
    // No skips the save, so the dialog comes next and doc.vmr is not written.
    if (named)
        f.s.answers.push_back(MsgAnswer::No);
    f.s.paths.push_back(damaged);

    f.run(Cmd::Open);

    // The prompt when named, then the Open dialog, then the load error, in that order.
    QCOMPARE(f.s.requests.size(), std::size_t{named ? 3u : 2u});
    if (named)
        checkPrompt(f.s.requests[0], f.docPath);
    checkDialog(f.s.requests[named ? 1 : 0], false);
    checkMessage(f.s.requests.back(), LoadError, QStringLiteral("Error"));

    // Both names end up as before the Open, so the damaged file's name is not kept anywhere.
    QCOMPARE(f.m.FileName, before);
    QCOMPARE(f.m.PrevFileName, before);
    // The modified flag keeps its starting value, which equals named.
    QCOMPARE(f.m.Modified, named);
    QCOMPARE(f.m.Aborted, false);
    compareRecords(f.m.Contacts, MemRecs);
    QCOMPARE(f.m.CurIndex, 1);
    f.checkDisplay(MemRecs[1], QStringLiteral("2 / 2"));
    // The failed load does not write to the damaged file.
    QCOMPARE(readBytes(damaged), bytes);
}

void tst_Documents::failedLoadWithoutPreviousNameLeavesNoName_data()
{
    QTest::addColumn<bool>("prevSet");
    QTest::newRow("previous name never set") << false;
    QTest::newRow("previous name set") << true;
}

// LoadFile puts the previous name back; one that was never set would be neither a path nor "no
// name", so the document is left unnamed instead.
void tst_Documents::failedLoadWithoutPreviousNameLeavesNoName()
{
    QFETCH(bool, prevSet);

    Fixture f;
    const QString damaged = f.dir.filePath(QStringLiteral("damaged.vmr"));
    // A file holding only the two header bytes, the same damage as the "header -1" rows.
    QVERIFY(writeBytes(damaged, QByteArray("\xFF\xFF", 2)));
    f.m.FileName = damaged;
    // A null QString stands for a previous name that was never set.
    f.m.PrevFileName = prevSet ? f.docPath : QString();

    // Called directly, so there is no prompt and no dialog, only the error.
    f.form.documents().LoadFile(damaged);

    QCOMPARE(f.s.requests.size(), std::size_t{1});
    checkMessage(f.s.requests[0], LoadError, QStringLiteral("Error"));
    // The direct call leaves Aborted set, whereas every command test above expects it cleared
    // afterwards.
    QCOMPARE(f.m.Aborted, true);
    QCOMPARE(f.m.FileName, prevSet ? f.docPath : Module1::NoName);
    compareRecords(f.m.Contacts, MemRecs);
}

// Open of a typed name for which no file exists reads nothing and says nothing, but takes the
// name and marks the records in memory clean; a later Save writes them there.
void tst_Documents::openNameWithoutFile()
{
    Fixture f;
    const QString typed = f.dir.filePath(QStringLiteral("typed.vmr"));
    // A named, modified document; the prompt is answered No, so nothing is saved.
    f.m.FileName = f.docPath;
    f.m.Modified = true;
    f.s.answers.push_back(MsgAnswer::No);
    // The dialog returns a path where no file exists.
    f.s.paths.push_back(typed);

    f.run(Cmd::Open);

    QCOMPARE(f.s.requests.size(), std::size_t{2});
    checkPrompt(f.s.requests[0], f.docPath);
    checkDialog(f.s.requests[1], false);
    QCOMPARE(f.m.FileName, typed);
    QCOMPARE(f.m.PrevFileName, f.docPath);
    QCOMPARE(f.m.Modified, false);
    QCOMPARE(f.m.Aborted, false);
    compareRecords(f.m.Contacts, MemRecs);
    // The index goes to 0 even though the records are kept.
    QCOMPARE(f.m.CurIndex, 0);
    f.checkDisplay(MemRecs[0], QStringLiteral("1 / 2"));
    QVERIFY(!QFile::exists(typed));

    // The document is named now, so Save asks nothing and the request count stays at 2.
    f.run(Cmd::Save);

    QCOMPARE(f.s.requests.size(), std::size_t{2});
    // The records go to the typed name, and doc.vmr keeps its disk records because of the earlier
    // No.
    QCOMPARE(readBytes(typed), image(MemRecs));
    QCOMPARE(readBytes(f.docPath), image(DiskRecs));
}

// Cancel leaves nothing behind: the next Exit asks again.
void tst_Documents::cancelledExitAsksAgain()
{
    Fixture f;
    f.m.Modified = true;
    // Each Exit takes one answer: Cancel first, then No.
    f.s.answers = {MsgAnswer::Cancel, MsgAnswer::No};

    f.run(Cmd::Exit);
    QCOMPARE(f.ended, false);
    // Cancel leaves the document as it was, so the second Exit prompts again.
    QCOMPARE(f.m.Aborted, false);

    f.run(Cmd::Exit);
    QCOMPARE(f.ended, true);
    // One prompt per Exit, both naming the unnamed document.
    QCOMPARE(f.s.requests.size(), std::size_t{2});
    checkPrompt(f.s.requests[0], QStringLiteral("Untiltiled"));
    checkPrompt(f.s.requests[1], QStringLiteral("Untiltiled"));
}

// Q_OBJECT is used in this .cpp, so moc's output for it is included here.
QTEST_MAIN(tst_Documents)
#include "tst_documents.moc"
