#pragma once

#include "recordlist.h"

#include <QStringList>

// A list built at exactly its size, one record per name: its address and telephone carry the
// name too, so a test sees whole records move.
inline ContactList makeList(const QStringList &names)
{
    ContactList list(static_cast<std::size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        SetContact(list, names[i], QStringLiteral("Address of ") + names[i],
                   QStringLiteral("Tel ") + names[i], static_cast<int16_t>(i));
    return list;
}

// One record per letter, named by it.
inline ContactList listOfLetters(const QString &letters)
{
    QStringList names;
    for (const QChar c : letters)
        names << QString(c);
    return makeList(names);
}

// Every field of every record, padding included.
inline QStringList describe(const ContactList &list)
{
    QStringList out;
    for (const Contact &c : list)
        out << fieldText(c.Name) + QLatin1Char('|') + fieldText(c.Address) + QLatin1Char('|') +
                   fieldText(c.Phone);
    return out;
}
