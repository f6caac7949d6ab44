#pragma once

#include "contact.h"

// The operations on the record list. None of them reports anything: the callers pass indices
// within the list. Each bound is taken once, when the operation starts, and no operation reads
// or writes outside the list; an index outside it is a programming error, stopped by an assertion
// in a debug build and ignored otherwise.

void SetContact(ContactList &list, const QString &name, const QString &address,
                const QString &phone, int16_t index);
void ResetContact(ContactList &list, int16_t index);

// Moves records index .. last-1 up by one place, in a list that has just grown by one.
void OpenGap(ContactList &list, int16_t index);
// Moves records index+1 .. last down by one place, in a list about to shrink by one.
void CloseGap(ContactList &list, int16_t index);

// The index of the first record whose padded name sorts after newName (upper-cased, compared by
// 16-bit code), or last index + 1.
int16_t InsertPosition(const ContactList &list, const QString &newName);

// Moves record `from` to `to` (or to `to` - 1 when `from` < `to` and not atEnd).
void MoveContact(ContactList &list, int16_t from, int16_t to, bool atEnd);

// The first record from `start` on whose padded name contains searchText, ignoring case; or -1.
int16_t FindName(const ContactList &list, const QString &searchText, int16_t start);

// The upper-case mapping of sorting and searching: Qt's, one 16-bit unit at a time.
char16_t upperUnit(char16_t c);

// Puts records that were just appended to the list, from index `firstAdded` on, where adding
// them one at a time would have put them. Precisely: the list is cut back to its first
// `firstAdded` records; then the added records are taken from the last to the first, and each
// one is placed as Add places a record: the list grows by one, `p` = InsertPosition(list, the
// record's name less its trailing spaces), OpenGap(p), and the record is stored at `p`.
// Nothing else moves, and the list need not be in name order: like InsertPosition, this works on
// whatever order the list is in.
//
// In a list in name order the added records so stand in name order too, and those whose names
// are equal apart from letter case keep the order they came in, before the equal names already
// there; a name that fills all 50 characters goes after the equal names instead.
//
// Returns the final index of each added record, in the order they came in. Takes
// O((n + m) log(n + m)) time for n records and m added ones, whatever the names hold.
std::vector<int> placeAddedRecords(ContactList &list, std::size_t firstAdded);
