#pragma once

#include "encoding.h"
#include "entry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <optional>

// vCard 3.0 (RFC 2426) and 4.0 (RFC 6350) for writing; those and 2.1 for reading.

enum class VCardVersion { V3, V4 };

// Appends a text as a vCard value in UTF-8: backslash, comma and semicolon escaped, and every
// line break (CR LF, LF or CR) written as \n.
void appendVCardText(QByteArray &out, QStringView text);

// Appends one content line and its CR LF, folded so that no line exceeds 75 octets: each further
// line starts with a space. A fold never splits a UTF-8 sequence or a backslash escape.
void appendFoldedLine(QByteArray &out, QByteArrayView line);

// Appends the card of one contact in UTF-8: FN and N (the whole name as the family name) from
// the name, the address as ADR's street, TEL from the telephone. An empty address or telephone
// is left out.
void appendVCard(QByteArray &out, QStringView name, QStringView address, QStringView phone,
                 VCardVersion version);

// The contacts of the cards in `bytes`, which are in `encoding` (see prepareInput). Folded lines,
// escapes, quoted-printable and base64 values and CHARSET are understood. A value without
// CHARSET is in `encoding`; when `guess` is given, a quoted-printable value that is not valid in
// `encoding` is read in `guess` instead. The name is FN, else N (prefix, given, additional,
// family, suffix), else ORG; the address is the first ADR, the telephone the first TEL.
ReadResult readVCards(QByteArrayView bytes, const TextEncoding &encoding,
                      const std::optional<TextEncoding> &guess = std::nullopt);
