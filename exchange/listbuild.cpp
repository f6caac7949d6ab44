#include "listbuild.h"

#include "recordlist.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

// CR LF, a lone LF and a lone CR all become CR LF, the line break that the program stores.
QString withCrLf(const QString &text)
{
    // Most texts have no line break, or only CR LF already: those stay as they are.
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    bool asIs = true;
    for (qsizetype i = 0; asIs && i < text.size(); ++i) {
        if (text[i] == u'\r')
            asIs = i + 1 < text.size() && text[i + 1] == u'\n' && (++i, true);
        else if (text[i] == u'\n')
            asIs = false;
    }
    if (asIs)
        return text;
    QString out(2 * text.size(), Qt::Uninitialized);
    QChar *o = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            *o++ = c;
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        *o++ = u'\r';
        *o++ = u'\n';
    }
    out.truncate(o - out.constData());
    return out;
}

// The characters of `text` that `page` lacks become '?' (one for a character beyond 16 bits);
// each one is added to `missing` once.
QString inCodePage(const QString &text, const CodePage &page, QString &missing)
{
    bool lossless = true;
    for (const QChar c : text) {
        bool lossy = false;
        page.toByte(c.unicode(), lossy);
        if (lossy) {
            lossless = false;
            break;
        }
    }
    if (lossless)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        bool lossy = false;
        page.toByte(unit, lossy);
        if (!lossy) {
            out.append(text[i]);
            continue;
        }
        out.append(u'?');
        i += noteMissing(text, i, &missing) - 1;
    }
    return out;
}

// The quick way for the text of most fields, which needs none of contactOf's changes and gives
// nothing to say: every line break already CR LF, every character in the code page, and no
// longer than the field once its trailing spaces are off. Stores it and returns its length less
// those spaces; -1, with the field in any state, for any other text.
template <std::size_t N>
qsizetype storeAsItIs(std::array<char16_t, N> &field, const QString &text, const CodePage &page)
{
    const char16_t *units = QStringView(text).utf16();
    const qsizetype end = withoutTrailingSpaces(QStringView(text)).size();
    if (end > qsizetype(N))
        return -1;
    const bool asciiAsIs = page.asciiAsIs();
    auto fits = [&](qsizetype i) {
        const char16_t c = units[i];
        if (c == u'\r' && (i + 1 == end || units[i + 1] != u'\n'))
            return false;
        if (c == u'\n' && (i == 0 || units[i - 1] != u'\r'))
            return false;
        bool lossy = false;
        if (c >= 0x80 || !asciiAsIs)
            page.toByte(c, lossy);
        return !lossy;
    };
    qsizetype i = 0;
    if (asciiAsIs) {
        // A group of units passed whole when each is printable ASCII (0x20 to 0x7F): eight at a
        // time where the processor has SSE2 (every x86-64), else four as one 64-bit word.
#ifdef __SSE2__
        constexpr qsizetype Group = 8;
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i control = _mm_set1_epi16(0x1F);
        const __m128i zero = _mm_setzero_si128();
        auto printable = [&](qsizetype at) {
            const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at));
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(group, high), zero);
            if (_mm_movemask_epi8(_mm_and_si128(ascii, _mm_cmpgt_epi16(group, control))) != 0xFFFF)
                return false;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(field.data() + at), group);
            return true;
        };
#else
        constexpr qsizetype Group = 4;
        auto printable = [&](qsizetype at) {
            constexpr std::uint64_t High = 0xFF80FF80FF80FF80u;
            constexpr std::uint64_t Spaces = 0x0020002000200020u;
            constexpr std::uint64_t Signs = 0x8000800080008000u;
            std::uint64_t four;
            std::memcpy(&four, units + at, sizeof four);
            if ((four & High) != 0 || ((four - Spaces) & ~four & Signs) != 0)
                return false;
            std::memcpy(field.data() + at, &four, sizeof four);
            return true;
        };
#endif
        for (; i + Group <= end; i += Group) {
            if (printable(i))
                continue;
            for (qsizetype k = i; k < i + Group; ++k) {
                if (!fits(k))
                    return -1;
                field[static_cast<std::size_t>(k)] = units[k];
            }
        }
    }
    for (; i < end; ++i) {
        if (!fits(i))
            return -1;
        field[static_cast<std::size_t>(i)] = units[i];
    }
    std::fill(field.begin() + end, field.end(), u' ');
    return end;
}

// One text of storeUtf8AsItIs: its length in units less its trailing spaces, or -1.
template <std::size_t N>
qsizetype storeUtf8AsItIs(std::array<char16_t, N> &field, QByteArrayView bytes,
                          const CodePage &page, qint64 &sequences)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    qsizetype end = bytes.size();
    while (end > 0 && p[end - 1] == ' ')
        --end;
    const bool asciiAsIs = page.asciiAsIs();
    qsizetype n = 0; // units stored
    for (qsizetype i = 0; i < end;) {
#ifdef __SSE2__
        // Up to sixteen bytes of printable ASCII (0x20 to 0x7F) at once, widened as they are:
        // all sixteen are stored, and as many kept as come before the first byte that is not one.
        if (asciiAsIs && p[i] >= 0x20 && p[i] < 0x80 && i + 16 <= end && n + 16 <= qsizetype(N)) {
            const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i control = _mm_cmplt_epi8(group, _mm_set1_epi8(0x20));
            const auto other =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(group, control)));
            const __m128i zero = _mm_setzero_si128();
            char16_t *to = field.data() + n;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_unpacklo_epi8(group, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + 8), _mm_unpackhi_epi8(group, zero));
            const int kept = other == 0 ? 16 : __builtin_ctz(other);
            i += kept;
            n += kept;
            continue;
        }
