// velmarin-convert: contact files to and from CSV and vCard.

#include "codepage.h"
#include "contactfile.h"
#include "csv.h"
#include "encoding.h"
#include "fileidentity.h"
#include "importer.h"
#include "listbuild.h"
#include "output.h"
#include "vcard.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>

namespace
{

// Exit status for a run that wrote its output with no warnings; main and both commands return
// these three values as the process status.
constexpr int Done = 0;
// Returned when the output was written but at least one warning was printed to standard error.
constexpr int DoneWithWarnings = 1;
// Returned for every refusal, usage error included; in each such path the command returns before
// its output is written.
constexpr int Refused = 2;

// Printed unchanged to standard output by main for -h or --help, with exit status Done.
const char *const HelpText = R"(Usage:
  velmarin-convert export FILE.vmr --to csv|vcard3|vcard4 [-o OUT] [options]
  velmarin-convert import IN.csv|IN.vcf -o OUT.vmr [--replace|--append] [options]
  velmarin-convert --help

export  writes every record of the contact file FILE.vmr, in the file's order, to OUT or to
        standard output. A file OUT is saved as the program saves a contact file: an old OUT
        is replaced only once the new one is whole and on the disk, and a link keeps pointing
        at the file it names; a device or a pipe is written to as it is. OUT may not be
        FILE.vmr itself. Padding (trailing spaces) is never written.
  --to csv       CSV as RFC 4180 has it: a header row Name,Address,Phone, CR LF line ends, a
                 field in quotes (quotes doubled) when it holds a comma, a semicolon, a quote or
                 a line break; an address's line breaks stay inside its quotes.
  --to vcard3    vCard 3.0 (RFC 2426); --to vcard4: vCard 4.0 (RFC 6350). UTF-8, CR LF, lines
                 folded at 75 octets. Each card has a PRODID and a UID that stays the same each
                 time the same record is exported (a UUID made from the record's three texts and
                 its rank among records equal to it). FN and N hold the name (N as the family
                 name), ADR's street part the address (line breaks as \n), TEL the telephone;
                 \ , ; and line breaks are escaped.
  --encoding E   CSV only: utf-8 (the default), utf-8-bom (for spreadsheets that need the byte
                 order mark), windows-1251, or another single-byte code page such as koi8-r.
                 A character the code page lacks is written as '?' and reported.
  --delimiter D  CSV only: , (the default) or ;

import  reads contacts from CSV or vCard and writes the contact file OUT.vmr (-o is required).
        OUT may not be the input. An OUT that exists is refused, untouched, unless one of:
  --replace      replace it with the imported contacts, once the whole new file is on disk;
  --append       add the imported contacts to the list it holds, leaving out each one whose
                 name, address and telephone all equal those of a record already there; the
                 counts are said at the end.
        Each contact is placed in the program's name order as Add places a record (before the
        names equal to it apart from letter case; after them when the name fills all 50
        characters), so contacts with equal names keep the order they have in the input.
  --from F       csv or vcard. Otherwise told by the extension (.csv, .vcf, .vcard) or by the
                 text (a file that begins with BEGIN:VCARD is vCard).
  --encoding E   auto (the default), utf-8, utf-8-bom, windows-1251, or another single-byte
                 code page. How auto decides: a byte order mark (UTF-8, or UTF-16) says the
                 encoding; otherwise the text is read as UTF-8, and only when it is plainly not
                 UTF-8 (more bytes that cannot be UTF-8 than well-formed UTF-8 characters beyond
                 ASCII) is it read again in the contact files' code page. The few bytes of a
                 UTF-8 text that are not UTF-8 are read as '?' and reported with their lines.
  --name-order O given-first (the default: "Given Middle Family") or family-first ("Family
                 Given Middle", as Russian lists keep names), for a name made of its parts.
  CSV: either delimiter (--delimiter , or ; to force one), quoted fields and quoted line
       breaks. A first row is a header when it names a column that gives the name (Name,
       First Name, Last Name, Display Name, ФИО, Имя, ...), or when each of its fields is a
       column name of those exports (Phone, Address, E-mail, ...); --header yes|no|auto, auto
       by default. Without one the first three columns are the name, address and telephone.
       The headers of Google Contacts (old and current), Outlook, Thunderbird, this program
       and Russian three-column lists are known. The name is the display name, else made of
       the given, middle and family names, else the organisation. The telephone is the one
       marked preferred, else the mobile, else the first (faxes and pagers last); the address
       the preferred one, else home, else the first, built from its parts with the street on
       the first line and the town, region, postal code and country on the second. Numbers
       and addresses left out are counted, and the columns not used that held text are listed,
       in warnings. A header with no column that gives the name is refused unless:
  --columns name=COL[+COL...],address=COL[+COL...],phone=COL[,COL...]
                 the columns to use, each by its header text or its number (from 1): the name
                 columns joined by spaces, the first address column on the first line and the
                 others on the second, the first phone column that is not empty.
  vCard: 2.1, 3.0 and 4.0; folded lines, escapes, quoted-printable and base64 values, CHARSET.
       The name is FN, else N, else ORG; the telephone is the TEL marked preferred (PREF=1,
       TYPE=pref), else the mobile (CELL), else the first; the address the preferred ADR, else
       home, else the first (street part first, then locality, region, postal code and
       country). Groups (KIND:group) are left out with a warning.
  Every text longer than its field (name 50, address 200, telephone 20 characters) is cut, and
  every character the contact files' code page lacks is stored as '?'. Both are reported on
  standard error with the record's name and its line in the input, and the file is still
  written. A field is kept to a few times its width while it is read; a row or card over
  128 MiB, or more than 32767 contacts, is refused as soon as it is met.

Both:
  -o, --output OUT  the file to write; "-" or none is standard output (export only)
  --strict          refuse, writing nothing, where a warning would be given
  -h, --help        show this text

The contact files' code page is windows-1251, or the one that VELMARIN_CODEPAGE names.
Malformed input is refused with its line number.
Exit status: 0 done, 1 done with warnings, 2 refused (nothing written).
)";

