// The memory a loaded list costs: each load runs in a process of its own (this program started
// again with --child), which reports its peak and present resident size from /proc/self/status.
// The floor is the same process loading a one-record file: "the program without the list".
// Then the memory the undo history costs: 1000 steps on the largest list, measured as the heap
// in use before and after. Run through bench/run.sh.

#include "contactfile.h"
#include "fixtures.h"
#include "history.h"
#include "recordlist.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS").
long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').front().toLong();
    return -1;
}

int child(const char *path)
{
    // What every run of the program has before it opens a file: the code page's tables.
    (void)CodePage::active();
    const long before = statusKiB("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    const LoadResult result = readContactFile(QString::fromLocal8Bit(path));
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (result.status != LoadStatus::Loaded)
        return 1;
    std::printf("%ld %ld %ld %.3f %zu\n", before, statusKiB("VmHWM"), statusKiB("VmRSS"),
                took.count(), result.contacts.size());
    return 0;
}

struct Sample {
    long before = 0, peak = 0, after = 0;
    double ms = 0; // the load, the first in its process: every page of the list touched anew
};

// The median of several runs of a child loading path.
Sample measure(const QString &path, int runs)
{
    std::vector<long> before, peak, after;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), path});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            std::fprintf(stderr, "bench_memory: the child failed on %s\n", qPrintable(path));
            std::exit(2);
        }
        const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
        before.push_back(fields.value(0).toLong());
        peak.push_back(fields.value(1).toLong());
        after.push_back(fields.value(2).toLong());
        ms.push_back(fields.value(3).toDouble());
    }
    auto median = [](auto v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(before), median(peak), median(after), median(ms)};
}

// Bytes of the heap in use, the large blocks the allocator maps by themselves included.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Every field of a record filled to its width: nothing for the history to leave out.
Contact fullRecord(int i)
{
    Contact c;
    c.Name.fill(static_cast<char16_t>(u'A' + i % 26));
    c.Address.fill(u'Ж');
    c.Phone.fill(u'7');
    return c;
}

enum class StepKind { Add, Rename, Delete, DeleteFull, DeleteUndone };

// The heap that `steps` steps of one kind cost, made on the largest list as the main window makes
// them. The list has its room reserved from the start (as a loaded list has), so that only the
// history's own memory comes and goes.
std::size_t historyBytes(StepKind kind, int steps)
{
    const int start = kind == StepKind::Add ? MaxRecords - steps : MaxRecords;
    ContactList list = bench::makeContacts(start);
    list.reserve(MaxRecords);
    if (kind == StepKind::DeleteFull)
        for (int i = 0; i < start; ++i)
            list[static_cast<std::size_t>(i)] = fullRecord(i);
    UndoHistory history;
    // What every run has before its first Add or rename: the case-mapping table of the sort.
    (void)InsertPosition(list, DefaultName);
    const std::size_t before = heapInUse();
    for (int i = 0; i < steps; ++i) {
        // Every 32nd record, spread over the list.
        const auto at = static_cast<int16_t>((i * 32) % static_cast<int>(list.size()));
        switch (kind) {
        case StepKind::Add: {
            const int16_t place = InsertPosition(list, DefaultName);
            list.emplace_back();
            OpenGap(list, place);
            ResetContact(list, place);
            history.added(place, at);
            break;
        }
        case StepKind::Rename: {
            const Contact old = list[static_cast<std::size_t>(at)];
            const QString name = QStringLiteral("Renamed %1").arg(i);
            const int16_t place = InsertPosition(list, name);
            storeField(list[static_cast<std::size_t>(at)].Name, name);
            const bool atEnd = place > static_cast<int16_t>(list.size() - 1);
            const auto to = atEnd ? static_cast<int16_t>(list.size() - 1) : place;
            MoveContact(list, at, to, atEnd);
            const auto now = atEnd || at >= to ? to : static_cast<int16_t>(to - 1);
            history.changed(at, old, now, list);
            break;
        }
        case StepKind::Delete:
        case StepKind::DeleteFull:
        case StepKind::DeleteUndone: {
            const Contact removed = list[static_cast<std::size_t>(at)];
            CloseGap(list, at);
            list.pop_back();
            history.deleted(at, removed, at);
            break;
        }
        }
    }
    if (kind == StepKind::DeleteUndone)
        while (history.undo(list) >= 0) {
        }
    const std::size_t after = heapInUse();
    if (history.undoSteps() + history.redoSteps() != static_cast<std::size_t>(steps)) {
        std::fprintf(stderr, "bench_memory: the history lost steps\n");
        std::exit(2);
    }
    return after > before ? after - before : 0;
}