#endif
        if (n == qsizetype(N))
            return -1; // longer than the field
        const unsigned char b = p[i];
        char16_t c = b;
        if (b < 0x80) {
            if (b == '\r' && (i + 1 == end || p[i + 1] != '\n'))
                return -1;
            if (b == '\n' && (i == 0 || p[i - 1] != '\r'))
                return -1;
            ++i;
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < end && (p[i + 1] & 0xC0) == 0x80) {
            c = static_cast<char16_t>((b & 0x1F) << 6 | (p[i + 1] & 0x3F));
            i += 2;
            ++sequences;
        } else {
            return -1;
        }
        if (c >= 0x80 || !asciiAsIs) {
            bool lossy = false;
            page.toByte(c, lossy);
            if (lossy)
                return -1;
        }
        field[static_cast<std::size_t>(n++)] = c;
    }
    std::fill(field.begin() + n, field.end(), u' ');
    return n;
}

} // namespace

Contact contactOf(const Entry &e, const CodePage &page, std::vector<Warning> &warnings)
{
    Contact c;
    storeContact(c, e, page, warnings);
    return c;
}

void storeContact(Contact &c, const Entry &e, const CodePage &page, std::vector<Warning> &warnings)
{
    if (e.notes.isEmpty() && e.nameLength == 0 && e.addressLength == 0 && e.phoneLength == 0 &&
        storeAsItIs(c.Name, e.name, page) > 0 && storeAsItIs(c.Address, e.address, page) >= 0 &&
        storeAsItIs(c.Phone, e.phone, page) >= 0)
        return;

    const QString name = withoutTrailingSpaces(withCrLf(e.name));
    const QString shown = shortenedName(name);
    auto note = [&](const QString &text) { warnings.push_back({e.line, shown, text}); };
    for (const QString &text : e.notes)
        note(text);

    QString missing;
    struct Field {
        QString text;
        qint64 length; // in the input, when longer than the text
        int width;
        const char *what;
    };
    const Field fields[] = {
        {inCodePage(name, page, missing), e.nameLength, NameWidth, "name"},
        {inCodePage(withoutTrailingSpaces(withCrLf(e.address)), page, missing), e.addressLength,
         AddressWidth, "address"},
        {inCodePage(withoutTrailingSpaces(withCrLf(e.phone)), page, missing), e.phoneLength,
         PhoneWidth, "telephone"},
    };
    if (!missing.isEmpty())
        note(QStringLiteral("the code page %1 has no %2; stored as '?'").arg(page.name(), missing));
    for (const Field &f : fields) {
        const qint64 length = std::max<qint64>(f.text.size(), f.length);
        if (length > f.width)
            note(QStringLiteral("the %1 is %2 characters long; only the first %3 are kept")
                     .arg(QLatin1String(f.what))
                     .arg(length)
                     .arg(f.width));
    }
    if (name.isEmpty())
        note(e.address.isEmpty() && e.phone.isEmpty()
                 ? QStringLiteral("no name, address or telephone")
                 : QStringLiteral("no name"));
    storeField(c.Name, fields[0].text);
    storeField(c.Address, fields[1].text);
    storeField(c.Phone, fields[2].text);
}

bool storeUtf8AsItIs(Contact &c, QByteArrayView name, QByteArrayView address, QByteArrayView phone,
                     const CodePage &page, qint64 &sequences)
{
    return storeUtf8AsItIs(c.Name, name, page, sequences) > 0 &&
           storeUtf8AsItIs(c.Address, address, page, sequences) >= 0 &&
           storeUtf8AsItIs(c.Phone, phone, page, sequences) >= 0;
}

std::size_t addInNameOrder(ContactList &list, ContactList records, bool skipEqual)
{
    std::size_t skipped = 0;
    if (skipEqual && !list.empty()) {
        // Records of the list by a hash of their bytes, each one compared whole when it matters.
        auto hashOf = [](const Contact &c) { return qHashBits(&c, sizeof c); };
        std::unordered_multimap<std::size_t, std::size_t> held;
        held.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            held.emplace(hashOf(list[i]), i);
        const auto kept = std::remove_if(records.begin(), records.end(), [&](const Contact &c) {
            const auto [from, to] = held.equal_range(hashOf(c));
            return std::any_of(from, to, [&](const auto &entry) {
                return std::memcmp(&list[entry.second], &c, sizeof c) == 0;
            });
        });
        skipped = static_cast<std::size_t>(records.end() - kept);
        records.erase(kept, records.end());
    }
    const std::size_t first = list.size();
    if (list.empty()) {
        list = std::move(records);
    } else {
        list.reserve(first + records.size());
        list.insert(list.end(), records.begin(), records.end());
        records = {};
    }
    placeAddedRecords(list, first);
    return skipped;
}
