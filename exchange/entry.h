#pragma once

#include "encoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The longest row or card read: more than any contact needs, and a bound for an input that never
// ends a row, such as /dev/zero.
constexpr qint64 RecordByteLimit = qint64(128) << 20;

// One contact as a reader found it in CSV or vCard, on its way into a contact file: free texts,
// with no padding and no width yet.
struct Entry {
    QString name;
    QString address;
    QString phone;
    // The length in characters that each text had in the input when it was cut while reading
    // (see FieldBytes); 0 when it is whole.
    qint64 nameLength = 0;
    qint64 addressLength = 0;
    qint64 phoneLength = 0;
    int line = 0;      // where the contact starts in the input (1-based)
    QStringList notes; // what the reader had to leave out, said per contact
};

// Something a reader or the list builder had to say about one contact, or about the input (line
// 0): short enough for a message box as well as for standard error.
struct Warning {
    int line = 0;
    QString name; // the contact's name, shortened when long
    QString text;
};

// The first `kept` characters of a longer text and an ellipsis, never half of a surrogate pair;
// a text of `kept` characters or fewer as it is.
QString shortened(const QString &text, qsizetype kept);
// A name as a warning shows it: its start when it is long, so that a warning stays one line.
inline QString shortenedName(const QString &name)
{
    return shortened(name, 60);
}

// A reader's fault that stops it, with the line it is on (0 for the input as a whole).
struct ReadError {
    QString text;
    int line = 0;
};

// Where a reader hands each contact as soon as it is read. Returns false to stop the reading
// (the record limit is passed): the reader then returns at once.
class EntrySink
{
public:
    virtual ~EntrySink() = default;
    virtual bool take(Entry &&entry) = 0;
    // The short way for a contact whose name, address and telephone are each the whole of one
    // field, in UTF-8: a sink may store them as they are when they need nothing of what an
    // Entry's texts go through, with nothing to say, and add what the bytes show of their
    // encoding to `evidence`. False when it did not (the default): the contact then comes as an
    // Entry.
    virtual bool takeAsItIs(QByteArrayView name, QByteArrayView address, QByteArrayView phone,
                            Utf8Evidence &evidence)
    {
        Q_UNUSED(name);
        Q_UNUSED(address);
        Q_UNUSED(phone);
        Q_UNUSED(evidence);
        return false;
    }
};

// The bytes of one field as they are read. Outside input may hold a field of any length, so no
// more than KeptBytes of it are kept: a few times the widest field (200 characters of up to 4
// bytes each), and enough to show how a cut text starts. The characters are counted to the end.
struct FieldBytes {
    static constexpr qsizetype KeptBytes = 4096;

    QByteArray bytes;
    qint64 characters = 0; // counted only when cut
    bool cut = false;

    void clear()
    {
        bytes.truncate(0); // keeps its room for the next field
        characters = 0;
        cut = false;
    }
    // `utf8`: the bytes are UTF-8, where a character may take several of them.
    void append(QByteArrayView span, bool utf8);
    bool isEmpty() const { return bytes.isEmpty(); }
};

// Turns the bytes of fields into text, in UTF-8 or in a single-byte code page, and gathers the
// evidence for the choice between them.
class FieldDecoder
{
public:
    explicit FieldDecoder(std::optional<TextEncoding> encoding = std::nullopt)
        : encoding_(std::move(encoding))
    {
    }

    bool isUtf8() const { return !encoding_ || encoding_->isUtf8(); }
    const std::optional<TextEncoding> &encoding() const { return encoding_; }

    // The text of the bytes into `text`, whose room is used again. Bytes that are not UTF-8 are
    // read as '?' and said in `notes`. The length in characters that a cut field had goes to
    // `length`.
    void decode(const FieldBytes &field, QStringList &notes, QString &text,
                qint64 *length = nullptr);
    void decode(QByteArrayView bytes, QStringList &notes, QString &text);

    Utf8Evidence evidence;

private:
    std::optional<TextEncoding> encoding_; // none: UTF-8
};

// A telephone number or an address that a contact holds, one of several it may have.
struct Candidate {
    enum Kind { Other, Mobile, Home, Fax };
    QString text;
    qint64 length = 0; // as Entry's lengths
    bool preferred = false;
    Kind kind = Other;
};

// The one a contact keeps: the preferred one, else the first of kind `favoured`, else the first
// (faxes and pagers after every other). Empty texts never count. Adds a note that says how many
// were left out. Returns -1 when there is none.
int choose(const Candidate *candidates, qsizetype count, Candidate::Kind favoured, const char *what,
           QStringList &notes);

// A text's parts joined by `separator`, leaving out the empty ones.
QString joinPresent(const QStringList &parts, const QString &separator);

// An address from its parts, as a person writes it, in the window's two lines: the street lines
// (post office box, street, extended address) on the first, the town, region, postal code and
// country on the second, each line's parts joined by ", ".
QString addressFromParts(const QStringList &streetLines, const QStringList &place);

enum class NameOrder { GivenFirst, FamilyFirst };
// "Given Middle Family", or "Family Given Middle" as Russian lists keep names; the prefix before
// and the suffix after in both.
QString composeName(const QString &prefix, const QString &given, const QString &middle,
                    const QString &family, const QString &suffix, NameOrder order);
