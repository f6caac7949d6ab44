/*
 * Runs the importer on bytes held in memory and turns its warnings into text lines a test can
 * compare. windows-1251 is the code page used whenever the options name none.
 */
#include "exchangerecords.h"

#include "codepage.h"

#include <QBuffer>

const CodePage &cp1251()
{
    // Looked up once and kept for later calls; the result is dereferenced unchecked, so the name
    // has to resolve.
    static const auto page = CodePage::byName(QStringLiteral("windows-1251"));
    return *page;
}

TextEncoding windows1251()
{
    return *TextEncoding::byName(QStringLiteral("windows-1251"));
}

ImportResult importBytes(const QByteArray &bytes, const QString &fileName, ImportOptions options)
{
    if (!options.page)
        options.page = &cp1251();
    // QBuffer takes a non-const QByteArray pointer, hence the copy of the caller's bytes.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return importContacts(buffer, fileName, options);
}

QStringList warningTexts(const std::vector<Warning> &warnings)
{
    QStringList out;
    for (const Warning &w : warnings)
        out.append(QString::number(w.line) + QStringLiteral(": ") +
                   (w.name.isEmpty() ? QString() : w.name + QStringLiteral(": ")) + w.text);
    return out;
}
