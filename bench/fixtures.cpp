/*
 * Builds the benchmark contact lists and writes them with the program's own writer; fixtureOnce
 * keeps each size's path in a static map, so a size is written at most once per run.
 */
#include "fixtures.h"

#include "contactfile.h"
#include "recordlist.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace bench
{

QString personName(int i)
{
    // Padded to five digits, so text order matches number order: 42 gives "Person 00042".
    return QStringLiteral("Person %1").arg(i, 5, 10, QLatin1Char('0'));
}

ContactList makeContacts(int n)
{
    ContactList list(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        SetContact(list, personName(i),
                   QStringLiteral("ул. Морская, д. %1, кв. %2, Велмарин").arg(i).arg(i % 97),
                   QStringLiteral("(020) 555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                   static_cast<int16_t>(i));
    return list;
}

QString fixturePath(const QString &folder, int n)
{
    return folder + QStringLiteral("/contacts-%1.vmr").arg(n);
}

QString writeFixture(const QString &folder, int n)
{
    const QString path = fixturePath(folder, n);
    const SaveResult saved = writeContactFile(path, makeContacts(n));
    if (!saved.ok || saved.lossy) {
        std::fprintf(stderr, "bench: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(saved.error));
        // Exit code 2 ends the whole run, as a failed write is not a result.
        std::exit(2);
    }
    return path;
}

const QString &fixtureOnce(const QString &folder, int n)
{
    // Keyed by n alone: a later call with another folder gets the first path.
    static std::map<int, QString> paths;
    auto it = paths.find(n);
    if (it == paths.end())
        it = paths.emplace(n, writeFixture(folder, n)).first;
    return it->second;
}

} // namespace bench
