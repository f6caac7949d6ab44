#pragma once

#include "encoding.h"
#include "entry.h"

#include <QString>
#include <QStringList>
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

struct CsvRow {
    int line = 0; // where the row starts
    QStringList fields;
};
struct CsvRows {
    std::vector<CsvRow> rows;
    QString error;
    int errorLine = 0;
};
// Rows of the text. CR LF, LF and a lone CR end a row; inside quotes each of them becomes CR LF.
// Empty lines are no rows.
CsvRows parseCsvRows(QStringView text, QChar delimiter);

// The delimiter of the first row: a semicolon when it holds more of them outside quotes than
// commas, otherwise a comma.
QChar guessCsvDelimiter(QStringView text);

enum class CsvHeader { Auto, Yes, No };
struct CsvOptions {
    std::optional<QChar> delimiter; // guessed when not given
    CsvHeader header = CsvHeader::Auto;
};

// The contacts of a CSV text. A header row (told by its column names, in English or Russian)
// picks the name, address and telephone columns and the others are skipped; without one the
// first three columns are taken in that order and anything further is noted per contact.
ReadResult readCsv(QStringView text, const CsvOptions &options);
