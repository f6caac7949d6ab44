// The safe save as the system sees it: which file and which folder are synced, whose the new file
// is, which names it can replace, and what is left when a step fails.
#include "files.h"
#include "safesave.h"
#include "withoutdacoverride.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Checks saveFileSafely from outside: the files and folders left afterwards, the new file's owner,
// group and mode, and which objects were synced. The save writes the new bytes under a temporary
// name in the target's folder and renames them over the target. Contents come either as one
// QByteArray or from a producer that hands pieces to a SafeSaveSink and returns false to stop.
// SafeSaveHooks lets a test replace fsync, either to record what was synced or to make a chosen
// call fail with EIO. Most tests finish by checking that the folder holds only the target's name,
// so no temporary file may remain; expected errors are compared with qt_error_string of an errno.
// statOf reports a path it cannot stat by an inode of 0.
struct stat statOf(const QString &path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_ino = 0;
    return st;
}

// What the save synced, in order: for each call, whether it was a folder, and which object.
struct Synced {
    // Filled from fstat of the descriptor given to the sync hook, so device and inode identify the
    // synced object whatever name it has now.
    bool folder;
    dev_t device;
    ino_t inode;
};

// A gid other than the user's own that the user may give a file: any for root, else one of the
// user's supplementary groups; 0 when there is none.
gid_t anotherGroup()
{
    if (geteuid() == 0) {
        const group *nogroup = ::getgrnam("nogroup");
        // Root may give any gid, so the group named nogroup is used, or 65534 when no such group
        // is listed.
        return nogroup ? nogroup->gr_gid : 65534;
    }
    // Called with a size of 0, getgroups only returns the count. A failure (-1) is clamped to an
    // empty list.
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    // The second call may fill fewer entries, or fail, so the list is cut to what it actually
    // returned.
    groups.resize(static_cast<std::size_t>(std::max(0, count)));
    // The supplementary list may include the effective gid itself, which does not count as another
    // group.
    for (gid_t g : groups)
        if (g != getegid())
            return g;
    return 0;
}

// A path of exactly `length` bytes in `base`, its folders made: names of up to 255 bytes each.
QString pathOfLength(const QString &base, int length)
{
    QString path = base;
    // Each step adds at most a 200-byte folder, staying under 255, until the rest fits in one
    // final name of at most 255 bytes. Example with a 20-byte base and length 700: steps of 200,
    // 200 and 22 give 445 bytes, then a 254-byte name makes 700.
    while (length - path.size() > 1 + 255) {
        const int step = std::min(200, length - static_cast<int>(path.size()) - 1 - 255);
        path += QLatin1Char('/') + QString(step, QLatin1Char('d'));
        // Each level is created before the next. Failure yields an empty path, which longNames
        // checks.
        if (!QDir().mkpath(path))
            return QString();
    }
    return path + QLatin1Char('/') +
           QString(length - static_cast<int>(path.size()) - 1, QLatin1Char('f'));
}

// New is longer than Old, so any mix-up of the two shows in the exact byte comparisons.
const QByteArray Old("the old contents");
const QByteArray New("the new contents, longer than the old");

} // namespace

class tst_SafeSave : public QObject
{
    Q_OBJECT

private slots:
    void linkedFile_syncsTheFolderItLivesIn_data();
    void linkedFile_syncsTheFolderItLivesIn();
    void ownerGroupAndModeKept_data();
    void ownerGroupAndModeKept();
    void longNames_data();
    void longNames();
    void failedStep_leavesOldFile_data();
    void failedStep_leavesOldFile();
    void refusedTargets_data();
    void refusedTargets();
    void pieces_makeTheFile();
};

void tst_SafeSave::linkedFile_syncsTheFolderItLivesIn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link in another folder") << QStringLiteral("link");
    QTest::newRow("link to a link") << QStringLiteral("chain");
    QTest::newRow("link to a file not there yet") << QStringLiteral("dangling");
    QTest::newRow("plain file") << QStringLiteral("plain");
}

