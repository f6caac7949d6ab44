// A save killed at any moment leaves exactly the old file or exactly the new one, and nothing
// else in the folder.
#include "contactfile.h"
#include "files.h"
#include "recordlist.h"
#include "records.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The bytes a contact file holding the list should contain, encoded in the active code page as a
// save writes them; the lossy flag is not looked at.
QByteArray image(const ContactList &list)
{
    bool lossy = false;
    return encodeContacts(list, CodePage::active(), lossy);
}

} // namespace

// Each test forks the save into a child process and kills it there, so the parent can check what a
// save that never finished left on disk.
class tst_SaveCrash : public QObject
{
    Q_OBJECT

private slots:
    // The child is stopped at the hook just before the commit and then killed, so the old file and
    // the folder must be exactly as they were.
    void killedBeforeCommit_leavesOldFileAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.vmr"));
        const ContactList oldList = makeList(numberedNames(QStringLiteral("Old "), 3));
        QVERIFY(writeContactFile(path, oldList).ok);

        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            SafeSaveHooks stopBeforeCommit;
            // SIGSTOP pauses the child at this point, and the parent's waitpid with WUNTRACED
            // reports it as stopped.
            stopBeforeCommit.beforeCommit = [] { raise(SIGSTOP); };
            writeContactFile(path, makeList(numberedNames(QStringLiteral("New "), 2000)),
                             CodePage::active(), stopBeforeCommit);
            // _exit ends the child without running the test framework's exit handlers or static
            // destructors.
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, WUNTRACED), child);
        QVERIFY2(WIFSTOPPED(status), "the save did not reach the point before its commit");
        // SIGKILL cannot be caught, so the stopped save never goes on past its hook.
        kill(child, SIGKILL);
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));

        QCOMPARE(readBytes(path), image(oldList));
        QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("list.vmr")});
    }

    // Forty rounds each restore the old file, start a save of 20000 records and kill it after a
    // random wait; the file must equal one whole image or the other, with nothing beside it.
    void killedAtRandomMoments_fileIsOldOrNewWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.vmr"));
        const ContactList oldList = makeList(numberedNames(QStringLiteral("Old "), 5));
        // A list this large makes the write take long enough that kills land both before and after
        // the commit.
        const ContactList newList = makeList(numberedNames(QStringLiteral("New "), 20000));
        const QByteArray oldBytes = image(oldList);
        const QByteArray newBytes = image(newList);
        // A fixed seed gives the same delays, 0 to 40000 microseconds, in every run.
        std::mt19937 random(12345);
        std::uniform_int_distribution<int> delayMicroseconds(0, 40000);
        int sawOld = 0;
        int sawNew = 0;
        for (int round = 0; round < 40; ++round) {
            QVERIFY(writeContactFile(path, oldList).ok);
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                writeContactFile(path, newList);
                _exit(0);
            }
            usleep(static_cast<useconds_t>(delayMicroseconds(random)));
            kill(child, SIGKILL);
            int status = 0;
            QCOMPARE(waitpid(child, &status, 0), child);

            const QByteArray now = readBytes(path);
            QVERIFY2(now == oldBytes || now == newBytes, "the file is neither the old nor the new");
            (now == oldBytes ? sawOld : sawNew)++;
            QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("list.vmr")});
        }
        // The counts are only reported; no round fails for lack of either outcome.
        qInfo("killed %d saves before and %d after their commit", sawOld, sawNew);
    }
};

QTEST_GUILESS_MAIN(tst_SaveCrash)
#include "tst_savecrash.moc"
