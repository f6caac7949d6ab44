#pragma once

#include <QString>

#include <QStringView>

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// One person's record: three fixed-width texts, padded with spaces, no terminator.
// A character is one UTF-16 code unit; the contact file stores one byte per unit.
constexpr int NameWidth = 50;
constexpr int AddressWidth = 200;
constexpr int PhoneWidth = 20;
constexpr int RecordWidth = NameWidth + AddressWidth + PhoneWidth;

// Indices are 16-bit, so a list can hold at most this many records.
constexpr int MaxRecords = 32767;

struct Contact {
    std::array<char16_t, NameWidth> Name{};
    std::array<char16_t, AddressWidth> Address{};
    std::array<char16_t, PhoneWidth> Phone{};
};
static_assert(std::is_trivially_copyable_v<Contact>);
static_assert(sizeof(Contact) == RecordWidth * sizeof(char16_t));

using ContactList = std::vector<Contact>;

// The texts that a new record holds.
inline const QString DefaultName = QStringLiteral("New Name");
inline const QString DefaultAddress = QStringLiteral("Address");
inline const QString DefaultPhone = QStringLiteral("Phone");

// Left-justified store: a shorter text is padded with spaces, a longer one is cut at the width.
template <std::size_t N> void storeField(std::array<char16_t, N> &field, const QString &text)
{
    const auto n = std::min<std::size_t>(N, static_cast<std::size_t>(text.size()));
    for (std::size_t i = 0; i < n; ++i)
        field[i] = text[static_cast<qsizetype>(i)].unicode();
    for (std::size_t i = n; i < N; ++i)
        field[i] = u' ';
}

// The whole field, padding included.
template <std::size_t N> QString fieldText(const std::array<char16_t, N> &field)
{
    return QString(reinterpret_cast<const QChar *>(field.data()), static_cast<qsizetype>(N));
}

// A text less its trailing spaces (code 32 only, the padding of a field): what the user typed
// into a field, as the editor shows it and as the exchange formats write it.
inline QStringView withoutTrailingSpaces(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.first(end);
}

inline QString withoutTrailingSpaces(const QString &text)
{
    return text.left(withoutTrailingSpaces(QStringView(text)).size());
}

// A field's text less its padding, with no copy.
template <std::size_t N> QStringView withoutPadding(const std::array<char16_t, N> &field)
{
    // Eight spaces at a time while they last: most of a field is padding.
    constexpr std::uint64_t FourSpaces = 0x0020002000200020;
    std::size_t n = N;
    for (std::uint64_t four[2] = {}; n >= 8; n -= 8) {
        std::memcpy(four, field.data() + n - 8, sizeof four);
        if (((four[0] ^ FourSpaces) | (four[1] ^ FourSpaces)) != 0)
            break;
    }
    return withoutTrailingSpaces(QStringView(field.data(), static_cast<qsizetype>(n)));
}
