#include "input.h"

#include <algorithm>
#include <cstring>

StopBytes::StopBytes(std::initializer_list<char> bytes)
{
    Q_ASSERT(bytes.size() >= 1 && bytes.size() <= bytes_.size());
    bytes_.fill(static_cast<unsigned char>(*bytes.begin()));
    std::size_t k = 0;
    for (const char b : bytes) {
        table_[static_cast<unsigned char>(b)] = true;
        bytes_[k++] = static_cast<unsigned char>(b);
    }
}

InputBytes::InputBytes(QIODevice &device) : device_(device)
{
    const QByteArray start = head(3);
    if (start.startsWith("\xEF\xBB\xBF")) {
        mark_ = Mark::Utf8;
        at_ += 3;
    } else if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
        mark_ = Mark::Utf16;
        utf16LittleEndian_ = start.startsWith("\xFF\xFE");
        // What is read in so far is raw UTF-16: read it again, converted.
        restart();
    }
}

qint64 InputBytes::readRaw(char *into, qint64 size)
{
    if (replayed_ >= 0) {
        if (replayed_ < kept_.size()) {
            const qint64 n = std::min<qint64>(size, kept_.size() - replayed_);
            std::memcpy(into, kept_.constData() + replayed_, static_cast<std::size_t>(n));
            replayed_ += n;
            return n;
        }
        replayed_ = -1; // the copy is used up: on with the device
    }
    qint64 n = device_.read(into, size);
    // A process or a socket has nothing to give until its next bytes arrive; a file at its end
    // has nothing to wait for.
    while (n == 0 && device_.isSequential() && device_.waitForReadyRead(-1))
        n = device_.read(into, size);
    if (n < 0) {
        error_ = device_.errorString();
        return -1;
    }
    if (device_.isSequential() && n > 0) {
        if (kept_.size() + n <= KeptLimit)
            kept_.append(into, n);
        else
            keptAll_ = false;
    }
    return n;
}

int InputBytes::refill()
{
    if (ended_)
        return -1;
    base_ += end_ - block_;
    qint64 n = 0;
    if (mark_ == Mark::Utf16) {
        // Half a block of UTF-16 is at most three quarters of one in UTF-8. Half a character
        // gives no text yet: then the reading goes on.
        char raw[BlockSize / 2];
        do {
            n = readRaw(raw, sizeof raw);
            buffer_ = n > 0 ? QString((*utf16_)(QByteArrayView(raw, n))).toUtf8() : QByteArray();
        } while (n > 0 && buffer_.isEmpty());
        if (n > 0)
            n = buffer_.size();
    } else {
        buffer_.resize(BlockSize);
        n = readRaw(buffer_.data(), BlockSize);
    }
    block_ = reinterpret_cast<const unsigned char *>(buffer_.constData());
    at_ = block_;
    end_ = block_ + std::max<qint64>(n, 0);
    if (n <= 0) {
        ended_ = true;
        return -1;
    }
    return *at_++;
}

QByteArray InputBytes::head(qsizetype size)
{
    // Only ever asked before the first block is used up, and a block is larger than any head.
    if (at_ == end_)
        peek();
    return QByteArray(reinterpret_cast<const char *>(at_), std::min<qsizetype>(size, end_ - at_));
}

bool InputBytes::restart()
{
    if (device_.isSequential()) {
        if (!keptAll_)
            return false;
        replayed_ = 0;
    } else if (!device_.seek(0)) {
        return false;
    }
    block_ = at_ = end_ = nullptr;
    base_ = 0;
    ended_ = false;
    error_.clear();
    if (mark_ == Mark::Utf16) {
        char mark[2];
        if (readRaw(mark, 2) != 2)
            return false;
        utf16_.emplace(utf16LittleEndian_ ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    } else if (mark_ == Mark::Utf8) {
        for (int i = 0; i < 3; ++i)
            get();
    }
    return true;
}
