#pragma once

#include "safesave.h"

#include <QString>

// Where export writes its text. A regular file, a new one or the one a link names, is saved as
// the program saves a contact file (saveFileSafely): written beside itself, synced and renamed
// over the old one, so that a failure leaves the old file whole and a link stays a link. Standard
// output ("-" or no path), and a device or a pipe that the path names, are written to as they
// are, never replaced.
struct OutputResult {
    bool ok = false;
    bool abandoned = false; // the producer gave up: nothing was written
    QString error;          // when neither: what went wrong, with the system's reason
};

// Writes what `produce` makes, a piece at a time, to `path`. With `holdBack`, nothing goes to
// standard output, a device or a pipe before `produce` has returned true (a file is never in
// place before that anyway).
OutputResult writeOutput(const QString &path, const SafeSaveProducer &produce, bool holdBack);
