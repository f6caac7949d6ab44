/*
 * Builds a FileIdentity from stat data, either from an open descriptor (fstat) or from a path
 * (stat, which follows symbolic links). A failed call, or an empty path, gives no identity.
 */
#include "fileidentity.h"

#include <QFile>

#include <sys/stat.h>

namespace
{

FileIdentity identityOf(const struct stat &st)
{
    FileIdentity id;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<int64_t>(st.st_size);
    // st_mtim carries the time to the nanosecond, kept as two fields.
    id.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    id.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return id;
}

} // namespace

std::optional<FileIdentity> fileIdentity(int fd)
{
    struct stat st {
    };
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    struct stat st {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}
