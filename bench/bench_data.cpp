// The data layer at 1000 and 32767 records, each figure beside its floor from the same run:
// the loader and the save against raw file input and output, the record-list operations against
// a plain scan of the names or a memmove of the same records. Run through bench/run.sh.

#include "contactfile.h"
#include "fixtures.h"
#include "history.h"
#include "recordlist.h"
#include "report.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// The save's fsyncs pass through here: counted, and skipped while skipSync is set, which gives
// the figure without them. The program syncs the file and then its folder with fsync, the floor
// the file with fdatasync; both resolve to these definitions, the executable's own, before the
// C library's.
namespace
{
bool skipSync = false;
long syncCalls = 0;
} // namespace

extern "C" int fsync(int fd)
{
    ++syncCalls;
    return skipSync ? 0 : static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    ++syncCalls;
    return skipSync ? 0 : static_cast<int>(::syscall(SYS_fdatasync, fd));
}

namespace
{

using Clock = std::chrono::steady_clock;

QTemporaryDir *folder = nullptr;

// The contact file of n records, written once per run.
const QString &fixture(int n)
{
    return bench::fixtureOnce(folder->path(), n);
}

const ContactList &contacts(int n)
{
    static std::map<int, ContactList> lists;
    auto it = lists.find(n);
    if (it == lists.end())
        it = lists.emplace(n, bench::makeContacts(n)).first;
    return it->second;
}

int records(const benchmark::State &state)
{
    return static_cast<int>(state.range(0));
}

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// ---- The loader ----

void BM_Load(benchmark::State &state)
{
    const QString &path = fixture(records(state));
    for (auto _ : state) {
        bench::Measured measured;
        LoadResult result = readContactFile(path);
        if (result.status != LoadStatus::Loaded ||
            result.contacts.size() != static_cast<std::size_t>(records(state))) {
            state.SkipWithError("the fixture did not load");
            break;
        }
        benchmark::DoNotOptimize(result.contacts.data());
        benchmark::ClobberMemory();
    }
    bench::countDone(state, __func__);
}

// Floor: the same file read raw into a fresh buffer, and its bytes widened to 16-bit units in a
// second fresh buffer.
void BM_LoadFloor(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(fixture(records(state)));
    for (auto _ : state) {
        bench::Measured measured;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        struct stat info {
        };
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            state.SkipWithError("cannot open the fixture");
            break;
        }
        const auto size = static_cast<std::size_t>(info.st_size);
        std::unique_ptr<unsigned char[]> raw(new unsigned char[size]);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, raw.get() + got, size - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        std::unique_ptr<char16_t[]> wide(new char16_t[size]);
        for (std::size_t i = 0; i < got; ++i)
            wide[i] = raw[i];
        benchmark::DoNotOptimize(wide.get());
        benchmark::ClobberMemory();
    }
    bench::countDone(state, __func__);
}

// ---- The save ----

