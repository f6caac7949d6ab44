#pragma once

#include <cstdint>

// The main window's display of the current record, as the other windows use it.
class RecordDisplay
{
public:
    virtual ~RecordDisplay() = default;
    // Copies a record, whole and padded, into the three display fields.
    virtual void ShowContact(int16_t index) = 0;
    // Copies the three display fields into the current record.
    virtual void StoreCurrent() = 0;
    // Writes "position / count" into the counter.
    virtual void UpdateCounter() = 0;
    // Puts "New Name", "Address" and "Phone" into the display fields.
    virtual void ShowDefaults() = 0;
};
