#pragma once

#include <QByteArrayView>

#include <array>

// SHA-1 (FIPS 180-4), for the name-based UUIDs of the vCards written: one hash a card, so its
// speed is the export's. Qt's own SHA-1 works a word at a time (some 1300 instructions a block);
// where the processor has the SHA instructions (x86 since 2016) they do the same work several
// times faster, and Qt's is used everywhere else. Nothing is allocated.
using Sha1Digest = std::array<unsigned char, 20>;
Sha1Digest sha1(QByteArrayView message);

// Whether sha1() uses the processor's SHA instructions here.
bool sha1InHardware();
