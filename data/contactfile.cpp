#include "contactfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

// Saving and loading convert every unit of the list, padding included. When the code page keeps
// the units below 0x80 as they are, every unit is first converted as if it were one of those, and
// only a group that holds a unit of 0x80 or above goes through the tables: eight units at a time
// where the processor has SSE2 (every x86-64), else four as one 64-bit word (the masks read the
// same in either byte order) after a plain loop that the compiler turns into vector instructions.
template <std::size_t N>
void encodeField(const std::array<char16_t, N> &field, const CodePage &page, char *out, bool &lossy)
{
    bool missing = false;
    std::size_t i = 0;
    if (page.asciiAsIs()) {
#ifdef __SSE2__
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        for (; i + 8 <= N; i += 8) {
            const __m128i units =
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(field.data() + i));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(units, units));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), zero)) != 0xFFFF)
                for (std::size_t k = i; k < i + 8; ++k)
                    out[k] = static_cast<char>(page.toByte(field[k], missing));
        }
#else
        for (std::size_t k = 0; k < N; ++k)
            out[k] = static_cast<char>(field[k]);
        for (; i + 4 <= N; i += 4) {
            uint64_t units;
            std::memcpy(&units, field.data() + i, sizeof units);
            if (units & 0xFF80FF80FF80FF80u)
                for (std::size_t k = i; k < i + 4; ++k)
                    out[k] = static_cast<char>(page.toByte(field[k], missing));
        }
#endif
    }
    for (; i < N; ++i)
        out[i] = static_cast<char>(page.toByte(field[i], missing));
    if (missing)
        lossy = true;
}

template <std::size_t N>
void decodeField(const unsigned char *in, const CodePage &page, std::array<char16_t, N> &field)
{
    std::size_t i = 0;
    if (page.asciiAsIs()) {
        for (std::size_t k = 0; k < N; ++k)
            field[k] = in[k];
        for (; i + 8 <= N; i += 8) {
            uint64_t bytes;
            std::memcpy(&bytes, in + i, sizeof bytes);
            if (bytes & 0x8080808080808080u)
                for (std::size_t k = i; k < i + 8; ++k)
                    field[k] = page.toUnit(in[k]);
        }
    }
    for (; i < N; ++i)
        field[i] = page.toUnit(in[i]);
}

} // namespace

bool produceContactFile(const ContactList &list, const CodePage &page, bool &lossy,
                        const SafeSaveSink &write)
{
    // A part stays in the processor's cache from one part to the next, and the list is written
    // with few calls.
    constexpr std::size_t PartRecords = 240;
    constexpr std::size_t Ahead = 8;
    const std::unique_ptr<char[]> part(new char[HeaderBytes + PartRecords * RecordBytes]);
    const auto lastIndex = static_cast<uint16_t>(static_cast<int16_t>(list.size() - 1));
    part[0] = static_cast<char>(lastIndex & 0xFF);
    part[1] = static_cast<char>(lastIndex >> 8);
    const char *from = part.get(); // the first part starts with the header
    std::size_t done = 0;
    do {
        const std::size_t count = std::min(PartRecords, list.size() - done);
        char *out = part.get() + HeaderBytes;
        for (std::size_t i = done; i < done + count; ++i, out += RecordBytes) {
            // The list is read from memory, not the cache: the records a few ahead are asked
            // for now, also across the page boundaries where the processor stops guessing.
            if (i + Ahead < list.size()) {
                const auto *ahead = reinterpret_cast<const char *>(&list[i + Ahead]);
                for (std::size_t line = 0; line < sizeof(Contact); line += 64)
                    __builtin_prefetch(ahead + line);
            }
            const Contact &c = list[i];
            encodeField(c.Name, page, out, lossy);
            encodeField(c.Address, page, out + NameWidth, lossy);
            encodeField(c.Phone, page, out + NameWidth + AddressWidth, lossy);
        }
        if (!write(QByteArrayView(from, out - from)))
            return false;
        from = part.get() + HeaderBytes;
        done += count;
    } while (done < list.size());
    return true;
}

