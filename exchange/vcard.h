#pragma once

#include "encoding.h"
#include "entry.h"
#include "input.h"

#include "contact.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QStringView>
#include <QUuid>

#include <cstring>
#include <optional>
#include <vector>

// vCard 3.0 (RFC 2426) and 4.0 (RFC 6350) for writing; those and 2.1 for reading.

enum class VCardVersion { V3, V4 };

// The PRODID of every card written.
#define VELMARIN_PRODID "-//Velmarin//velmarin-convert//EN"

// Appends a text as a vCard value in UTF-8: backslash, comma and semicolon escaped, and every
// line break (CR LF, LF or CR) written as \n.
void appendVCardText(QByteArray &out, QStringView text);

// Appends one content line and its CR LF, folded so that no line exceeds 75 octets: each further
// line starts with a space. A fold never splits a UTF-8 sequence or a backslash escape.
void appendFoldedLine(QByteArray &out, QByteArrayView line);

// The UID of each card of a list, the same each time the same list is written: a name-based UUID
// (version 5, RFC 4122) in this program's own name space. Its name is the record's three texts
// less their padding, each in UTF-8 after its length in 16-bit units and a colon, then '#' and the
// number of records equal to it before it in the list, so that equal records still get UIDs of
// their own. Nothing is allocated a card.
class VCardIds
{
public:
    // The list must stay as it is while the UIDs are asked for.
    explicit VCardIds(const ContactList &list);
    // The UID of the next record of the list, from the first on.
    QUuid next();

private:
    // A record as a key of the hash of those seen: equal when all of its bytes are. Its hash
    // goes with it, so that most records that differ are told apart without reading them again.
    struct SameRecord {
        const Contact *contact;
        size_t hash;
        friend size_t qHash(SameRecord record, size_t seed) { return record.hash ^ seed; }
        friend bool operator==(SameRecord a, SameRecord b)
        {
            return a.hash == b.hash && std::memcmp(a.contact, b.contact, sizeof(Contact)) == 0;
        }
    };

    const ContactList &list_;
    std::size_t next_ = 0;
    QHash<SameRecord, int> seen_; // the records so far, each with how many equal to it
    QByteArray message_;          // the name space, and the name of the card at hand after it
};

// Appends the card of one contact in UTF-8: PRODID, the UID, FN and N (the whole name as the
// family name) from the name, the address as ADR's street, TEL from the telephone. An empty
// address or telephone is left out.
void appendVCard(QByteArray &out, QStringView name, QStringView address, QStringView phone,
                 VCardVersion version, const QUuid &uid);

// Reads the cards of a vCard file, handing each contact to `sink` as soon as its card ends.
// Folded lines, escapes, quoted-printable and base64 values and CHARSET are understood. A value
// without CHARSET is in the decoder's encoding; a quoted-printable one that is not valid UTF-8
// is read in `guess` when there is one. The name is FN, else N (see composeName), else ORG; the
// telephone and the address are chosen among the card's TEL and ADR (see choose): the preferred
// one (PREF=1, TYPE=pref), else the mobile number and the home address, else the first. A group
// (KIND:group) is left out with a warning.
std::optional<ReadError> readVCards(InputBytes &in, FieldDecoder &decoder,
                                    const std::optional<TextEncoding> &guess, NameOrder order,
                                    EntrySink &sink, std::vector<Warning> &warnings);
