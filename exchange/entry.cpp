/*
 * Turns the bytes of contact fields into text, and picks, joins and shortens the texts that
 * readers build an Entry from. FieldBytes::append keeps at most KeptBytes of a field, and once the
 * field is cut it goes on counting characters to the end. FieldDecoder::decode then drops the
 * trailing sequence that the cut may have split, and reports bytes that are not UTF-8 as notes.
 * choose ranks a contact's candidates, and joinPresent underlies both addressFromParts and
 * composeName.
 */
#include "entry.h"

#include <algorithm>
#include <cstring>

namespace
{

// A character is counted by its first byte, so bytes of the form 10xxxxxx are skipped. For
// example, "é" (0xC3 0xA9) counts as 1; outside UTF-8, each byte is one character.
qint64 charactersIn(QByteArrayView bytes, bool utf8)
{
    if (!utf8)
        return bytes.size();
    qint64 n = 0;
    for (const char b : bytes)
        n += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
    return n;
}

} // namespace

void FieldBytes::append(QByteArrayView span, bool utf8)
{
    // Characters are counted only once the field is cut: a whole field is its own count.
    const qsizetype held = bytes.size();
    const qsizetype room = KeptBytes - held;
    if (span.size() <= room) {
        // Within the room the field was given once: no call that may allocate.
        bytes.resize(held + span.size());
        std::memcpy(bytes.data() + held, span.data(), static_cast<std::size_t>(span.size()));
        return;
    }
    // The first span that overflows fills the field to exactly KeptBytes and counts it whole;
    // later spans only add to the count. For example, with 4000 bytes held and a span of 200, 96
    // bytes are kept and the other 104 are counted. A character that straddles the cut is still
    // counted once, because only its first byte counts.
    if (!cut) {
        bytes.append(span.first(room));
        characters = charactersIn(bytes, utf8);
        span = span.sliced(room);
        cut = true;
    }
    characters += charactersIn(span, utf8);
}

QString shortened(const QString &text, qsizetype kept)
{
    if (text.size() <= kept)
        return text;
    qsizetype cut = kept;
    // With kept 3 and a high surrogate third, cut becomes 2, so the pair is not split.
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

void FieldDecoder::decode(QByteArrayView bytes, QStringList &notes, QString &text)
{
    if (!isUtf8()) {
        text = *encoding_->decode(bytes);
        return;
    }
    // decodeUtf8Leniently also adds to `evidence`, gives the number of bad bytes and gives the
    // first of them.
    int bad = 0;
    unsigned char first = 0;
    decodeUtf8Leniently(bytes, text, evidence, bad, first);
    if (bad > 0) {
        // For example, a first bad byte 0xE9 is shown as "0xE9"; a single bad byte gets the
        // one-byte note.
        const QString byte =
            QStringLiteral("0x") + QString::number(first, 16).toUpper().rightJustified(2, u'0');
        notes.append(bad == 1 ? QStringLiteral("the byte %1 is not UTF-8; read as '?'").arg(byte)
                              : QStringLiteral("%1 bytes are not UTF-8 (the first %2); read as '?'")
                                    .arg(bad)
                                    .arg(byte));
    }
}

void FieldDecoder::decode(const FieldBytes &field, QStringList &notes, QString &text,
                          qint64 *length)
{
    QByteArrayView bytes = field.bytes;
    if (field.cut) {
        if (length)
            *length = field.characters;
        // A character that the cut split is left out rather than read as bytes that are wrong.
        if (isUtf8()) {
            // Walks back over at most three trailing continuation bytes. If the byte before them
            // is a lead byte (0xC0 or above), that whole sequence is dropped, whether or not it is
            // complete; the count in `length` is kept. A trailing ASCII byte stops the walk at
            // once.
            qsizetype start = bytes.size();
            while (start > 0 && bytes.size() - start < 4 &&
                   (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80)
                --start;
            if (start > 0 && static_cast<unsigned char>(bytes[start - 1]) >= 0xC0)
                bytes = bytes.first(start - 1);
        }
    }
    decode(bytes, notes, text);
}

int choose(const Candidate *candidates, qsizetype count, Candidate::Kind favoured, const char *what,
           QStringList &notes)
{
    int chosen = -1;
    int present = 0;
    // Lower is better: 0 preferred, 1 favoured kind, 2 other, 3 fax. Only a strictly lower rank
    // replaces the current choice, so ties keep the earlier one. For example, with a Home
    // candidate and a preferred Mobile one and Home favoured, the Mobile one is chosen.
    auto rank = [&](const Candidate &c) {
        return c.preferred ? 0 : c.kind == favoured ? 1 : c.kind == Candidate::Fax ? 3 : 2;
    };
    for (qsizetype i = 0; i < count; ++i) {
        const Candidate &c = candidates[i];
        if (c.text.isEmpty())
            continue;
        ++present;
        if (chosen < 0 || rank(c) < rank(candidates[chosen]))
            chosen = static_cast<int>(i);
    }
    // For example, 3 present gives "3 <what>: 1 kept, 2 left out"; with 1 present there is no
    // note.
    if (present > 1)
        notes.append(QStringLiteral("%1 %2: 1 kept, %3 left out")
                         .arg(present)
                         .arg(QLatin1String(what))
                         .arg(present - 1));
    return chosen;
}

QString joinPresent(const QStringList &parts, const QString &separator)
{
    QString joined;
    // For example, {"", "a", "b"} joined by ", " gives "a, b"; when every part is empty, the
    // result is empty.
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        if (joined.isEmpty()) {
            joined = part; // shared, not copied, when it is the only one
            continue;
        }
        joined += separator;
        joined += part;
    }
    return joined;
}

QString addressFromParts(const QStringList &streetLines, const QStringList &place)
{
    // When there are no street lines, the result is the place alone, with no leading CR LF.
    return joinPresent(
        {joinPresent(streetLines, QStringLiteral(", ")), joinPresent(place, QStringLiteral(", "))},
        QStringLiteral("\r\n"));
}

QString composeName(const QString &prefix, const QString &given, const QString &middle,
                    const QString &family, const QString &suffix, NameOrder order)
{
    const QString sep = QStringLiteral(" ");
    // Empty parts leave no double space, so a name with no middle name becomes "Given Family".
    return order == NameOrder::GivenFirst
               ? joinPresent({prefix, given, middle, family, suffix}, sep)
               : joinPresent({prefix, family, given, middle, suffix}, sep);
}
