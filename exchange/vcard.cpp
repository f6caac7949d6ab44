#include "vcard.h"

#include <QList>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace
{

// A backslash at `at` that starts an escape: an odd run of backslashes ends there.
bool escapeStartsAt(QByteArrayView line, qsizetype at)
{
    qsizetype run = 0;
    while (at - run >= 0 && line[at - run] == '\\')
        ++run;
    return run % 2 == 1;
}

bool canFoldAt(QByteArrayView line, qsizetype at)
{
    const auto byte = static_cast<unsigned char>(line[at]);
    return (byte & 0xC0) != 0x80 && !escapeStartsAt(line, at - 1);
}

// Writes the text escaped in UTF-8 at `p`, which has room for 3 bytes a unit; returns the end.
char *writeVCardText(char *p, QStringView text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            // Runs of other characters go in one piece (a Cyrillic text is mostly such a run).
            qsizetype end = i + 1;
            while (end < size && text[end].unicode() >= 0x80)
                ++end;
            p = writeUtf8(p, text.mid(i, end - i));
            i = end - 1;
        } else if (c == u'\\' || c == u',' || c == u';') {
            *p++ = '\\';
            *p++ = static_cast<char>(c);
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            *p++ = '\\';
            *p++ = 'n';
        } else {
            *p++ = static_cast<char>(c);
        }
    }
    return p;
}

// Room that a line of `size` octets takes folded, its CR LF included.
qsizetype foldedRoom(qsizetype size)
{
    return size + 3 * (size / 74 + 1) + 2;
}

