#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>

// The bytes that end a run of text for a reader (a delimiter, a quote, a line break): up to four
// of them, looked for sixteen bytes at a time where the processor compares that many at once
// (SSE2, on every x86-64), else through a table.
class StopBytes
{
public:
    StopBytes(std::initializer_list<char> bytes);

    // The first stop byte in [from, end), or end.
    const unsigned char *find(const unsigned char *from, const unsigned char *end) const
    {
#ifdef __SSE2__
        const __m128i a = _mm_set1_epi8(static_cast<char>(bytes_[0]));
        const __m128i b = _mm_set1_epi8(static_cast<char>(bytes_[1]));
        const __m128i c = _mm_set1_epi8(static_cast<char>(bytes_[2]));
        const __m128i d = _mm_set1_epi8(static_cast<char>(bytes_[3]));
        for (; end - from >= 16; from += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
            const __m128i hits =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, c), _mm_cmpeq_epi8(v, d)));
            if (const int mask = _mm_movemask_epi8(hits))
                return from + __builtin_ctz(static_cast<unsigned>(mask));
        }
#endif
        while (from < end && !table_[*from])
            ++from;
        return from;
    }

private:
    std::array<unsigned char, 4> bytes_{}; // the places left over hold the first byte again
    std::array<bool, 256> table_{};
};

// The bytes of an input file for the readers, a block at a time, so that any file costs the same
// bounded memory: never the whole file, never a mapping. A byte order mark is taken off and told
// (UTF-16 is turned into UTF-8 on the way, so the readers always meet ASCII structure). The input
// can be read again from its start: a file by seeking, anything else (standard input, a pipe, a
// device) from a copy of its first KeptLimit bytes, and not at all when it was longer.
class InputBytes
{
public:
    static constexpr qsizetype BlockSize = 1 << 16;
    static constexpr qsizetype KeptLimit = 16 << 20;

    enum class Mark { None, Utf8, Utf16 };

    explicit InputBytes(QIODevice &device);

    // The next byte (0 to 255), or -1 at the end of the input or when reading failed.
    int get() { return at_ < end_ ? *at_++ : refill(); }
    int peek()
    {
        if (at_ < end_)
            return *at_;
        const int c = refill();
        if (c >= 0)
            --at_;
        return c;
    }
    // The bytes from here up to the first one that `stops` marks or the end of what is read in,
    // taken. Empty when the next byte is one that stops, or at the end of the input.
    QByteArrayView takeUntil(const StopBytes &stops)
    {
        if (at_ == end_ && peek() < 0)
            return {};
        const unsigned char *from = at_;
        at_ = stops.find(at_, end_);
        return QByteArrayView(from, at_ - from);
    }

    // The same up to the next CR or LF.
    QByteArrayView takeUntilLineEnd() { return takeUntil(lineEnds_); }

    // How many bytes have been taken since the start (after any conversion from UTF-16).
    qint64 taken() const { return base_ + (at_ - block_); }

    Mark mark() const { return mark_; }
    // The first bytes of the input, up to `size` of them, without taking them.
    QByteArray head(qsizetype size);

    // Starts again from the first byte after the mark; false when the input cannot be read again.
    bool restart();

    // The reason when reading failed; empty otherwise.
    QString error() const { return error_; }

private:
    int refill();
    qint64 readRaw(char *into, qint64 size);

    const StopBytes lineEnds_{'\r', '\n'};
    QIODevice &device_;
    QByteArray buffer_;
    const unsigned char *block_ = nullptr;
    const unsigned char *at_ = nullptr;
    const unsigned char *end_ = nullptr;
    qint64 base_ = 0;
    Mark mark_ = Mark::None;
    std::optional<QStringDecoder> utf16_;
    bool utf16LittleEndian_ = true;
    QByteArray kept_;         // a sequential device's first bytes, for restart()
    qsizetype replayed_ = -1; // where a restart reads in kept_; -1 when reading the device
    bool keptAll_ = true;
    bool ended_ = false;
    QString error_;
};
