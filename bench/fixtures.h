#pragma once

// The lists the benchmarks load and save: made here, written with the program's own writer into
// a temporary folder, never read from anywhere else.

#include "contactfile.h"
#include "recordlist.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace bench
{

// The largest list the file format allows, and the small size the growth is measured from.
constexpr int Largest = MaxRecords;
constexpr int Small = 1000;

inline QString personName(int i)
{
    return QStringLiteral("Person %1").arg(i, 5, 10, QLatin1Char('0'));
}

// n records in name order: "Person 00000", "Person 00001", ... All sort after "New Name", so an
// Add goes to the front and every record moves; "Zeta Person" sorts after all of them. The
// addresses are Cyrillic, as the default code page expects, so loading and saving meet letters
// that need its tables as well as plain ASCII and padding.
inline ContactList makeContacts(int n)
{
    ContactList list(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        SetContact(list, personName(i),
                   QStringLiteral("ул. Морская, д. %1, кв. %2, Велмарин").arg(i).arg(i % 97),
                   QStringLiteral("(020) 555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                   static_cast<int16_t>(i));
    return list;
}

inline QString fixturePath(const QString &folder, int n)
{
    return folder + QStringLiteral("/contacts-%1.vmr").arg(n);
}

// Writes makeContacts(n) to folder/contacts-n.vmr and returns the path; ends the run on failure.
inline QString writeFixture(const QString &folder, int n)
{
    const QString path = fixturePath(folder, n);
    const SaveResult saved = writeContactFile(path, makeContacts(n));
    if (!saved.ok || saved.lossy) {
        std::fprintf(stderr, "bench: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(saved.error));
        std::exit(2);
    }
    return path;
}

} // namespace bench