void saveFigure(benchmark::State &state, bool sync)
{
    const ContactList &list = contacts(records(state));
    const QString path = folder->path() + QStringLiteral("/save-%1.vmr").arg(records(state));
    skipSync = !sync;
    syncCalls = 0;
    for (auto _ : state) {
        bench::Measured measured;
        const SaveResult result = writeContactFile(path, list);
        if (!result.ok) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    skipSync = false;
    state.counters["fsyncs"] = static_cast<double>(syncCalls) /
                               static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// Floor: the same bytes, encoded beforehand, written raw to a new file in the same folder,
// renamed over the old one; synced as the program syncs (the file's data, then the folder).
void saveFloor(benchmark::State &state, bool sync)
{
    bool lossy = false;
    const QByteArray bytes = encodeContacts(contacts(records(state)), CodePage::active(), lossy);
    const QByteArray dir = QFile::encodeName(folder->path());
    const QByteArray target = dir + "/floor-" + QByteArray::number(records(state)) + ".vmr";
    const QByteArray temporary = target + ".tmp";
    skipSync = !sync;
    syncCalls = 0;
    for (auto _ : state) {
        bench::Measured measured;
        const int fd =
            ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        qsizetype written = 0;
        while (fd >= 0 && written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + written,
                                      static_cast<std::size_t>(bytes.size() - written));
            if (n <= 0)
                break;
            written += n;
        }
        if (fd < 0 || written != bytes.size()) {
            state.SkipWithError("the raw write failed");
            break;
        }
        fdatasync(fd);
        ::close(fd);
        ::rename(temporary.constData(), target.constData());
        const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        fsync(dirFd);
        ::close(dirFd);
    }
    skipSync = false;
    state.counters["fsyncs"] = static_cast<double>(syncCalls) /
                               static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_Save(benchmark::State &state)
{
    saveFigure(state, true);
    bench::countDone(state, __func__);
}
void BM_SaveFloor(benchmark::State &state)
{
    saveFloor(state, true);
    bench::countDone(state, __func__);
}
void BM_SaveNoSync(benchmark::State &state)
{
    saveFigure(state, false);
    bench::countDone(state, __func__);
}
void BM_SaveFloorNoSync(benchmark::State &state)
{
    saveFloor(state, false);
    bench::countDone(state, __func__);
}

// ---- Scans of the names ----

// Floor: every record's 50 name units compared with a 50-unit key, all of them, no early end.
void BM_NameScanFloor(benchmark::State &state)
{
    const ContactList &list = contacts(records(state));
    const auto key = list.front().Name;
    for (auto _ : state) {
        bench::Measured measured;
        int equal = 0;
        for (const Contact &c : list)
            for (int k = 0; k < NameWidth; ++k)
                equal += c.Name[static_cast<std::size_t>(k)] == key[static_cast<std::size_t>(k)];
        benchmark::DoNotOptimize(equal);
    }
    bench::countDone(state, __func__);
}

// InsertPosition of a key that sorts after every name of the list.
void measureInsertPosition(benchmark::State &state, const ContactList &list, const QString &key,
                           const char *name)
{
    for (auto _ : state) {
        bench::Measured measured;
        const int16_t at = InsertPosition(list, key);
        if (at != records(state)) {
            state.SkipWithError("InsertPosition found a place");
            break;
        }
        benchmark::DoNotOptimize(at);
    }
    bench::countDone(state, name);
}

// A name after every name of the list, sharing its first seven units with each.
void BM_InsertPositionNoMatch(benchmark::State &state)
{
    const ContactList &list = contacts(records(state));
    const QString key = QStringLiteral("Person 99999");
    measureInsertPosition(state, list, key, __func__);
}

// The worst case: every name equal to the key in all 50 units, so each comparison runs to the
// end of the name.
void BM_InsertPositionAllUnits(benchmark::State &state)
{
    ContactList list = contacts(records(state));
    for (Contact &c : list)
        storeField(c.Name, QStringLiteral("Person 99999"));
    const QString key = fieldText(list.front().Name);
    measureInsertPosition(state, list, key, __func__);
}

void BM_FindNameNoMatch(benchmark::State &state)
{
    const ContactList &list = contacts(records(state));
    const QString needle = QStringLiteral("qqq");
    for (auto _ : state) {
        bench::Measured measured;
        const int16_t at = FindName(list, needle, 0);
        if (at != -1) {
            state.SkipWithError("FindName found a record");
            break;
        }
        benchmark::DoNotOptimize(at);
    }
    bench::countDone(state, __func__);
}

// ---- Moving records ----

// Every other record moves down one place; the list turns by one each time, at the same cost.
void BM_MoveFirstToLast(benchmark::State &state)
{
    ContactList list = contacts(records(state));
    const auto last = static_cast<int16_t>(list.size() - 1);
    for (auto _ : state) {
        bench::Measured measured;
        MoveContact(list, 0, last, true);
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
    bench::countDone(state, __func__);
}

// Floor: a memmove of n - 1 records of 540 bytes by one place.
void BM_MemmoveFloor(benchmark::State &state)
{
    ContactList list = contacts(records(state));
    const std::size_t bytes = (list.size() - 1) * sizeof(Contact);
    for (auto _ : state) {
        bench::Measured measured;
        std::memmove(static_cast<void *>(list.data()), list.data() + 1, bytes);
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
    bench::countDone(state, __func__);
}

// Times `part` as the iteration's time (manual timing), its instructions collected under
// callgrind; what the iteration does besides is neither timed nor counted.
template <typename Part> void timePart(benchmark::State &state, Part part)
{
    const auto start = Clock::now();
    {
        bench::Measured measured;
        part();
    }
    state.SetIterationTime(seconds(start, Clock::now()));
}

// Add as the main window does it: InsertPosition, the list grows by one, the gap opens at the
// front, the new record is reset.
int16_t addAtItsPlace(ContactList &list)
{
    const int16_t at = InsertPosition(list, DefaultName);
    list.emplace_back();
    if (at < static_cast<int16_t>(list.size() - 1))
        OpenGap(list, at);
    ResetContact(list, at);
    return at;
}

// Add on a list of n - 1 records that becomes n. Only the Add is timed; a Delete puts the list
// back. The list already has room (as after any earlier Add).
void BM_AddFront(benchmark::State &state)
{
    ContactList list = contacts(records(state));
    list.pop_back();
    for (auto _ : state) {
        int16_t at = -1;
        timePart(state, [&] { at = addAtItsPlace(list); });
        if (at != 0) {
            state.SkipWithError("the new record is not at the front");
            break;
        }
        CloseGap(list, 0);
        list.pop_back();
    }
    bench::countDone(state, __func__);
}

// The same Add on a list just loaded from a file of n - 1 records by readContactFile (untimed):
// what the first Add after opening a file costs, whatever room the loader left in the list.
void BM_AddFrontGrow(benchmark::State &state)
{
    const QString &path = fixture(records(state) - 1);
    for (auto _ : state) {
        ContactList list = readContactFile(path).contacts;
        int16_t at = -1;
        timePart(state, [&] { at = addAtItsPlace(list); });
        if (at != 0 || list.size() != static_cast<std::size_t>(records(state))) {
            state.SkipWithError("the new record is not at the front");
            break;
        }
        benchmark::DoNotOptimize(list.data());
    }
    bench::countDone(state, __func__);
}

// Delete of record 0 as the main window does it: the gap closes, the list shrinks. An Add puts
// the list back, untimed.
void BM_DeleteFirst(benchmark::State &state)
{
    ContactList list = contacts(records(state));
    for (auto _ : state) {
        timePart(state, [&] {
            CloseGap(list, 0);
            list.pop_back();
        });
        addAtItsPlace(list);
    }
    bench::countDone(state, __func__);
}

// A rename of the first record to a name after all others, as the field editor commits it: the
// place is found while the record holds its old name, the name is stored, the record moves to
// the end. An untimed move puts it back.
void BM_RenameFirstToLast(benchmark::State &state)
{
    ContactList list = contacts(records(state));
    const auto last = static_cast<int16_t>(list.size() - 1);
    const QString newName = QStringLiteral("Zeta Person");
    const auto oldName = list.front().Name;
    for (auto _ : state) {
        bool atEnd = false;
        timePart(state, [&] {
            int16_t at = InsertPosition(list, newName);
            atEnd = at > last;
            if (atEnd)
                at = last;
            storeField(list.front().Name, newName);
            MoveContact(list, 0, at, atEnd);
        });
        if (!atEnd) {
            state.SkipWithError("the renamed record does not go to the end");
            break;
        }
        list.back().Name = oldName;
        MoveContact(list, last, 0, false);
    }
    bench::countDone(state, __func__);
}

// A batch of contacts added as one step (a whole drop), every 32nd record of the list, taken back
// and given again by the history: each iteration times one of the two, in turn. Both go through
// the whole list once.
void BM_UndoRedoBatch(benchmark::State &state)
{
    ContactList list = contacts(records(state));
    std::vector<int16_t> places;
    for (std::size_t i = 0; i < list.size(); i += 32)
        places.push_back(static_cast<int16_t>(i));
    UndoHistory history;
    history.addedMany(places, list, 0, 0);
    const std::size_t full = list.size();
    bool undo = true;
    for (auto _ : state) {
        int16_t shown = -1;
        timePart(state, [&] { shown = undo ? history.undo(list) : history.redo(list); });
        if (shown < 0 || list.size() != (undo ? full - places.size() : full)) {
            state.SkipWithError("the batch was not taken back and given again");
            break;
        }
        undo = !undo;
    }
    bench::countDone(state, __func__);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(bench::Small)->Arg(bench::Largest)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Load)->Apply(sizes);
BENCHMARK(BM_LoadFloor)->Apply(sizes);
BENCHMARK(BM_Save)->Apply(sizes);
BENCHMARK(BM_SaveFloor)->Apply(sizes);
BENCHMARK(BM_SaveNoSync)->Apply(sizes);
BENCHMARK(BM_SaveFloorNoSync)->Apply(sizes);
BENCHMARK(BM_NameScanFloor)->Apply(sizes);
BENCHMARK(BM_InsertPositionNoMatch)->Apply(sizes);
BENCHMARK(BM_InsertPositionAllUnits)->Apply(sizes);
BENCHMARK(BM_FindNameNoMatch)->Apply(sizes);
BENCHMARK(BM_MoveFirstToLast)->Apply(sizes);
BENCHMARK(BM_MemmoveFloor)->Apply(sizes);
BENCHMARK(BM_AddFront)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_AddFrontGrow)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_DeleteFirst)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_RenameFirstToLast)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_UndoRedoBatch)->Apply(sizes)->UseManualTime();

