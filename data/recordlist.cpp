#include "recordlist.h"

#include <QChar>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>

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

namespace
{

// A name upper-cased, each unit as two bytes, the high one first: then comparing the bytes
// (memcmp, as std::array's operators do for bytes) compares the units by their codes.
using UpperKey = std::array<unsigned char, 2 * NameWidth>;

char16_t unitAt(const UpperKey &key, std::size_t k)
{
    return static_cast<char16_t>(key[2 * k] << 8 | key[2 * k + 1]);
}

// `control` is set when the name holds a character below the space.
UpperKey upperKey(const Contact &c, bool &control)
{
    const char16_t *up = upperMap();
    UpperKey key;
    char16_t least = u' ';
    for (std::size_t k = 0; k < NameWidth; ++k) {
        const char16_t u = up[c.Name[k]];
        least = std::min(least, u);
        key[2 * k] = static_cast<unsigned char>(u >> 8);
        key[2 * k + 1] = static_cast<unsigned char>(u & 0xFF);
    }
    if (least < u' ')
        control = true;
    return key;
}

// The length of a name less its trailing spaces, as InsertPosition is given it.
std::size_t trimmedLength(const UpperKey &key)
{
    std::size_t n = NameWidth;
    while (n > 0 && unitAt(key, n - 1) == u' ')
        --n;
    return n;
}

// InsertPosition's test, "the name less its trailing spaces sorts before the stored name", with
// both upper-cased. As a function of the stored name it holds for every name from some point on
// in plain lexicographic order: once it holds for a name, it holds for every greater one. That
// is what lets a search tree find the first record it holds for.
bool sortsBefore(const UpperKey &name, std::size_t length, const UpperKey &stored)
{
    const int order = std::memcmp(name.data(), stored.data(), 2 * length);
    return order != 0 ? order < 0 : length < NameWidth;
}

// The list as a randomised balanced tree (a treap) indexed by place, each subtree knowing its
// greatest name: the first record that a name sorts before is found from the top in one walk
// down, and a record goes in at any place, both in O(log n).
class PlaceTree
{
public:
    explicit PlaceTree(const std::vector<UpperKey> &keys) : keys_(keys)
    {
        const std::size_t n = keys.size();
        left_.assign(n, None);
        right_.assign(n, None);
        size_.assign(n, 1);
        greatest_.resize(n);
        priority_.resize(n);
        std::uint32_t state = 0x9E3779B9u;
        for (std::size_t i = 0; i < n; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            priority_[i] = state;
            greatest_[i] = static_cast<int>(i);
        }
    }

    void append(int record) { root_ = merge(root_, record); }

    // The place InsertPosition gives `record`'s name in the records placed so far.
    int insertPosition(int record) const
    {
        const UpperKey &name = keys_[static_cast<std::size_t>(record)];
        const std::size_t length = trimmedLength(name);
        auto holds = [&](int node) {
            return sortsBefore(name, length, keys_[static_cast<std::size_t>(node)]);
        };
        int place = 0;
        for (int node = root_; node != None;) {
            const int l = left_[static_cast<std::size_t>(node)];
            if (l != None && holds(greatest_[static_cast<std::size_t>(l)])) {
                node = l;
                continue;
            }
            if (holds(node))
                return place + sizeOf(l);
            place += sizeOf(l) + 1;
            node = right_[static_cast<std::size_t>(node)];
        }
        return place;
    }

    void insertAt(int record, int place)
    {
        int before = None;
        int after = None;
        split(root_, place, before, after);
        root_ = merge(merge(before, record), after);
    }

    // The records in list order.
    std::vector<int> order() const
    {
        std::vector<int> out;
        out.reserve(keys_.size());
        std::vector<int> stack;
        for (int node = root_; node != None || !stack.empty();) {
            while (node != None) {
                stack.push_back(node);
                node = left_[static_cast<std::size_t>(node)];
            }
            node = stack.back();
            stack.pop_back();
            out.push_back(node);
            node = right_[static_cast<std::size_t>(node)];
        }
        return out;
    }

private:
    static constexpr int None = -1;

