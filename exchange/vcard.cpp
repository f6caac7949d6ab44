#include "vcard.h"

#include "listbuild.h"
#include "sha1.h"

#include <QList>
#include <QStringList>
#include <QUuid>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
// Most texts are ASCII and Cyrillic, written here a unit at a time; the rest goes to writeUtf8.
char *writeVCardText(char *p, QStringView text)
{
    static constexpr auto Escaped = [] {
        std::array<bool, 0x80> escaped{};
        for (const char c : {'\\', ',', ';', '\r', '\n'})
            escaped[static_cast<std::size_t>(c)] = true;
        return escaped;
    }();
    const char16_t *s = text.utf16();
    const char16_t *const end = s + text.size();
    while (s < end) {
#ifdef __SSE2__
        // Up to eight units of ASCII with nothing to escape at once, where the processor has
        // SSE2 (every x86-64): all eight are written, and as many kept as come before the first
        // that is not one. The room for three bytes a unit leaves room for that.
        if (end - s >= 8 && *s < 0x80) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
            __m128i special = _mm_cmpeq_epi16(units, _mm_set1_epi16('\\'));
            for (const short c : {',', ';', '\r', '\n'})
                special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16(c)));
            const auto plain = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_andnot_si128(special, _mm_cmpeq_epi16(high, _mm_setzero_si128()))));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(p), _mm_packus_epi16(units, units));
            const int kept = plain == 0xFFFF ? 8 : __builtin_ctz(~plain) / 2;
            p += kept;
            s += kept;
            if (kept == 8 || s == end)
                continue;
        }
#endif
        const char16_t c = *s++;
        if (c < 0x80) {
            if (!Escaped[c]) {
                *p++ = static_cast<char>(c);
                continue;
            }
            *p++ = '\\';
            if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && s < end && *s == u'\n')
                    ++s;
                *p++ = 'n';
            } else {
                *p++ = static_cast<char>(c);
            }
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes, or four for a surrogate pair, whose two halves are both in the run.
            const char16_t *from = s - 1;
            while (s < end && *s >= 0x800)
                ++s;
            p = writeUtf8(p, QStringView(from, s - from));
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

// Appends the text with its escapes undone: \\ \, \; \: and \n or \N (a line break). Any
// other backslash stays.
void appendUnescaped(QString &out, QStringView text)
{
    if (!text.contains(u'\\')) {
        out += text;
        return;
    }
    // No escape makes the text longer than the \n that turns into CR LF.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    QChar *o = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            *o++ = c;
            continue;
        }
        const QChar next = text[i + 1];
        if (next == u'n' || next == u'N') {
            *o++ = u'\r';
            *o++ = u'\n';
            ++i;
        } else if (next == u'\\' || next == u',' || next == u';' || next == u':') {
            *o++ = next;
            ++i;
        } else {
            *o++ = c;
        }
    }
    out.truncate(o - out.constData());
}

QString unescapeText(QStringView text)
{
    QString out;
    appendUnescaped(out, text);
    return out;
}

// Makes `to` the text with its escapes undone, in the room it has.
void assignUnescaped(QString &to, QStringView text)
{
    to.resize(0);
    appendUnescaped(to, text);
}

// The components of a structured value (N, ADR, ORG), split at each unescaped semicolon.
QStringList components(QStringView text)
{
    QStringList parts;
    parts.reserve(7); // as many as ADR has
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

// ADR's value (post office box; extended address; street; locality; region; postal code;
// country) as addressFromParts puts it, in one pass, into `out`: the box, the street and the
// extended address on the first line, the rest on the second, each line's parts joined by ", ".
void addressOfAdr(QStringView value, QString &out)
{
    QStringView parts[7];
    int count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= value.size() && count < 7; ++i) {
        if (i < value.size() && value[i] == u'\\') {
            ++i;
            continue;
        }
        if (i == value.size() || value[i] == u';') {
            parts[count++] = value.mid(start, i - start);
            start = i + 1;
        }
    }
    out.resize(0);
    auto line = [&](std::initializer_list<int> which) {
        bool any = false;
        for (const int k : which) {
            if (parts[k].isEmpty())
                continue;
            if (any)
                out += QLatin1String(", ");
            appendUnescaped(out, parts[k]);
            any = true;
        }
        return any;
    };
    line({0, 2, 1});
    const qsizetype firstEnd = out.size();
    out += QLatin1String("\r\n");
    if (!line({3, 4, 5, 6}))
        out.truncate(firstEnd);
    else if (firstEnd == 0)
        out.remove(0, 2);
}

