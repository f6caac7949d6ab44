// Another program (or another Velmarin window) writes the document's file between Open and Save:
// the save asks before it writes over that, and No keeps the other's file and the changes in
// memory. A file nobody else touched, and a new name, are saved as before, without a question.
#include "contactfile.h"
#include "contactfileprefetch.h"
#include "files.h"
#include "form1.h"
#include "keys.h"
#include "records.h"
#include "scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{

const Recs Ours = {{QStringLiteral("Ann"), QStringLiteral("1 Road"), QStringLiteral("111")},
                   {QStringLiteral("Bob"), QStringLiteral("2 Road"), QStringLiteral("222")}};
const Recs Theirs = {{QStringLiteral("Cat"), QStringLiteral("3 Road"), QStringLiteral("333")},
                     {QStringLiteral("Dan"), QStringLiteral("4 Road"), QStringLiteral("444")}};
const Recs TheirsLonger = {{QStringLiteral("Cat"), QStringLiteral("3 Road"), QStringLiteral("3")},
                           {QStringLiteral("Dan"), QStringLiteral("4 Road"), QStringLiteral("4")},
                           {QStringLiteral("Eve"), QStringLiteral("5 Road"), QStringLiteral("5")}};

QString question(const QString &path)
{
    return QStringLiteral("The file ") + path +
           QStringLiteral(" was changed by another program since it was opened or saved.\n\n"
                          "Overwrite it?");
}

