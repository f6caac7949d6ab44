#pragma once

#include "codepage.h"
#include "contact.h"
#include "entry.h"

#include <QStringView>

#include <cstdint>
#include <cstring>
#include <vector>

// Between the record list and the free texts of the exchange formats.

// A problem with one contact, for standard error.
struct Notice {
    int line = 0;   // in the input that was imported; 0 on export
    int record = 0; // 1-based record of the contact file on export; 0 on import
    QString name;
    QString text;
};

// A field's text less its padding (trailing spaces), with no copy.
template <std::size_t N> QStringView withoutPadding(const std::array<char16_t, N> &field)
{
    // Eight spaces at a time while they last: most of a field is padding.
    constexpr std::uint64_t FourSpaces = 0x0020002000200020;
    std::size_t n = N;
    for (std::uint64_t four[2] = {}; n >= 8; n -= 8) {
        std::memcpy(four, field.data() + n - 8, sizeof four);
        if (((four[0] ^ FourSpaces) | (four[1] ^ FourSpaces)) != 0)
            break;
    }
    while (n > 0 && field[n - 1] == u' ')
        --n;
    return QStringView(field.data(), static_cast<qsizetype>(n));
}

struct BuiltList {
    ContactList list;
    std::vector<Notice> notices; // per contact: the reader's notes, then what storing lost
};

// The list of the entries (at most MaxRecords) in the program's name order. Each text has its
// line breaks made CR LF and its trailing spaces dropped; a character that `page` lacks becomes
// '?' and a text longer than its field is cut, and both are noted.
BuiltList buildContactList(const std::vector<Entry> &entries, const CodePage &page);

// The records in the order that adding and renaming keep: taken from the last to the first, each
// goes where InsertPosition puts its name less trailing spaces, that is before any equal name
// (after it when the name fills its field). So the list is in name order, and records with equal
// names shorter than the field stay in the order they came in.
ContactList placeInNameOrder(const ContactList &records);

// The same, one InsertPosition at a time. placeInNameOrder sorts instead when every name allows
// it, and comes here for the others.
ContactList placeOneByOne(const ContactList &records);