// Writes one message line to standard error in the locale's 8-bit encoding, adding the newline;
// every diagnostic of the program goes through here.
void say(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

// Prefixes the program name and returns Refused, so callers can write "return refuse(...)" and
// exit in one step.
int refuse(const QString &text)
{
    say(QStringLiteral("velmarin-convert: ") + text);
    return Refused;
}

// Like refuse, but adds a pointer to --help, for errors in the command line rather than in the
// files.
int usage(const QString &text)
{
    say(QStringLiteral("velmarin-convert: ") + text);
    say(QStringLiteral("Try 'velmarin-convert --help'."));
    return Refused;
}

// Maps the "-" input to a readable name for messages; any other path is shown as given.
QString shown(const QString &path)
{
    return path == QLatin1String("-") ? QStringLiteral("(standard input)") : path;
}

// Raw command-line values. An empty string means the option was not given; each value is checked
// later by runExport or runImport, not here.
struct Options {
    QString command;
    QString input;
    QString output;
    QString to;
    QString from;
    QString encoding;
    QString delimiter;
    QString header;
    QString columns;
    QString nameOrder;
    bool strict = false;
    bool replace = false;
    bool append = false;
    bool help = false;
};

// Fills `options` from the arguments; the text of what is wrong, or nothing.
QString parseArguments(const QStringList &args, Options &options)
{
    // Pairs an option's spellings with the Options field it fills; the pointers refer into
    // `options` and are used only inside this call.
    struct Valued {
        QStringList names;
        QString *target;
    };
    // Only these options take a value. Flags without a value are handled before this table is
    // searched, and anything else starting with '-' is an unknown option.
    const Valued valued[] = {
        {{QStringLiteral("-o"), QStringLiteral("--output")}, &options.output},
        {{QStringLiteral("--to")}, &options.to},
        {{QStringLiteral("--from")}, &options.from},
        {{QStringLiteral("--encoding")}, &options.encoding},
        {{QStringLiteral("--delimiter")}, &options.delimiter},
        {{QStringLiteral("--header")}, &options.header},
        {{QStringLiteral("--columns")}, &options.columns},
        {{QStringLiteral("--name-order")}, &options.nameOrder},
    };
    // Non-option arguments in order: the first is the command and the second the input file.
    QStringList positional;
    // An index loop rather than range-for, because a valued option consumes the next argument by
    // advancing i.
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        // Help is only recorded; later arguments are still parsed, so an unknown option after
        // --help is still reported.
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            options.help = true;
            continue;
        }
        // Each of the three flags sets its own bool through the conditional expression; repeating
        // a flag has no further effect.
        if (arg == QLatin1String("--strict") || arg == QLatin1String("--replace") ||
            arg == QLatin1String("--append")) {
            (arg == QLatin1String("--strict")    ? options.strict
             : arg == QLatin1String("--replace") ? options.replace
                                                 : options.append) = true;
            continue;
        }
        // A lone "-" is a positional (standard input as input file), not an option.
        if (arg == QLatin1String("-") || !arg.startsWith(u'-')) {
            positional.append(arg);
            continue;
        }
        QString value;
        bool inlineValue = false;
        // Only "--name=value" takes an inline value: "-o=x" is not split, is looked up whole and
        // reported as unknown. eq > 0 also requires the '=' to follow at least one character.
        const qsizetype eq = arg.indexOf(u'=');
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            inlineValue = true;
        }
        const Valued *option = nullptr;
        // The last matching entry wins, though every spelling appears in one entry only.
        for (const Valued &v : valued) {
            if (v.names.contains(arg))
                option = &v;
        }
        if (!option)
            return QStringLiteral("unknown option %1").arg(arg);
        // A separate value is taken whatever it looks like, so "-o -" sets output to "-" and "--to
        // --strict" sets to "--strict". A repeated option keeps its last value.
        if (!inlineValue) {
            if (i + 1 >= args.size())
                return QStringLiteral("%1 needs a value").arg(arg);
            value = args[++i];
        }
        *option->target = value;
    }
    // With help asked for, the command and input checks are skipped: "--help" alone is valid.
    if (options.help)
        return {};
    // From here the first positional must be export or import and exactly one input must follow
    // it.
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

