#include "report.h"

#include "codepage.h"
#include "fixtures.h"
#include "recordlist.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include <dirent.h>
#include <unistd.h>

namespace bench
{

namespace
{

// One value per benchmark and list size.
class Results
{
public:
    void set(const std::string &name, const std::string &records, double value)
    {
        values_[name + "/" + records] = value;
    }
    // A negative number when there is none.
    double get(const std::string &name, int records) const
    {
        const auto it = values_.find(name + "/" + std::to_string(records));
        return it == values_.end() ? -1.0 : it->second;
    }
    bool empty() const { return values_.empty(); }

private:
    std::map<std::string, double> values_;
};

// Google Benchmark's console output, plus the median time of every benchmark in milliseconds.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal.
    TableReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    Results medianMs;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (run.error_occurred || !(median || single))
                continue;
            const double ms =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            medianMs.set(run.run_name.function_name, run.run_name.args, ms);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Instructions per iteration from callgrind's dumps in `folder`: for each benchmark and size, the
// run with the most iterations.
Results readCounts(const std::string &folder)
{
    Results counts;
    std::map<std::string, long long> iterationsOf;
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return counts;
    while (const dirent *entry = readdir(dir)) {
        std::ifstream dump(folder + "/" + entry->d_name);
        std::string line, label;
        double total = -1;
        const std::string trigger = "desc: Trigger: Client Request: ";
        while (std::getline(dump, line)) {
            if (line.rfind(trigger, 0) == 0)
                label = line.substr(trigger.size());
            else if (line.rfind("totals: ", 0) == 0)
                total = std::stod(line.substr(8));
        }
        const auto second = label.find('/');
        const auto third = label.find('/', second + 1);
        if (total < 0 || second == std::string::npos || third == std::string::npos)
            continue;
        const std::string name = label.substr(0, second);
        const std::string records = label.substr(second + 1, third - second - 1);
        const long long iterations = std::stoll(label.substr(third + 1));
        long long &best = iterationsOf[name + "/" + records];
        if (iterations > best) {
            best = iterations;
            counts.set(name, records, total / static_cast<double>(iterations));
        }
    }
    closedir(dir);
    return counts;
}

std::string number(double v, const char *format)
{
    if (v <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Prints the figures at each size. With budgets (times in milliseconds) each figure is judged
// at the largest size against its floor target and its budget; the growth table follows, judged
// when `judgeGrowth` (instruction counts, which do not depend on caches or on other work on the
// machine). Returns the number of targets missed.
int printTable(const char *title, const char *unit, const Results &values,
               const std::vector<Figure> &figures, const std::vector<int> &sizes, bool budgets,
               bool judgeGrowth)
{
    int missed = 0;
    std::printf("\n== %s: %s ==\n", title, unit);
    std::printf("%-42s %6s %12s %12s %8s %7s %8s %7s  %s\n", "figure", "N", "figure", "floor",
                "/floor", "target", "/budget", "budget", "verdict");
    for (int n : sizes) {
        for (const Figure &f : figures) {
            const double v = values.get(f.name, n);
            if (v < 0)
                continue;
            const bool withFloor = f.floorName && (budgets || f.countsComparable);
            const double fl = withFloor ? values.get(f.floorName, n) : -1.0;
            const double byFloor = fl > 0 ? v / fl : -1.0;
            const double byBudget = budgets && f.budgetMs > 0 ? v / f.budgetMs : -1.0;
            const bool hasTarget = f.floorTarget > 0 || byBudget > 0;
            bool ok = true;
            if (f.floorTarget > 0 && byFloor > f.floorTarget)
                ok = false;
            if (byBudget > 1.0)
                ok = false;
            // The targets are for the largest list; the small one shows the growth.
            const bool judged = budgets && n == sizes.back() && hasTarget;
            if (judged && !ok)
                ++missed;
            std::printf("%-42s %6d %12s %12s %8s %7s %8s %7s  %s\n", f.label, n,
                        number(v, "%.4g").c_str(), number(fl, "%.4g").c_str(),
                        number(byFloor, "%.2f").c_str(), number(f.floorTarget, "%.2f").c_str(),
                        number(byBudget, "%.3f").c_str(),
                        number(budgets ? f.budgetMs : 0, "%.2f").c_str(),
                        judged ? (ok ? "met" : "MISSED") : "-");
        }
    }
    if (sizes.size() < 2)
        return missed;
    const int small = sizes.front();
    const int large = sizes.back();
    const double sizeRatio = static_cast<double>(large) / small;
    std::printf("\n== %s: growth from %d to %d records (x%.1f records), %s ==\n", title, small,
                large, sizeRatio, unit);
    std::printf("%-42s %12s %12s %8s %12s  %s\n", "figure", "at small", "at large", "growth",
                "floor growth", judgeGrowth ? "verdict" : "");
    for (const Figure &f : figures) {
        const double a = values.get(f.name, small);
        const double b = values.get(f.name, large);
        if (a <= 0 || b <= 0)
            continue;
        const double growth = b / a;
        const bool withFloor = f.floorName && (!judgeGrowth || f.countsComparable);
        const double fa = withFloor ? values.get(f.floorName, small) : -1.0;
        const double fb = withFloor ? values.get(f.floorName, large) : -1.0;
        const double floorGrowth = fa > 0 && fb > 0 ? fb / fa : -1.0;
        // Linear: no faster than the number of records (a tenth to spare); constant: within a
        // factor of 1.5 of the small list's figure.
        const bool ok = f.growth == Growth::Constant ? growth <= 1.5 : growth <= sizeRatio * 1.1;
        const char *verdict = "";
        if (judgeGrowth) {
            verdict = f.growth == Growth::Constant ? (ok ? "constant" : "NOT CONSTANT")
                                                   : (ok ? "linear or better" : "SUPERLINEAR");
            if (!ok)
                ++missed;
        }
        std::printf("%-42s %12s %12s %8.2f %12s  %s\n", f.label, number(a, "%.4g").c_str(),
                    number(b, "%.4g").c_str(), growth, number(floorGrowth, "%.2f").c_str(),
                    verdict);
    }
    return missed;
}

// The end of main in both benchmark programs: the tables by time, and by instructions when the
// run was under callgrind (BENCH_CALLGRIND_DIR names the folder of its dumps).
int report(const char *title, const TableReporter &reporter, const std::vector<Figure> &figures,
           const std::vector<int> &sizes)
{
    int missed = 0;
    if (RUNNING_ON_VALGRIND) {
        const char *folder = std::getenv("BENCH_CALLGRIND_DIR");
        const Results counts = readCounts(folder ? folder : ".");
        missed += printTable(title, "instructions per operation (callgrind; repeatable)", counts,
                             figures, sizes, false, true);
    } else {
        missed += printTable(title, "median time in milliseconds", reporter.medianMs, figures,
                             sizes, true, false);
    }
    std::printf("\n%s: targets missed: %d (a report only: timings never fail a run)\n", title,
                missed);
    return missed;
}

} // namespace

Measured::Measured()
{
    CALLGRIND_TOGGLE_COLLECT;
}

Measured::~Measured()
{
    CALLGRIND_TOGGLE_COLLECT;
}

// Ends a benchmark run under callgrind: its instructions go to a dump of their own.
void countDone(const benchmark::State &state, const char *name)
{
    if (!RUNNING_ON_VALGRIND)
        return;
    const std::string label = std::string(name) + "/" + std::to_string(state.range(0)) + "/" +
                              std::to_string(state.iterations());
    CALLGRIND_DUMP_STATS_AT(label.c_str());
}

int runAndReport(int &argc, char **argv, const char *title, const std::vector<Figure> &figures)
{
    (void)CodePage::active();
    (void)upperUnit(u'a');
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(title, reporter, figures, {Small, Largest});
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
