// Saves that fail on the way to the disk, through the program's own Save command: each ends with
// the message shown, the old file as it was, no stray file, and the document still modified.
#include "contactfile.h"
#include "files.h"
#include "form1.h"
#include "recordlist.h"
#include "scriptedinteraction.h"
#include "withoutdacoverride.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

} // namespace

class tst_SaveFaults : public QObject
{
    Q_OBJECT

    struct Document {
        // The temporary folder holds everything the test writes and is removed with the document.
        QTemporaryDir dir;
        QString folder;
        QString path;
        QByteArray oldBytes;
        // The program's state: the tests read Modified after a save and can set FileName to point
        // the save elsewhere.
        Module1 state;
        std::unique_ptr<Form1> form;
        ScriptedInteraction script;
        // Declared after script, so it is destroyed before the script it was built on.
        std::unique_ptr<ScopedInteraction> scope;

        // Writes three records to contacts/list.vmr, opens that file through Form_Load as the
        // program's arguments, then adds a record so the save has a larger list to write: 2 + 4 ×
        // 270 = 1082 bytes against the old 812.
        Document()
        {
            folder = dir.filePath(QStringLiteral("contacts"));
            QDir().mkpath(folder);
            path = folder + QStringLiteral("/list.vmr");
            ContactList list(3);
            for (int i = 0; i < 3; ++i)
                SetContact(list, QStringLiteral("Person %1").arg(i), QStringLiteral("Street"),
                           QStringLiteral("555"), static_cast<int16_t>(i));
            writeContactFile(path, list);
            oldBytes = readBytes(path);
            scope = std::make_unique<ScopedInteraction>(script);
            form = std::make_unique<Form1>(state, [] {});
            form->Form_Load({QStringLiteral("velmarin"), path});
            form->Label1_Click(); // a new record: the document is modified
        }

        // `fileGone`: the fault took the document's file away, so the save first asks whether
        // to write over what happened to it, and is told Yes.
        void saveAndExpectFailure(bool fileGone = false)
        {
            // Earlier requests are dropped so that only this save's messages are checked.
            script.requests.clear();
            if (fileGone)
                script.answers.push_back(MsgAnswer::Yes);
            form->documents().SaveCommand();
            auto shown = script.messages();
            if (fileGone) {
                QVERIFY(!shown.empty());
                QCOMPARE(shown.front().title, QStringLiteral("Save"));
                shown.erase(shown.begin());
            }
            QCOMPARE(shown.size(), std::size_t(1));
            QCOMPARE(shown[0].title, QStringLiteral("Error"));
            QCOMPARE(shown[0].style, 48);
            QVERIFY2(
                shown[0].text.startsWith(QStringLiteral("Error occurred while saving file !\n\n")),
                qPrintable(shown[0].text));
            // The heading with its two line breaks is 36 characters, so anything longer carries
            // the reason after it.
            QVERIFY2(shown[0].text.size() > 36, "the system's reason is missing");
            QVERIFY(state.Modified);
        }
    };

private slots:
    void fileSizeLimit()
    {
        Document doc;
        // With SIGXFSZ ignored, a write past the limit fails with an error rather than ending the
        // process.
        signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        // With three records the old file is 812 bytes, so the limit is 912 and the 1082-byte new
        // list cannot fit.
        limited.rlim_cur = static_cast<rlim_t>(doc.oldBytes.size() + 100); // the new list is larger
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        doc.saveAndExpectFailure();
        // Restored before the checks; a failed check inside saveAndExpectFailure returns from that
        // helper only, so this line still runs.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, SIG_DFL);
        QCOMPARE(readBytes(doc.path), doc.oldBytes);
        QCOMPARE(folderEntries(doc.folder), QStringList{QStringLiteral("list.vmr")});
    }

    // With the folder gone the save asks about the missing file, is told Yes, and fails; the
    // folder must not be made again.
    void folderVanished()
    {
        Document doc;
        QVERIFY(QDir(doc.folder).removeRecursively());
        doc.saveAndExpectFailure(true);
        QVERIFY(!QFileInfo::exists(doc.folder));
    }

    // A directory stands at the file's path: the save must fail, put nothing inside it and leave
    // no temporary file beside it.
    void directoryInPlaceOfFile()
    {
        Document doc;
        QVERIFY(QFile::remove(doc.path));
        QVERIFY(QDir().mkdir(doc.path));
        doc.saveAndExpectFailure(true);
        QVERIFY(QFileInfo(doc.path).isDir());
        QVERIFY(folderEntries(doc.path).isEmpty());
        QCOMPARE(folderEntries(doc.folder), QStringList{QStringLiteral("list.vmr")});
    }

    void folderRefusesWrites()
    {
        Document doc;
        // Read and enter only, no write: a new file cannot be created in the folder.
        QVERIFY(QFile::setPermissions(doc.folder, QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadGroup | QFile::ExeGroup));
        std::unique_ptr<WithoutDacOverride> dropped;
        // Root passes the mode bits through CAP_DAC_OVERRIDE, so the capability is dropped for the
        // save or the test is skipped.
        if (geteuid() == 0) {
            dropped = std::make_unique<WithoutDacOverride>();
            if (!dropped->ok())
                QSKIP("running as root and CAP_DAC_OVERRIDE cannot be dropped here");
        }
        doc.saveAndExpectFailure();
        // The capability comes back before write permission is restored and the folder is read.
        dropped.reset();
        QFile::setPermissions(doc.folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(readBytes(doc.path), doc.oldBytes);
        QCOMPARE(folderEntries(doc.folder), QStringList{QStringLiteral("list.vmr")});
    }

    void specialFileInPlaceOfFile_isLeftAsItIs()
    {
        Document doc;
        const QString pipe = doc.folder + QStringLiteral("/pipe.vmr");
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The save is pointed at a FIFO; it must fail and leave the pipe in place, not replaced by
        // a regular file.
        doc.state.FileName = pipe;
        doc.saveAndExpectFailure();
        struct stat st {
        };
        QCOMPARE(stat(QFile::encodeName(pipe).constData(), &st), 0);
        QVERIFY2(S_ISFIFO(st.st_mode), "the pipe was replaced by a file");
    }

    void afterAFailure_theNextSaveWorks()
    {
        Document doc;
        QVERIFY(QFile::remove(doc.path));
        QVERIFY(QDir().mkdir(doc.path));
        doc.saveAndExpectFailure(true);
        // With the directory gone, the path is free again for the second save.
        QVERIFY(QDir().rmdir(doc.path));
        // The file is still gone: the save asks again, and writes it.
        doc.script.requests.clear();
        doc.script.answers.push_back(MsgAnswer::Yes);
        doc.form->documents().SaveCommand();
        const auto shown = doc.script.messages();
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0].title, QStringLiteral("Save"));
        QVERIFY(!doc.state.Modified);
        // Four records, the three loaded and the one added, at 270 bytes each after the 2-byte
        // index.
        QCOMPARE(readBytes(doc.path).size(), qsizetype(2 + 270 * 4));
    }
};

QTEST_MAIN(tst_SaveFaults)
#include "tst_savefaults.moc"
