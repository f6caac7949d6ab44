#include "sha1.h"

#include <QCryptographicHash>

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define VELMARIN_SHA_NI 1
#endif

namespace
{

#ifdef VELMARIN_SHA_NI

bool hasShaInstructions()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const bool ssse3 = c & bit_SSSE3;
    const bool sse41 = c & bit_SSE4_1;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return ssse3 && sse41 && (b & bit_SHA);
}

// Four of a block's 80 rounds, the group `G` of 20: its four words of the message (read from the
// block for the first four groups, else made from the four groups before, kept in `w` by G % 4),
// the E they add to (from A before the group before, `previous`), and the rounds themselves. A
// template, so that every index and round function is known when it is compiled and the whole
// block is one run of instructions on registers.
#define VELMARIN_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3"), always_inline)) inline
template <int G>
VELMARIN_SHA_TARGET void fourRounds(__m128i &abcd, __m128i &previous, __m128i *w,
                                    const unsigned char *block, __m128i e)
{
    __m128i &words = w[G % 4];
    if constexpr (G < 4) {
        const __m128i bigEndian = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
        words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * G)),
                                 bigEndian);
    } else {
        words = _mm_sha1msg2_epu32(
            _mm_xor_si128(_mm_sha1msg1_epu32(words, w[(G + 1) % 4]), w[(G + 2) % 4]),
            w[(G + 3) % 4]);
    }
    __m128i input;
    if constexpr (G == 0)
        input = _mm_add_epi32(e, words);
    else
        input = _mm_sha1nexte_epu32(previous, words);
    previous = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, input, G / 5);
}

template <int... G>
VELMARIN_SHA_TARGET void allRounds(std::integer_sequence<int, G...>, __m128i &abcd,
                                   __m128i &previous, __m128i *w, const unsigned char *block,
                                   __m128i e)
{
    (fourRounds<G>(abcd, previous, w, block, e), ...);
}

// The 64-byte blocks at `data` into `state`, as Intel's description of the instructions has it:
// the state's words A to D in one register (A in the highest lane), E in another.
__attribute__((target("sha,sse4.1,ssse3"))) void
compressInHardware(std::uint32_t state[5], const unsigned char *data, qsizetype blocks)
{
    __m128i abcd =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state)), 0x1B);
    __m128i e = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abcdBefore = abcd;
        __m128i w[4];
        __m128i previous = abcd; // A to D before the last group, whose A gives the next E
        allRounds(std::make_integer_sequence<int, 20>(), abcd, previous, w, data, e);
        e = _mm_sha1nexte_epu32(previous, e);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e, 3));
}

#undef VELMARIN_SHA_TARGET

Sha1Digest hashInHardware(QByteArrayView message)
{
    std::uint32_t state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const auto *bytes = reinterpret_cast<const unsigned char *>(message.data());
    const qsizetype whole = message.size() / 64;
    compressInHardware(state, bytes, whole);
    // The rest, a 1 bit, zeros and the length in bits: one block more, or two.
    unsigned char tail[128];
    const qsizetype rest = message.size() - whole * 64;
    const qsizetype tailSize = rest < 56 ? 64 : 128;
    if (rest > 0)
        std::memcpy(tail, bytes + whole * 64, static_cast<std::size_t>(rest));
    tail[rest] = 0x80;
    std::memset(tail + rest + 1, 0, static_cast<std::size_t>(tailSize - 8 - rest - 1));
    const auto bits = static_cast<std::uint64_t>(message.size()) * 8;
    for (int k = 0; k < 8; ++k)
        tail[tailSize - 1 - k] = static_cast<unsigned char>(bits >> (8 * k));
    compressInHardware(state, tail, tailSize / 64);
    Sha1Digest digest;
    for (int k = 0; k < 20; ++k)
        digest[static_cast<std::size_t>(k)] =
            static_cast<unsigned char>(state[k / 4] >> (24 - 8 * (k % 4)));
    return digest;
}

#endif

} // namespace

bool sha1InHardware()
{
#ifdef VELMARIN_SHA_NI
    static const bool has = hasShaInstructions();
    return has;
#else
    return false;
#endif
}

Sha1Digest sha1(QByteArrayView message)
{
#ifdef VELMARIN_SHA_NI
    if (sha1InHardware())
        return hashInHardware(message);
#endif
    // One object for the thread's whole life: making one allocates.
    thread_local QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.reset();
    hash.addData(message);
    const QByteArrayView result = hash.resultView();
    Sha1Digest digest;
    std::memcpy(digest.data(), result.data(), digest.size());
    return digest;
}
