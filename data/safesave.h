#pragma once

#include "fileidentity.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

// Replacing a file so that nothing is ever lost on the way: the new contents go to a temporary
// file in the folder where the file really lives (symbolic links followed, so a link stays a link
// and the file it names is replaced), every write is checked, the file is synced, it takes the
// old file's owner, group and mode where the system lets the user (and silently keeps the user's
// own where it does not), and only then is it renamed over the old one; last the folder itself is
// synced, so that the rename survives a power cut. A failure at any step before the rename leaves
// the old file exactly as it was and no temporary file behind.
//
// The temporary file's name never passes the folder's limit for a name (255 bytes on most file
// systems), however long the target's name is, and it is made relative to the folder, so any path
// that can be written can be saved.
//
// A device, a pipe or a folder under the target's name is refused, never replaced: for root the
// rename would even replace a device such as /dev/null by a plain file. So is a file the user may
// not write (read-only), though its folder would let the rename replace it.
//
// A size limit on files (RLIMIT_FSIZE) ends the process with SIGXFSZ unless the program ignores
// that signal; ignored, the write that passes the limit fails with its reason like any other.

// Hands a piece of the new contents to the file. False once a write has failed: the producer
// should stop, as nothing more will be written.
using SafeSaveSink = std::function<bool(QByteArrayView piece)>;
// Makes the new contents, a piece at a time, through the sink. False abandons the save.
using SafeSaveProducer = std::function<bool(const SafeSaveSink &write)>;

// Seams for tests; the defaults are the real calls.
struct SafeSaveHooks {
    // Runs once every byte is written and synced, right before the rename: the moment a crash
    // would hurt most, where tests stop a save.
    std::function<void()> beforeCommit;
    // Stands in for fsync(): called for the new file, then for its folder after the rename.
    std::function<int(int fd)> sync;
};

struct SafeSaveResult {
    bool ok = false;
    // The system's reason when not ok; empty when the producer abandoned the save.
    QString error;
    // The file as it was written, when ok.
    FileIdentity written;
};

SafeSaveResult saveFileSafely(const QString &path, const SafeSaveProducer &produce,
                              const SafeSaveHooks &hooks = {});
SafeSaveResult saveFileSafely(const QString &path, QByteArrayView contents,
                              const SafeSaveHooks &hooks = {});

// Writes all of `bytes` to `fd`, going on after a short or interrupted write. False, with errno
// set, when a write fails. Every write of the program's files goes through here.
bool writeFully(int fd, QByteArrayView bytes);