// Sets a file's modification time, to the nanosecond.
bool setModified(const QString &path, const timespec &when)
{
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

timespec modifiedOf(const QString &path)
{
    struct stat st {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

// The document's file (our two records) opened at start in a main window, then changed in
// memory: one record added.
struct Document {
    QTemporaryDir dir;
    QString path;
    Module1 state;
    bool ended = false;
    ScriptedInteraction script;
    ScopedInteraction scope{script};
    std::unique_ptr<Form1> form;

    explicit Document(bool prefetched = false)
    {
        path = dir.filePath(QStringLiteral("list.vmr"));
        writeBytes(path, image(Ours));
        form = std::make_unique<Form1>(state, [this] { ended = true; });
        const QStringList arguments{QStringLiteral("velmarin"), path};
        if (prefetched) {
            ContactFilePrefetch prefetch(path);
            form->Form_Load(arguments, &prefetch);
        } else {
            form->Form_Load(arguments);
        }
        form->Label1_Click();
    }

    // The questions about other programs' changes that were asked.
    int questionsAsked() const
    {
        int n = 0;
        for (const auto &m : script.messages()) {
            if (m.title != QLatin1String("Save"))
                continue;
            if (m.text != question(path) || m.style != 4 + 48)
                return -1; // a question in other words, or with other buttons
            ++n;
        }
        return n;
    }
};

} // namespace

class tst_OtherWriter : public QObject
{
    Q_OBJECT

private slots:
    void save_asksOnlyWhenTheFileChanged_data();
    void save_asksOnlyWhenTheFileChanged();
    void savePrompt_noToOverwriting_keepsTheProgram();
    void newName_asksNothing();
    void afterOwnSave_asksNothing();
    void openedNewName_thenCreatedElsewhere_asks();
    void startUpRead_onItsOwnThread_isRemembered();
};

void tst_OtherWriter::save_asksOnlyWhenTheFileChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");

    const int yes = MsgAnswer::Yes, no = MsgAnswer::No;
    QTest::newRow("untouched") << "none"
                               << "Save" << 0 << false;
    QTest::newRow("written in place, same size, time moved") << "in place"
                                                             << "Save" << no << true;
    QTest::newRow("written in place, same size, Yes") << "in place"
                                                      << "Save" << yes << true;
    QTest::newRow("longer, time kept") << "longer"
                                       << "Save" << no << true;
    QTest::newRow("touched: one nanosecond later") << "touched"
                                                   << "Save" << no << true;
    QTest::newRow("replaced by a rename, size and time kept") << "replaced"
                                                              << "Save" << no << true;
    QTest::newRow("deleted, No") << "deleted"
                                 << "Save" << no << true;
    QTest::newRow("deleted, Yes") << "deleted"
                                  << "Save" << yes << true;
    QTest::newRow("Save As onto its own name") << "in place"
                                               << "Save As" << no << true;
    QTest::newRow("Save As onto its own name, Yes") << "replaced"
                                                    << "Save As" << yes << true;
    QTest::newRow("F2") << "replaced"
                        << "F2" << no << true;
}

void tst_OtherWriter::save_asksOnlyWhenTheFileChanged()
{
    QFETCH(QString, change);
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    Document doc;
    const timespec loaded = modifiedOf(doc.path);

    QByteArray theirs = image(Theirs);
    if (change == QLatin1String("in place")) {
        QVERIFY(writeBytes(doc.path, theirs));
        QVERIFY(setModified(doc.path, {loaded.tv_sec + 1, loaded.tv_nsec}));
    } else if (change == QLatin1String("longer")) {
        theirs = image(TheirsLonger);
        QVERIFY(writeBytes(doc.path, theirs));
        QVERIFY(setModified(doc.path, loaded));
    } else if (change == QLatin1String("touched")) {
        theirs = image(Ours);
        QVERIFY(setModified(doc.path, {loaded.tv_sec, (loaded.tv_nsec + 1) % 1000000000}));
    } else if (change == QLatin1String("replaced")) {
        const QString other = doc.dir.filePath(QStringLiteral("other.vmr"));
        QVERIFY(writeBytes(other, theirs));
        QVERIFY(setModified(other, loaded));
        QCOMPARE(
            ::rename(QFile::encodeName(other).constData(), QFile::encodeName(doc.path).constData()),
            0);
    } else if (change == QLatin1String("deleted")) {
        theirs.clear();
        QVERIFY(QFile::remove(doc.path));
    } else {
        theirs = image(Ours);
    }

    if (answer)
        doc.script.answers.push_back(answer);
    if (command == QLatin1String("Save As")) {
        doc.script.paths.push_back(doc.path);
        doc.form->documents().SaveAsCommand();
    } else if (command == QLatin1String("F2")) {
        doc.form->Form_KeyDown(Vk::F2, 0);
    } else {
        doc.form->documents().SaveCommand();
    }

    QCOMPARE(doc.questionsAsked(), asked ? 1 : 0);
    const bool written = !asked || answer == MsgAnswer::Yes;
    QCOMPARE(doc.state.Modified, !written);
    bool lossy = false;
    const QByteArray ours = encodeContacts(doc.state.Contacts, CodePage::active(), lossy);
    QCOMPARE(readBytes(doc.path), written ? ours : theirs);
    QCOMPARE(QDir(doc.dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
             qsizetype(written || !theirs.isEmpty() ? 1 : 0));
}

// The save-changes prompt of X: Yes meets the other program's changes; No there is a failed save,
// so the program does not end; Yes there writes and ends it.
void tst_OtherWriter::savePrompt_noToOverwriting_keepsTheProgram()
{
    Document doc;
    QVERIFY(writeBytes(doc.path, image(TheirsLonger)));
    doc.script.answers = {MsgAnswer::Yes, MsgAnswer::No};
    doc.form->Label6_Click();
    QCOMPARE(doc.questionsAsked(), 1);
    QVERIFY(!doc.ended);
    QVERIFY(doc.state.Modified);
    QVERIFY(!doc.state.Aborted);
    QCOMPARE(readBytes(doc.path), image(TheirsLonger));

    doc.script.requests.clear();
    doc.script.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    doc.form->Label6_Click();
    QCOMPARE(doc.questionsAsked(), 1);
    QVERIFY(doc.ended);
    QCOMPARE(readBytes(doc.path).size(), qsizetype(2 + 3 * 270));
}

// Save As to another name (the file dialog has asked about replacing it) and the first save of
// an unnamed list write without a question, whatever happened to the document's own file.
void tst_OtherWriter::newName_asksNothing()
{
    Document doc;
    QVERIFY(writeBytes(doc.path, image(TheirsLonger)));
    const QString elsewhere = doc.dir.filePath(QStringLiteral("elsewhere.vmr"));
    QVERIFY(writeBytes(elsewhere, image(Theirs)));
    doc.script.paths.push_back(elsewhere);
    doc.form->documents().SaveAsCommand();
    QCOMPARE(doc.script.messages().size(), std::size_t(0));
    QCOMPARE(readBytes(elsewhere).size(), qsizetype(2 + 3 * 270));
    QCOMPARE(readBytes(doc.path), image(TheirsLonger));

    doc.form->documents().NewCommand();
    doc.form->Label1_Click();
    doc.script.paths.push_back(doc.path);
    doc.form->documents().SaveCommand();
    QCOMPARE(doc.script.messages().size(), std::size_t(0));
    QCOMPARE(readBytes(doc.path).size(), qsizetype(2 + 2 * 270));
}

// What the save wrote is what it remembers: the next save, of a file nobody touched since, asks
// nothing; one more change by another program is asked about again.
void tst_OtherWriter::afterOwnSave_asksNothing()
{
    Document doc;
    doc.script.answers.push_back(MsgAnswer::Yes);
    QVERIFY(QFile::remove(doc.path));
    doc.form->documents().SaveCommand();
    QCOMPARE(doc.questionsAsked(), 1);
    for (int i = 0; i < 3; ++i) {
        doc.form->Label1_Click();
        doc.form->documents().SaveCommand();
    }
    QCOMPARE(doc.questionsAsked(), 1);
    QVERIFY(!doc.state.Modified);

    QVERIFY(writeBytes(doc.path, image(Theirs)));
    QVERIFY(setModified(doc.path, {1, 0}));
    doc.form->Label1_Click();
    doc.form->documents().SaveCommand();
    QCOMPARE(doc.questionsAsked(), 2);
}

// Open of a name where no file is: saved while still no file is there, it asks nothing; a file
// that appears there before the save is someone else's.
void tst_OtherWriter::openedNewName_thenCreatedElsewhere_asks()
{
    Document doc;
    doc.script.answers.push_back(MsgAnswer::No); // the save-changes prompt
    const QString fresh = doc.dir.filePath(QStringLiteral("fresh.vmr"));
    doc.script.paths.push_back(fresh);
    doc.form->documents().OpenCommand();
    QCOMPARE(doc.state.FileName, fresh);
    doc.script.requests.clear();
    doc.form->documents().SaveCommand();
    QCOMPARE(doc.script.messages().size(), std::size_t(0));
    QCOMPARE(readBytes(fresh).size(), qsizetype(2 + 3 * 270));

    const QString appeared = doc.dir.filePath(QStringLiteral("appeared.vmr"));
    doc.script.paths.push_back(appeared);
    doc.form->documents().OpenCommand();
    QCOMPARE(doc.state.FileName, appeared);
    QVERIFY(writeBytes(appeared, image(Theirs)));
    doc.form->Label1_Click();
    doc.path = appeared;
    doc.script.answers.push_back(MsgAnswer::No);
    doc.form->documents().SaveCommand();
    QCOMPARE(doc.questionsAsked(), 1);
    QCOMPARE(readBytes(appeared), image(Theirs));
}

// The start-up's read on a thread of its own carries what the file was, as any Open does.
void tst_OtherWriter::startUpRead_onItsOwnThread_isRemembered()
{
    Document doc(true);
    QCOMPARE(doc.state.Contacts.size(), std::size_t(3));
    doc.form->documents().SaveCommand();
    QCOMPARE(doc.script.messages().size(), std::size_t(0));

    QVERIFY(writeBytes(doc.path, image(Theirs)));
    QVERIFY(setModified(doc.path, {1, 0}));
    doc.form->Label1_Click();
    doc.form->documents().SaveCommand();
    QCOMPARE(doc.questionsAsked(), 1);
}

QTEST_MAIN(tst_OtherWriter)
#include "tst_otherwriter.moc"
