#pragma once

#include "importer.h"
#include "listbuild.h"
#include "recordlist.h"

#include <QBuffer>
#include <QStringList>

// The importer run on bytes held in memory, as on a file of that name.
inline ImportResult importBytes(const QByteArray &bytes, const QString &fileName,
                                ImportOptions options = {})
{
    static const auto cp1251 = CodePage::byName(QStringLiteral("windows-1251"));
    if (!options.page)
        options.page = cp1251.get();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return importContacts(buffer, fileName, options);
}

// A list of records given as "name|address|telephone".
inline ContactList listOf(const QStringList &records)
{
    ContactList list(static_cast<std::size_t>(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QStringList f = records[i].split(u'|');
        SetContact(list, f[0], f[1], f[2], static_cast<int16_t>(i));
    }
    return list;
}

// Each record as "name|address|telephone", less the padding.
inline QStringList recordTexts(const ContactList &list)
{
    QStringList out;
    for (const Contact &c : list)
        out.append(withoutPadding(c.Name).toString() + u'|' + withoutPadding(c.Address).toString() +
                   u'|' + withoutPadding(c.Phone).toString());
    return out;
}

// Each warning as "line: name: text" (the name left out when there is none).
inline QStringList warningTexts(const std::vector<Warning> &warnings)
{
    QStringList out;
    for (const Warning &w : warnings)
        out.append(QString::number(w.line) + QStringLiteral(": ") +
                   (w.name.isEmpty() ? QString() : w.name + QStringLiteral(": ")) + w.text);
    return out;
}
