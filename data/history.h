#pragma once

#include "contact.h"

#include <cstdint>
#include <string>
#include <vector>

// The undo history of the record list: every change is one step that Undo takes back and Redo
// gives again, in order, back to the list as it was loaded or made new.
//
// A step keeps only what it changed, never a copy of the list: the places of the records it
// added or removed, and those records while they are out of the list; for an edit, the record's
// two places and the version of it that the list does not hold at the moment. Undo and Redo
// each swap what the step holds with what the list holds, so a step holds one version of its
// records at any time, with the padding spaces at the ends of their fields left out.
//
// The window records each change right after making it; Undo and Redo give the index of the
// record to show. Every step checks that it still fits the list before touching it: a step that
// does not (the list was replaced without the history being emptied) empties the history and
// changes nothing.
class UndoHistory
{
public:
    // A record was added at `at`; `shownBefore` was the current record before the Add.
    void added(int16_t at, int16_t shownBefore);
    // Records were added at `places`, their indices in the list once all of them are in, in
    // ascending order, as one step (a whole batch of contacts). Undo shows `shownBefore`, Redo
    // `shownAfter`. Places that are not ascending and within the list record nothing and empty
    // the history.
    void addedMany(std::vector<int16_t> places, const ContactList &list, int16_t shownBefore,
                   int16_t shownAfter);
    // The record `removed` was taken out of the list at `at`; `shownAfter` is current now.
    void deleted(int16_t at, const Contact &removed, int16_t shownAfter);
    // The record that stood at `from` and held `before` now stands at `to` in `list`. Nothing is
    // recorded when it neither changed nor moved.
    void changed(int16_t from, const Contact &before, int16_t to, const ContactList &list);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }

    // Take back the last step, or give again the last one taken back. The result is the index of
    // the record to show, or -1 when there was nothing to do (the list is then unchanged).
    int16_t undo(ContactList &list);
    int16_t redo(ContactList &list);

    void clear();

private:
    // A record without the padding spaces at the ends of its fields.
    struct PackedRecord {
        std::u16string text; // name, address and telephone, one after the other
        uint8_t nameLength = 0, addressLength = 0;
    };
    enum class Kind : uint8_t { Records, Edit };
    struct Step {
        Kind kind = Kind::Records;
        int16_t shownBefore = 0, shownAfter = 0;
        // Records: where the step's records stand in the list when they are in it, ascending.
        // Edit: `places` is unused; the record stands at `at` and would stand at `other`.
        std::vector<int16_t> places;
        int16_t at = 0, other = 0;
        // Records: empty while the records are in the list, else them, in the order of
        // `places`. Edit: the one version of the record that the list does not hold.
        std::vector<PackedRecord> records;
    };

    static PackedRecord pack(const Contact &record);
    static Contact unpack(const PackedRecord &packed);
    // Swaps what the step holds with what the list holds; false when the step does not fit.
    static bool swap(Step &step, ContactList &list);
    static bool takeOut(Step &step, ContactList &list);
    static bool putIn(Step &step, ContactList &list);
    static bool swapEdit(Step &step, ContactList &list);

    void push(Step step);
    // Swaps the last step of `from` and moves it to `to`.
    int16_t replay(std::vector<Step> &from, std::vector<Step> &to, ContactList &list, bool undoing);

    std::vector<Step> undo_, redo_;
};