// Three outcomes: empty text gives no delimiter and leaves error untouched; "," or ";" gives that
// character; anything else gives no delimiter and sets error. Callers tell the last two apart by
// testing error, so it must be empty on entry.
std::optional<QChar> delimiterOf(const QString &text, QString &error)
{
    if (text.isEmpty())
        return std::nullopt;
    if (text == QLatin1String(",") || text == QLatin1String(";"))
        return text[0];
    error = QStringLiteral("--delimiter takes , or ;");
    return std::nullopt;
}

void reportWarnings(const std::vector<Warning> &warnings, const QString &source)
{
    for (const Warning &w : warnings) {
        const QString where = w.line > 0 ? QStringLiteral("%1:%2").arg(source).arg(w.line) : source;
        const QString name =
            w.name.isEmpty() ? QString() : QLatin1Char('"') + w.name + QStringLiteral("\": ");
        say(QStringLiteral("velmarin-convert: %1: warning: %2%3").arg(where, name, w.text));
    }
}

// The same file under two names (a link, another path); false when either is missing.
bool sameFile(const QString &a, const QString &b)
{
    // Both paths are resolved independently; a missing file gives no identity, so the comparison
    // is false.
    const std::optional<FileIdentity> first = fileIdentity(a);
    const std::optional<FileIdentity> second = fileIdentity(b);
    return first && second && first->sameFile(*second);
}

