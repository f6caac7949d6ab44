#pragma once

#include <cstdint>

// The largest place, in twips, that each display field of the main window takes: a longer or
// wider text is cut off at its edge. The field editor opens over a field at this size, except
// that the address editor is taller than its field, for a second line.
struct FieldSize {
    float width, height;
};
constexpr FieldSize NameFieldSize{3615, 255};
constexpr FieldSize AddressFieldSize{3615, 435};
constexpr FieldSize PhoneFieldSize{2700, 255};
constexpr float AddressEditorHeight = 485;

// The main window's display of the current record, as the other windows use it.
class RecordDisplay
{
public:
    virtual ~RecordDisplay() = default;
    // Makes record `index` the current one, shows it and its place in the counter.
    virtual void ShowRecord(int16_t index) = 0;
    // Copies the three display fields into the current record.
    virtual void StoreCurrent() = 0;
    // Writes "position / count" into the counter.
    virtual void UpdateCounter() = 0;
    // Puts "New Name", "Address" and "Phone" into the display fields.
    virtual void ShowDefaults() = 0;
};
