#include "csv.h"

#include <algorithm>
#include <array>

namespace
{

bool needsQuotes(QStringView field)
{
    for (const QChar c : field) {
        if (c == u',' || c == u';' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

enum Role { NameColumn, AddressColumn, PhoneColumn, RoleCount, NoRole = -1 };

// Column names that other programs and people give these columns, lower case.
int roleOfLabel(const QString &label)
{
    static const std::array<QStringList, RoleCount> labels = {
        QStringList{QStringLiteral("name"), QStringLiteral("full name"),
                    QStringLiteral("display name"), QStringLiteral("fn"), QStringLiteral("contact"),
                    QStringLiteral("имя"), QStringLiteral("фио"), QStringLiteral("полное имя"),
                    QStringLiteral("контакт")},
        QStringList{QStringLiteral("address"), QStringLiteral("home address"),
                    QStringLiteral("postal address"), QStringLiteral("street"),
                    QStringLiteral("address 1 - formatted"), QStringLiteral("адрес"),
                    QStringLiteral("почтовый адрес")},
        QStringList{QStringLiteral("phone"), QStringLiteral("telephone"), QStringLiteral("tel"),
                    QStringLiteral("phone number"), QStringLiteral("mobile"),
                    QStringLiteral("mobile phone"), QStringLiteral("home phone"),
                    QStringLiteral("phone 1 - value"), QStringLiteral("телефон"),
                    QStringLiteral("номер телефона"), QStringLiteral("мобильный")},
    };
    const QString key = label.trimmed().toLower();
    for (int role = 0; role < RoleCount; ++role) {
        if (labels[static_cast<std::size_t>(role)].contains(key))
            return role;
    }
    return NoRole;
}

// The column of each role in a header row, or -1; nothing when the row is no header.
std::optional<std::array<int, RoleCount>> headerColumns(const QStringList &fields, bool forced)
{
    std::array<int, RoleCount> columns{-1, -1, -1};
    int found = 0;
    int unknown = 0;
    for (int i = 0; i < fields.size(); ++i) {
        const int role = roleOfLabel(fields[i]);
        if (role == NoRole) {
            if (!fields[i].trimmed().isEmpty())
                ++unknown;
            continue;
        }
        auto &column = columns[static_cast<std::size_t>(role)];
        if (column < 0) {
            column = i;
            ++found;
        }
    }
    // Two known columns, or nothing but known columns, make a header.
    const bool header = found >= 2 || (found == 1 && unknown == 0);
    if (!header && !forced)
        return std::nullopt;
    if (found == 0)
        return std::array<int, RoleCount>{0, 1, 2}; // a header of other names: columns in order
    return columns;
}

QString fieldAt(const QStringList &fields, int column)
{
    return column >= 0 && column < fields.size() ? fields[column] : QString();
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
    out.truncate(p - out.constData());
}

CsvRows parseCsvRows(QStringView text, QChar delimiter)
{
    CsvRows result;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    auto atLineEnd = [&]() { return i < n && (text[i] == u'\r' || text[i] == u'\n'); };
    auto skipLineEnd = [&]() {
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        ++i;
        ++line;
    };
    while (i < n) {
        CsvRow row;
        row.line = line;
        bool anyQuoted = false;
        for (;;) {
            QString field;
            if (i < n && text[i] == u'"') {
                anyQuoted = true;
                const int openedOn = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        result.error = QStringLiteral("a quoted field is never closed");
                        result.errorLine = openedOn;
                        return result;
                    }
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field.append(u'"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (atLineEnd()) {
                        skipLineEnd();
                        field.append(QLatin1String("\r\n"));
                        continue;
                    }
                    field.append(text[i++]);
                }
                if (i < n && text[i] != delimiter && !atLineEnd()) {
                    result.error = QStringLiteral("text after the closing quote of a field; a "
                                                  "quote inside a quoted field is written twice");
                    result.errorLine = line;
                    return result;
                }
            } else {
                const qsizetype start = i;
                while (i < n && text[i] != delimiter && !atLineEnd())
                    ++i;
                field = text.mid(start, i - start).toString();
            }
            row.fields.append(field);
            if (i < n && text[i] == delimiter) {
                ++i;
                continue;
            }
            break;
        }
        if (atLineEnd())
            skipLineEnd();
        if (row.fields.size() == 1 && row.fields[0].isEmpty() && !anyQuoted)
            continue;
        result.rows.push_back(std::move(row));
    }
    return result;
}

QChar guessCsvDelimiter(QStringView text)
{
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u',')
            ++commas;
        else if (c == u';')
            ++semicolons;
        else if (c == u'\r' || c == u'\n')
            break;
    }
    return semicolons > commas ? QChar(u';') : QChar(u',');
}

ReadResult readCsv(QStringView text, const CsvOptions &options)
{
    ReadResult result;
    const QChar delimiter = options.delimiter ? *options.delimiter : guessCsvDelimiter(text);
    CsvRows parsed = parseCsvRows(text, delimiter);
    if (!parsed.error.isEmpty()) {
        result.error = parsed.error;
        result.errorLine = parsed.errorLine;
        return result;
    }
    std::size_t first = 0;
    std::optional<std::array<int, RoleCount>> columns;
    if (!parsed.rows.empty() && options.header != CsvHeader::No) {
        columns = headerColumns(parsed.rows.front().fields, options.header == CsvHeader::Yes);
        if (columns)
            first = 1;
    }
    for (std::size_t r = first; r < parsed.rows.size(); ++r) {
        const CsvRow &row = parsed.rows[r];
        Entry entry;
        entry.line = row.line;
        if (columns) {
            entry.name = fieldAt(row.fields, (*columns)[NameColumn]);
            entry.address = fieldAt(row.fields, (*columns)[AddressColumn]);
            entry.phone = fieldAt(row.fields, (*columns)[PhoneColumn]);
        } else {
            entry.name = fieldAt(row.fields, 0);
            entry.address = fieldAt(row.fields, 1);
            entry.phone = fieldAt(row.fields, 2);
            int extra = 0;
            for (int k = 3; k < row.fields.size(); ++k) {
                if (!row.fields[k].isEmpty())
                    ++extra;
            }
            if (extra > 0)
                entry.notes.append(
                    extra == 1
                        ? QStringLiteral("1 field after the telephone left out")
                        : QStringLiteral("%1 fields after the telephone left out").arg(extra));
        }
        result.entries.push_back(std::move(entry));
    }
    if (result.entries.empty())
        result.error = QStringLiteral("no contacts in the input");
    return result;
}
