#include "output.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Output::~Output()
{
    if (ownsFd_ && fd_ >= 0)
        ::close(fd_);
    if (!temp_.isEmpty())
        ::unlink(temp_.constData());
}

bool Output::fail(const QString &what)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    error_ = path_.isEmpty() ? QStringLiteral("cannot %1 standard output: %2").arg(what, reason)
                             : QStringLiteral("cannot %1 %2: %3").arg(what, path_, reason);
    return false;
}

bool Output::open(const QString &path)
{
    if (path.isEmpty() || path == QLatin1String("-")) {
        fd_ = STDOUT_FILENO;
        return true;
    }
    path_ = path;
    const QFileInfo info(path);
    // A link is followed: the file it names is replaced, the link stays.
    target_ = QFile::encodeName(info.exists() ? info.canonicalFilePath() : info.absoluteFilePath());
    ownsFd_ = true;
    if (info.exists() && !info.isFile()) {
        fd_ = ::open(target_.constData(), O_WRONLY | O_CLOEXEC);
        return fd_ >= 0 || fail(QStringLiteral("open"));
    }
    QByteArray temp = QFile::encodeName(QFileInfo(QFile::decodeName(target_)).absolutePath()) +
                      "/.velmarin-convert-XXXXXX";
    fd_ = ::mkstemp(temp.data());
    if (fd_ < 0)
        return fail(QStringLiteral("create a file beside"));
    temp_ = temp;
    // The old file's permissions, or those of any new file.
    struct stat old {
    };
    mode_t mode = 0;
    if (::stat(target_.constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    return ::fchmod(fd_, mode) == 0 || fail(QStringLiteral("write"));
}

bool Output::write(QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd_, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(QStringLiteral("write"));
        done += n;
    }
    return true;
}

bool Output::commit()
{
    if (!ownsFd_)
        return true;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return fail(QStringLiteral("write"));
    if (temp_.isEmpty())
        return true;
    if (::rename(temp_.constData(), target_.constData()) != 0)
        return fail(QStringLiteral("write"));
    temp_.clear();
    return true;
}