// Checks every option before reading, then streams the contact file into CSV or vCard through
// writeOutput; returns one of the three exit statuses.
int runExport(const Options &o)
{
    // Import-only options are refused outright rather than ignored.
    if (!o.from.isEmpty() || !o.header.isEmpty() || !o.columns.isEmpty() ||
        !o.nameOrder.isEmpty() || o.replace || o.append)
        return usage(QStringLiteral(
            "--from, --header, --columns, --name-order, --replace and --append are for import"));
    // Left uninitialized, but every branch below either assigns it or returns.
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
    // Defaults to UTF-8, so past the check at 332 encoding always holds a value and the
    // dereferences below are sound.
    std::optional<TextEncoding> encoding = TextEncoding::utf8();
    if (!o.encoding.isEmpty()) {
        encoding = TextEncoding::byName(o.encoding);
        if (!encoding)
            return usage(QStringLiteral("unknown encoding %1").arg(o.encoding));
    }
    // For vCard, an explicit delimiter or an encoding whose name is not utf-8 is refused; an
    // omitted --encoding passes because of the default above.
    if (format != Format::Csv &&
        (delimiter || (!o.encoding.isEmpty() && encoding->name() != QLatin1String("utf-8"))))
        return usage(QStringLiteral("a vCard is always UTF-8 and has no delimiter"));

    // Empty or "-" output means standard output, which cannot be the input, so only a named file
    // is compared.
    if (!o.output.isEmpty() && o.output != QLatin1String("-") && sameFile(o.input, o.output))
        return refuse(
            QStringLiteral("%1 is the contact file itself; name another output").arg(o.output));
    // Read, never mapped: a file that another program rewrites meanwhile gives a clean refusal
    // or a whole list, never a crash.
    const LoadResult loaded = readContactFile(o.input);
    // A missing file and an unreadable or malformed one are told apart so the message names the
    // right cause.
    if (loaded.status == LoadStatus::NoFile)
        return refuse(QStringLiteral("%1: no such contact file").arg(o.input));
    if (loaded.status == LoadStatus::Failed)
        return refuse(QStringLiteral("%1: %2").arg(o.input, loaded.reason));

    // The loaded list is only read; records go out in the file's order.
    const ContactList &list = loaded.contacts;
    std::vector<Warning> notices;
    // The text goes out a piece at a time, so that a large list needs no room for all of it.
    // With --strict it is abandoned at its end when there was anything to say.
    auto produce = [&](const SafeSaveSink &write) {
        // Flush threshold: 262144 bytes.
        constexpr qsizetype Piece = 1 << 18;
        QByteArray out;
        // Leaves room beyond Piece for the one record appended after the last check, since the
        // buffer is flushed as soon as it reaches Piece.
        out.reserve(Piece + 4 * RecordWidth * 4);
        // Writes and empties the buffer once it reaches Piece, or unconditionally when last is
        // true. Returns false only when the write failed. Example: at 262,300 bytes it flushes; at
        // 1,000 bytes it keeps collecting.
        auto pass = [&](bool last) {
            if (out.size() < Piece && !last)
                return true;
            const bool written = write(out);
            out.truncate(0);
            return written;
        };
        if (format == Format::Csv) {
            const char d = static_cast<char>(delimiter.value_or(u',').unicode());
            // The UTF-8 byte order mark, written only for an encoding that asks for it.
            if (encoding->writesBom())
                out.append("\xEF\xBB\xBF");
            // The header row is written even for an empty list, so an empty contact file still
            // gives a one-line CSV.
            appendCsvRow(out, {u"Name", u"Address", u"Phone"}, d, *encoding);
            // appendCsvRow fills this with the characters the encoding lacks. It is turned into
            // one notice per affected record and cleared, so each notice lists only that record's
            // characters.
            QString missing;
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Contact &c = list[i];
                const QStringView name = withoutPadding(c.Name);
                appendCsvRow(out, {name, withoutPadding(c.Address), withoutPadding(c.Phone)}, d,
                             *encoding, &missing);
                if (!missing.isEmpty()) {
                    notices.push_back({0, shortenedName(name.toString()),
                                       QStringLiteral("record %1: %2 has no %3; written as '?'")
                                           .arg(i + 1)
                                           .arg(encoding->name(), missing)});
                    missing.clear();
                }
                // A failed write stops producing at once; the caller learns of it from
                // writeOutput's result.
                if (!pass(false))
                    return false;
            }
        } else {
            const auto version = format == Format::VCard3 ? VCardVersion::V3 : VCardVersion::V4;
            // Built from the whole list. next() is then called exactly once per record, in list
            // order, so each card gets the identifier belonging to its record.
            VCardIds ids(list);
            for (const Contact &c : list) {
                appendVCard(out, withoutPadding(c.Name), withoutPadding(c.Address),
                            withoutPadding(c.Phone), version, ids.next());
                if (!pass(false))
                    return false;
            }
        }
        // The last partial piece is always flushed first. Under --strict any notice then makes
        // produce return false, which writeOutput reports as abandoned; the vCard path adds no
        // notices.
        return pass(true) && !(o.strict && !notices.empty());
    };
    // The strict flag is passed along so that an abandoned file output is discarded rather than
    // left half-written.
    const OutputResult written = writeOutput(o.output, produce, o.strict);
    // Warnings are printed whether the output succeeded, failed or was abandoned, so a strict
    // refusal still shows its reasons.
    reportWarnings(notices, o.input);
    // Abandonment is tested first, so a strict refusal gets its own message rather than a write
    // error.
    if (written.abandoned)
        return refuse(QStringLiteral("refused (--strict): nothing written"));
    if (!written.ok)
        return refuse(written.error);
    return notices.empty() ? Done : DoneWithWarnings;
}

