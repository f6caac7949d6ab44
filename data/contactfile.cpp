#include "contactfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{

template <std::size_t N>
void encodeField(const std::array<char16_t, N> &field, const CodePage &page, char *out, bool &lossy)
{
    for (std::size_t i = 0; i < N; ++i)
        out[i] = static_cast<char>(page.toByte(field[i], lossy));
}

template <std::size_t N>
void decodeField(const unsigned char *in, const CodePage &page, std::array<char16_t, N> &field)
{
    for (std::size_t i = 0; i < N; ++i)
        field[i] = page.toUnit(in[i]);
}

// After the rename, the folder's entry must reach the disk too, or a power cut could bring
// back the old file.
void syncFolderOf(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

} // namespace

QByteArray encodeContacts(const ContactList &list, const CodePage &page, bool &lossy)
{
    const auto count = static_cast<qsizetype>(list.size());
    QByteArray bytes(HeaderBytes + count * RecordBytes, Qt::Uninitialized);
    const auto lastIndex = static_cast<uint16_t>(static_cast<int16_t>(count - 1));
    bytes[0] = static_cast<char>(lastIndex & 0xFF);
    bytes[1] = static_cast<char>(lastIndex >> 8);
    char *out = bytes.data() + HeaderBytes;
    for (const Contact &c : list) {
        encodeField(c.Name, page, out, lossy);
        encodeField(c.Address, page, out + NameWidth, lossy);
        encodeField(c.Phone, page, out + NameWidth + AddressWidth, lossy);
        out += RecordBytes;
    }
    return bytes;
}

std::optional<ContactList> decodeContacts(QByteArrayView bytes, const CodePage &page)
{
    if (bytes.size() < HeaderBytes)
        return std::nullopt;
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto header = static_cast<int16_t>(static_cast<uint16_t>(in[0] | (in[1] << 8)));
    if (header < 0 || header > MaxRecords - 1)
        return std::nullopt;
    const qsizetype count = header + 1;
    if (bytes.size() < HeaderBytes + count * RecordBytes)
        return std::nullopt;
    ContactList list(static_cast<std::size_t>(count));
    in += HeaderBytes;
    for (Contact &c : list) {
        decodeField(in, page, c.Name);
        decodeField(in + NameWidth, page, c.Address);
        decodeField(in + NameWidth + AddressWidth, page, c.Phone);
        in += RecordBytes;
    }
    return list;
}

LoadResult readContactFile(const QString &path, const CodePage &page)
{
    LoadResult result;
    if (!QFileInfo(path).isFile())
        return result;
    result.status = LoadStatus::Failed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // Read no further than the largest list a header can promise: trailing bytes play no part.
    const QByteArray bytes = file.read(HeaderBytes + qsizetype(MaxRecords) * RecordBytes);
    if (file.error() != QFileDevice::NoError)
        return result;
    auto decoded = decodeContacts(bytes, page);
    if (!decoded)
        return result;
    result.status = LoadStatus::Loaded;
    result.lastIndex = static_cast<int16_t>(decoded->size() - 1);
    result.contacts = std::move(*decoded);
    return result;
}

SaveResult writeContactFile(const QString &path, const ContactList &list, const CodePage &page,
                            const std::function<void()> &beforeCommit)
{
    SaveResult result;
    const QByteArray bytes = encodeContacts(list, page, result.lossy);
    QSaveFile file(path);
    // Unbuffered, so that each write below reaches the file at once and a failing one reports
    // its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.error = file.errorString();
        return result;
    }
    // commit() alone can put a short file in place (a write cut off at a size limit), so every
    // byte written and the flush are checked first. A short write carries no error of its own:
    // the rest is written again, and that attempt gives the system's reason.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    if (written != bytes.size() || !file.flush()) {
        result.error = file.errorString();
        file.cancelWriting();
        file.commit();
        return result;
    }
    if (beforeCommit)
        beforeCommit();
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    syncFolderOf(path);
    result.ok = true;
    return result;
}