// The undo history: 1000 steps of each kind on a 32767-record list. The floor is the list's own
// size, what a step that kept a copy of the list would cost; the target is under 1 MiB in all.
int historyFigures()
{
    constexpr int Steps = 1000;
    constexpr double BudgetKiB = 1024;
    const double listKiB = static_cast<double>(MaxRecords) * sizeof(Contact) / 1024.0;
    std::printf("\n== Memory of the undo history: %d steps on a %d-record list (%.0f KiB), heap in "
                "use before and after ==\n",
                Steps, MaxRecords, listKiB);
    std::printf("%-44s %10s %10s %10s %8s %8s  %s\n", "steps", "KiB", "bytes/step", "/list",
                "target", "/budget", "verdict");
    const struct {
        const char *label;
        StepKind kind;
    } rows[] = {
        {"Add (to the front)", StepKind::Add},
        {"rename (an edit with its move)", StepKind::Rename},
        {"Delete of a fixture record", StepKind::Delete},
        {"Delete of a record with every field full", StepKind::DeleteFull},
        {"Delete of a fixture record, all undone", StepKind::DeleteUndone},
    };
    int missed = 0;
    for (const auto &row : rows) {
        const double kib = static_cast<double>(historyBytes(row.kind, Steps)) / 1024.0;
        const bool ok = kib < BudgetKiB;
        missed += ok ? 0 : 1;
        std::printf("%-44s %10.1f %10.0f %10.4f %8.0f %8.3f  %s\n", row.label, kib,
                    kib * 1024 / Steps, kib / listKiB, BudgetKiB, kib / BudgetKiB,
                    ok ? "met" : "MISSED");
    }
    return missed;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return child(argv[2]);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 2;
    const Sample without = measure(bench::writeFixture(folder.path(), 1), runs);
    std::printf("== Memory of a loaded list: peak resident size, each load in its own process, "
                "median of %d ==\n",
                runs);
    std::printf("one-record file (the floor): peak %ld KiB, resident after the load %ld KiB\n",
                without.peak, without.after);
    std::printf("(load ms: readContactFile timed in the child, the first load of its process)\n");
    std::printf("%8s %10s %10s %11s %11s %8s %7s %8s %8s  %s\n", "records", "list KiB", "peak KiB",
                "peak above", "kept above", "/list", "target", "/budget", "load ms", "verdict");
    int missed = 0;
    for (int n : {bench::Small, bench::Largest}) {
        const Sample with = measure(bench::writeFixture(folder.path(), n), runs);
        const double listKiB = static_cast<double>(n) * sizeof(Contact) / 1024.0;
        const long above = with.peak - without.peak;
        const long kept = with.after - without.after;
        const double byList = static_cast<double>(above) / listKiB;
        const bool ok = byList <= 1.5;
        if (n == bench::Largest && !ok)
            ++missed;
        std::printf("%8d %10.0f %10ld %11ld %11ld %8.3f %7.2f %8.3f %8.2f  %s\n", n, listKiB,
                    with.peak, above, kept, byList, 1.5, byList / 1.5, with.ms,
                    n == bench::Largest ? (ok ? "met" : "MISSED") : "-");
    }
    missed += historyFigures();
    std::printf("\ntargets missed: %d\n", missed);
    return 0;
}
