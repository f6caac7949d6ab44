#pragma once

#include "contact.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Records as a test writes them down: plain texts, no padding.
struct Rec {
    QString name, address, phone;
};
using Recs = QList<Rec>;

// A list holding the records, each stored as the program stores a field.
ContactList listOf(const Recs &recs);
// A list of the records given as "name|address|telephone".
ContactList listOf(const QStringList &records);
// One record per name: its address and telephone carry the name too ("Address of Ann",
// "Tel Ann"), so a test sees whole records move.
Recs recsOf(const QStringList &names);
// Those records as a list built at exactly its size.
ContactList makeList(const QStringList &names);
// One record per letter, named by it.
ContactList listOfLetters(const QString &letters);
// `count` names: the prefix and a number from 0, the numbers `digits` wide with leading zeros
// (so that they sort as numbers), or as they are when `digits` is 0.
QStringList numberedNames(const QString &prefix, int count, int digits = 0);

// A contact file as the program writes it: the last index, then 50 + 200 + 20 bytes a record.
// The texts here are plain ASCII, one byte each in the code page.
QByteArray image(const Recs &recs);

// Every field of every record, padding included, as "name|address|telephone".
QStringList describe(const ContactList &list);
// Each record as "name|address|telephone", less the padding.
QStringList recordTexts(const ContactList &list);
// The names less their padding.
QStringList namesOf(const ContactList &list);

// What the records in memory hold, field by field, padding included.
void compareRecords(const ContactList &list, const Recs &expected);

// A text as a field of width N holds it.
template <std::size_t N> QString padded(const QString &text)
{
    std::array<char16_t, N> field{};
    storeField(field, text);
    return fieldText(field);
}
