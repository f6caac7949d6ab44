#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdio>
#include <cstdlib>

std::unique_ptr<CodePage> CodePage::byName(const QString &name)
{
    const QByteArray encoded = name.toLatin1();
    QStringDecoder probe(encoded.constData());
    if (!probe.isValid())
        return nullptr;

    std::unique_ptr<CodePage> page(new CodePage);
    page->name_ = name;
    page->encode_.reset(new unsigned char[0x10000]);
    // A unit the code page lacks is stored as the code page's own '?': byte 0x3F in the code pages
    // that extend ASCII, but not in all of them (0x6F in EBCDIC, where 0x3F is a control code).
    QStringEncoder questionEncoder(encoded.constData());
    const QByteArray question = questionEncoder.encode(QStringView(u"?"));
    if (questionEncoder.hasError() || question.size() != 1)
        return nullptr;
    page->question_ = static_cast<unsigned char>(question[0]);
    std::fill_n(page->encode_.get(), 0x10000, page->question_);
    for (int b = 0; b < 256; ++b) {
        // Each byte on its own must decode to exactly one unit that encodes back to that byte;
        // a multi-byte code page fails here on its lead bytes.
        QStringDecoder decoder(encoded.constData());
        const char byte = static_cast<char>(b);
        const QString unit = decoder.decode(QByteArrayView(&byte, 1));
        if (decoder.hasError() || unit.size() != 1)
            return nullptr;
        QStringEncoder encoder(encoded.constData());
        const QByteArray back = encoder.encode(unit);
        if (encoder.hasError() || back.size() != 1 || back[0] != byte)
            return nullptr;
        page->decode_[static_cast<std::size_t>(b)] = unit[0].unicode();
        page->encode_[unit[0].unicode()] = static_cast<unsigned char>(b);
    }
    page->asciiAsIs_ = true;
    for (int b = 0; b < 0x80; ++b)
        if (page->decode_[static_cast<std::size_t>(b)] != b || page->encode_[b] != b)
            page->asciiAsIs_ = false;
    return page;
}

const CodePage &CodePage::active()
{
    static const std::unique_ptr<CodePage> page = [] {
        const char *wanted = std::getenv("VELMARIN_CODEPAGE");
        if (wanted && *wanted) {
            if (auto chosen = byName(QString::fromLocal8Bit(wanted)))
                return chosen;
            std::fprintf(stderr,
                         "velmarin: VELMARIN_CODEPAGE=%s is not a single-byte code page this "
                         "system knows; using %s\n",
                         wanted, DefaultName);
        }
        auto fallback = byName(QString::fromLatin1(DefaultName));
        if (!fallback) {
            std::fprintf(stderr, "velmarin: the code page %s is not available\n", DefaultName);
            std::abort();
        }
        return fallback;
    }();
    return *page;
}