QByteArray encodeContacts(const ContactList &list, const CodePage &page, bool &lossy)
{
    QByteArray bytes;
    bytes.reserve(HeaderBytes + static_cast<qsizetype>(list.size()) * RecordBytes);
    produceContactFile(list, page, lossy, [&bytes](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

namespace
{

// The last index as a header stores it: 16 bits, signed, the low byte first.
int16_t storedLastIndex(const unsigned char *header)
{
    return static_cast<int16_t>(static_cast<uint16_t>(header[0] | (header[1] << 8)));
}

// The last index a header holds, or -1 when it is outside 0 .. MaxRecords - 1.
int lastIndexIn(const unsigned char *header)
{
    const int16_t last = storedLastIndex(header);
    return last < 0 || last > MaxRecords - 1 ? -1 : last;
}

// Appends the `count` records that start at `in`.
void appendRecords(ContactList &list, const unsigned char *in, qsizetype count,
                   const CodePage &page)
{
    for (qsizetype i = 0; i < count; ++i, in += RecordBytes) {
        Contact &c = list.emplace_back();
        decodeField(in, page, c.Name);
        decodeField(in + NameWidth, page, c.Address);
        decodeField(in + NameWidth + AddressWidth, page, c.Phone);
    }
}

} // namespace

std::optional<ContactList> decodeContacts(QByteArrayView bytes, const CodePage &page)
{
    if (bytes.size() < HeaderBytes)
        return std::nullopt;
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const int last = lastIndexIn(in);
    if (last < 0)
        return std::nullopt;
    const qsizetype count = last + 1;
    if (bytes.size() < HeaderBytes + count * RecordBytes)
        return std::nullopt;
    ContactList list;
    list.reserve(static_cast<std::size_t>(count));
    appendRecords(list, in + HeaderBytes, count, page);
    return list;
}

LoadResult readContactFile(const QString &path, const CodePage &page)
{
    LoadResult result;
    if (!QFileInfo(path).isFile())
        return result;
    result.status = LoadStatus::Failed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.reason = file.errorString();
        return result;
    }
    result.identity = fileIdentity(file.handle());
    // The file is read some records at a time, each part decoded straight into the list: the
    // whole file image is never held beside the list. As with a whole image, the header and the
    // records it promises must all be there.
    unsigned char header[HeaderBytes];
    const qint64 got = file.read(reinterpret_cast<char *>(header), HeaderBytes);
    if (got != HeaderBytes) {
        result.reason =
            got < 0 ? file.errorString() : QStringLiteral("It is too short to be a contact file.");
        return result;
    }
    const int last = lastIndexIn(header);
    if (last < 0) {
        const int16_t stored = storedLastIndex(header);
        result.reason = stored < 0 ? QStringLiteral("It is no contact file: its header gives a "
                                                    "negative last index (%1).")
                                         .arg(stored)
                                   : QStringLiteral("Its header promises %1 records, more than a "
                                                    "list can hold (%2).")
                                         .arg(stored + 1)
                                         .arg(MaxRecords);
        return result;
    }
    // Room for the largest list from the start, so that no Add has to move the whole list to a
    // larger block (17 MB at the largest, more than a quarter of a frame). Room not yet used is
    // not resident.
    ContactList list;
    list.reserve(MaxRecords);
    constexpr qsizetype PartRecords = 128;
    std::vector<unsigned char> part(PartRecords * RecordBytes);
    auto *partBytes = reinterpret_cast<char *>(part.data());
    for (qsizetype done = 0; done <= last;) {
        const qsizetype count = std::min<qsizetype>(PartRecords, last + 1 - done);
        const qint64 read = file.read(partBytes, count * RecordBytes);
        if (read != count * RecordBytes) {
            result.reason = read < 0 ? file.errorString()
                                     : QStringLiteral("It is cut short: its header promises %1 "
                                                      "records (%2 bytes), and it ends after %3.")
                                           .arg(last + 1)
                                           .arg(HeaderBytes + qint64(last + 1) * RecordBytes)
                                           .arg(HeaderBytes + done * RecordBytes + read);
            return result;
        }
        appendRecords(list, part.data(), count, page);
        done += count;
    }
    // Whatever the file holds after its last record is not read.
    result.status = LoadStatus::Loaded;
    result.lastIndex = static_cast<int16_t>(last);
    result.contacts = std::move(list);
    return result;
}

SaveResult writeContactFile(const QString &path, const ContactList &list, const CodePage &page,
                            const SafeSaveHooks &hooks)
{
    SaveResult result;
    const SafeSaveResult saved = saveFileSafely(
        path,
        [&](const SafeSaveSink &write) {
            return produceContactFile(list, page, result.lossy, write);
        },
        hooks);
    result.ok = saved.ok;
    result.error = saved.error;
    result.written = saved.written;
    return result;
}