// The file is reached through a link in `links`; it lives in `real`. The save must replace the
// file in `real`, keep the link, and sync the file and then `real`, never `links` alone.
void tst_SafeSave::linkedFile_syncsTheFolderItLivesIn()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real"));
    const QString links = dir.filePath(QStringLiteral("links"));
    QVERIFY(QDir().mkpath(real) && QDir().mkpath(links));
    const QString file = real + QStringLiteral("/list.vmr");
    QString path = links + QStringLiteral("/list.vmr");
    // In the dangling case no file exists, so the link points at nothing until the save creates
    // real/list.vmr.
    if (kind != QLatin1String("dangling"))
        QVERIFY(writeBytes(file, Old));
    if (kind == QLatin1String("plain")) {
        path = file;
    } else if (kind == QLatin1String("chain")) {
        // The chain is links/list.vmr, to middle.vmr (relative, resolved in links), to the
        // absolute path of the real file.
        QVERIFY(QFile::link(file, links + QStringLiteral("/middle.vmr")));
        QVERIFY(QFile::link(QStringLiteral("middle.vmr"), path));
    } else {
        QVERIFY(QFile::link(QStringLiteral("../real/list.vmr"), path));
    }
    // Taken before the save, to show afterwards that no temporary file was left in links and the
    // link itself was not replaced there.
    const QStringList linksBefore = folderEntries(links);

    std::vector<Synced> synced;
    SafeSaveHooks hooks;
    // Records before syncing, and returns fsync's own result, so the save runs as it would without
    // the hook.
    hooks.sync = [&synced](int fd) {
        struct stat st {
        };
        if (::fstat(fd, &st) == 0)
            synced.push_back({S_ISDIR(st.st_mode), st.st_dev, st.st_ino});
        return ::fsync(fd);
    };
    const SafeSaveResult saved = saveFileSafely(path, New, hooks);
    QVERIFY2(saved.ok, qPrintable(saved.error));

    QCOMPARE(readBytes(file), New);
    QCOMPARE(folderEntries(real), QStringList{QStringLiteral("list.vmr")});
    QCOMPARE(folderEntries(links), linksBefore);
    if (kind != QLatin1String("plain"))
        QVERIFY2(QFileInfo(path).isSymbolicLink(), "the link was replaced by a file");
    const struct stat fileNow = statOf(file);
    const struct stat realFolder = statOf(real);
    // Exactly two syncs, file first and folder second, matched by inode. Syncing links instead of
    // real would fail the folder comparison.
    QCOMPARE(synced.size(), std::size_t(2));
    QVERIFY(!synced[0].folder);
    QCOMPARE(synced[0].inode, fileNow.st_ino);
    QVERIFY(synced[1].folder);
    QCOMPARE(synced[1].device, realFolder.st_dev);
    QCOMPARE(synced[1].inode, realFolder.st_ino);
    // The result reports the inode and size of the file now at the name, and these must match the
    // replacement file.
    QCOMPARE(saved.written.inode, static_cast<uint64_t>(fileNow.st_ino));
    QCOMPARE(saved.written.size, static_cast<int64_t>(New.size()));
}

void tst_SafeSave::ownerGroupAndModeKept_data()
{
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<bool>("otherGroup");
    QTest::addColumn<int>("mode");
    QTest::newRow("shared with a group") << false << true << 0660;
    QTest::newRow("group may read, others not") << false << true << 0640;
    QTest::newRow("another owner's file (root)") << true << true << 0604;
    QTest::newRow("private") << false << false << 0600;
}

void tst_SafeSave::ownerGroupAndModeKept()
{
    QFETCH(bool, otherOwner);
    QFETCH(bool, otherGroup);
    QFETCH(int, mode);
    if (otherOwner && geteuid() != 0)
        QSKIP("only root may give a file to another owner");
    const gid_t group = otherGroup ? anotherGroup() : getegid();
    if (group == 0 && otherGroup && geteuid() != 0)
        QSKIP("the user belongs to no second group");
    // Uid 1 stands for any other owner; this is reached only as root, since others skip earlier.
    const uid_t owner = otherOwner ? 1 : geteuid();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.vmr"));
    QVERIFY(writeBytes(path, Old));
    const QByteArray name = QFile::encodeName(path);
    // Owner, group and mode are set on the old file, and the replacement must carry all three.
    QCOMPARE(::chown(name.constData(), owner, group), 0);
    QCOMPARE(::chmod(name.constData(), static_cast<mode_t>(mode)), 0);

    const SafeSaveResult saved = saveFileSafely(path, New);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(readBytes(path), New);
    const struct stat now = statOf(path);
    QCOMPARE(now.st_uid, owner);
    QCOMPARE(now.st_gid, group);
    // 07777 keeps the permission bits, including setuid, setgid and sticky, and drops the
    // file-type bits.
    QCOMPARE(static_cast<int>(now.st_mode & 07777), mode);
}

void tst_SafeSave::longNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pathLength");
    // 251 letters plus ".vmr" make 255 bytes. The next row is 1 + 125 two-byte letters + 4 = 255
    // bytes too, the longest a name may be.
    QTest::newRow("255-byte name") << QString(251, QLatin1Char('n')) + QStringLiteral(".vmr") << 0;
    // Two bytes a letter: the temporary name must not cut one in half.
    QTest::newRow("255-byte name of Cyrillic letters")
        << QStringLiteral("1") + QString(125, QChar(0x416)) + QStringLiteral(".vmr") << 0;
    QTest::newRow("one-letter name") << QStringLiteral("a") << 0;
    QTest::newRow("path of PATH_MAX - 1 bytes") << QString() << PATH_MAX - 1;
}

