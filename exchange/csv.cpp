/*
 * Parses CSV text into contact entries, and writes CSV rows. RowReader pulls one row at a time
 * from an InputBytes, keeping the bytes of the columns asked for and noting which columns held
 * text. readCsv reads the first row with up to HeaderColumns columns kept and decides from it and
 * the options whether it is a header and which CsvLayout applies. It then reads each later row
 * with only the layout's wanted columns kept, decodes them and hands each entry to the sink.
 * appendCsvRow sizes its output for the worst case first, then writes into that buffer directly.
 */
#include "csv.h"

#include <algorithm>
#include <array>

namespace
{

// An empty field needs no quotes and is written as nothing at all.
bool needsQuotes(QStringView field)
{
    for (const QChar c : field) {
        if (c == u',' || c == u';' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

// The widest header kept: a header names its columns, and no export has more than a few hundred.
constexpr int HeaderColumns = 4096;

// One row as RowReader left it. Its vectors are reused from row to row and resized, not rebuilt.
// `fields` has max(keep.size(), keepFirst) slots, `filled` has `counted` flags, and `line` is the
// line the row starts on.
struct Row {
    int line = 0;
    int count = 0;                  // fields in the row
    std::vector<FieldBytes> fields; // the kept ones
    std::vector<char> filled;       // of the columns counted, those that held text
    qint64 filledAfter = 0;         // fields after those that held text
    bool anyQuoted = false;
};

class RowReader
{
public:
    RowReader(InputBytes &in, char delimiter, bool utf8)
        : in_(in), utf8_(utf8), plainStops_({delimiter, '\r', '\n'}),
          quotedStops_({'"', '\r', '\n'}), delimiter_(delimiter)
    {
    }

    // Reads the next row that is not empty, keeping the fields of the columns that `keep` marks
    // (all of the first `keepFirst`) and telling which of the first `counted` held text. False at
    // the end of the input, or with `error` set.
    bool next(Row &row, const std::vector<bool> &keep, int keepFirst, int counted,
              std::optional<ReadError> &error)
    {
        // Rows that are only a line break are skipped here, so the caller never sees them.
        for (;;) {
            // No byte left before a row starts: the end, with no row.
            if (in_.peek() < 0)
                return false;
            if (!read(row, keep, keepFirst, counted, error))
                return false;
            // Empty means one field, not quoted, with no text, whether its column was kept
            // (fields[0]) or only counted (filled[0]). For example, "\r\n" is skipped, but `""`
            // (anyQuoted) and "," (count 2) are rows.
            const bool empty = row.count == 1 && !row.anyQuoted &&
                               (row.fields.empty() || row.fields[0].isEmpty()) &&
                               (row.filled.empty() || !row.filled[0]);
            if (!empty)
                return true;
        }
    }

    int line() const { return line_; }

private:
    // Fills `row` with one row, starting at the current byte. Any failure sets `error` and returns
    // false.
    bool read(Row &row, const std::vector<bool> &keep, int keepFirst, int counted,
              std::optional<ReadError> &error)
    {
        row.line = line_;
        row.count = 0;
        row.anyQuoted = false;
        row.filledAfter = 0;
        // Slots for every column that may be kept, so `row.fields[c]` below never runs past the
        // end for a kept column.
        const std::size_t kept = std::max<std::size_t>(keep.size(), std::size_t(keepFirst));
        row.fields.resize(kept);
        for (FieldBytes &f : row.fields)
            f.clear();
        row.filled.assign(static_cast<std::size_t>(counted), 0);
        // RecordByteLimit is measured from here across all fields of the row, not per field.
        const qint64 start = in_.taken();
        for (;;) {
            // `count` is raised before the field is read, so it counts the field being read; a
            // trailing delimiter makes one more, empty field.
            const int column = row.count++;
            const auto c = static_cast<std::size_t>(column);
            const bool keepIt = column < keepFirst || (c < keep.size() && keep[c]);
            // A column not kept is still scanned, with no copy made, so `any` can still tell
            // whether it held text.
            FieldBytes *const field = keepIt ? &row.fields[c] : nullptr;
            bool any = false;
            // Empty spans are dropped, so `any` stays false for a field with no bytes, and a
            // quoted "" counts as holding no text.
            auto add = [&](QByteArrayView span) {
                if (span.isEmpty())
                    return;
                any = true;
                if (field)
                    field->append(span, utf8_);
            };
            if (in_.peek() == '"') {
                in_.get();
                row.anyQuoted = true;
                // An unclosed quote is reported on the line where it opened, not where the input
                // ended.
                const int openedOn = line_;
                for (;;) {
                    // The text up to the next quote or line break, which may lie beyond the
                    // block read in: then the span ends with the block and the loop goes on.
                    const QByteArrayView span = in_.takeUntil(quotedStops_);
                    if (!span.isEmpty()) {
                        add(span);
                        // Checked after each span, so a row is stopped once it passes the limit,
                        // however long it is.
                        if (in_.taken() - start > RecordByteLimit)
                            return tooLong(row, error);
                        continue;
                    }
                    const int b = in_.get();
                    // End of input inside quotes: the input's own error when it has one, otherwise
                    // the quote was never closed.
                    if (b < 0) {
                        error = ReadError{in_.error().isEmpty()
                                              ? QStringLiteral("a quoted field is never closed")
                                              : in_.error(),
                                          openedOn};
                        return false;
                    }
                    // A doubled quote is one literal quote; a single quote closes the field.
                    if (b == '"') {
                        if (in_.peek() != '"')
                            break;
                        in_.get();
                        add("\"");
                    } else {
                        if (b == '\r' && in_.peek() == '\n')
                            in_.get();
                        ++line_;
                        add("\r\n");
                    }
                    // Also checked after a stop byte, so a field made only of quotes or line
                    // breaks still meets the limit.
                    if (in_.taken() - start > RecordByteLimit)
                        return tooLong(row, error);
                }
                const int next = in_.peek();
                // After the closing quote only a delimiter, a line break or the end may follow;
                // `"a"b` fails here.
                if (next >= 0 && next != delimiter_ && next != '\r' && next != '\n') {
                    error = ReadError{QStringLiteral("text after the closing quote of a field; "
                                                     "a quote inside a quoted field is written "
                                                     "twice"),
                                      line_};
                    return false;
                }
            } else {
                // Unquoted text stops only at the delimiter or a line break, so a quote in it is
                // plain text.
                for (;;) {
                    const QByteArrayView span = in_.takeUntil(plainStops_);
                    if (span.isEmpty())
                        break;
                    add(span);
                    if (in_.taken() - start > RecordByteLimit)
                        return tooLong(row, error);
                }
            }
            // Columns past `counted` are only counted, so text beyond a header's last column adds
            // to filledAfter.
            if (any) {
                if (c < row.filled.size())
                    row.filled[c] = 1;
                else
                    ++row.filledAfter;
            }
            // The byte that ended the field: the delimiter goes on to the next field, a line break
            // ends the row and the line, and the end of input ends the row without a new line.
            const int b = in_.get();
            if (b == delimiter_)
                continue;
            if (b == '\r' && in_.peek() == '\n')
                in_.get();
            if (b >= 0)
                ++line_;
            // A negative byte is either a clean end or a failed read, and only the input's error
            // tells them apart.
            if (b < 0 && !in_.error().isEmpty()) {
                error = ReadError{in_.error(), line_};
                return false;
            }
            return true;
        }
    }

    // Reports the line where the row started; the limit is shown in MiB.
    bool tooLong(const Row &row, std::optional<ReadError> &error)
    {
        error = ReadError{QStringLiteral("a row longer than %1 MiB; this is no contact list")
                              .arg(RecordByteLimit >> 20),
                          row.line};
        return false;
    }

    InputBytes &in_;
    bool utf8_;
    StopBytes plainStops_;
    StopBytes quotedStops_;
    // Kept as an int so it compares directly with the ints that peek() and get() return.
    int delimiter_;
    // Counts across rows, so every row and error gets its line in the whole input.
    int line_ = 1;
};

// The header's labels, each shortened and quoted, for error messages and warnings.
QString columnList(const QStringList &header)
{
    QStringList shown;
    for (const QString &label : header)
        shown.append(QLatin1Char('"') + shortenedName(label) + QLatin1Char('"'));
    return shown.join(QStringLiteral(", "));
}

} // namespace

void appendCsvRow(QByteArray &out, const QStringView *first, const QStringView *last,
                  char delimiter, const TextEncoding &encoding, QString *missing)
{
    // Room for the worst: every unit a doubled quote or its longest encoding, every field
    // quoted.
    qsizetype units = 0;
    for (const QStringView *field = first; field != last; ++field)
        units += field->size();
    const qsizetype start = out.size();
    // For "a\"b" and "x" in a one-byte encoding: 4 units × 2 + 2 fields × 3 (two quotes and a
    // delimiter each) + 2 for CR LF = 16 bytes reserved, of which `"a""b",x\r\n` uses 11. The
    // factor of at least 2 covers a quote written twice.
    out.resize(start + units * std::max(2, encoding.maxBytesPerUnit()) + (last - first) * 3 + 2);
    char *p = out.data() + start;
    for (const QStringView *at = first; at != last; ++at) {
        const QStringView field = *at;
        if (at != first)
            *p++ = delimiter;
        if (!needsQuotes(field)) {
            p = encoding.write(p, field, missing);
            continue;
        }
        *p++ = '"';
        qsizetype from = 0;
        // Each quote is written with the text before it, then written once more: `a"b` becomes
        // `a""b`.
        for (qsizetype quote = field.indexOf(u'"'); quote >= 0; quote = field.indexOf(u'"', from)) {
            p = encoding.write(p, field.mid(from, quote + 1 - from), missing);
            *p++ = '"';
            from = quote + 1;
        }
        p = encoding.write(p, field.mid(from), missing);
        *p++ = '"';
    }
    *p++ = '\r';
    *p++ = '\n';
    // Drops the unused part of the room reserved above.
    out.truncate(p - out.constData());
}

char guessCsvDelimiter(QByteArrayView head)
{
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    // A quote flips the state, so a doubled quote leaves it as it was. A line break inside quotes
    // does not end the first row.
    for (const char c : head) {
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == ',')
            ++commas;
        else if (c == ';')
            ++semicolons;
        else if (c == '\r' || c == '\n')
            break;
    }
    // A tie, or no delimiter at all, gives a comma: "Name;Phone,Ext" has one of each and gives
    // ','.
    return semicolons > commas ? ';' : ',';
}

std::optional<ReadError> readCsv(InputBytes &in, FieldDecoder &decoder, const CsvOptions &options,
                                 EntrySink &sink, std::vector<Warning> &warnings)
{
    // The guess sees only the first block, so a first row longer than that is judged on its start.
    const char delimiter =
        options.delimiter ? *options.delimiter : guessCsvDelimiter(in.head(InputBytes::BlockSize));
    RowReader reader(in, delimiter, decoder.isUtf8());
    std::optional<ReadError> error;
    Row row;
    // Every column up to HeaderColumns is kept and counted, since which ones matter is known only
    // after this row.
    if (!reader.next(row, {}, HeaderColumns, HeaderColumns, error))
        return error ? error : ReadError{QStringLiteral("no contacts in the input"), 0};

    // The first row, each field as text: a header, or the first contact.
    QStringList notes;
    QStringList first;
    std::vector<qint64> firstLengths;
    // Columns past HeaderColumns were not kept and do not become header labels.
    for (int k = 0; k < std::min(row.count, HeaderColumns); ++k) {
        qint64 length = 0;
        decoder.decode(row.fields[static_cast<std::size_t>(k)], notes, first.emplace_back(),
                       &length);
        firstLengths.push_back(length);
    }
    std::optional<CsvLayout> layout;
    bool header = false;
    if (options.columns) {
        const bool byText = options.columns->namesByText();
        if (byText && options.header == CsvHeader::No)
            return ReadError{QStringLiteral("--columns names columns by their header text, and "
                                            "--header no says there is no header"),
                             0};
        // A header is assumed when the spec names columns by text, when --header yes is given, or,
        // with auto, when the row reads as a header on its own.
        header = byText || options.header == CsvHeader::Yes ||
                 (options.header == CsvHeader::Auto && CsvLayout::fromHeader(first));
        QString why;
        layout = CsvLayout::fromSpec(*options.columns, header ? &first : nullptr, why);
        if (!layout)
            return ReadError{
                QStringLiteral("--columns: %1; the columns are %2").arg(why, columnList(first)),
                row.line};
    } else if (options.header != CsvHeader::No) {
        // Without a name column the first row is the first contact, unless every field of it is
        // a column label of the exports people have: then it is a header, and nothing in it can
        // give the name.
        bool everyColumnKnown = false;
        layout = CsvLayout::fromHeader(first, &everyColumnKnown);
        header = layout.has_value();
        if (!layout && (options.header == CsvHeader::Yes || everyColumnKnown))
            return ReadError{QStringLiteral("the header names no column that gives the name; "
                                            "its columns are %1; say which to use with --columns")
                                 .arg(columnList(first)),
                             row.line};
    }
    // The fallback with --header no and no spec, or when the first row is no header: columns 1, 2
    // and 3 are the name, address and telephone.
    if (!layout)
        layout = CsvLayout::plain();
    const std::vector<bool> &wanted = layout->wanted();

    // One slot per column up to the last wanted one, reused for every row.
    std::vector<QString> fields(wanted.size());
    std::vector<qint64> lengths(wanted.size());
    // Builds an entry from the current fields, puts the notes gathered while decoding this row
    // before the entry's own notes, and clears them for the next row. A false from the sink ends
    // the reading with no error.
    auto hand = [&](int line, qint64 unread) {
        Entry e = layout->entry(fields, lengths, unread, options.nameOrder);
        e.line = line;
        e.notes = notes + e.notes;
        notes.clear();
        return sink.take(std::move(e));
    };
    // With a header, text past its last column counts as filledAfter; without one, text past the
    // layout's last column does.
    const int counted = static_cast<int>(header ? first.size() : qsizetype(wanted.size()));
    // Rows that held text, per header column, for the warning about unused columns.
    std::vector<qint64> heldText(header ? static_cast<std::size_t>(counted) : 0);
    qint64 afterHeader = 0;
    if (header) {
        for (const QString &note : std::as_const(notes))
            warnings.push_back({row.line, QString(), QStringLiteral("in the header: ") + note});
        notes.clear();
    } else {
        // The first row is the first contact.
        qint64 unread = row.filledAfter;
        for (std::size_t k = 0; k < std::size_t(first.size()); ++k) {
            if (k < wanted.size()) {
                fields[k] = wanted[k] ? first[qsizetype(k)] : QString();
                lengths[k] = firstLengths[k];
            } else {
                unread += row.filled[k];
            }
        }
        if (!hand(row.line, unread))
            return std::nullopt;
    }

    // Where each field is one column's text, a row goes the short way when its bytes allow it.
    int direct[3] = {-1, -1, -1};
    const bool oneColumnEach =
        decoder.isUtf8() && layout->oneColumnEach(direct[0], direct[1], direct[2]);
    // Null when the row was too short to reach the column, or when its field is marked `cut`;
    // either sends the row the long way.
    auto bytesOf = [&](int column) -> const FieldBytes * {
        const auto k = static_cast<std::size_t>(column);
        return k < row.fields.size() && !row.fields[k].cut ? &row.fields[k] : nullptr;
    };
    // From here only the wanted columns are kept, with `keepFirst` 0.
    while (reader.next(row, wanted, 0, counted, error)) {
        if (header) {
            for (std::size_t k = 0; k < row.filled.size(); ++k)
                heldText[k] += row.filled[k];
            afterHeader += row.filledAfter;
        }
        // Without a header, a row with text past the layout's columns goes the long way, so that
        // the entry gets its note about the fields left out.
        if (oneColumnEach && (header || row.filledAfter == 0)) {
            const FieldBytes *name = bytesOf(direct[0]);
            const FieldBytes *address = bytesOf(direct[1]);
            const FieldBytes *phone = bytesOf(direct[2]);
            // A telephone cell may hold several numbers (" ::: " between them): the long way.
            if (name && address && phone && !phone->bytes.contains(':') &&
                sink.takeAsItIs(name->bytes, address->bytes, phone->bytes, decoder.evidence))
                continue;
        }
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            // Each column's text goes where the last row's was: the entry made of that has been
            // handed on, so the room is free again.
            lengths[k] = 0;
            if (wanted[k] && k < row.fields.size())
                decoder.decode(row.fields[k], notes, fields[k], &lengths[k]);
            else
                fields[k].clear();
        }
        // With a header, extra text is reported once as a warning, not on each entry.
        if (!hand(row.line, header ? 0 : row.filledAfter))
            return std::nullopt;
    }
    // The reader stopped on an error, not at the end of the input.
    if (error)
        return error;

    if (header) {
        QStringList unused;
        for (std::size_t k = 0; k < heldText.size(); ++k) {
            // A header column is reported when the layout did not use it and it held text in at
            // least one row.
            if ((k >= wanted.size() || !wanted[k]) && heldText[k] > 0)
                unused.append(QStringLiteral("\"%1\" (%2)")
                                  .arg(shortenedName(first[qsizetype(k)]))
                                  .arg(heldText[k] == 1
                                           ? QStringLiteral("1 row")
                                           : QStringLiteral("%1 rows").arg(heldText[k])));
        }
        if (afterHeader > 0)
            unused.append(
                QStringLiteral("%1 fields after the header's last column").arg(afterHeader));
        if (!unused.isEmpty())
            warnings.push_back({1, QString(),
                                QStringLiteral("columns not used, with the rows that held text "
                                               "in them: ") +
                                    unused.join(QStringLiteral(", "))});
    }
    return std::nullopt;
}
