#pragma once

#include "codepage.h"
#include "contact.h"
#include "fileidentity.h"
#include "safesave.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The contact file: a 2-byte little-endian header holding the last index, then the records back
// to back, 270 bytes each (name 50, address 200, phone 20), one byte per 16-bit unit.
constexpr int HeaderBytes = 2;
constexpr int RecordBytes = RecordWidth;

// The file image of a list, handed to `write` a part at a time (the header and the first records,
// then some records each time), so that no image of the whole file is ever held beside the list.
// `lossy` is set when a character the code page lacks was stored as '?'. False as soon as `write`
// returns false.
bool produceContactFile(const ContactList &list, const CodePage &page, bool &lossy,
                        const SafeSaveSink &write);
// The whole image at once, made of the same parts.
QByteArray encodeContacts(const ContactList &list, const CodePage &page, bool &lossy);

// The records of a complete file image; nothing when the image is damaged (shorter than its
// header, a header outside 0 .. 32766, or too short for the records the header promises).
// Bytes after the last record are ignored.
std::optional<ContactList> decodeContacts(QByteArrayView bytes, const CodePage &page);

enum class LoadStatus { NoFile, Loaded, Failed };
struct LoadResult {
    LoadStatus status = LoadStatus::NoFile;
    ContactList contacts; // only when Loaded
    int16_t lastIndex = 0;
    std::optional<FileIdentity> identity; // of the file read, as it was when it was opened
    QString reason; // when Failed: why, in words fit for a message (the window shows its own)
};
// A path that is not an ordinary file (missing, a folder, a FIFO, a device) is NoFile.
LoadResult readContactFile(const QString &path, const CodePage &page = CodePage::active());

struct SaveResult {
    bool ok = false;
    bool lossy = false;   // some characters were stored as '?'
    QString error;        // the system's reason when not ok
    FileIdentity written; // the file as it was written, when ok
};
// Writes the whole list safely (see saveFileSafely), a part at a time (see produceContactFile): a
// failure leaves the old file as it was and no stray file behind.
SaveResult writeContactFile(const QString &path, const ContactList &list,
                            const CodePage &page = CodePage::active(),
                            const SafeSaveHooks &hooks = {});
