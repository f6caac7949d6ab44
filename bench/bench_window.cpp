// The main window's commands at 1000 and 32767 records, on real widgets (offscreen) and through
// the window's own handlers, each followed by a repaint of the whole window. The floor is three
// plain QLabels given the same texts, with the same repaint; a vCard or CSV file dropped on the
// window is measured against the converter's import of the same file. Run through bench/run.sh.

#include "contactfile.h"
#include "csv.h"
#include "fixtures.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "importer.h"
#include "keys.h"
#include "listbuild.h"
#include "report.h"
#include "scriptedinteraction.h"
#include "vcard.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>

namespace
{

using Clock = std::chrono::steady_clock;

QTemporaryDir *folder = nullptr;
ScriptedInteraction *script = nullptr;

// The contact file of n records, written once per run.
const QString &fixture(int n)
{
    return bench::fixtureOnce(folder->path(), n);
}

int records(const benchmark::State &state)
{
    return static_cast<int>(state.range(0));
}

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The event loop's turn between two commands: pending updates and events, untimed.
void settle()
{
    QCoreApplication::processEvents();
}

// The main window started on the file of n records, shown.
struct Window {
    Module1 m;
    Form1 form{m, [] {}};

    explicit Window(int n) { load(n); }

    void load(int n)
    {
        form.Form_Load({QStringLiteral("velmarin"), fixture(n)});
        form.Show();
        settle();
    }
    bool holds(int n) const { return m.Contacts.size() == static_cast<std::size_t>(n); }
    void show(int index)
    {
        m.CurIndex = static_cast<int16_t>(index);
        form.ShowContact(m.CurIndex);
        form.UpdateCounter();
        form.repaint();
        settle();
    }
};

// A command on the window and the repaint that shows it, timed together; their instructions are
// collected under callgrind.
template <typename Command> double timed(Window &w, Command command)
{
    const auto start = Clock::now();
    {
        bench::Measured measured;
        command();
        w.form.repaint();
    }
    return seconds(start);
}

// ---- Stepping ----

// Holding an arrow key: Up steps forward to the last record, then Down steps back.
void BM_Step(benchmark::State &state)
{
    Window w(records(state));
    int key = Vk::Up;
    for (auto _ : state) {
        if (w.m.CurIndex == w.m.lastIndex())
            key = Vk::Down;
        else if (w.m.CurIndex == 0)
            key = Vk::Up;
        state.SetIterationTime(timed(w, [&] { w.form.Form_KeyDown(key, 0); }));
        settle();
    }
    bench::countDone(state, __func__);
}

// Floor: three plain QLabels in a plain window of the same size and fonts, given the same three
// texts of the same records, and the same repaint.
void BM_StepFloor(benchmark::State &state)
{
    const ContactList list = bench::makeContacts(records(state));
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(305, 94);
    auto label = [&window](int x, int y, qreal size) {
        auto *l = new QLabel(&window);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(size);
        font.setBold(true);
        l->setFont(font);
        l->move(x, y);
        l->resize(290, 16);
        return l;
    };
    QLabel *name = label(8, 4, 9.75);
    QLabel *address = label(8, 20, 9);
    QLabel *phone = label(36, 52, 9.75);
    window.show();
    // The fonts are loaded at the first text, before the measured steps (as the main window's
    // are, when it shows its first record).
    name->setText(fieldText(list[0].Name));
    address->setText(fieldText(list[0].Address));
    phone->setText(fieldText(list[0].Phone));
    window.repaint();
    settle();
    std::size_t i = 0;
    int direction = 1;
    for (auto _ : state) {
        if (i + 1 == list.size())
            direction = -1;
        else if (i == 0)
            direction = 1;
        i = static_cast<std::size_t>(static_cast<long>(i) + direction);
        const auto start = Clock::now();
        {
            bench::Measured measured;
            name->setText(fieldText(list[i].Name));
            address->setText(fieldText(list[i].Address));
            phone->setText(fieldText(list[i].Phone));
            window.repaint();
        }
        state.SetIterationTime(seconds(start));
        settle();
    }
    bench::countDone(state, __func__);
}

// Page Up (ten forward) and Page Down (ten back) in turn, from the middle of the list.
void BM_PageUpDown(benchmark::State &state)
{
    Window w(records(state));
    w.show(records(state) / 2);
    bool up = true;
    for (auto _ : state) {
        const int16_t before = w.m.CurIndex;
        state.SetIterationTime(
            timed(w, [&] { w.form.Form_KeyDown(up ? Vk::PageUp : Vk::PageDown, 0); }));
        if (w.m.CurIndex != before + (up ? 10 : -10)) {
            state.SkipWithError("the page key did not move ten records");
            break;
        }
        up = !up;
        settle();
    }
    bench::countDone(state, __func__);
}

// End and Home in turn.
void BM_EndHome(benchmark::State &state)
{
    Window w(records(state));
    bool end = true;
    for (auto _ : state) {
        state.SetIterationTime(timed(w, [&] { w.form.Form_KeyDown(end ? Vk::End : Vk::Home, 0); }));
        if (w.m.CurIndex != (end ? w.m.lastIndex() : 0)) {
            state.SkipWithError("End or Home did not reach the end");
            break;
        }
        end = !end;
        settle();
    }
    bench::countDone(state, __func__);
}

// ---- Commands that move records ----

// Add on a list of n - 1 records (the new record goes to the front: every record moves); an
// untimed Delete takes it out again.
void BM_Add(benchmark::State &state)
{
    Window w(records(state));
    w.show(0);
    w.form.Label7_Click();
    settle();
    for (auto _ : state) {
        state.SetIterationTime(timed(w, [&] { w.form.Label1_Click(); }));
        if (!w.holds(records(state)) || w.m.CurIndex != 0) {
            state.SkipWithError("Add did not put a record at the front");
            break;
        }
        settle();
        w.form.Label7_Click();
        settle();
    }
    bench::countDone(state, __func__);
}

// The first Add after the program opened a file of n - 1 records: the list's storage is exactly
// full and moves to a larger block. The file is opened again before each, untimed.
void BM_AddFirst(benchmark::State &state)
{
    Window w(records(state) - 1);
    for (auto _ : state) {
        w.load(records(state) - 1);
        state.SetIterationTime(timed(w, [&] { w.form.Label1_Click(); }));
        if (!w.holds(records(state)) || w.m.CurIndex != 0) {
            state.SkipWithError("Add did not put a record at the front");
            break;
        }
        settle();
    }
    bench::countDone(state, __func__);
}

// Delete of the first record of n; an untimed Add puts a record back at the front.
void BM_Delete(benchmark::State &state)
{
    Window w(records(state));
    w.show(0);
    for (auto _ : state) {
        state.SetIterationTime(timed(w, [&] { w.form.Label7_Click(); }));
        if (!w.holds(records(state) - 1)) {
            state.SkipWithError("Delete did not take a record out");
            break;
        }
        settle();
        w.form.Label1_Click();
        settle();
    }
    bench::countDone(state, __func__);
}

// A rename through the field editor that moves the record across the whole list: the first
// record renamed "Zeta Person" goes to the end, then renamed "Person 00000" comes back to the
// front. The editor opens untimed; Enter, which commits, is timed with the repaint.
void BM_Rename(benchmark::State &state)
{
    Window w(records(state));
    w.show(0);
    bool toEnd = true;
    for (auto _ : state) {
        w.form.fField_DblClick(0);
        w.form.editor().Text1->setText(toEnd ? QStringLiteral("Zeta Person")
                                             : bench::personName(0));
        settle();
        state.SetIterationTime(timed(w, [&] {
            int key = CharCode::Return;
            w.form.editor().Text1_KeyPress(key);
        }));
        if (w.m.CurIndex != (toEnd ? w.m.lastIndex() : 0)) {
            state.SkipWithError("the renamed record did not cross the list");
            break;
        }
        toEnd = !toEnd;
        settle();
    }
    bench::countDone(state, __func__);
}

// The double-click that opens the field editor over the name (the first half of a rename), with
// the editor's first paint; Esc closes it again, untimed.
void BM_EditorOpen(benchmark::State &state)
{
    Window w(records(state));
    w.show(0);
    for (auto _ : state) {
        state.SetIterationTime(timed(w, [&] {
            w.form.fField_DblClick(0);
            w.form.editor().repaint();
        }));
        if (!w.form.editor().isVisible()) {
            state.SkipWithError("the editor did not open");
            break;
        }
        int key = CharCode::Escape;
        w.form.editor().Text1_KeyPress(key);
        settle();
    }
    bench::countDone(state, __func__);
}

// Find from the first record with a text no name holds: the dialog is shown untimed, Find is
// clicked, the whole list is searched and "String not found" is answered by the script.
void BM_FindNoMatch(benchmark::State &state)
{
    Window w(records(state));
    w.show(0);
    Form4 &find = w.form.findDialog();
    find.Text1->setText(QStringLiteral("qqq"));
    for (auto _ : state) {
        find.showDialog();
        settle();
        script->requests.clear();
        state.SetIterationTime(timed(w, [&] { find.Label2_Click(0); }));
        if (script->requests.size() != 1 ||
            script->requests.front().text != QStringLiteral("String not found")) {
            state.SkipWithError("Find did not report String not found");
            break;
        }
        settle();
    }
    bench::countDone(state, __func__);
}

// ---- Undo and Redo ----

// A command whose step Ctrl+Z takes back and Ctrl+Y gives again, each through the key handler.
// The figure times one of the two with the repaint; the other, untimed, puts the list back.
// `records` is the list's size after the command.
template <typename Command>
void undoRedo(benchmark::State &state, Command command, int records, bool timeUndo)
{
    Window w(records);
    w.show(0);
    command(w);
    settle();
    const std::size_t done = w.m.Contacts.size();
    auto undo = [&w] { w.form.Form_KeyDown(Vk::Z, ShiftMask::Ctrl); };
    auto redo = [&w] { w.form.Form_KeyDown(Vk::Y, ShiftMask::Ctrl); };
    for (auto _ : state) {
        double time = 0;
        if (timeUndo) {
            time = timed(w, undo);
            settle();
            redo();
        } else {
            undo();
            settle();
            time = timed(w, redo);
        }
        state.SetIterationTime(time);
        if (w.m.Contacts.size() != done || !w.m.History.canUndo() || w.m.History.canRedo()) {
            state.SkipWithError("Undo and Redo did not give the command's list back");
            break;
        }
        settle();
    }
}

// Add at the front of n - 1 records (every record moves): the Add taken back, and given again.
void addToFront(Window &w)
{
    w.form.Label7_Click();
    w.form.Label1_Click();
}

// Delete of record 0: the record put back at the front, and taken out again.
void deleteFirst(Window &w)
{
    w.form.Label7_Click();
}

// The first record renamed "Zeta Person" through the editor, which moves it to the end: the
// rename and its move taken back, and given again.
void renameToEnd(Window &w)
{
    w.form.fField_DblClick(0);
    w.form.editor().Text1->setText(QStringLiteral("Zeta Person"));
    int key = CharCode::Return;
    w.form.editor().Text1_KeyPress(key);
}

// ---- Files dropped on the window ----

enum class Exchange { VCard, Csv };

// The n contacts of makeContacts as a phone or a mail program exports them: vCard 3.0 cards as
// velmarin-convert writes them, or CSV with a header, in UTF-8. Their order is shuffled (the
// same each run), as an export's order has nothing to do with the program's name order.
const QString &exchangeFixture(int n, Exchange format)
{
    static std::map<std::pair<int, Exchange>, QString> paths;
    auto it = paths.find({n, format});
    if (it != paths.end())
        return it->second;
    const ContactList list = bench::makeContacts(n);
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(20240601));
    QByteArray out;
    // Each card keeps the UID its record has in the list's order, as an export gives it.
    VCardIds ids(list);
    std::vector<QUuid> uids(list.size());
    for (QUuid &uid : uids)
        uid = ids.next();
    const TextEncoding utf8 = TextEncoding::utf8();
    if (format == Exchange::Csv)
        appendCsvRow(out, {u"Name", u"Address", u"Phone"}, ',', utf8);
    for (const std::size_t i : order) {
        const QStringView name = withoutPadding(list[i].Name);
        const QStringView address = withoutPadding(list[i].Address);
        const QStringView phone = withoutPadding(list[i].Phone);
        if (format == Exchange::Csv)
            appendCsvRow(out, {name, address, phone}, ',', utf8);
        else
            appendVCard(out, name, address, phone, VCardVersion::V3, uids[i]);
    }
    const QString path =
        folder->filePath(QStringLiteral("contacts-%1.%2")
                             .arg(n)
                             .arg(QLatin1String(format == Exchange::Csv ? "csv" : "vcf")));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
    return paths.emplace(std::make_pair(n, format), path).first->second;
}