// A vCard's TYPE values and PREF, as 2.1 (bare "CELL;PREF"), 3.0 ("TYPE=cell,pref") and 4.0
// ("TYPE=cell;PREF=1") give them.
Candidate::Kind kindOf(const QList<std::pair<QByteArray, QByteArray>> &params, bool &preferred)
{
    preferred = false;
    Candidate::Kind kind = Candidate::Other;
    for (const auto &[key, value] : params) {
        if (key == "PREF") {
            preferred = preferred || value.trimmed() == "1" || value.isEmpty();
            continue;
        }
        if (key != "TYPE")
            continue;
        for (QByteArray type : value.toLower().split(',')) {
            type = type.trimmed();
            if (type.startsWith('"'))
                type = type.mid(1);
            if (type.endsWith('"'))
                type.chop(1);
            if (type == "pref")
                preferred = true;
            else if (type == "cell" || type == "mobile" || type == "iphone")
                kind = Candidate::Mobile;
            else if ((type == "fax" || type == "pager") && kind != Candidate::Mobile)
                kind = Candidate::Fax;
            else if (type == "home" && kind == Candidate::Other)
                kind = Candidate::Home;
        }
    }
    return kind;
}

// The properties a contact is made of; every other one is passed over.
enum class Property { Begin, End, Fn, N, Org, Tel, Adr, Kind, Other };

Property propertyNamed(QByteArrayView name)
{
    auto is = [&](const char *text) { return qstrnicmp(name.data(), name.size(), text) == 0; };
    // The first letter and the length pick the one name to compare with.
    switch (name.isEmpty() ? 0 : name[0] & ~0x20) {
    case 'A':
        return is("ADR") ? Property::Adr : Property::Other;
    case 'B':
        return is("BEGIN") ? Property::Begin : Property::Other;
    case 'E':
        return is("END") ? Property::End : Property::Other;
    case 'F':
        return is("FN") ? Property::Fn : Property::Other;
    case 'K':
        return is("KIND") ? Property::Kind : Property::Other;
    case 'N':
        return name.size() == 1 ? Property::N : Property::Other;
    case 'O':
        return is("ORG") ? Property::Org : Property::Other;
    case 'T':
        return is("TEL") ? Property::Tel : Property::Other;
    case 'X': // Apple's name for KIND in vCard 3.0
        return is("X-ADDRESSBOOKSERVER-KIND") ? Property::Kind : Property::Other;
    default:
        return Property::Other;
    }
}

// What one card has given so far.
struct Card {
    int line = 0;
    QString fn;
    qint64 fnLength = 0;
    QString n;   // N's value as it stands: made into a name only when FN gives none
    QString org; // ORG's, likewise
    // The first phoneCount and addressCount are the card's; the texts of the others are room
    // kept for the next cards.
    std::vector<Candidate> phones;
    std::vector<Candidate> addresses;
    std::size_t phoneCount = 0;
    std::size_t addressCount = 0;
    bool group = false;
    QStringList notes;
};

// The next candidate of a card, made anew or in the room of one an earlier card had.
Candidate &nextCandidate(std::vector<Candidate> &all, std::size_t &count)
{
    if (count == all.size())
        all.emplace_back();
    Candidate &c = all[count++];
    c.length = 0;
    c.preferred = false;
    c.kind = Candidate::Other;
    return c;
}

class CardReader
{
public:
    CardReader(InputBytes &in, FieldDecoder &decoder, const std::optional<TextEncoding> &guess,
               NameOrder order, EntrySink &sink, std::vector<Warning> &warnings)
        : in_(in), decoder_(decoder), guess_(guess), order_(order), sink_(sink),
          warnings_(warnings), headStops_({'\r', '\n', ':', '"'})
    {
    }

