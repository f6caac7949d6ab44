// velmarin-convert: contact files to and from CSV and vCard.

#include "codepage.h"
#include "contactfile.h"
#include "csv.h"
#include "encoding.h"
#include "listbuild.h"
#include "output.h"
#include "vcard.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

namespace
{

constexpr int Done = 0;
constexpr int DoneWithWarnings = 1;
constexpr int Refused = 2;

const char *const HelpText = R"(Usage:
  velmarin-convert export FILE.vmr --to csv|vcard3|vcard4 [-o OUT] [options]
  velmarin-convert import IN.csv|IN.vcf -o OUT.vmr [options]
  velmarin-convert --help

export  writes every record of the contact file FILE.vmr, in the file's order, to OUT (an old
        OUT is replaced only once the new one is whole) or to standard output. Padding
        (trailing spaces) is never written.
  --to csv       CSV as RFC 4180 has it: a header row Name,Address,Phone, CR LF line ends, a
                 field in quotes (quotes doubled) when it holds a comma, a semicolon, a quote or
                 a line break; an address's line breaks stay inside its quotes.
  --to vcard3    vCard 3.0 (RFC 2426); --to vcard4: vCard 4.0 (RFC 6350). UTF-8, CR LF, lines
                 folded at 75 octets. FN and N hold the name (N as the family name), ADR's
                 street part the address (line breaks as \n), TEL the telephone; \ , ; and line
                 breaks are escaped.
  --encoding E   CSV only: utf-8 (the default), utf-8-bom (for spreadsheets that need the byte
                 order mark), windows-1251, or another single-byte code page such as koi8-r.
                 A character the code page lacks is written as '?' and reported.
  --delimiter D  CSV only: , (the default) or ;

import  reads contacts from CSV or vCard and writes the contact file OUT.vmr (-o is required),
        replacing it only once the whole new file is on disk. The records are put in the
        program's name order, as adding and renaming keep it; records with equal names keep
        the order they have in the input.
  --from F       csv or vcard. Otherwise told by the extension (.csv, .vcf, .vcard) or by the
                 text (a file that begins with BEGIN:VCARD is vCard).
  --encoding E   auto (the default), utf-8, utf-8-bom, windows-1251, or another single-byte
                 code page. auto takes a byte order mark (UTF-8 or UTF-16), else UTF-8 when the
                 text is valid UTF-8, else the contact files' code page.
  CSV: either delimiter (--delimiter , or ; to force one), quoted fields and quoted line
       breaks. A first row of column names (Name, Address, Phone, Телефон, ...) is a header,
       picks those columns and skips the others; without one the first three columns are the
       name, address and telephone (--header yes|no|auto, auto by default).
  vCard: 2.1, 3.0 and 4.0; folded lines, escapes, quoted-printable and base64 values, CHARSET.
       The name is FN, else N, else ORG; the address is the first ADR (street part first, then
       locality, region, postal code and country), the telephone the first TEL. A card with
       several TEL or ADR keeps the first and says so.
  Every text longer than its field (name 50, address 200, telephone 20 characters) is cut, and
  every character the contact files' code page lacks is stored as '?'. Both are reported on
  standard error with the record's name and its line in the input, and the file is still
  written.

Both:
  -o, --output OUT  the file to write; "-" or none is standard output (export only)
  --strict          refuse, writing nothing, where a warning would be given
  -h, --help        show this text

The contact files' code page is windows-1251, or the one that VELMARIN_CODEPAGE names.
Malformed input is refused with its line number.
Exit status: 0 done, 1 done with warnings, 2 refused (nothing written).
)";

