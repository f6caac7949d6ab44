#pragma once

#include "codepage.h"
#include "contact.h"
#include "entry.h"

#include <vector>

// Between the record list and the free texts of the exchange formats.

// The record of an entry: each text with its line breaks made CR LF and its trailing spaces
// dropped, then stored at its field's width in what the code page holds. A character that `page`
// lacks becomes '?', a text longer than its field is cut, a contact without a name is said; each
// of these, and the reader's notes, go to `warnings` with the entry's line and name.
Contact contactOf(const Entry &entry, const CodePage &page, std::vector<Warning> &warnings);
// The same, stored at `c`: in a list's own room, the record needs no copy.
void storeContact(Contact &c, const Entry &entry, const CodePage &page,
                  std::vector<Warning> &warnings);

// The record of three texts in UTF-8 that need nothing of what contactOf does and give nothing to
// say (every character of one or two bytes and in the code page, every line break CR LF, each
// text within its field once its trailing spaces are off, a name), decoded straight into `c`;
// `sequences` counts the sequences of two bytes. False, with `c` in any state, for any other.
bool storeUtf8AsItIs(Contact &c, QByteArrayView name, QByteArrayView address, QByteArrayView phone,
                     const CodePage &page, qint64 &sequences);

// Adds `records` to `list`, each placed in name order as Add places a record (see
// placeAddedRecords). With `skipEqual`, a record whose name, address and telephone all equal
// those of a record the list held before is left out. Returns how many were left out.
std::size_t addInNameOrder(ContactList &list, ContactList records, bool skipEqual);
