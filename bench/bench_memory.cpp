// The memory a loaded list costs: each load runs in a process of its own (this program started
// again with --child), which reports its peak and present resident size from /proc/self/status.
// The floor is the same process loading a one-record file: "the program without the list".
// Run through bench/run.sh.

#include "fixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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
    std::printf("\ntargets missed: %d\n", missed);
    return 0;
}
