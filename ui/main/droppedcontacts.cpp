#include "droppedcontacts.h"

#include "entry.h"
#include "importer.h"

#include <QFileInfo>

namespace
{

// A message box stays readable however much the files have to say: at most this many warnings,
// each cut to one line of at most this many characters, then how many more there were.
constexpr std::size_t ShownWarnings = 10;
constexpr qsizetype LineCharacters = 160;

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The ellipsis is the line's last character.
    return text.size() <= LineCharacters ? text : shortened(text, LineCharacters - 1);
}

// "line 3, "Ann": ", as far as a warning or an error says where it is in its file.
QString where(int line, const QString &name)
{
    QStringList at;
    if (line > 0)
        at << QStringLiteral("line %1").arg(line);
    if (!name.isEmpty())
        at << QStringLiteral("\"%1\"").arg(name);
    return at.isEmpty() ? QString() : at.join(QStringLiteral(", ")) + QStringLiteral(": ");
}

QString plural(std::size_t n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// The files named as the messages name them: the one file by its name, several by their number.
QString theFiles(const QStringList &files)
{
    return files.size() == 1 ? QFileInfo(files.front()).fileName()
                             : QStringLiteral("the %1 files dropped").arg(files.size());
}

DroppedContacts refused(const QString &why)
{
    DroppedContacts nothing;
    nothing.refusal = why;
    return nothing;
}

} // namespace

DroppedContacts readDroppedContacts(const QStringList &files, std::size_t held)
{
    DroppedContacts out;
    const auto limit = static_cast<std::size_t>(MaxRecords);
    const std::size_t room = held < limit ? limit - held : 0;
    // The converter's import without options: the format told by the extension, the encoding by
    // the text, the contact files' code page, the record limit of a contact file.
    const ImportOptions options;
    for (const QString &path : files) {
        const QString file = QFileInfo(path).fileName();
        ImportResult read = importContacts(path, options);
        if (!read.ok) {
            const QString nothing =
                files.size() == 1
                    ? QStringLiteral("Nothing was added: ")
                    : QStringLiteral("Nothing was added from %1: ").arg(theFiles(files));
            const QString at = read.errorLine > 0
                                   ? QStringLiteral("%1, line %2: ").arg(file).arg(read.errorLine)
                                   : file + QStringLiteral(": ");
            return refused(nothing + oneLine(at + read.error));
        }
        if (read.records.size() > room - out.records.size())
            return refused(QStringLiteral("Nothing was added: the list holds %1, and the contacts "
                                          "in %2 would take it past %3, the most a list can hold.")
                               .arg(plural(held, "record", "records"), theFiles(files))
                               .arg(MaxRecords));
        for (const Warning &w : read.warnings) {
            if (out.warningsShown == ShownWarnings)
                break;
            if (&w == &read.warnings.front())
                out.warningLines << oneLine(file + QLatin1Char(':'));
            out.warningLines << oneLine(where(w.line, w.name) + w.text);
            ++out.warningsShown;
        }
        out.warningCount += read.warnings.size();
        if (out.records.empty())
            out.records = std::move(read.records);
        else
            out.records.insert(out.records.end(), read.records.begin(), read.records.end());
    }
    return out;
}

QString DroppedContacts::addedMessage() const
{
    const QString added = plural(records.size(), "contact", "contacts") + QStringLiteral(" added");
    if (warningCount == 0)
        return added + QLatin1Char('.');
    QString text =
        added + QStringLiteral(", with %1:\n\n").arg(plural(warningCount, "warning", "warnings")) +
        warningLines.join(QLatin1Char('\n'));
    const std::size_t more = warningCount - warningsShown;
    if (more > 0)
        text += QStringLiteral("\nand %1 more").arg(more);
    return text;
}
