#include "entry.h"

#include <algorithm>

namespace
{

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
    const qsizetype room = KeptBytes - bytes.size();
    if (span.size() <= room) {
        bytes.append(span);
        return;
    }
    if (!cut) {
        bytes.append(span.first(room));
        characters = charactersIn(bytes, utf8);
        span = span.sliced(room);
        cut = true;
    }
    characters += charactersIn(span, utf8);
}

QString shortenedName(const QString &name)
{
    constexpr qsizetype Shown = 60;
    if (name.size() <= Shown)
        return name;
    qsizetype cut = Shown;
    if (name[cut - 1].isHighSurrogate())
        --cut;
    return name.left(cut) + QChar(0x2026);
}

QString FieldDecoder::decode(QByteArrayView bytes, QStringList &notes)
{
    if (!isUtf8())
        return *encoding_->decode(bytes);
    int bad = 0;
    unsigned char first = 0;
    QString text = decodeUtf8Leniently(bytes, evidence, bad, first);
    if (bad > 0) {
        const QString byte =
            QStringLiteral("0x") + QString::number(first, 16).toUpper().rightJustified(2, u'0');
        notes.append(bad == 1 ? QStringLiteral("the byte %1 is not UTF-8; read as '?'").arg(byte)
                              : QStringLiteral("%1 bytes are not UTF-8 (the first %2); read as '?'")
                                    .arg(bad)
                                    .arg(byte));
    }
    return text;
}

QString FieldDecoder::decode(const FieldBytes &field, QStringList &notes, qint64 *length)
{
    QByteArrayView bytes = field.bytes;
    if (field.cut) {
        if (length)
            *length = field.characters;
        // A character that the cut split is left out rather than read as bytes that are wrong.
        if (isUtf8()) {
            qsizetype start = bytes.size();
            while (start > 0 && bytes.size() - start < 4 &&
                   (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80)
                --start;
            if (start > 0 && static_cast<unsigned char>(bytes[start - 1]) >= 0xC0)
                bytes = bytes.first(start - 1);
        }
    }
    return decode(bytes, notes);
}

int choose(const std::vector<Candidate> &candidates, Candidate::Kind favoured, const char *what,
           QStringList &notes)
{
    int chosen = -1;
    int present = 0;
    auto rank = [&](const Candidate &c) {
        return c.preferred ? 0 : c.kind == favoured ? 1 : c.kind == Candidate::Fax ? 3 : 2;
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate &c = candidates[i];
        if (c.text.isEmpty())
            continue;
        ++present;
        if (chosen < 0 || rank(c) < rank(candidates[static_cast<std::size_t>(chosen)]))
            chosen = static_cast<int>(i);
    }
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
    return joinPresent(
        {joinPresent(streetLines, QStringLiteral(", ")), joinPresent(place, QStringLiteral(", "))},
        QStringLiteral("\r\n"));
}

QString composeName(const QString &prefix, const QString &given, const QString &middle,
                    const QString &family, const QString &suffix, NameOrder order)
{
    const QString sep = QStringLiteral(" ");
    return order == NameOrder::GivenFirst
               ? joinPresent({prefix, given, middle, family, suffix}, sep)
               : joinPresent({prefix, family, given, middle, suffix}, sep);
}
