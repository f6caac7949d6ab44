#include "recordlist.h"

#include <QChar>

#include <algorithm>
#include <cassert>
#include <memory>

namespace
{

// Qt's upper-case mapping, looked up once per unit and then kept in a table: sorting and
// searching upper-case every name of the list, so this is their inner loop.
struct UpperTable {
    std::unique_ptr<char16_t[]> map{new char16_t[0x10000]};
    UpperTable()
    {
        for (int c = 0; c < 0x10000; ++c)
            map[c] = QChar(static_cast<char16_t>(c)).toUpper().unicode();
    }
};

const char16_t *upperMap()
{
    static const UpperTable table;
    return table.map.get();
}

std::vector<char16_t> upperText(const QString &text)
{
    const char16_t *up = upperMap();
    std::vector<char16_t> out(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        out[static_cast<std::size_t>(i)] = up[text[i].unicode()];
    return out;
}

bool validIndex(const ContactList &list, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// An index outside the list is a programming error: stopped in a debug build, and the operation
// touches nothing in any build.
void misuse()
{
    assert(!"record index outside the list");
}

int16_t lastIndex(const ContactList &list)
{
    return static_cast<int16_t>(static_cast<int>(list.size()) - 1);
}

} // namespace

char16_t upperUnit(char16_t c)
{
    return upperMap()[c];
}

void SetContact(ContactList &list, const QString &name, const QString &address,
                const QString &phone, int16_t index)
{
    if (!validIndex(list, index))
        return misuse();
    Contact &c = list[static_cast<std::size_t>(index)];
    storeField(c.Name, name);
    storeField(c.Address, address);
    storeField(c.Phone, phone);
}

void ResetContact(ContactList &list, int16_t index)
{
    SetContact(list, DefaultName, DefaultAddress, DefaultPhone, index);
}

void OpenGap(ContactList &list, int16_t index)
{
    if (index < 0)
        return misuse();
    const int last = lastIndex(list);
    if (index >= last)
        return;
    // Records index .. last-1 go to index+1 .. last.
    std::copy_backward(list.begin() + index, list.begin() + last, list.begin() + last + 1);
}

void CloseGap(ContactList &list, int16_t index)
{
    if (index < 0)
        return misuse();
    const int last = lastIndex(list);
    if (index >= last)
        return;
    // Records index+1 .. last go to index .. last-1; record last keeps its old contents.
    std::copy(list.begin() + index + 1, list.begin() + last + 1, list.begin() + index);
}

int16_t InsertPosition(const ContactList &list, const QString &newName)
{
    const char16_t *up = upperMap();
    const std::vector<char16_t> key = upperText(newName);
    const std::size_t keyLength = key.size();
    const int last = lastIndex(list);
    for (int i = 0; i <= last; ++i) {
        const auto &name = list[static_cast<std::size_t>(i)].Name;
        // newName sorts strictly before the padded name when the first differing unit is lower,
        // or when newName is a proper beginning of it.
        const std::size_t n = std::min<std::size_t>(keyLength, NameWidth);
        std::size_t k = 0;
        while (k < n && key[k] == up[name[k]])
            ++k;
        const bool before = k < n ? key[k] < up[name[k]] : keyLength < NameWidth;
        if (before)
            return static_cast<int16_t>(i);
    }
    return static_cast<int16_t>(last + 1);
}

void MoveContact(ContactList &list, int16_t from, int16_t to, bool atEnd)
{
    if (!validIndex(list, from) || !validIndex(list, to))
        return misuse();
    if (from == to)
        return;
    auto at = [&list](int i) { return list.begin() + i; };
    const Contact moved = list[static_cast<std::size_t>(from)];
    if (from > to) {
        std::copy_backward(at(to), at(from), at(from + 1));
        list[static_cast<std::size_t>(to)] = moved;
    } else if (atEnd) {
        std::copy(at(from + 1), at(to + 1), at(from));
        list[static_cast<std::size_t>(to)] = moved;
    } else {
        // The record goes in just before the one that stood at `to`.
        std::copy(at(from + 1), at(to), at(from));
        list[static_cast<std::size_t>(to - 1)] = moved;
    }
}

int16_t FindName(const ContactList &list, const QString &searchText, int16_t start)
{
    if (start < 0) {
        misuse();
        return -1;
    }
    const char16_t *up = upperMap();
    const std::vector<char16_t> needle = upperText(searchText);
    const int last = lastIndex(list);
    if (needle.size() > static_cast<std::size_t>(NameWidth))
        return -1;
    std::array<char16_t, NameWidth> name{};
    for (int i = start; i <= last; ++i) {
        const auto &stored = list[static_cast<std::size_t>(i)].Name;
        std::transform(stored.begin(), stored.end(), name.begin(),
                       [up](char16_t c) { return up[c]; });
        if (std::search(name.begin(), name.end(), needle.begin(), needle.end()) != name.end())
            return static_cast<int16_t>(i);
    }
    return -1;
}