void say(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

int refuse(const QString &text)
{
    say(QStringLiteral("velmarin-convert: ") + text);
    return Refused;
}

int usage(const QString &text)
{
    say(QStringLiteral("velmarin-convert: ") + text);
    say(QStringLiteral("Try 'velmarin-convert --help'."));
    return Refused;
}

QString shown(const QString &path)
{
    return path == QLatin1String("-") ? QStringLiteral("(standard input)") : path;
}

struct Options {
    QString command;
    QString input;
    QString output;
    QString to;
    QString from;
    QString encoding;
    QString delimiter;
    QString header;
    bool strict = false;
    bool help = false;
};

// Fills `options` from the arguments; the text of what is wrong, or nothing.
QString parseArguments(const QStringList &args, Options &options)
{
    struct Valued {
        QStringList names;
        QString *target;
    };
    const Valued valued[] = {
        {{QStringLiteral("-o"), QStringLiteral("--output")}, &options.output},
        {{QStringLiteral("--to")}, &options.to},
        {{QStringLiteral("--from")}, &options.from},
        {{QStringLiteral("--encoding")}, &options.encoding},
        {{QStringLiteral("--delimiter")}, &options.delimiter},
        {{QStringLiteral("--header")}, &options.header},
    };
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            options.help = true;
            continue;
        }
        if (arg == QLatin1String("--strict")) {
            options.strict = true;
            continue;
        }
        if (arg == QLatin1String("-") || !arg.startsWith(u'-')) {
            positional.append(arg);
            continue;
        }
        QString value;
        bool inlineValue = false;
        const qsizetype eq = arg.indexOf(u'=');
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            inlineValue = true;
        }
        const Valued *option = nullptr;
        for (const Valued &v : valued) {
            if (v.names.contains(arg))
                option = &v;
        }
        if (!option)
            return QStringLiteral("unknown option %1").arg(arg);
        if (!inlineValue) {
            if (i + 1 >= args.size())
                return QStringLiteral("%1 needs a value").arg(arg);
            value = args[++i];
        }
        *option->target = value;
    }
    if (options.help)
        return {};
    if (positional.isEmpty())
        return QStringLiteral("no command given");
    options.command = positional.takeFirst();
    if (options.command != QLatin1String("export") && options.command != QLatin1String("import"))
        return QStringLiteral("unknown command %1").arg(options.command);
    if (positional.isEmpty())
        return QStringLiteral("%1 needs an input file").arg(options.command);
    options.input = positional.takeFirst();
    if (!positional.isEmpty())
        return QStringLiteral("one input file only; %1 is one too many").arg(positional.first());
    return {};
}

std::optional<QChar> delimiterOf(const QString &text, QString &error)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text == QLatin1String(",") || text == QLatin1String(";"))
        return text[0];
    error = QStringLiteral("--delimiter takes , or ;");
    return std::nullopt;
}

void reportNotices(const std::vector<Notice> &notices, const QString &source)
{
    for (const Notice &n : notices) {
        const QString where = n.record > 0
                                  ? QStringLiteral("%1: record %2").arg(source).arg(n.record)
                              : n.line > 0 ? QStringLiteral("%1:%2").arg(source).arg(n.line)
                                           : source;
        const QString name = n.name.isEmpty() ? QStringLiteral("(no name)")
                                              : QLatin1Char('"') + n.name + QLatin1Char('"');
        say(QStringLiteral("velmarin-convert: %1: warning: %2: %3").arg(where, name, n.text));
    }
}

// Why a contact file that exists could not be read.
QString whyNotLoaded(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray header = file.read(HeaderBytes);
    if (header.size() < HeaderBytes)
        return QStringLiteral("too short to be a contact file");
    const auto last = static_cast<int16_t>(static_cast<uint16_t>(
        static_cast<unsigned char>(header[0]) | (static_cast<unsigned char>(header[1]) << 8)));
    if (last < 0)
        return QStringLiteral("not a contact file: its header gives a negative last index (%1)")
            .arg(last);
    if (last > MaxRecords - 1)
        return QStringLiteral("its header promises %1 records, more than a list can hold (%2)")
            .arg(last + 1)
            .arg(MaxRecords);
    return QStringLiteral("cut short: its header promises %1 records (%2 bytes), the file has %3 "
                          "bytes")
        .arg(last + 1)
        .arg(HeaderBytes + (last + 1) * RecordBytes)
        .arg(file.size());
}

// The contact file as readContactFile reads it, but through a mapping of the file: that saves
// a copy of its bytes (8.8 MB for a full list). Where the file cannot be mapped, it is read.
LoadResult loadContactFile(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        const qint64 size =
            std::min<qint64>(file.size(), HeaderBytes + qint64(MaxRecords) * RecordBytes);
        if (const uchar *mapped = size > 0 ? file.map(0, size) : nullptr) {
            LoadResult result;
            result.status = LoadStatus::Failed;
            auto decoded = decodeContacts(
                QByteArrayView(reinterpret_cast<const char *>(mapped), size), CodePage::active());
            if (decoded) {
                result.status = LoadStatus::Loaded;
                result.lastIndex = static_cast<int16_t>(decoded->size() - 1);
                result.contacts = std::move(*decoded);
            }
            return result;
        }
    }
    return readContactFile(path);
}