    int sizeOf(int node) const { return node == None ? 0 : size_[static_cast<std::size_t>(node)]; }

    int greater(int a, int b) const
    {
        if (a == None)
            return b;
        if (b == None)
            return a;
        return keys_[static_cast<std::size_t>(a)] < keys_[static_cast<std::size_t>(b)] ? b : a;
    }

    void update(int node)
    {
        const auto n = static_cast<std::size_t>(node);
        size_[n] = 1 + sizeOf(left_[n]) + sizeOf(right_[n]);
        int g =
            greater(left_[n] == None ? None : greatest_[static_cast<std::size_t>(left_[n])], node);
        greatest_[n] =
            greater(g, right_[n] == None ? None : greatest_[static_cast<std::size_t>(right_[n])]);
    }

    int merge(int a, int b)
    {
        if (a == None)
            return b;
        if (b == None)
            return a;
        if (priority_[static_cast<std::size_t>(a)] > priority_[static_cast<std::size_t>(b)]) {
            right_[static_cast<std::size_t>(a)] = merge(right_[static_cast<std::size_t>(a)], b);
            update(a);
            return a;
        }
        left_[static_cast<std::size_t>(b)] = merge(a, left_[static_cast<std::size_t>(b)]);
        update(b);
        return b;
    }

    // The first `count` records of the subtree go to `before`, the rest to `after`.
    void split(int node, int count, int &before, int &after)
    {
        if (node == None) {
            before = after = None;
            return;
        }
        const auto n = static_cast<std::size_t>(node);
        if (sizeOf(left_[n]) < count) {
            split(right_[n], count - sizeOf(left_[n]) - 1, right_[n], after);
            before = node;
        } else {
            split(left_[n], count, before, left_[n]);
            after = node;
        }
        update(node);
    }

    const std::vector<UpperKey> &keys_;
    std::vector<int> left_, right_, size_, greatest_;
    std::vector<std::uint32_t> priority_;
    int root_ = None;
};

// Where a name sorts against the stored names is a plain comparison of the padded upper-case
// names when no name holds a character below the space: then "sorts before" is "is less than or
// equal to" for a name shorter than the field and "is less than" for one that fills it. With the
// old records already in that order, the result is a merge: the added records sorted, equal
// short names in the order they came in and before the old ones, equal full names after the old
// ones and in the reverse order (each one placed after those placed before it).
bool mergeable(const std::vector<UpperKey> &keys, std::size_t firstAdded, bool control)
{
    if (control)
        return false;
    for (std::size_t i = 1; i < firstAdded; ++i) {
        if (keys[i] < keys[i - 1])
            return false;
    }
    return true;
}

std::vector<int> mergedOrder(const std::vector<UpperKey> &keys, std::size_t firstAdded)
{
    const std::size_t total = keys.size();
    auto full = [&](std::size_t i) { return unitAt(keys[i], NameWidth - 1) != u' '; };
    // The added records sorted by their first four units held in one integer, then by the whole
    // name: most comparisons end at the integer.
    struct Sorted {
        std::uint64_t head;
        int index;
    };
    std::vector<Sorted> added;
    added.reserve(total - firstAdded);
    for (std::size_t i = firstAdded; i < total; ++i) {
        std::uint64_t head = 0;
        for (std::size_t b = 0; b < 8; ++b)
            head = head << 8 | keys[i][b];
        added.push_back({head, static_cast<int>(i)});
    }
    auto less = [&](const Sorted &a, const Sorted &b) {
        if (a.head != b.head)
            return a.head < b.head;
        const int order =
            std::memcmp(keys[static_cast<std::size_t>(a.index)].data(),
                        keys[static_cast<std::size_t>(b.index)].data(), sizeof(UpperKey));
        if (order != 0)
            return order < 0;
        return full(static_cast<std::size_t>(a.index)) ? a.index > b.index : a.index < b.index;
    };
    // Lists kept in name order, this program's own exports among them, come in order already.
    if (!std::is_sorted(added.begin(), added.end(), less))
        std::sort(added.begin(), added.end(), less);
    std::vector<int> order;
    order.reserve(total);
    std::size_t old = 0;
    for (const Sorted &a : added) {
        const UpperKey &key = keys[static_cast<std::size_t>(a.index)];
        // Old records go first while they are less, or equal and the name fills the field.
        while (old < firstAdded && (keys[old] < key || (keys[old] == key && full(old))))
            order.push_back(static_cast<int>(old++));
        order.push_back(a.index);
    }
    while (old < firstAdded)
        order.push_back(static_cast<int>(old++));
    return order;
}

// Rearranges the list so that record order[i] stands at i, one cycle at a time, with one
// record's copy aside.
void permute(ContactList &list, std::vector<int> order)
{
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == static_cast<int>(start))
            continue;
        const Contact first = list[start];
        std::size_t at = start;
        while (order[at] != static_cast<int>(start)) {
            const auto from = static_cast<std::size_t>(order[at]);
            list[at] = list[from];
            order[at] = static_cast<int>(at);
            at = from;
        }
        list[at] = first;
        order[at] = static_cast<int>(at);
    }
}