void tst_SafeSave::longNames()
{
    QFETCH(QString, name);
    QFETCH(int, pathLength);
    QTemporaryDir dir;
    // A nonzero pathLength selects a generated deep path, and the row's name is then unused.
    const QString path =
        pathLength ? pathOfLength(dir.path(), pathLength) : dir.path() + QLatin1Char('/') + name;
    QVERIFY(!path.isEmpty());
    QVERIFY(writeBytes(path, Old));
    const QString folder = QFileInfo(path).absolutePath();

    const SafeSaveResult saved = saveFileSafely(path, New);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(readBytes(path), New);
    // Even at the longest lengths the temporary name must be gone after the rename.
    QCOMPARE(folderEntries(folder), QStringList{QFileInfo(path).fileName()});
}

void tst_SafeSave::failedStep_leavesOldFile_data()
{
    QTest::addColumn<int>("failingSync"); // which sync call fails (1 the file, 2 its folder)
    QTest::addColumn<bool>("abandon");    // the producer gives up after its first piece
    QTest::addColumn<bool>("saves");
    QTest::newRow("the file cannot be synced") << 1 << false << false;
    QTest::newRow("the producer gives up") << 0 << true << false;
    // After the rename the new file is in place: a folder that will not sync changes nothing.
    QTest::newRow("the folder cannot be synced") << 2 << false << true;
}

void tst_SafeSave::failedStep_leavesOldFile()
{
    QFETCH(int, failingSync);
    QFETCH(bool, abandon);
    QFETCH(bool, saves);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.vmr"));
    QVERIFY(writeBytes(path, Old));

    int calls = 0;
    SafeSaveHooks hooks;
    // Calls count from 1, so a failingSync of 0 never matches and every sync succeeds.
    hooks.sync = [&](int fd) {
        if (++calls == failingSync) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    };
    const SafeSaveResult saved = saveFileSafely(
        path,
        [abandon](const SafeSaveSink &write) {
            // The && chain stops after the first 5 bytes when abandon is set, so the producer
            // returns false. The save then fails with an empty error, unlike an I/O failure.
            return write(New.left(5)) && !abandon && write(New.mid(5));
        },
        hooks);

    QCOMPARE(saved.ok, saves);
    QCOMPARE(readBytes(path), saves ? New : Old);
    // On every failure path the temporary file is removed and the original name stays.
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("list.vmr")});
    if (failingSync == 1)
        QCOMPARE(saved.error, qt_error_string(EIO));
    if (abandon)
        QVERIFY(saved.error.isEmpty());
}

void tst_SafeSave::refusedTargets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("read-only file") << QStringLiteral("read-only");
    QTest::newRow("loop of links") << QStringLiteral("loop");
    QTest::newRow("name ending in a slash") << QStringLiteral("slash");
}

void tst_SafeSave::refusedTargets()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("list.vmr"));
    // Without dropping it, root would write the read-only file and the expected EACCES would not
    // happen.
    std::unique_ptr<WithoutDacOverride> dropped;
    int expected = 0;
    if (kind == QLatin1String("read-only")) {
        QVERIFY(writeBytes(path, Old));
        // Read for owner and group only: no write bit for anyone.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        if (geteuid() == 0) {
            dropped = std::make_unique<WithoutDacOverride>();
            if (!dropped->ok())
                QSKIP("running as root and CAP_DAC_OVERRIDE cannot be dropped here");
        }
        expected = EACCES;
    } else if (kind == QLatin1String("loop")) {
        // list.vmr points to other.vmr, which points back, so resolving the name fails with ELOOP.
        QVERIFY(QFile::link(QStringLiteral("other.vmr"), path));
        QVERIFY(QFile::link(QStringLiteral("list.vmr"), dir.filePath(QStringLiteral("other.vmr"))));
        expected = ELOOP;
    } else {
        // A trailing slash names the folder itself, so opening it as a file gives EISDIR.
        path = dir.path() + QLatin1Char('/');
        expected = EISDIR;
    }
    const QStringList before = folderEntries(dir.path());

    const SafeSaveResult saved = saveFileSafely(path, New);
    // The scope is ended right after the save, so the checks and the temporary folder's cleanup
    // run without the WithoutDacOverride in effect.
    dropped.reset();
    QVERIFY(!saved.ok);
    QCOMPARE(saved.error, qt_error_string(expected));
    QCOMPARE(folderEntries(dir.path()), before);
    if (kind == QLatin1String("read-only"))
        QCOMPARE(readBytes(path), Old);
}

void tst_SafeSave::pieces_makeTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.vmr"));
    QByteArray expected;
    // Writes "0 " through "999 " as 1000 separate pieces, building the expected bytes alongside.
    // It stops at once if the sink refuses a piece.
    const SafeSaveResult saved = saveFileSafely(path, [&expected](const SafeSaveSink &write) {
        for (int i = 0; i < 1000; ++i) {
            const QByteArray piece = QByteArray::number(i) + ' ';
            expected += piece;
            if (!write(piece))
                return false;
        }
        return true;
    });
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(readBytes(path), expected);
    // A new file gets what any new file of the user's would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022, for example, the new file must have mode 0644.
    QCOMPARE(statOf(path).st_mode & 07777, 0666 & ~mask);
}

QTEST_GUILESS_MAIN(tst_SafeSave)
#include "tst_safesave.moc"
