#pragma once

#include <QString>

#include <array>
#include <memory>

// A single-byte code page: every byte stands for one 16-bit unit and back. The mapping is the one
// Qt's converter gives for the code page's name, read once into two tables.
class CodePage
{
public:
    // An empty pointer when Qt does not know the name or the code page is not single-byte.
    static std::unique_ptr<CodePage> byName(const QString &name);

    // The code page contact files use: windows-1251, or the one VELMARIN_CODEPAGE names. An
    // unusable name is reported on standard error once, and the default is used.
    static const CodePage &active();

    static constexpr const char *DefaultName = "windows-1251";

    QString name() const { return name_; }
    // True when every byte below 0x80 stands for the unit of the same value and back, as in the
    // windows code pages: the contact file then converts those without the tables.
    bool asciiAsIs() const { return asciiAsIs_; }
    char16_t toUnit(unsigned char byte) const { return decode_[byte]; }
    // A unit the code page lacks becomes '?', and `lossy` is set.
    unsigned char toByte(char16_t unit, bool &lossy) const
    {
        const unsigned char b = encode_[unit];
        if (b == question_ && unit != u'?')
            lossy = true;
        return b;
    }

private:
    CodePage() = default;
    QString name_;
    std::array<char16_t, 256> decode_{};
    std::unique_ptr<unsigned char[]> encode_;
    bool asciiAsIs_ = false;
    unsigned char question_ = '?'; // the code page's own '?'
};