// Whether a whole list of added records is where placing them would leave it: each name after
// the one before it, or equal to it and shorter than the field. (Then each record sorts before
// the one after it in InsertPosition's order too, control characters or not: placed from the last
// to the first, each goes in at the front.) One pass over the names, so that a list kept in name
// order, as this program's own exports are, costs no keys and no sorting.
bool inPlaceAlready(const ContactList &list)
{
    const char16_t *up = upperMap();
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (i + 8 < list.size())
            __builtin_prefetch(list[i + 8].Name.data());
        const auto &before = list[i - 1].Name;
        const auto &name = list[i].Name;
        // Compared as their keys would be, by codes, up to the first unit that differs.
        std::size_t k = 0;
        while (k < NameWidth && up[before[k]] == up[name[k]])
            ++k;
        if (k < NameWidth ? up[before[k]] > up[name[k]] : up[name[NameWidth - 1]] != u' ')
            return false;
    }
    return true;
}

} // namespace

std::vector<int> placeAddedRecords(ContactList &list, std::size_t firstAdded)
{
    const std::size_t total = list.size();
    if (firstAdded >= total)
        return {};
    if (firstAdded == 0 && inPlaceAlready(list)) {
        std::vector<int> placed(total);
        std::iota(placed.begin(), placed.end(), 0);
        return placed;
    }
    std::vector<UpperKey> keys;
    keys.reserve(total);
    bool control = false;
    for (std::size_t i = 0; i < total; ++i) {
        // The names lie a record apart, a new page every few records: asked for ahead, they are
        // there when they are needed.
        if (i + 8 < total) {
            const char16_t *ahead = list[i + 8].Name.data();
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + NameWidth - 1);
        }
        keys.push_back(upperKey(list[i], control));
    }

    std::vector<int> order;
    if (mergeable(keys, firstAdded, control)) {
        order = mergedOrder(keys, firstAdded);
    } else {
        PlaceTree tree(keys);
        for (std::size_t i = 0; i < firstAdded; ++i)
            tree.append(static_cast<int>(i));
        for (std::size_t k = total; k-- > firstAdded;)
            tree.insertAt(static_cast<int>(k), tree.insertPosition(static_cast<int>(k)));
        order = tree.order();
    }
    keys = {};

    std::vector<int> placed(total - firstAdded);
    for (std::size_t i = 0; i < total; ++i) {
        if (static_cast<std::size_t>(order[i]) >= firstAdded)
            placed[static_cast<std::size_t>(order[i]) - firstAdded] = static_cast<int>(i);
    }
    permute(list, std::move(order));
    return placed;
}
