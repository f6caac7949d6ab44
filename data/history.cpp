#include "history.h"

#include "recordlist.h"

#include <algorithm>

namespace
{

// The length of a field without the padding spaces at its end.
template <std::size_t N> std::size_t trimmedLength(const std::array<char16_t, N> &field)
{
    return static_cast<std::size_t>(withoutPadding(field).size());
}

// Fills a field from `n` units at `from`, padded with spaces: exactly what it held when packed,
// since only padding spaces were left out.
template <std::size_t N>
void fill(std::array<char16_t, N> &field, const char16_t *from, std::size_t n)
{
    std::copy(from, from + n, field.begin());
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), u' ');
}

bool sameRecord(const Contact &a, const Contact &b)
{
    return a.Name == b.Name && a.Address == b.Address && a.Phone == b.Phone;
}

std::size_t index(int16_t i)
{
    return static_cast<std::size_t>(i);
}

} // namespace

UndoHistory::PackedRecord UndoHistory::pack(const Contact &record)
{
    const std::size_t name = trimmedLength(record.Name);
    const std::size_t address = trimmedLength(record.Address);
    const std::size_t phone = trimmedLength(record.Phone);
    PackedRecord packed;
    packed.text.reserve(name + address + phone);
    packed.text.append(record.Name.data(), name);
    packed.text.append(record.Address.data(), address);
    packed.text.append(record.Phone.data(), phone);
    packed.nameLength = static_cast<uint8_t>(name);
    packed.addressLength = static_cast<uint8_t>(address);
    return packed;
}

Contact UndoHistory::unpack(const PackedRecord &packed)
{
    const char16_t *text = packed.text.data();
    const std::size_t name = packed.nameLength;
    const std::size_t address = packed.addressLength;
    Contact record;
    fill(record.Name, text, name);
    fill(record.Address, text + name, address);
    fill(record.Phone, text + name + address, packed.text.size() - name - address);
    return record;
}

void UndoHistory::push(Step step)
{
    undo_.push_back(std::move(step));
    // A new change after an Undo: what was taken back cannot be given again.
    redo_.clear();
}

void UndoHistory::added(int16_t at, int16_t shownBefore)
{
    Step step;
    step.shownBefore = shownBefore;
    step.shownAfter = at;
    step.places = {at};
    push(std::move(step));
}

void UndoHistory::addedMany(std::vector<int16_t> places, const ContactList &list,
                            int16_t shownBefore, int16_t shownAfter)
{
    if (places.empty())
        return;
    const bool ascending =
        std::adjacent_find(places.begin(), places.end(), std::greater_equal<>()) == places.end();
    if (!ascending || places.front() < 0 || index(places.back()) >= list.size()) {
        // Such a step could not be undone faithfully, nor could the steps before it.
        clear();
        return;
    }
    Step step;
    step.shownBefore = shownBefore;
    step.shownAfter = shownAfter;
    step.places = std::move(places);
    push(std::move(step));
}

void UndoHistory::deleted(int16_t at, const Contact &removed, int16_t shownAfter)
{
    Step step;
    step.shownBefore = at;
    step.shownAfter = shownAfter;
    step.places = {at};
    step.records.push_back(pack(removed));
    push(std::move(step));
}

void UndoHistory::changed(int16_t from, const Contact &before, int16_t to, const ContactList &list)
{
    if (from < 0 || to < 0 || index(to) >= list.size()) {
        // A change the list cannot have seen: the steps before it no longer fit either.
        clear();
        return;
    }
    if (from == to && sameRecord(before, list[index(to)]))
        return;
    Step step;
    step.kind = Kind::Edit;
    step.shownBefore = from;
    step.shownAfter = to;
    step.at = to;
    step.other = from;
    step.records.push_back(pack(before));
    push(std::move(step));
}

bool UndoHistory::takeOut(Step &step, ContactList &list)
{
    const std::vector<int16_t> &places = step.places;
    // The list is never left empty.
    if (places.empty() || places.front() < 0 || index(places.back()) >= list.size() ||
        places.size() >= list.size())
        return false;
    step.records.reserve(places.size());
    for (int16_t place : places)
        step.records.push_back(pack(list[index(place)]));
    // One pass: each run of records between two places moves down over the gaps before it.
    auto write = list.begin() + places.front();
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto begin = list.begin() + places[i] + 1;
        const auto end = i + 1 < places.size() ? list.begin() + places[i + 1] : list.end();
        write = std::copy(begin, end, write);
    }
    list.resize(list.size() - places.size());
    return true;
}

bool UndoHistory::putIn(Step &step, ContactList &list)
{
    const std::vector<int16_t> &places = step.places;
    const std::size_t n = list.size();
    const std::size_t k = places.size();
    if (k == 0 || step.records.size() != k || places.front() < 0 ||
        n + k > static_cast<std::size_t>(MaxRecords) || index(places.back()) >= n + k)
        return false;
    list.resize(n + k);
    // One pass from the end: each run of old records moves up past the places after it, and
    // the records go in behind them. Records before the first place stay where they are.
    auto source = list.begin() + static_cast<std::ptrdiff_t>(n);
    for (std::size_t i = k; i-- > 0;) {
        const auto place = list.begin() + places[i];
        const auto end = i + 1 < k ? list.begin() + places[i + 1] : list.end();
        const auto count = end - (place + 1);
        std::copy_backward(source - count, source, end);
        source -= count;
        *place = unpack(step.records[i]);
    }
    step.records.clear();
    step.records.shrink_to_fit();
    return true;
}

bool UndoHistory::swapEdit(Step &step, ContactList &list)
{
    if (step.at < 0 || step.other < 0 || index(step.at) >= list.size() ||
        index(step.other) >= list.size() || step.records.size() != 1)
        return false;
    MoveContact(list, step.at, step.other, true);
    Contact &record = list[index(step.other)];
    PackedRecord held = pack(record);
    record = unpack(step.records.front());
    step.records.front() = std::move(held);
    std::swap(step.at, step.other);
    return true;
}

bool UndoHistory::swap(Step &step, ContactList &list)
{
    if (step.kind == Kind::Edit)
        return swapEdit(step, list);
    return step.records.empty() ? takeOut(step, list) : putIn(step, list);
}

int16_t UndoHistory::replay(std::vector<Step> &from, std::vector<Step> &to, ContactList &list,
                            bool undoing)
{
    if (from.empty())
        return -1;
    Step &step = from.back();
    if (!swap(step, list)) {
        // The list is no longer the one the history was made on.
        clear();
        return -1;
    }
    const int16_t shown = undoing ? step.shownBefore : step.shownAfter;
    to.push_back(std::move(step));
    from.pop_back();
    return std::clamp<int16_t>(shown, 0, static_cast<int16_t>(list.size() - 1));
}

int16_t UndoHistory::undo(ContactList &list)
{
    return replay(undo_, redo_, list, true);
}

int16_t UndoHistory::redo(ContactList &list)
{
    return replay(redo_, undo_, list, false);
}

void UndoHistory::clear()
{
    undo_.clear();
    redo_.clear();
}
