#pragma once

// The lists the benchmarks load and save: made here, written with the program's own writer into
// a temporary folder, never read from anywhere else.

#include "contact.h"

#include <QString>

namespace bench
{

// The largest list the file format allows, and the small size the growth is measured from.
constexpr int Largest = MaxRecords;
constexpr int Small = 1000;

QString personName(int i);

// n records in name order: "Person 00000", "Person 00001", ... All sort after "New Name", so an
// Add goes to the front and every record moves; "Zeta Person" sorts after all of them. The
// addresses are Cyrillic, as the default code page expects, so loading and saving meet letters
// that need its tables as well as plain ASCII and padding.
ContactList makeContacts(int n);

QString fixturePath(const QString &folder, int n);

// Writes makeContacts(n) to folder/contacts-n.vmr and returns the path; ends the run on failure.
QString writeFixture(const QString &folder, int n);
// The same, written at its first use in the run and its path kept; one folder a run.
const QString &fixtureOnce(const QString &folder, int n);

} // namespace bench