    std::optional<ReadError> read()
    {
        bool any = false;
        for (;;) {
            std::optional<ReadError> error;
            if (!nextProperty(error))
                return error;
            if (!property_) {
                if (depth_ > 0)
                    return ReadError{QStringLiteral("this vCard has no END:VCARD"), card_.line};
                if (!any)
                    return ReadError{QStringLiteral("no vCard in the input"), 0};
                return std::nullopt;
            }
            if (name_ == Property::Begin) {
                const QByteArrayView type = QByteArrayView(value_.bytes).trimmed();
                if (qstrnicmp(type.data(), type.size(), "VCARD") != 0)
                    return ReadError{
                        QStringLiteral("BEGIN:%1 is not a vCard").arg(QString::fromUtf8(type)),
                        line_};
                // A card inside a card (vCard 2.1's AGENT) is skipped whole.
                if (depth_++ == 0) {
                    card_.line = line_;
                    // Emptied, not freed: each card's texts go in the room of the last one's.
                    card_.fn.resize(0);
                    card_.fnLength = 0;
                    card_.n.resize(0);
                    card_.org.resize(0);
                    card_.phoneCount = 0;
                    card_.addressCount = 0;
                    card_.group = false;
                    card_.notes.clear();
                    cardStart_ = in_.taken();
                }
                any = true;
                continue;
            }
            if (name_ == Property::End) {
                if (depth_ == 0)
                    return ReadError{QStringLiteral("END without BEGIN:VCARD"), line_};
                if (--depth_ == 0 && !finish())
                    return std::nullopt;
                continue;
            }
            if (depth_ == 0)
                return ReadError{QStringLiteral("text outside BEGIN:VCARD ... END:VCARD"), line_};
            if (wanted_ && !take(error))
                return error;
        }
    }

private:
    bool wanted(Property name) const
    {
        return name == Property::Begin || name == Property::End ||
               (depth_ == 1 && name != Property::Other);
    }

    // Reads the next content line: its name and parameters, and its value when it is one that a
    // contact needs (the others are passed over unread). Folded lines (a line that starts with a
    // space or a tab goes on the one before it) and quoted-printable soft line breaks (a line
    // that ends in '=' goes on with the next line whole) are joined on the way, in one pass.
    bool nextProperty(std::optional<ReadError> &error)
    {
        property_ = false;
        for (;;) {
            const int c = in_.peek();
            if (c < 0)
                return readFailed(error);
            if (c != '\r' && c != '\n')
                break;
            endLine();
        }
        line_ = physical_;
        HeadBytes &head = head_;
        head.clear();
        bool quoted = false;
        for (;;) {
            const QByteArrayView span = in_.takeUntil(headStops_);
            if (!span.isEmpty()) {
                head.append(span.data(), span.size());
                if (head.size() > FieldBytes::KeptBytes)
                    return headTooLong(error);
                continue;
            }
            const int c = in_.get();
            if (c < 0 || c == '\r' || c == '\n') {
                if (c >= 0 && continuesAfter(c))
                    continue;
                if (c < 0 && !in_.error().isEmpty())
                    return readFailed(error);
                error = ReadError{QStringLiteral("expected NAME:VALUE, found no colon"), line_};
                return false;
            }
            if (c == '"')
                quoted = !quoted;
            else if (c == ':' && !quoted)
                break;
            head.append(static_cast<char>(c));
            if (head.size() > FieldBytes::KeptBytes)
                return headTooLong(error);
        }
        parseHead(QByteArrayView(head.constData(), head.size()));
        wanted_ = wanted(name_);
        const qint64 lineStart = in_.taken();
        const bool quotedPrintable = !params_.isEmpty() && transferIs("QUOTED-PRINTABLE");
        value_.clear();
        int last = -1;
        for (;;) {
            const QByteArrayView span = in_.takeUntilLineEnd();
            if (!span.isEmpty()) {
                last = static_cast<unsigned char>(span.back());
                if (wanted_)
                    value_.append(span, decoder_.isUtf8());
                // A card, or a line outside one, is bounded like a CSV row.
                if (in_.taken() - (depth_ > 0 ? cardStart_ : lineStart) > RecordByteLimit) {
                    error = ReadError{(depth_ > 0 ? QStringLiteral("a vCard longer than %1 MiB; "
                                                                   "this is no contact list")
                                                  : QStringLiteral("a line longer than %1 MiB; "
                                                                   "this is no vCard"))
                                          .arg(RecordByteLimit >> 20),
                                      depth_ > 0 ? card_.line : line_};
                    return false;
                }
                continue;
            }
            const int c = in_.get();
            if (c < 0) {
                if (!in_.error().isEmpty())
                    return readFailed(error);
                break;
            }
            if (quotedPrintable && last == '=') {
                endLineAfter(c);
                if (wanted_ && !value_.cut && value_.bytes.endsWith('='))
                    value_.bytes.chop(1);
                last = -1;
                continue;
            }
            if (!continuesAfter(c))
                break;
        }
        property_ = true;
        return true;
    }