// Writes the line at `p` folded and ended by CR LF (see appendFoldedLine); returns the end.
char *writeFolded(char *p, QByteArrayView line)
{
    qsizetype start = 0;
    qsizetype room = 75;
    while (line.size() - start > room) {
        qsizetype cut = start + room;
        while (cut > start + 1 && !canFoldAt(line, cut))
            --cut;
        p = std::copy(line.data() + start, line.data() + cut, p);
        *p++ = '\r';
        *p++ = '\n';
        *p++ = ' ';
        start = cut;
        room = 74; // the leading space takes one octet
    }
    p = std::copy(line.data() + start, line.data() + line.size(), p);
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

char *writeLiteral(char *p, QByteArrayView text)
{
    return std::copy(text.begin(), text.end(), p);
}

// One line of the input before unfolding.
struct PhysicalLine {
    QByteArrayView text;
    int number = 0;
};

std::vector<PhysicalLine> splitLines(QByteArrayView bytes)
{
    std::vector<PhysicalLine> lines;
    qsizetype start = 0;
    int number = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.push_back({bytes.sliced(start, i - start), number++});
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back({bytes.sliced(start), number});
    return lines;
}

struct Property {
    QByteArray name;                                 // upper case, without its group
    QList<std::pair<QByteArray, QByteArray>> params; // upper-case names, raw values
    QByteArray value;
    int line = 0;

    QByteArray param(const char *wanted) const
    {
        for (const auto &[key, value] : params) {
            if (key == wanted)
                return value;
        }
        return {};
    }
};

// The index of the colon that ends the name and parameters, or -1.
qsizetype nameEnd(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

bool isQuotedPrintable(QByteArrayView line)
{
    const qsizetype end = nameEnd(line);
    return end > 0 && line.first(end).toByteArray().toUpper().contains("QUOTED-PRINTABLE");
}

struct LogicalLine {
    QByteArray text;
    int number = 0;
};

// Joins folded lines (a line that starts with a space or a tab goes on the one before it, less
// that character) and quoted-printable soft line breaks (a line ending in '=' goes on with the
// next line whole). Empty lines are dropped.
std::vector<LogicalLine> unfold(const std::vector<PhysicalLine> &physical)
{
    std::vector<LogicalLine> lines;
    bool softBreak = false;
    for (const PhysicalLine &p : physical) {
        if (softBreak && !lines.empty()) {
            lines.back().text.chop(1);
            lines.back().text.append(p.text);
        } else if (p.text.isEmpty()) {
            continue;
        } else if (!lines.empty() && (p.text[0] == ' ' || p.text[0] == '\t')) {
            lines.back().text.append(p.text.sliced(1));
        } else {
            lines.push_back({p.text.toByteArray(), p.number});
        }
        const LogicalLine &last = lines.back();
        softBreak = last.text.endsWith('=') && isQuotedPrintable(last.text);
    }
    return lines;
}

std::optional<Property> parseProperty(const LogicalLine &line)
{
    const qsizetype end = nameEnd(line.text);
    if (end <= 0)
        return std::nullopt;
    Property p;
    p.line = line.number;
    p.value = line.text.mid(end + 1);
    QList<QByteArray> parts;
    QByteArray part;
    bool quoted = false;
    for (qsizetype i = 0; i < end; ++i) {
        const char c = line.text[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted) {
            parts.append(part);
            part.clear();
        } else
            part.append(c);
    }
    parts.append(part);
    p.name = parts.takeFirst().trimmed().toUpper();
    p.name = p.name.mid(p.name.lastIndexOf('.') + 1);
    for (const QByteArray &raw : std::as_const(parts)) {
        const qsizetype eq = raw.indexOf('=');
        if (eq >= 0) {
            p.params.append({raw.left(eq).trimmed().toUpper(), raw.mid(eq + 1).trimmed()});
            continue;
        }
        // vCard 2.1 writes bare values: the encodings, or a type.
        const QByteArray bare = raw.trimmed().toUpper();
        const bool encoding =
            bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT";
        p.params.append({encoding ? QByteArray("ENCODING") : QByteArray("TYPE"), bare});
    }
    return p;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// '=' with two hex digits is a byte; any other '=' stays as it is.
QByteArray decodeQuotedPrintable(QByteArrayView in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size()) {
            const int high = hexValue(in[i + 1]);
            const int low = hexValue(in[i + 2]);
            if (high >= 0 && low >= 0) {
                out.append(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.append(in[i]);
    }
    return out;
}

// Undoes the escapes: \\ \, \; \: and \n or \N (a line break). Any other backslash stays.
QString unescapeText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out.append(c);
            continue;
        }
        const QChar next = text[i + 1];
        if (next == u'n' || next == u'N') {
            out.append(QLatin1String("\r\n"));
            ++i;
        } else if (next == u'\\' || next == u',' || next == u';' || next == u':') {
            out.append(next);
            ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

// The components of a structured value (N, ADR, ORG), split at each unescaped semicolon.
QStringList components(QStringView text)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i;
            continue;
        }
        if (text[i] == u';') {
            parts.append(unescapeText(text.mid(start, i - start)));
            start = i + 1;
        }
    }
    parts.append(unescapeText(text.mid(start)));
    return parts;
}

QString joinPresent(const QStringList &parts, const std::initializer_list<int> order,
                    const QString &separator)
{
    QStringList present;
    for (const int k : order) {
        if (k < parts.size() && !parts[k].trimmed().isEmpty())
            present.append(parts[k]);
    }
    return present.join(separator);
}

// What one card has given so far.
struct Card {
    int line = 0;
    QString fn;
    QString fromN;
    QString org;
    QStringList phones;
    QStringList addresses;
};

Entry finish(const Card &card)
{
    Entry e;
    e.line = card.line;
    e.name = !card.fn.trimmed().isEmpty()      ? card.fn
             : !card.fromN.trimmed().isEmpty() ? card.fromN
                                               : card.org;
    if (!card.addresses.isEmpty())
        e.address = card.addresses.first();
    if (!card.phones.isEmpty())
        e.phone = card.phones.first();
    if (card.phones.size() > 1)
        e.notes.append(
            QStringLiteral("%1 telephone numbers, only the first kept").arg(card.phones.size()));
    if (card.addresses.size() > 1)
        e.notes.append(
            QStringLiteral("%1 addresses, only the first kept").arg(card.addresses.size()));
    if (e.name.isEmpty() && e.address.isEmpty() && e.phone.isEmpty())
        e.notes.append(QStringLiteral("the card has no name, address or telephone"));
    return e;
}

class Reader
{
public:
    Reader(const TextEncoding &encoding, const std::optional<TextEncoding> &guess)
        : encoding_(encoding), guess_(guess)
    {
    }

    ReadResult read(QByteArrayView bytes)
    {
        const std::vector<LogicalLine> lines = unfold(splitLines(bytes));
        for (const LogicalLine &line : lines) {
            const std::optional<Property> p = parseProperty(line);
            if (!p) {
                fail(line.number, QStringLiteral("expected NAME:VALUE, found no colon"));
                break;
            }
            if (!take(*p))
                break;
        }
        if (result_.error.isEmpty() && depth_ > 0)
            fail(card_.line, QStringLiteral("this vCard has no END:VCARD"));
        if (result_.error.isEmpty() && result_.entries.empty())
            fail(0, QStringLiteral("no vCard in the input"));
        return std::move(result_);
    }

private:
    // Records the fault that stops the reading; always false, for the callers to pass on.
    bool fail(int line, const QString &message)
    {
        result_.entries.clear();
        result_.error = message;
        result_.errorLine = line;
        return false;
    }

    bool take(const Property &p)
    {
        if (p.name == "BEGIN") {
            if (p.value.trimmed().toUpper() != "VCARD")
                return fail(p.line, QStringLiteral("BEGIN:%1 is not a vCard")
                                        .arg(QString::fromUtf8(p.value.trimmed())));
            // A card inside a card (vCard 2.1's AGENT) is skipped whole.
            if (depth_++ == 0)
                card_ = Card{p.line, {}, {}, {}, {}, {}};
            return true;
        }
        if (p.name == "END") {
            if (depth_ == 0)
                return fail(p.line, QStringLiteral("END without BEGIN:VCARD"));
            if (--depth_ == 0)
                result_.entries.push_back(finish(card_));
            return true;
        }
        if (depth_ == 0)
            return fail(p.line, QStringLiteral("text outside BEGIN:VCARD ... END:VCARD"));
        if (depth_ > 1)
            return true;
        const bool wanted = p.name == "FN" || p.name == "N" || p.name == "ORG" || p.name == "TEL" ||
                            p.name == "ADR";
        if (!wanted)
            return true;
        QString value;
        if (!decodeValue(p, value))
            return false;
        if (p.name == "FN")
            card_.fn = unescapeText(value);
        else if (p.name == "N")
            card_.fromN = joinPresent(components(value), {3, 1, 2, 0, 4}, QStringLiteral(" "));
        else if (p.name == "ORG")
            card_.org = components(value).value(0);
        else if (p.name == "TEL")
            card_.phones.append(phoneText(unescapeText(value)));
        else
            card_.addresses.append(addressText(components(value)));
        return true;
    }

    static QString phoneText(const QString &value)
    {
        // vCard 4.0 may give the number as a tel: URI.
        if (value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
            return value.mid(4);
        return value;
    }

    // The post office box, extended address and street on one line; the locality, region,
    // postal code and country on the next.
    static QString addressText(const QStringList &parts)
    {
        const QString street = joinPresent(parts, {0, 1, 2}, QStringLiteral(", "));
        const QString place = joinPresent(parts, {3, 4, 5, 6}, QStringLiteral(", "));
        return joinPresent({street, place}, {0, 1}, QStringLiteral("\r\n"));
    }

    bool decodeValue(const Property &p, QString &value)
    {
        QByteArray bytes = p.value;
        const QByteArray transfer = p.param("ENCODING").toUpper();
        const bool quotedPrintable = transfer == "QUOTED-PRINTABLE";
        if (quotedPrintable)
            bytes = decodeQuotedPrintable(bytes);
        else if (transfer == "B" || transfer == "BASE64")
            bytes = QByteArray::fromBase64(bytes);

        const QByteArray charset = p.param("CHARSET");
        if (!charset.isEmpty()) {
            bool known = true;
            const QString name = QString::fromLatin1(charset);
            std::optional<QString> text = decodeCharset(bytes, name, known);
            if (!known)
                return fail(p.line, QStringLiteral("unknown character set %1").arg(name));
            if (!text)
                return fail(p.line, QStringLiteral("the value is not valid %1").arg(name));
            value = *text;
            return true;
        }
        std::optional<QString> text = encoding_.decode(bytes);
        if (!text && quotedPrintable && guess_)
            text = guess_->decode(bytes);
        if (!text)
            return fail(p.line, QStringLiteral("the value is not valid %1; name its character "
                                               "set with --encoding")
                                    .arg(encoding_.name()));
        value = *text;
        return true;
    }

    const TextEncoding &encoding_;
    const std::optional<TextEncoding> &guess_;
    ReadResult result_;
    Card card_;
    int depth_ = 0;
};

} // namespace

void appendVCardText(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size() * 3);
    out.truncate(writeVCardText(out.data() + start, text) - out.constData());
}

