#include "safesave.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Linux gives up after as many links in a row.
constexpr int MaxLinks = 40;

// The name a file system allows when it does not say.
constexpr long DefaultNameMax = 255;

// How much of a large file is written before it is sent on to the disk.
constexpr off_t FlushStep = 1 << 20;

// The file a path names in the end. A symbolic link is followed, also to a file that does not
// exist yet: the save writes that file and leaves the link as it is. False for a loop of links.
bool resolveLinks(const QString &path, QFileInfo &target)
{
    target.setFile(path);
    for (int depth = 0; target.isSymbolicLink(); ++depth) {
        if (depth == MaxLinks)
            return false;
        target.setFile(target.symLinkTarget());
    }
    return true;
}

// A hidden name beside `name` that fits in `nameMax` bytes: as much of `name` as leaves room for
// a dot before it and a random tail after it, cut where a character starts.
QByteArray temporaryName(const QByteArray &name, long nameMax)
{
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray tail(7, '-');
    for (qsizetype i = 1; i < tail.size(); ++i)
        tail[i] = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
    qsizetype keep = std::clamp<qsizetype>(nameMax - 1 - tail.size(), 0, name.size());
    while (keep > 0 && keep < name.size() && (static_cast<uchar>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return '.' + name.left(keep) + tail;
}

// An open descriptor, closed when it goes.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int opened) : fd(opened) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
};

// The new file while it is written. Where the system can, it has no name at all until it is
// complete (O_TMPFILE), so that a save cut short, even by a crash, leaves nothing behind;
// elsewhere it has a hidden name from the start. Either way it is removed again unless it was put
// in place of the target.
class TemporaryFile
{
public:
    TemporaryFile(int folder, const QByteArray &target, mode_t mode)
        : folder_(folder), target_(target)
    {
        nameMax_ = ::fpathconf(folder, _PC_NAME_MAX);
        if (nameMax_ <= 0)
            nameMax_ = DefaultNameMax;
#ifdef O_TMPFILE
        // The unnamed file gets its name through /proc when it is complete.
        if (::access("/proc/self/fd", X_OK) == 0) {
            fd_ = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (fd_ >= 0)
                return;
        }
#endif
        nameFile([&](const char *name) {
            fd_ = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            return fd_ >= 0;
        });
    }
    ~TemporaryFile()
    {
        const int error = errno;
        if (fd_ >= 0)
            ::close(fd_);
        if (named_ && !committed_)
            ::unlinkat(folder_, name_.constData(), 0);
        errno = error;
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const
    {
        return fd_;
    }

    // Closes the file and renames it over the target. False, with errno set, when either fails.
    bool commit()
    {
        if (!named_) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
            if (!nameFile([&](const char *name) {
                    return ::linkat(AT_FDCWD, self.constData(), folder_, name, AT_SYMLINK_FOLLOW) ==
                           0;
                }))
                return false;
        }
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            return false;
        committed_ = ::renameat(folder_, name_.constData(), folder_, target_.constData()) == 0;
        return committed_;
    }

private:
    // Gives the file a free hidden name beside the target: `create` makes the name and returns
    // false, with errno EEXIST, when that one is taken.
    bool nameFile(const std::function<bool(const char *name)> &create)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = temporaryName(target_, nameMax_);
            if (create(name_.constData())) {
                named_ = true;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    int folder_;
    QByteArray target_;
    long nameMax_ = DefaultNameMax;
    int fd_ = -1;
    QByteArray name_;
    bool named_ = false;
    bool committed_ = false;
};

// The new file takes the old one's owner and group where the system lets the user (root may
// give any; others only a group of their own), then its mode, which a change of owner may have
// cut. Where it does not, the file keeps the user's own, and that is no failure.
void takeOwnershipAndMode(int fd, const struct stat &old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither: the user's own group stays.
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
        // Not the owner after all: the mode the file was made with stays.
    }
}

} // namespace

SafeSaveResult saveFileSafely(const QString &path, const SafeSaveProducer &produce,
                              const SafeSaveHooks &hooks)
{
    SafeSaveResult result;
    const auto failure = [&result](int error) {
        result.error = qt_error_string(error);
        return result;
    };
    const auto sync = [&hooks](int fd) { return hooks.sync ? hooks.sync(fd) : ::fsync(fd); };

    QFileInfo target;
    if (!resolveLinks(path, target))
        return failure(ELOOP);
    const QByteArray name = QFile::encodeName(target.fileName());
    if (name.isEmpty())
        return failure(EISDIR);
    const Descriptor folder(::open(QFile::encodeName(target.absolutePath()).constData(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0)
        return failure(errno);

    struct stat old {
    };
    const bool replacing = ::fstatat(folder.fd, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!replacing && errno != ENOENT)
        return failure(errno);
    if (replacing && !S_ISREG(old.st_mode)) {
        result.error = S_ISDIR(old.st_mode) ? QStringLiteral("A folder of that name is in the way")
                                            : QStringLiteral("It is not an ordinary file");
        return result;
    }
    // A file the user may not write is not replaced either, though the folder would allow it.
    if (replacing && ::faccessat(folder.fd, name.constData(), W_OK, AT_EACCESS) != 0)
        return failure(errno);

    // Until it has the old file's owner and mode, the new file is the user's alone.
    TemporaryFile temp(folder.fd, name, replacing ? 0600 : 0666);
    if (temp.fd() < 0)
        return failure(errno);
    int writeError = 0;
    off_t sent = 0;
    off_t flushing = 0; // where the part not yet on its way to the disk starts
    const SafeSaveSink write = [&](QByteArrayView piece) {
        if (writeError == 0 && !writeFully(temp.fd(), piece))
            writeError = errno;
        sent += piece.size();
        // Each megabyte starts on its way to the disk while the next is made, so that the sync
        // at the end has less left to wait for. Only a start: the sync still waits for it all.
        if (writeError == 0 && sent - flushing >= FlushStep) {
            ::sync_file_range(temp.fd(), flushing, sent - flushing, SYNC_FILE_RANGE_WRITE);
            flushing = sent;
        }
        return writeError == 0;
    };
    if (!produce(write) || writeError != 0)
        return writeError != 0 ? failure(writeError) : result;
    if (replacing)
        takeOwnershipAndMode(temp.fd(), old);
    if (sync(temp.fd()) != 0)
        return failure(errno);
    const std::optional<FileIdentity> written = fileIdentity(temp.fd());
    if (!written)
        return failure(errno);
    if (hooks.beforeCommit)
        hooks.beforeCommit();
    if (!temp.commit())
        return failure(errno);
    // The file is in place; the folder's sync makes the rename last. A folder that cannot be
    // synced (some file systems refuse) leaves the save done as far as the system allows.
    sync(folder.fd);
    result.written = *written;
    result.ok = true;
    return result;
}

SafeSaveResult saveFileSafely(const QString &path, QByteArrayView contents,
                              const SafeSaveHooks &hooks)
{
    return saveFileSafely(
        path, [contents](const SafeSaveSink &write) { return write(contents); }, hooks);
}

bool writeFully(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) { // nothing taken and no reason given: trying again would never end
            errno = EIO;
            return false;
        }
        // A short write carries no reason of its own: the next one gives it (a full disk, a size
        // limit).
        done += n;
    }
    return true;
}
