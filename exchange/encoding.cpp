#include "encoding.h"

#include <QStringDecoder>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

QString lowerName(const QString &name)
{
    return name.trimmed().toLower();
}

bool isUtf8Name(const QString &lower)
{
    return lower == QLatin1String("utf-8") || lower == QLatin1String("utf8");
}

// How long the sequence that starts with `lead` is, and the range its second byte must lie in;
// 0 for a byte that cannot start one.
int sequenceLength(unsigned char lead, unsigned char &low, unsigned char &high)
{
    low = 0x80;
    high = 0xBF;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
        return 4;
    }
    return 0;
}

// The length of the well-formed sequence at p[i] (1 for ASCII), or 0 when there is none.
int sequenceAt(const unsigned char *p, qsizetype i, qsizetype size)
{
    if (p[i] < 0x80)
        return 1;
    unsigned char low = 0;
    unsigned char high = 0;
    const int length = sequenceLength(p[i], low, high);
    if (length == 0 || i + length > size || p[i + 1] < low || p[i + 1] > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if ((p[i + k] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace

TextEncoding TextEncoding::utf8(bool bom)
{
    TextEncoding e;
    e.bom_ = bom;
    return e;
}

std::optional<TextEncoding> TextEncoding::codePage(std::shared_ptr<const CodePage> page)
{
    if (!page)
        return std::nullopt;
    for (int b = 0; b < 0x80; ++b) {
        if (page->toUnit(static_cast<unsigned char>(b)) != b)
            return std::nullopt;
    }
    TextEncoding e;
    e.page_ = std::move(page);
    return e;
}

std::optional<TextEncoding> TextEncoding::byName(const QString &name)
{
    const QString lower = lowerName(name);
    if (isUtf8Name(lower))
        return utf8(false);
    if (lower == QLatin1String("utf-8-bom") || lower == QLatin1String("utf8-bom"))
        return utf8(true);
    return codePage(std::shared_ptr<const CodePage>(CodePage::byName(name.trimmed())));
}

QString TextEncoding::name() const
{
    if (page_)
        return page_->name();
    return bom_ ? QStringLiteral("utf-8-bom") : QStringLiteral("utf-8");
}

char *TextEncoding::write(char *p, QStringView text, QString *missing) const
{
    if (!page_)
        return writeUtf8(p, text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        bool lossy = false;
        *p++ = static_cast<char>(page_->toByte(unit, lossy));
        if (lossy)
            i += noteMissing(text, i, missing) - 1;
    }
    return p;
}

QByteArray TextEncoding::encode(QStringView text, QString *missing) const
{
    QByteArray out(text.size() * maxBytesPerUnit(), Qt::Uninitialized);
    out.truncate(write(out.data(), text, missing) - out.constData());
    return out;
}

std::optional<QString> TextEncoding::decode(QByteArrayView bytes) const
{
    if (!page_) {
        if (firstBadUtf8(bytes) >= 0)
            return std::nullopt;
        return QString::fromUtf8(bytes);
    }
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(page_->toUnit(static_cast<unsigned char>(bytes[i])));
    return text;
}

qsizetype noteMissing(QStringView text, qsizetype i, QString *missing)
{
    // A character outside the 16-bit range is two units but one '?'.
    qsizetype length = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        length = 2;
    const QStringView character = text.mid(i, length);
    if (missing && !missing->contains(character))
        missing->append(character);
    return length;
}

char *writeUtf8(char *out, QStringView text)
{
    // No unit takes more than 3 bytes; a surrogate pair takes 4.
    auto *p = reinterpret_cast<unsigned char *>(out);
    for (qsizetype i = 0; i < text.size(); ++i) {
#ifdef __SSE2__
        // Up to eight units of ASCII at once, where the processor has SSE2 (every x86-64): all
        // eight are written, and as many kept as come before the first that is not one.
        if (i + 8 <= text.size() && text[i].unicode() < 0x80) {
            const __m128i units =
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.utf16() + i));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
            const auto ascii = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(p), _mm_packus_epi16(units, units));
            const int kept = ascii == 0xFFFF ? 8 : __builtin_ctz(~ascii) / 2;
            p += kept;
            i += kept;
            if (i == text.size())
                break;
        }
#endif
        char32_t u = text[i].unicode();
        if (u < 0x80) {
            *p++ = static_cast<unsigned char>(u);
            continue;
        }
        if (u < 0x800) {
            *p++ = static_cast<unsigned char>(0xC0 | (u >> 6));
            *p++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            u = QChar::surrogateToUcs4(static_cast<char16_t>(u), text[++i].unicode());
            *p++ = static_cast<unsigned char>(0xF0 | (u >> 18));
            *p++ = static_cast<unsigned char>(0x80 | ((u >> 12) & 0x3F));
        } else {
            if (QChar::isSurrogate(u))
                u = 0xFFFD;
            *p++ = static_cast<unsigned char>(0xE0 | (u >> 12));
        }
        *p++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    }
    return reinterpret_cast<char *>(p);
}

qsizetype firstBadUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = sequenceAt(p, i, bytes.size());
        if (length == 0)
            return i;
        i += length;
    }
    return -1;
}