// A file of n - 1 contacts dropped on the window's one record: read, placed in name order, one
// step of the history, the first contact shown, and the message (answered by the script); with
// the repaint. An untimed Ctrl+Z takes the contacts out again.
void dropOnWindow(benchmark::State &state, Exchange format)
{
    const int n = records(state);
    const QString &file = exchangeFixture(n - 1, format);
    const QString added = QStringLiteral("%1 contacts added.").arg(n - 1);
    Window w(1);
    for (auto _ : state) {
        script->requests.clear();
        state.SetIterationTime(timed(w, [&] { w.form.Form_FilesDropped({file}); }));
        if (!w.holds(n) || script->requests.size() != 1 || script->requests.front().text != added) {
            state.SkipWithError("the drop did not add every contact");
            break;
        }
        settle();
        w.form.Form_KeyDown(Vk::Z, ShiftMask::Ctrl);
        settle();
    }
}

// The converter's import of the same file into a new contact file, as `velmarin-convert import
// FILE -o OUT.vmr` does it once its checks are made: read with the same reader and defaults,
// placed in name order, saved with its syncs. `save` false leaves the save out: what remains is
// the part of the import that the drop does too.
void convertImport(benchmark::State &state, Exchange format, bool save)
{
    const QString &file = exchangeFixture(records(state) - 1, format);
    const QString out = folder->filePath(QStringLiteral("imported.vmr"));
    for (auto _ : state) {
        const auto start = Clock::now();
        bool ok = false;
        {
            bench::Measured measured;
            ImportResult read = importContacts(file, ImportOptions());
            ContactList list;
            addInNameOrder(list, std::move(read.records), false);
            ok = read.ok && list.size() == static_cast<std::size_t>(records(state) - 1) &&
                 (!save || writeContactFile(out, list, CodePage::active()).ok);
        }
        state.SetIterationTime(seconds(start));
        if (!ok) {
            state.SkipWithError("the import failed");
            break;
        }
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(bench::Small)->Arg(bench::Largest)->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_StepFloor)->Apply(sizes);
BENCHMARK(BM_Step)->Apply(sizes);
BENCHMARK(BM_PageUpDown)->Apply(sizes);
BENCHMARK(BM_EndHome)->Apply(sizes);
BENCHMARK(BM_Add)->Apply(sizes);
BENCHMARK(BM_AddFirst)->Apply(sizes)->Iterations(20);
BENCHMARK(BM_Delete)->Apply(sizes);
BENCHMARK(BM_Rename)->Apply(sizes);
BENCHMARK(BM_EditorOpen)->Apply(sizes);
BENCHMARK(BM_FindNoMatch)->Apply(sizes);

// Undo and Redo of each of those commands, one benchmark each, named as the figures name them.
[[maybe_unused]] const bool undoRedoRegistered = [] {
    const struct {
        const char *name;
        void (*command)(Window &);
        bool timeUndo;
    } pairs[] = {
        {"BM_UndoAdd", addToFront, true},     {"BM_RedoAdd", addToFront, false},
        {"BM_UndoDelete", deleteFirst, true}, {"BM_RedoDelete", deleteFirst, false},
        {"BM_UndoRename", renameToEnd, true}, {"BM_RedoRename", renameToEnd, false},
    };
    for (const auto &p : pairs)
        benchmark::RegisterBenchmark(p.name, [p](benchmark::State &state) {
            undoRedo(state, p.command, records(state), p.timeUndo);
            bench::countDone(state, p.name);
        })->Apply(sizes);
    return true;
}();

// A drop of each kind of file, and the converter's import of the same file with and without its
// save.
[[maybe_unused]] const bool dropsRegistered = [] {
    const struct {
        const char *name;
        Exchange format;
        int kind; // 0 the drop, 1 the import, 2 the import without its save
    } runs[] = {
        {"BM_DropVCard", Exchange::VCard, 0},      {"BM_ImportVCard", Exchange::VCard, 1},
        {"BM_ReadPlaceVCard", Exchange::VCard, 2}, {"BM_DropCsv", Exchange::Csv, 0},
        {"BM_ImportCsv", Exchange::Csv, 1},        {"BM_ReadPlaceCsv", Exchange::Csv, 2},
    };
    for (const auto &r : runs)
        benchmark::RegisterBenchmark(r.name, [r](benchmark::State &state) {
            if (r.kind == 0)
                dropOnWindow(state, r.format);
            else
                convertImport(state, r.format, r.kind == 1);
            bench::countDone(state, r.name);
        })->Apply(sizes);
    return true;
}();

constexpr double Frame = 1000.0 / 60;
constexpr double QuarterFrame = Frame / 4;

const std::vector<bench::Figure> figures = {
    {"Arrow key step (held), with repaint", "BM_Step", "BM_StepFloor", 0, Frame,
     bench::Growth::Constant},
    {"Page Up / Page Down", "BM_PageUpDown", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Constant},
    {"End / Home", "BM_EndHome", "BM_StepFloor", 0, QuarterFrame, bench::Growth::Constant},
    {"Add (Label1_Click), to the front", "BM_Add", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Add, first after opening the file", "BM_AddFirst", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Delete (Label7_Click) of record 0", "BM_Delete", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Rename across the whole list (Enter)", "BM_Rename", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Field editor opens (double-click)", "BM_EditorOpen", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Constant},
    {"Find, no match (whole list)", "BM_FindNoMatch", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Undo (Ctrl+Z) of an Add at the front", "BM_UndoAdd", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Redo (Ctrl+Y) of an Add at the front", "BM_RedoAdd", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Undo of a Delete of record 0", "BM_UndoDelete", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Redo of a Delete of record 0", "BM_RedoDelete", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Undo of a rename across the whole list", "BM_UndoRename", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    {"Redo of a rename across the whole list", "BM_RedoRename", "BM_StepFloor", 0, QuarterFrame,
     bench::Growth::Linear},
    // The drop's floor is the converter's import of the same file (n - 1 contacts); the second
    // floor leaves the import's synced save out. Their instructions compare only without the save,
    // whose work is mostly the system's.
    {"Drop of a vCard file / converter's import", "BM_DropVCard", "BM_ImportVCard", 0, 0,
     bench::Growth::Linear, false},
    {"Drop of a vCard file / import without save", "BM_DropVCard", "BM_ReadPlaceVCard", 0, 0,
     bench::Growth::Linear},
    {"Drop of a CSV file / converter's import", "BM_DropCsv", "BM_ImportCsv", 0, 0,
     bench::Growth::Linear, false},
    {"Drop of a CSV file / import without save", "BM_DropCsv", "BM_ReadPlaceCsv", 0, 0,
     bench::Growth::Linear},
};

// The offscreen platform says on every Show that it cannot raise a window; nothing else is hidden.
QtMessageHandler previousHandler = nullptr;

void dropRaiseNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("does not support raise()")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    previousHandler = qInstallMessageHandler(dropRaiseNotes);
    QTemporaryDir temporary;
    if (!temporary.isValid())
        return 2;
    folder = &temporary;
    ScriptedInteraction scripted;
    ScopedInteraction answering(scripted);
    script = &scripted;

    return bench::runAndReport(argc, argv, "Window", figures);
}