void appendFoldedLine(QByteArray &out, QByteArrayView line)
{
    const qsizetype start = out.size();
    out.resize(start + foldedRoom(line.size()));
    out.truncate(writeFolded(out.data() + start, line) - out.constData());
}

void appendVCard(QByteArray &out, QStringView name, QStringView address, QStringView phone,
                 VCardVersion version)
{
    // Each line is escaped into `line`, then copied folded into the room made at the end of
    // `out`: 3 bytes a unit at most, the name twice, and what folding adds.
    const qsizetype units = 2 * name.size() + address.size() + phone.size();
    const qsizetype start = out.size();
    out.resize(start + 128 + foldedRoom(3 * units) + 12);
    char *p = out.data() + start;
    QVarLengthArray<char, 1024> line;
    auto property = [&](QByteArrayView head, QStringView value, QByteArrayView tail) {
        line.resize(head.size() + 3 * value.size() + tail.size());
        char *end = writeLiteral(line.data(), head);
        end = writeVCardText(end, value);
        end = writeLiteral(end, tail);
        p = writeFolded(p, QByteArrayView(line.data(), end - line.data()));
    };
    p = writeLiteral(p, "BEGIN:VCARD\r\n");
    p = writeLiteral(p, version == VCardVersion::V3 ? "VERSION:3.0\r\n" : "VERSION:4.0\r\n");
    property("FN:", name, {});
    // The name is one free text, so it goes whole into the family name, the part that other
    // programs sort by: they then keep the order this program keeps.
    property("N:", name, ";;;;");
    if (!address.isEmpty())
        property("ADR:;;", address, ";;;;");
    if (!phone.isEmpty())
        property("TEL:", phone, {});
    p = writeLiteral(p, "END:VCARD\r\n");
    out.truncate(p - out.constData());
}

ReadResult readVCards(QByteArrayView bytes, const TextEncoding &encoding,
                      const std::optional<TextEncoding> &guess)
{
    return Reader(encoding, guess).read(bytes);
}
