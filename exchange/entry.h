#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One contact as a reader found it in CSV or vCard, on its way into a contact file: free texts,
// with no padding and no width yet.
struct Entry {
    QString name;
    QString address;
    QString phone;
    int line = 0;      // where the contact starts in the input (1-based)
    QStringList notes; // what the reader had to leave out, said per contact
};

// What a reader gives back: the contacts, or the first fault that stops it.
struct ReadResult {
    std::vector<Entry> entries;
    QString error; // empty when the input was read
    int errorLine = 0;
};
