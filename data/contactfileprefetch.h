#pragma once

#include "contactfile.h"

#include <QString>

#include <optional>
#include <thread>

// Reads the contact file named on the command line on a thread of its own, started before the
// application object, so that reading and decoding a large list (17 MB at the largest) overlaps
// Qt's own start-up on another core. It only reads: every check and message stays with the
// start-up, which takes the result when it is about to load the same path.
class ContactFilePrefetch
{
public:
    // An empty path reads nothing. The file is read in the active code page, which the reader
    // sets up itself when it is the first to need it: that too is off the main thread.
    explicit ContactFilePrefetch(const QString &path);
    ~ContactFilePrefetch();
    ContactFilePrefetch(const ContactFilePrefetch &) = delete;
    ContactFilePrefetch &operator=(const ContactFilePrefetch &) = delete;

    // Waits for the reading to end and hands its result over once, when it was for this path
    // and found a file; nothing otherwise, and the caller reads the file itself (a file that was
    // not there then may be there now).
    std::optional<LoadResult> take(const QString &path);

private:
    void wait();

    QString path_;
    LoadResult result_;
    std::thread reader_;
};
