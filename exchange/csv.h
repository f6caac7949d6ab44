#pragma once

#include "csvlayout.h"
#include "encoding.h"
#include "entry.h"
#include "input.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>
#include <vector>

// Comma-separated values as RFC 4180 has them, with a semicolon as the other delimiter that
// spreadsheets use.

// Appends one row in `encoding`, ended by CR LF. A field is quoted, its quotes doubled, when it
// holds a comma, a semicolon, a quote, CR or LF, so the row reads back the same with either
// delimiter. The characters the encoding lacks are added to `missing`.
void appendCsvRow(QByteArray &out, const QStringView *first, const QStringView *last,
                  char delimiter, const TextEncoding &encoding, QString *missing = nullptr);
inline void appendCsvRow(QByteArray &out, std::initializer_list<QStringView> fields, char delimiter,
                         const TextEncoding &encoding, QString *missing = nullptr)
{
    appendCsvRow(out, fields.begin(), fields.end(), delimiter, encoding, missing);
}

// The delimiter of the first row: a semicolon when it holds more of them outside quotes than
// commas, otherwise a comma.
char guessCsvDelimiter(QByteArrayView head);

enum class CsvHeader { Auto, Yes, No };
struct CsvOptions {
    std::optional<char> delimiter; // guessed when not given
    CsvHeader header = CsvHeader::Auto;
    std::optional<ColumnSpec> columns;
    NameOrder nameOrder = NameOrder::GivenFirst;
};

// Reads the contacts of a CSV text, handing each to `sink` as soon as its row is read. CR LF, LF
// and a lone CR end a row; inside quotes each of them becomes CR LF; empty lines are no rows.
// A first row is a header when it names a column that gives the name (see CsvLayout), or when
// options.header says so; otherwise the first three columns are the name, address and
// telephone. Columns a header names that held text but are not used are said in one warning.
std::optional<ReadError> readCsv(InputBytes &in, FieldDecoder &decoder, const CsvOptions &options,
                                 EntrySink &sink, std::vector<Warning> &warnings);
