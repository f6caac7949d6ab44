/*
 * Builds contact lists from plain records and reads them back as text for comparisons. Names
 * become Recs through recsOf, Recs become a ContactList through listOf and SetContact, and
 * describe, recordTexts and namesOf read the list out again; image gives the bytes a save of the
 * same records should produce.
 */
#include "records.h"

#include "recordlist.h"

#include <QTest>

ContactList listOf(const Recs &recs)
{
    ContactList list(static_cast<std::size_t>(recs.size()));
    // The list is sized first to exactly the number of records, and record i is set at index i.
    for (qsizetype i = 0; i < recs.size(); ++i)
        SetContact(list, recs[i].name, recs[i].address, recs[i].phone, static_cast<int16_t>(i));
    return list;
}

ContactList listOf(const QStringList &records)
{
    Recs recs;
    for (const QString &record : records) {
        // value() gives an empty text for a missing field, so "Ann" makes a record with empty
        // address and telephone; fields after the third are ignored.
        const QStringList f = record.split(u'|');
        recs.append({f.value(0), f.value(1), f.value(2)});
    }
    return listOf(recs);
}

Recs recsOf(const QStringList &names)
{
    Recs recs;
    for (const QString &name : names)
        recs.append({name, QStringLiteral("Address of ") + name, QStringLiteral("Tel ") + name});
    return recs;
}

ContactList makeList(const QStringList &names)
{
    return listOf(recsOf(names));
}

ContactList listOfLetters(const QString &letters)
{
    QStringList names;
    for (const QChar c : letters)
        names << QString(c);
    return makeList(names);
}

QStringList numberedNames(const QString &prefix, int count, int digits)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << prefix + QStringLiteral("%1").arg(i, digits, 10, QLatin1Char('0'));
    return names;
}

QByteArray image(const Recs &recs)
{
    QByteArray out;
    const auto last = static_cast<uint16_t>(recs.size() - 1);
    // The index is stored low byte first: three records give last index 2, the bytes 02 00.
    out.append(static_cast<char>(last & 0xFF));
    out.append(static_cast<char>(last >> 8));
    for (const Rec &r : recs) {
        // leftJustified pads but does not cut, so each text must fit its width for the record to
        // stay 270 bytes.
        out.append(r.name.leftJustified(NameWidth, QLatin1Char(' ')).toLatin1());
        out.append(r.address.leftJustified(AddressWidth, QLatin1Char(' ')).toLatin1());
        out.append(r.phone.leftJustified(PhoneWidth, QLatin1Char(' ')).toLatin1());
    }
    return out;
}

QStringList describe(const ContactList &list)
{
    QStringList out;
    for (const Contact &c : list)
        out << fieldText(c.Name) + QLatin1Char('|') + fieldText(c.Address) + QLatin1Char('|') +
                   fieldText(c.Phone);
    return out;
}

QStringList recordTexts(const ContactList &list)
{
    QStringList out;
    for (const Contact &c : list)
        out << withoutPadding(c.Name).toString() + QLatin1Char('|') +
                   withoutPadding(c.Address).toString() + QLatin1Char('|') +
                   withoutPadding(c.Phone).toString();
    return out;
}

QStringList namesOf(const ContactList &list)
{
    QStringList out;
    for (const Contact &c : list)
        out << withoutPadding(c.Name).toString();
    return out;
}

void compareRecords(const ContactList &list, const Recs &expected)
{
    QCOMPARE(list.size(), static_cast<std::size_t>(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Contact &c = list[static_cast<std::size_t>(i)];
        QCOMPARE(fieldText(c.Name), expected[i].name.leftJustified(NameWidth));
        QCOMPARE(fieldText(c.Address), expected[i].address.leftJustified(AddressWidth));
        QCOMPARE(fieldText(c.Phone), expected[i].phone.leftJustified(PhoneWidth));
    }
}