int runExport(const Options &o)
{
    if (!o.from.isEmpty() || !o.header.isEmpty())
        return usage(QStringLiteral("--from and --header are for import"));
    enum class Format { Csv, VCard3, VCard4 } format;
    if (o.to == QLatin1String("csv"))
        format = Format::Csv;
    else if (o.to == QLatin1String("vcard3"))
        format = Format::VCard3;
    else if (o.to == QLatin1String("vcard4"))
        format = Format::VCard4;
    else if (o.to.isEmpty())
        return usage(QStringLiteral("export needs --to csv, vcard3 or vcard4"));
    else
        return usage(QStringLiteral("--to takes csv, vcard3 or vcard4, not %1").arg(o.to));

    QString error;
    const std::optional<QChar> delimiter = delimiterOf(o.delimiter, error);
    if (!error.isEmpty())
        return usage(error);
    std::optional<TextEncoding> encoding = TextEncoding::utf8();
    if (!o.encoding.isEmpty()) {
        encoding = TextEncoding::byName(o.encoding);
        if (!encoding)
            return usage(QStringLiteral("unknown encoding %1").arg(o.encoding));
    }
    if (format != Format::Csv &&
        (delimiter || (!o.encoding.isEmpty() && encoding->name() != QLatin1String("utf-8"))))
        return usage(QStringLiteral("a vCard is always UTF-8 and has no delimiter"));

    const LoadResult loaded = loadContactFile(o.input);
    if (loaded.status == LoadStatus::NoFile)
        return refuse(QStringLiteral("%1: no such contact file").arg(o.input));
    if (loaded.status == LoadStatus::Failed)
        return refuse(QStringLiteral("%1: %2").arg(o.input, whyNotLoaded(o.input)));

    // The text goes out a piece at a time, so a large list needs no room for all of it. With
    // --strict nothing may go out before the whole list has been seen, so it waits.
    Output output;
    if (!o.strict && !output.open(o.output))
        return refuse(output.error());
    constexpr qsizetype Piece = 1 << 20;
    const qsizetype hold = o.strict ? std::numeric_limits<qsizetype>::max() : Piece;
    QByteArray out;
    out.reserve(Piece + 4 * RecordWidth * 4);
    bool written = true;
    auto pass = [&](bool last) {
        if (written && (out.size() >= hold || last)) {
            written = output.write(out);
            out.truncate(0);
        }
    };

    const ContactList &list = loaded.contacts;
    std::vector<Notice> notices;
    if (format == Format::Csv) {
        const char d = static_cast<char>(delimiter.value_or(u',').unicode());
        if (encoding->writesBom())
            out.append("\xEF\xBB\xBF");
        appendCsvRow(out, {u"Name", u"Address", u"Phone"}, d, *encoding);
        QString missing;
        for (std::size_t i = 0; i < list.size() && written; ++i) {
            const Contact &c = list[i];
            const QStringView name = withoutPadding(c.Name);
            appendCsvRow(out, {name, withoutPadding(c.Address), withoutPadding(c.Phone)}, d,
                         *encoding, &missing);
            if (!missing.isEmpty()) {
                notices.push_back({0, static_cast<int>(i) + 1, name.toString(),
                                   QStringLiteral("%1 has no %2; written as '?'")
                                       .arg(encoding->name(), missing)});
                missing.clear();
            }
            pass(false);
        }
    } else {
        const auto version = format == Format::VCard3 ? VCardVersion::V3 : VCardVersion::V4;
        for (std::size_t i = 0; i < list.size() && written; ++i) {
            const Contact &c = list[i];
            appendVCard(out, withoutPadding(c.Name), withoutPadding(c.Address),
                        withoutPadding(c.Phone), version);
            pass(false);
        }
    }
    reportNotices(notices, o.input);
    if (o.strict) {
        if (!notices.empty())
            return refuse(QStringLiteral("refused (--strict): nothing written"));
        if (!output.open(o.output))
            return refuse(output.error());
    }
    pass(true);
    if (!written || !output.commit())
        return refuse(output.error());
    return notices.empty() ? Done : DoneWithWarnings;
}

enum class InputFormat { Csv, VCard };

InputFormat formatOf(const QString &path, const QByteArray &bytes)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return InputFormat::Csv;
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard"))
        return InputFormat::VCard;
    // Told by the text: a byte order mark and blank lines may come before BEGIN:VCARD.
    QByteArray start = bytes.left(256);
    start.replace("\xEF\xBB\xBF", "");
    start.replace(QByteArray("\0", 1), "");
    return start.trimmed().toUpper().startsWith("BEGIN:VCARD") ? InputFormat::VCard
                                                               : InputFormat::Csv;
}

