#pragma once

#include "contact.h"
#include "history.h"

#include <QString>

// What the windows share. main() makes one and hands it to each window by reference; nothing
// else of the program's is mutable and global, so every test can start from a fresh one.
// It holds plain values only, which is why it lives beside the records and not in app/.
struct Module1 {
    // The text that FileName holds while the document has no name.
    static inline const QString NoName = QStringLiteral("\\");

    ContactList Contacts = ContactList(1); // never empty
    int16_t CurIndex = 0;
    QString FileName;     // "\" while the document has no name
    QString PrevFileName; // FileName before the Open dialog last replaced it
    bool Modified = false;
    bool Aborted = false;
    int16_t EditField = 0; // 1 name, 2 address, 3 telephone
    bool EnterCommits = false;
    bool ButtonDown = false; // one pressed look for all label buttons
    int16_t FileLastIndex = 0;
    QString HelpFile;
    // Undo and Redo of the changes to Contacts; emptied whenever the list is replaced.
    UndoHistory History;

    int16_t lastIndex() const { return static_cast<int16_t>(Contacts.size() - 1); }
};
