#pragma once

#include "codepage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

// The text encodings of the files the converter exchanges: UTF-8 (with or without a byte order
// mark) or a single-byte code page whose lower half is ASCII (windows-1251, koi8-r, ...).
class TextEncoding
{
public:
    static TextEncoding utf8(bool bom = false);
    // Nothing when the code page does not keep ASCII as it is.
    static std::optional<TextEncoding> codePage(std::shared_ptr<const CodePage> page);
    // "utf-8", "utf-8-bom" or a single-byte code page's name; nothing for any other name.
    static std::optional<TextEncoding> byName(const QString &name);

    bool isUtf8() const { return !page_; }
    bool writesBom() const { return bom_; }
    QString name() const;

    // The most bytes one 16-bit unit takes.
    int maxBytesPerUnit() const { return page_ ? 1 : 3; }
    // Writes the text at `p`, which has room for maxBytesPerUnit() bytes a unit, and returns
    // the end. Every character the encoding cannot hold is written as '?' and added to
    // `missing` once.
    char *write(char *p, QStringView text, QString *missing = nullptr) const;
    QByteArray encode(QStringView text, QString *missing = nullptr) const;
    // Nothing when the bytes are not valid in this encoding (only UTF-8 can fail).
    std::optional<QString> decode(QByteArrayView bytes) const;

private:
    std::shared_ptr<const CodePage> page_; // none for UTF-8
    bool bom_ = false;
};

// The character at `i` of `text` that an encoding lacks (two units for a surrogate pair), added
// to `missing` unless it is there already; returns its length in units.
qsizetype noteMissing(QStringView text, qsizetype i, QString *missing);

// Writes the text in UTF-8 at `p`, which has room for 3 bytes a unit, and returns the end. A
// lone surrogate becomes U+FFFD.
char *writeUtf8(char *p, QStringView text);

// The offset of the first byte that is not part of a well-formed UTF-8 sequence, or -1.
qsizetype firstBadUtf8(QByteArrayView bytes);

// What a text has shown of its encoding: well-formed UTF-8 sequences of two bytes or more, and
// bytes that are not part of one. A text in a single-byte code page shows almost nothing but the
// latter (windows-1251 letters seldom happen to form a sequence); a UTF-8 text with a stray byte
// shows far more of the former.
struct Utf8Evidence {
    qint64 sequences = 0;
    qint64 badBytes = 0;
    bool plainlyNotUtf8() const { return badBytes > sequences; }
};

// The bytes as UTF-8 into `text` (whose room is used again), each byte that is not part of a
// well-formed sequence read as '?'. Adds what they show to `evidence`; `bad` gets the number of
// such bytes and `firstBad` the first of them.
void decodeUtf8Leniently(QByteArrayView bytes, QString &text, Utf8Evidence &evidence, int &bad,
                         unsigned char &firstBad);

// Bytes in a character set that a vCard names (CHARSET=...). Nothing when the name is unknown
// or the bytes are not valid in it; `known` tells the two apart.
std::optional<QString> decodeCharset(QByteArrayView bytes, const QString &charset, bool &known);