void decodeUtf8Leniently(QByteArrayView bytes, QString &text, Utf8Evidence &evidence, int &bad,
                         unsigned char &firstBad)
{
    bad = 0;
    // ASCII, sixteen bytes at a time where the processor has SSE2 (every x86-64), and runs of
    // sequences of two bytes (Latin, Cyrillic, Greek, ...): most of what is read is decoded here
    // in one pass. As evidence, a well-formed text counts the bytes it is shorter by in units:
    // one for each sequence of two bytes, two for each longer one.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    text.resize(size);
    char16_t *const start = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = start;
    qsizetype i = 0;
    while (i < size) {
#ifdef __SSE2__
        if (i + 16 <= size) {
            // All sixteen are widened and stored, and as many kept as are ASCII before the first
            // that is not: there is room, as no unit is written for more than one byte.
            const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(group, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(group, zero));
            const int high = _mm_movemask_epi8(group);
            const int ascii = high == 0 ? 16 : __builtin_ctz(static_cast<unsigned>(high));
            out += ascii;
            i += ascii;
            if (ascii == 16)
                continue;
        }
#endif
        while (i < size && p[i] < 0x80)
            *out++ = p[i++];
        while (i + 1 < size && p[i] >= 0xC2 && p[i] <= 0xDF && (p[i + 1] & 0xC0) == 0x80) {
            *out++ = static_cast<char16_t>((p[i] & 0x1F) << 6 | (p[i + 1] & 0x3F));
            i += 2;
        }
        if (i < size && p[i] >= 0x80) // a byte of anything else
            break;
    }
    if (i == size) {
        text.truncate(out - start);
        evidence.sequences += size - text.size();
        return;
    }
    // Anything else: Qt's own decoder puts U+FFFD for what is not UTF-8, and only a text that then
    // holds one (rare, and also when the text itself has it) is read again byte by byte.
    text = QString::fromUtf8(bytes);
    if (!text.contains(QChar(QChar::ReplacementCharacter))) {
        evidence.sequences += bytes.size() - text.size();
        return;
    }
    text.clear();
    qsizetype goodFrom = 0; // the start of the run of well-formed bytes not yet in `text`
    i = 0;
    while (i < size) {
        if (const int length = sequenceAt(p, i, size)) {
            evidence.sequences += length > 1;
            i += length;
            continue;
        }
        if (bad++ == 0)
            firstBad = p[i];
        ++evidence.badBytes;
        text += QString::fromUtf8(bytes.sliced(goodFrom, i - goodFrom));
        text += u'?';
        goodFrom = ++i;
    }
    if (bad == 0) {
        text = QString::fromUtf8(bytes);
        return;
    }
    text += QString::fromUtf8(bytes.sliced(goodFrom));
}

std::optional<QString> decodeCharset(QByteArrayView bytes, const QString &charset, bool &known)
{
    const QString lower = lowerName(charset);
    known = true;
    if (isUtf8Name(lower))
        return TextEncoding::utf8().decode(bytes);
    QStringDecoder decoder(lower.toLatin1().constData());
    if (!decoder.isValid()) {
        known = false;
        return std::nullopt;
    }
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
