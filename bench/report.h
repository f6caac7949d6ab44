#pragma once

// What the benchmark programs print after Google Benchmark's own lines: each figure beside its
// floor from the same run, as figure / floor and figure / budget, at both list sizes, and how the
// figure grows from the small list to the largest.
//
// Two measures are kept. Time: the median over the repetitions. Instructions: run under
// `valgrind --tool=callgrind --collect-atstart=no`, instructions are collected only inside the
// measured part of each iteration (a Measured scope) and dumped at the end of each benchmark run
// (countDone); the report turns the dumps into instructions per iteration. Unlike time, those
// counts repeat exactly from run to run on a shared, noisy machine.

#include <benchmark/benchmark.h>

#include <vector>

namespace bench
{

enum class Growth { Linear, Constant };

struct Figure {
    const char *label;     // what is measured, in words
    const char *name;      // the benchmark's function name
    const char *floorName; // the function name of its floor, measured in the same run
    double floorTarget;    // at most this many times the floor; 0 when there is no such target
    double budgetMs;       // at most this many milliseconds; 0 when there is no such target
    Growth growth;
    // The floor's instructions tell something beside the figure's (not so for a floor that is
    // mostly system calls, whose work callgrind does not see).
    bool countsComparable = true;
};

// The measured part of an iteration: the only place where callgrind collects (nothing happens
// when the program does not run under valgrind).
class Measured
{
public:
    Measured();
    ~Measured();
    Measured(const Measured &) = delete;
    Measured &operator=(const Measured &) = delete;
};

// Ends a benchmark run under callgrind: its instructions go to a dump of their own.
void countDone(const benchmark::State &state, const char *name);

// The rest of main in both benchmark programs: the code page's and the upper-case tables built
// first, so that no measured part pays for them, then every benchmark and the report: the
// tables by time, and by instructions when the run was under callgrind (BENCH_CALLGRIND_DIR
// names the folder of its dumps).
int runAndReport(int &argc, char **argv, const char *title, const std::vector<Figure> &figures);

} // namespace bench
