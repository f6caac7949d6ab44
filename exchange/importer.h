#pragma once

#include "codepage.h"
#include "contact.h"
#include "csv.h"
#include "encoding.h"
#include "entry.h"

#include <QIODevice>
#include <QString>

#include <optional>
#include <vector>

// Reading contacts from a CSV or vCard file: the one entry point that the converter and the
// window share. It prints nothing and shows nothing; everything it has to say comes back as
// data.
//
// Any input costs bounded memory and time: the file is read a block at a time (never mapped),
// a field keeps at most a few times its width, a row or a card longer than RecordByteLimit is
// refused, and the reading stops as soon as the record limit is passed. Only what the result
// holds grows with the input: at most maxRecords records of 540 bytes.
//
// The encoding, unless one is forced: a byte order mark decides (UTF-8, or UTF-16 read as
// UTF-8); otherwise the text is read as UTF-8, and only when it is plainly not UTF-8 (more bytes
// that cannot be UTF-8 than well-formed sequences of two bytes or more) is it read again in the
// contact file's code page. In a UTF-8 text the few bytes that are not UTF-8 are read as '?' and
// said in a warning with their line.

struct ImportOptions {
    enum class Format { Auto, Csv, VCard };
    // Auto: told by the file name's extension (.csv, .vcf, .vcard), else by the text (one that
    // begins with BEGIN:VCARD is vCard).
    Format format = Format::Auto;
    std::optional<TextEncoding> encoding; // forced; none: decided as above
    CsvOptions csv;                       // delimiter, header, columns; nameOrder also for vCard
    const CodePage *page = nullptr;       // the contact file's; CodePage::active() when null
    int maxRecords = MaxRecords;
};

struct ImportResult {
    bool ok = false;
    // When not ok: why, fit for a message box and for standard error, and the line of the input
    // it concerns (0 for the input as a whole).
    QString error;
    int errorLine = 0;
    // The contacts in the order the input gives them, each stored at the field widths in the
    // code page (see contactOf); place them with addInNameOrder, or placeAddedRecords where the
    // caller needs to know where each went.
    ContactList records;
    // What was left out, cut or changed, per contact (its line and shortened name) or for the
    // whole input (line 0 or the header's line, no name); in the order met.
    std::vector<Warning> warnings;
    QString encoding; // the encoding the text was read in, by name
};

// From a file; `path` names it, and its extension can tell the format.
ImportResult importContacts(const QString &path, const ImportOptions &options);
// From a device open for reading (standard input, for one); `fileName` only tells the format.
ImportResult importContacts(QIODevice &device, const QString &fileName,
                            const ImportOptions &options);
