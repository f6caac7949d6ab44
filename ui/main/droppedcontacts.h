#pragma once

#include "contact.h"

#include <QString>
#include <QStringList>

#include <cstddef>

// The contacts of vCard and CSV files dropped on the main window, read by the same reader and
// with the same defaults as velmarin-convert's import, before any of them goes into the list.
// A drop adds all of its files or none: the first file that cannot be read, or that the reader
// refuses, stops the reading, and so does a drop that holds more contacts than the list has
// room for.
struct DroppedContacts {
    // Why nothing is to be added, as the message says it; empty when the contacts can be added.
    QString refusal;
    // The contacts, file after file in the order dropped, each file's in the order it gives them.
    ContactList records;
    // The first of the reader's warnings, each on one line under the name of its file, as the
    // message shows them; how many of them that is, and how many there were in all.
    QStringList warningLines;
    std::size_t warningsShown = 0;
    std::size_t warningCount = 0;

    // What the message titled "Add" says once the contacts are in the list.
    QString addedMessage() const;
};

// Reads `files`, every one of them a .vcf, .vcard or .csv file, for a list of `held` records.
DroppedContacts readDroppedContacts(const QStringList &files, std::size_t held);