// Validates options, checks the output before reading, reads and merges the contacts, then saves
// the contact file; nothing is written on any refusal.
int runImport(const Options &o)
{
    if (!o.to.isEmpty())
        return usage(QStringLiteral("--to is for export"));
    // Import always writes a contact file, so standard output is not accepted.
    if (o.output.isEmpty() || o.output == QLatin1String("-"))
        return usage(QStringLiteral("import needs -o OUT.vmr"));
    if (o.replace && o.append)
        return usage(QStringLiteral("--replace and --append do not go together"));
    ImportOptions options;
    QString error;
    // options.csv.delimiter is set only when a valid delimiter was given; a bad one is caught by
    // the error test after.
    if (const std::optional<QChar> d = delimiterOf(o.delimiter, error))
        options.csv.delimiter = static_cast<char>(d->unicode());
    if (!error.isEmpty())
        return usage(error);
    // Empty or "auto" leaves options.csv.header at its default.
    if (o.header == QLatin1String("yes"))
        options.csv.header = CsvHeader::Yes;
    else if (o.header == QLatin1String("no"))
        options.csv.header = CsvHeader::No;
    else if (!o.header.isEmpty() && o.header != QLatin1String("auto"))
        return usage(QStringLiteral("--header takes yes, no or auto"));
    if (!o.columns.isEmpty()) {
        // A false result from parseColumnSpec means the spec was rejected and error holds why.
        options.csv.columns = parseColumnSpec(o.columns, error);
        if (!options.csv.columns)
            return usage(error);
    }
    if (o.nameOrder == QLatin1String("family-first"))
        options.csv.nameOrder = NameOrder::FamilyFirst;
    else if (!o.nameOrder.isEmpty() && o.nameOrder != QLatin1String("given-first"))
        return usage(QStringLiteral("--name-order takes given-first or family-first"));
    // Both empty and "auto" leave options.encoding unset; only a named encoding is looked up.
    if (!o.encoding.isEmpty() && o.encoding != QLatin1String("auto")) {
        options.encoding = TextEncoding::byName(o.encoding);
        if (!options.encoding)
            return usage(QStringLiteral("unknown encoding %1").arg(o.encoding));
    }
    // With no --from, options.format stays at its default.
    if (o.from == QLatin1String("csv"))
        options.format = ImportOptions::Format::Csv;
    else if (o.from == QLatin1String("vcard"))
        options.format = ImportOptions::Format::VCard;
    else if (!o.from.isEmpty())
        return usage(QStringLiteral("--from takes csv or vcard"));

    // The output is checked before anything is read: a contact file is never replaced by
    // surprise, and never by the file that is being read.
    const bool fromStdin = o.input == QLatin1String("-");
    // All output checks below use this one QFileInfo, taken before anything is read.
    const QFileInfo out(o.output);
    // Standard input has no path to compare, so the check is skipped for "-".
    if (!fromStdin && sameFile(o.input, o.output))
        return refuse(QStringLiteral("%1 is the input itself; name another output").arg(o.output));
    // The contact file is saved by renaming a new file over the old one, which must not happen
    // to a device or a pipe.
    if (out.exists() && !out.isFile())
        return refuse(QStringLiteral("%1 is not a regular file").arg(o.output));
    // Without --replace or --append an existing output is refused here, before the input is
    // opened.
    if (out.exists() && !o.replace && !o.append)
        return refuse(QStringLiteral("%1 exists; --replace replaces it, --append adds to the list "
                                     "it holds")
                          .arg(o.output));
    ContactList list;
    // --append on an output that does not exist yet starts from an empty list, the same as a plain
    // import.
    if (o.append && out.exists()) {
        LoadResult held = readContactFile(o.output);
        // Any status but Loaded refuses, so a damaged existing file is never overwritten by an
        // append.
        if (held.status != LoadStatus::Loaded)
            return refuse(QStringLiteral("%1: %2").arg(o.output, held.reason));
        list = std::move(held.contacts);
    }

    // Opened only for "-". It wraps the process's stdin stream; importContacts then gets an empty
    // file name.
    QFile standardInput;
    if (fromStdin && !standardInput.open(stdin, QIODevice::ReadOnly))
        return refuse(QStringLiteral("(standard input): %1").arg(standardInput.errorString()));
    ImportResult read = fromStdin ? importContacts(standardInput, QString(), options)
                                  : importContacts(o.input, options);
    // Used for every message from here on, so standard input is named readably.
    const QString source = shown(o.input);
    // Errors carrying a line number are shown as "source:line: error", as for warnings.
    if (!read.ok)
        return refuse(
            read.errorLine > 0
                ? QStringLiteral("%1:%2: %3").arg(source).arg(read.errorLine).arg(read.error)
                : QStringLiteral("%1: %2").arg(source, read.error));
    reportWarnings(read.warnings, source);
    // Warnings are already printed; under --strict the output is then left untouched.
    if (o.strict && !read.warnings.empty())
        return refuse(QStringLiteral("refused (--strict): %1 not written").arg(o.output));

    const std::size_t held = list.size();
    const std::size_t imported = read.records.size();
    // The returned count is the number of records left out as duplicates, which the third argument
    // enables only for --append. Example: held 10, imported 5, skipped 2 gives a list of 13 and "3
    // contacts added".
    const std::size_t skipped = addInNameOrder(list, std::move(read.records), o.append);
    // Checked on the merged list, so an append can be refused even when the input alone is within
    // the limit; nothing has been written yet.
    if (list.size() > static_cast<std::size_t>(MaxRecords))
        return refuse(QStringLiteral("%1 holds %2 records and %3 more would make %4; a contact "
                                     "file holds at most %5")
                          .arg(o.output)
                          .arg(held)
                          .arg(imported - skipped)
                          .arg(list.size())
                          .arg(MaxRecords));
    // A link keeps pointing at the file it names: the save writes that file, not the link.
    const SaveResult saved = writeContactFile(o.output, list, CodePage::active());
    if (!saved.ok)
        return refuse(QStringLiteral("cannot write %1: %2").arg(o.output, saved.error));
    // The counts go to standard error so that the exit status stays Done when there were no
    // warnings.
    if (o.append)
        say(QStringLiteral("velmarin-convert: %1: %2 contacts added, %3 left out as already "
                           "there; the list holds %4")
                .arg(o.output)
                .arg(imported - skipped)
                .arg(skipped)
                .arg(list.size()));
    // Warnings from reading decide the status; records left out as duplicates do not count as
    // warnings.
    return read.warnings.empty() ? Done : DoneWithWarnings;
}

} // namespace

int main(int argc, char **argv)
{
    // A write beyond the file-size limit then fails with its reason, instead of ending the
    // program halfway.
    std::signal(SIGXFSZ, SIG_IGN);
    // Constructed before QCoreApplication::arguments() is called.
    QCoreApplication app(argc, argv);
    Options options;
    // mid(1) drops the program name so that only real arguments are parsed.
    const QString error = parseArguments(QCoreApplication::arguments().mid(1), options);
    if (!error.isEmpty())
        return usage(error);
    // Help takes precedence over everything else on the line and exits with Done.
    if (options.help) {
        std::fputs(HelpText, stdout);
        return Done;
    }
    // parseArguments has already ensured the command is export or import, so anything other than
    // export here is import.
    return options.command == QLatin1String("export") ? runExport(options) : runImport(options);
}