constexpr double Frame = 1000.0 / 60;
constexpr double QuarterFrame = Frame / 4;

const std::vector<bench::Figure> figures = {
    {"readContactFile (load)", "BM_Load", "BM_LoadFloor", 2.0, 0, bench::Growth::Linear},
    {"writeContactFile (save, fsyncs)", "BM_Save", "BM_SaveFloor", 1.5, 0, bench::Growth::Linear,
     false},
    {"writeContactFile without fsyncs", "BM_SaveNoSync", "BM_SaveFloorNoSync", 0, 0,
     bench::Growth::Linear, false},
    {"InsertPosition, no match", "BM_InsertPositionNoMatch", "BM_NameScanFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"InsertPosition, no match, all 50 units", "BM_InsertPositionAllUnits", "BM_NameScanFloor", 0,
     QuarterFrame, bench::Growth::Linear},
    {"FindName, no match", "BM_FindNameNoMatch", "BM_NameScanFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"MoveContact first to last (vs name scan)", "BM_MoveFirstToLast", "BM_NameScanFloor", 0,
     QuarterFrame, bench::Growth::Linear},
    {"MoveContact first to last (vs memmove)", "BM_MoveFirstToLast", "BM_MemmoveFloor", 0,
     QuarterFrame, bench::Growth::Linear},
    {"Add at the front", "BM_AddFront", "BM_MemmoveFloor", 0, QuarterFrame, bench::Growth::Linear},
    {"Add at the front, first after a load", "BM_AddFrontGrow", "BM_MemmoveFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Delete record 0", "BM_DeleteFirst", "BM_MemmoveFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Rename first to last", "BM_RenameFirstToLast", "BM_MemmoveFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Undo / redo of a batch of every 32nd record", "BM_UndoRedoBatch", "BM_MemmoveFloor", 0,
     QuarterFrame, bench::Growth::Linear},
};

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir temporary;
    if (!temporary.isValid()) {
        std::fprintf(stderr, "bench_data: no temporary folder\n");
        return 2;
    }
    folder = &temporary;
    return bench::runAndReport(argc, argv, "Data layer", figures);
}
