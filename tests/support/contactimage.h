#pragma once

#include "contact.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

struct Rec {
    QString name, address, phone;
};
using Recs = QList<Rec>;

// A contact file as the program writes it: the last index, then 50 + 200 + 20 bytes a record.
// The texts here are plain ASCII, one byte each in the code page.
inline QByteArray image(const Recs &recs)
{
    QByteArray out;
    const auto last = static_cast<uint16_t>(recs.size() - 1);
    out.append(static_cast<char>(last & 0xFF));
    out.append(static_cast<char>(last >> 8));
    for (const Rec &r : recs) {
        out.append(r.name.leftJustified(NameWidth, QLatin1Char(' ')).toLatin1());
        out.append(r.address.leftJustified(AddressWidth, QLatin1Char(' ')).toLatin1());
        out.append(r.phone.leftJustified(PhoneWidth, QLatin1Char(' ')).toLatin1());
    }
    return out;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// What the records in memory hold, field by field, padding included.
inline void compareRecords(const ContactList &list, const Recs &expected)
{
    QCOMPARE(list.size(), static_cast<std::size_t>(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Contact &c = list[static_cast<std::size_t>(i)];
        QCOMPARE(fieldText(c.Name), expected[i].name.leftJustified(NameWidth));
        QCOMPARE(fieldText(c.Address), expected[i].address.leftJustified(AddressWidth));
        QCOMPARE(fieldText(c.Phone), expected[i].phone.leftJustified(PhoneWidth));
    }
}