    bool headTooLong(std::optional<ReadError> &error)
    {
        error = ReadError{QStringLiteral("a property name and parameters longer than %1 bytes")
                              .arg(FieldBytes::KeptBytes),
                          line_};
        return false;
    }

    bool readFailed(std::optional<ReadError> &error)
    {
        if (!in_.error().isEmpty()) {
            error = ReadError{in_.error(), physical_};
            return false;
        }
        return true;
    }

    // Takes the line break that `c` starts.
    void endLineAfter(int c)
    {
        if (c == '\r' && in_.peek() == '\n')
            in_.get();
        ++physical_;
    }
    void endLine() { endLineAfter(in_.get()); }

    // After the line break that `c` starts: true, with the space or tab taken, when the next
    // line goes on with this one.
    bool continuesAfter(int c)
    {
        endLineAfter(c);
        const int next = in_.peek();
        if (next != ' ' && next != '\t')
            return false;
        in_.get();
        return true;
    }
    void parseHead(QByteArrayView head)
    {
        params_.clear();
        // Parts end at each semicolon outside quotes; the first is the name, after any group.
        qsizetype from = 0;
        bool quoted = false;
        bool first = true;
        for (qsizetype i = 0; i <= head.size(); ++i) {
            const char c = i < head.size() ? head[i] : ';';
            if (c == '"')
                quoted = !quoted;
            if (c != ';' || (quoted && i < head.size()))
                continue;
            const QByteArrayView raw = head.sliced(from, i - from).trimmed();
            from = i + 1;
            if (first) {
                first = false;
                // A group ("item1.TEL") goes before a dot.
                qsizetype dot = raw.size();
                while (dot > 0 && raw[dot - 1] != '.')
                    --dot;
                name_ = propertyNamed(raw.sliced(dot));
                continue;
            }
            const qsizetype eq = raw.indexOf('=');
            if (eq >= 0) {
                params_.append(
                    {raw.first(eq).trimmed().toByteArray().toUpper(),
                     raw.sliced(eq + 1).trimmed().toByteArray().replace('"', QByteArray())});
                continue;
            }
            // vCard 2.1 writes bare values: the encodings, PREF, or a type.
            const QByteArray bare = raw.toByteArray().toUpper();
            if (bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT")
                params_.append({QByteArray("ENCODING"), bare});
            else if (bare == "PREF")
                params_.append({QByteArray("PREF"), QByteArray()});
            else
                params_.append({QByteArray("TYPE"), bare});
        }
    }

    bool transferIs(const char *encoding) const
    {
        const QByteArray transfer = param("ENCODING");
        return qstrnicmp(transfer.constData(), transfer.size(), encoding) == 0;
    }

    QByteArray param(const char *wanted) const
    {
        for (const auto &[key, value] : params_) {
            if (key == wanted)
                return value;
        }
        return {};
    }

    bool take(std::optional<ReadError> &error)
    {
        // The value's text goes in the room of the last one's, and from there into the card's
        // own texts: nothing shares it.
        QString &value = text_;
        if (!decodeValue(value, error))
            return false;
        const qint64 length = value_.cut ? value_.characters : 0;
        if (name_ == Property::Fn) {
            assignUnescaped(card_.fn, value);
            card_.fnLength = length;
        } else if (name_ == Property::N) {
            card_.n.resize(0);
            card_.n += value;
        } else if (name_ == Property::Org) {
            card_.org.resize(0);
            card_.org += value;
        } else if (name_ == Property::Tel) {
            Candidate &c = nextCandidate(card_.phones, card_.phoneCount);
            assignUnescaped(c.text, value);
            // vCard 4.0 may give the number as a tel: URI.
            if (c.text.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                c.text.remove(0, 4);
            c.length = length;
            c.kind = kindOf(params_, c.preferred);
        } else if (name_ == Property::Adr) {
            Candidate &c = nextCandidate(card_.addresses, card_.addressCount);
            addressOfAdr(value, c.text);
            c.length = length;
            c.kind = kindOf(params_, c.preferred);
        } else if (value.trimmed().compare(QLatin1String("group"), Qt::CaseInsensitive) == 0) {
            card_.group = true; // KIND, or Apple's X-ADDRESSBOOKSERVER-KIND
        }
        return true;
    }

    bool decodeValue(QString &value, std::optional<ReadError> &error)
    {
        if (params_.isEmpty()) { // as most values are: nothing but the text's own encoding
            decoder_.decode(value_, card_.notes, value);
            return true;
        }
        QByteArray bytes = value_.bytes;
        const bool quotedPrintable = transferIs("QUOTED-PRINTABLE");
        const bool transformed = quotedPrintable || transferIs("B") || transferIs("BASE64");
        if (quotedPrintable)
            bytes = decodeQuotedPrintable(bytes);
        else if (transformed)
            bytes = QByteArray::fromBase64(bytes);

        const QByteArray charset = param("CHARSET");
        if (!charset.isEmpty()) {
            bool known = true;
            const QString name = QString::fromLatin1(charset);
            std::optional<QString> text = decodeCharset(bytes, name, known);
            if (!known)
                error = ReadError{QStringLiteral("unknown character set %1").arg(name), line_};
            else if (!text)
                error = ReadError{QStringLiteral("the value is not valid %1").arg(name), line_};
            else
                value = *text;
            return !error;
        }
        // A quoted-printable value that is not UTF-8 was written in the phone's own code page.
        if (quotedPrintable && decoder_.isUtf8() && guess_ && firstBadUtf8(bytes) >= 0) {
            value = *guess_->decode(bytes);
            return true;
        }
        if (!transformed) {
            decoder_.decode(value_, card_.notes, value);
        } else {
            FieldBytes field = value_;
            field.bytes = bytes;
            decoder_.decode(field, card_.notes, value);
        }
        return true;
    }

    // Hands the card that has just ended on; false when the sink wants no more.
    bool finish()
    {
        const Card &card = card_;
        QString name = card.fn;
        if (name.isEmpty()) {
            const QStringList n = components(card.n);
            name = composeName(n.value(3), n.value(1), n.value(2), n.value(0), n.value(4), order_);
        }
        if (name.isEmpty())
            name = components(card.org).value(0);
        if (card.group) {
            warnings_.push_back({card.line, shortenedName(name),
                                 QStringLiteral("a group (KIND:group), not a contact: left out")});
            return true;
        }
        Entry e;
        e.line = card.line;
        e.name = name;
        e.nameLength = card.fn.isEmpty() ? 0 : card.fnLength;
        e.notes = card.notes;
        if (const int k = choose(card.phones.data(), qsizetype(card.phoneCount), Candidate::Mobile,
                                 "telephone numbers", e.notes);
            k >= 0) {
            e.phone = card.phones[static_cast<std::size_t>(k)].text;
            e.phoneLength = card.phones[static_cast<std::size_t>(k)].length;
        }
        if (const int k = choose(card.addresses.data(), qsizetype(card.addressCount),
                                 Candidate::Home, "addresses", e.notes);
            k >= 0) {
            e.address = card.addresses[static_cast<std::size_t>(k)].text;
            e.addressLength = card.addresses[static_cast<std::size_t>(k)].length;
        }
        return sink_.take(std::move(e));
    }

    InputBytes &in_;
    FieldDecoder &decoder_;
    const std::optional<TextEncoding> &guess_;
    NameOrder order_;
    EntrySink &sink_;
    std::vector<Warning> &warnings_;
    StopBytes headStops_;

    int physical_ = 1; // the line the reading is on
    int line_ = 1;     // where the property began
    bool property_ = false;
    bool wanted_ = false;
    // A content line's name and parameters: short, and never given back.
    using HeadBytes = QVarLengthArray<char, 256>;
    HeadBytes head_;
    Property name_ = Property::Other;
    QList<std::pair<QByteArray, QByteArray>> params_;
    FieldBytes value_;
    QString text_; // the value decoded
    Card card_;
    int depth_ = 0;
    qint64 cardStart_ = 0;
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

namespace
{

// The UUID's text, as QUuid::toString gives it without braces, at `p`; returns the end.
char *writeUuid(char *p, const QUuid &uid)
{
    static constexpr char Digits[] = "0123456789abcdef";
    auto hex = [&p](std::uint64_t value, int digits) {
        for (int k = digits - 1; k >= 0; --k)
            *p++ = Digits[(value >> (4 * k)) & 0xF];
    };
    hex(uid.data1, 8);
    *p++ = '-';
    hex(uid.data2, 4);
    *p++ = '-';
    hex(uid.data3, 4);
    *p++ = '-';
    for (int k = 0; k < 8; ++k) {
        if (k == 2)
            *p++ = '-';
        hex(uid.data4[k], 2);
    }
    return p;
}

// The name space of the UIDs, made once with a random generator: it keeps this program's
// identifiers apart from any other's made from the same texts.
constexpr QUuid NameSpace(0x5c0f3a52, 0x8f7e, 0x4d6b, 0x9a, 0x31, 0x2e, 0x1b, 0x7c, 0x4d, 0x9f,
                          0x08);

} // namespace

VCardIds::VCardIds(const ContactList &list) : list_(list)
{
    seen_.reserve(static_cast<qsizetype>(list.size()));
    // The name space, then room for the longest name.
    message_ = NameSpace.toRfc4122();
    message_.resize(16 + 3 * RecordWidth + 64);
}

QUuid VCardIds::next()
{
    // Its rank among the equal records before it, counted as the records come, each while it is
    // at hand for its card.
    const Contact &c = list_[next_++];
    const QStringView texts[] = {withoutPadding(c.Name), withoutPadding(c.Address),
                                 withoutPadding(c.Phone)};
    // Equal records have equal texts: those, less the padding, are all that is hashed, and with
    // the standard library's quick hash (Qt's hash of bytes is SipHash here: strong, and slow
    // for a hash that no one else ever sees).
    size_t hash = 0;
    for (const QStringView text : texts)
        hash = hash * 0x9E3779B97F4A7C15u +
               std::hash<std::u16string_view>()(std::u16string_view(text.utf16(), text.size()));
    const int rank = seen_[SameRecord{&c, hash}]++;
    // After the name space: each text's length and a colon, at most 3 bytes a unit, the rank.
    char *const start = message_.data();
    char *p = start + 16;
    for (const QStringView text : texts) {
        p = std::to_chars(p, p + 8, text.size()).ptr;
        *p++ = ':';
        p = writeUtf8(p, text);
    }
    *p++ = '#';
    p = std::to_chars(p, p + 8, rank).ptr;
    // A version 5 UUID (RFC 4122, 4.3): the first 16 bytes of the SHA-1 of the name space and
    // the name, with the version and the variant set.
    Sha1Digest bytes = sha1(QByteArrayView(start, p - start));
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x50);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), 16));
}

void appendVCard(QByteArray &out, QStringView name, QStringView address, QStringView phone,
                 VCardVersion version, const QUuid &uid)
{
    // Each line is escaped into `line`, then copied folded into the room made at the end of
    // `out`: 3 bytes a unit at most, the name twice, and what folding adds.
    const qsizetype units = 2 * name.size() + address.size() + phone.size();
    const qsizetype start = out.size();
    out.resize(start + 256 + foldedRoom(3 * units) + 12);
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
    p = writeLiteral(p, "PRODID:" VELMARIN_PRODID "\r\n");
    p = writeLiteral(p, "UID:urn:uuid:");
    p = writeUuid(p, uid);
    p = writeLiteral(p, "\r\n");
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

std::optional<ReadError> readVCards(InputBytes &in, FieldDecoder &decoder,
                                    const std::optional<TextEncoding> &guess, NameOrder order,
                                    EntrySink &sink, std::vector<Warning> &warnings)
{
    return CardReader(in, decoder, guess, order, sink, warnings).read();
}