int runImport(const Options &o)
{
    if (!o.to.isEmpty())
        return usage(QStringLiteral("--to is for export"));
    if (o.output.isEmpty() || o.output == QLatin1String("-"))
        return usage(QStringLiteral("import needs -o OUT.vmr"));
    // The contact file is saved by renaming a new file over the old one, which must not happen
    // to a device or a pipe.
    if (const QFileInfo out(o.output); out.exists() && !out.isFile())
        return refuse(QStringLiteral("%1 is not a regular file").arg(o.output));
    QString error;
    const std::optional<QChar> delimiter = delimiterOf(o.delimiter, error);
    if (!error.isEmpty())
        return usage(error);
    CsvHeader header = CsvHeader::Auto;
    if (o.header == QLatin1String("yes"))
        header = CsvHeader::Yes;
    else if (o.header == QLatin1String("no"))
        header = CsvHeader::No;
    else if (!o.header.isEmpty() && o.header != QLatin1String("auto"))
        return usage(QStringLiteral("--header takes yes, no or auto"));
    std::optional<TextEncoding> forced;
    if (!o.encoding.isEmpty() && o.encoding != QLatin1String("auto")) {
        forced = TextEncoding::byName(o.encoding);
        if (!forced)
            return usage(QStringLiteral("unknown encoding %1").arg(o.encoding));
    }
    std::optional<InputFormat> format;
    if (o.from == QLatin1String("csv"))
        format = InputFormat::Csv;
    else if (o.from == QLatin1String("vcard"))
        format = InputFormat::VCard;
    else if (!o.from.isEmpty())
        return usage(QStringLiteral("--from takes csv or vcard"));

    QFile file;
    const bool fromStdin = o.input == QLatin1String("-");
    if (fromStdin ? !file.open(stdin, QIODevice::ReadOnly)
                  : (file.setFileName(o.input), !file.open(QIODevice::ReadOnly)))
        return refuse(QStringLiteral("%1: %2").arg(shown(o.input), file.errorString()));
    const QByteArray raw = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return refuse(QStringLiteral("%1: %2").arg(shown(o.input), file.errorString()));
    if (!format)
        format = formatOf(fromStdin ? QString() : o.input, raw);

    const CodePage &page = CodePage::active();
    const std::optional<TextEncoding> fallback =
        TextEncoding::codePage(std::shared_ptr<const CodePage>(CodePage::byName(page.name())));
    if (!fallback)
        return refuse(QStringLiteral("the code page %1 does not keep ASCII").arg(page.name()));
    const InputText input = prepareInput(raw, forced, *fallback);
    const QString source = shown(o.input);
    auto failAt = [&](int line, const QString &message) {
        return refuse(line > 0 ? QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(message)
                               : QStringLiteral("%1: %2").arg(source, message));
    };
    if (!input.encoding)
        return failAt(input.errorLine, input.error);

    ReadResult read;
    if (*format == InputFormat::Csv) {
        CsvOptions options;
        options.delimiter = delimiter;
        options.header = header;
        read = readCsv(*input.encoding->decode(input.bytes), options);
    } else {
        if (delimiter || header != CsvHeader::Auto)
            return usage(QStringLiteral("--delimiter and --header are for CSV"));
        read = readVCards(input.bytes, *input.encoding,
                          forced ? std::nullopt : std::optional<TextEncoding>(fallback));
    }
    if (!read.error.isEmpty())
        return failAt(read.errorLine, read.error);
    if (read.entries.size() > static_cast<std::size_t>(MaxRecords))
        return failAt(0, QStringLiteral("%1 contacts; a contact file holds at most %2")
                             .arg(read.entries.size())
                             .arg(MaxRecords));

    const BuiltList built = buildContactList(read.entries, page);
    reportNotices(built.notices, source);
    if (o.strict && !built.notices.empty())
        return refuse(QStringLiteral("refused (--strict): %1 not written").arg(o.output));
    const SaveResult saved = writeContactFile(o.output, built.list, page);
    if (!saved.ok)
        return refuse(QStringLiteral("cannot write %1: %2").arg(o.output, saved.error));
    return built.notices.empty() ? Done : DoneWithWarnings;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    const QString error = parseArguments(QCoreApplication::arguments().mid(1), options);
    if (!error.isEmpty())
        return usage(error);
    if (options.help) {
        std::fputs(HelpText, stdout);
        return Done;
    }
    return options.command == QLatin1String("export") ? runExport(options) : runImport(options);
}
