// The undo history on the record list alone: each kind of step taken back and given again, long
// runs of steps back to the start and forward again, and what drops or refuses steps.

#include "history.h"
#include "recordlist.h"
#include "records.h"

#include <QStringList>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <random>

namespace
{

// Records no padding can be told from: every field full, or ending in units that are not
// spaces (U+0000 of a record never written, a line break), or with spaces inside.
Contact awkwardRecord(int seed)
{
    Contact c;
    for (std::size_t i = 0; i < c.Name.size(); ++i)
        c.Name[i] = static_cast<char16_t>(u'A' + (seed + i) % 26);
    c.Address.fill(u'\0');
    c.Address[0] = u'\r';
    c.Address[1] = u'\n';
    c.Address[5] = u' ';
    c.Phone.fill(u' ');
    c.Phone[0] = u' ';
    c.Phone[3] = u'7';
    return c;
}

// The changes the window makes, made here on the list and recorded as the window records them.
struct Editor {
    ContactList list;
    UndoHistory history;
    int16_t current = 0;

    // Add: a default record at its place in name order.
    void add()
    {
        const int16_t before = current;
        current = InsertPosition(list, DefaultName);
        list.emplace_back();
        OpenGap(list, current);
        ResetContact(list, current);
        history.added(current, before);
    }

    void remove(int16_t at)
    {
        const Contact removed = list[static_cast<std::size_t>(at)];
        list.erase(list.begin() + at);
        current = std::min<int16_t>(at, static_cast<int16_t>(list.size() - 1));
        history.deleted(at, removed, current);
    }

    // The record at `from` given `record` and moved so that it ends at `to`.
    void change(int16_t from, const Contact &record, int16_t to)
    {
        const Contact before = list[static_cast<std::size_t>(from)];
        list[static_cast<std::size_t>(from)] = record;
        MoveContact(list, from, to, true);
        current = to;
        history.changed(from, before, to, list);
    }

    void rename(int16_t from, const QString &name, int16_t to)
    {
        Contact c = list[static_cast<std::size_t>(from)];
        storeField(c.Name, name);
        change(from, c, to);
    }

    // Records put in at `places` (ascending, indices in the grown list), as one step.
    void addMany(const std::vector<int16_t> &places, const std::vector<Contact> &records)
    {
        const int16_t before = current;
        for (std::size_t i = 0; i < places.size(); ++i)
            list.insert(list.begin() + places[i], records[i]);
        current = places.front();
        history.addedMany(places, list, before, current);
    }
};

std::vector<Contact> someRecords(int count)
{
    std::vector<Contact> out;
    for (int i = 0; i < count; ++i) {
        Contact c = i % 2 ? awkwardRecord(i) : Contact{};
        if (i % 2 == 0)
            storeField(c.Name, QStringLiteral("Batch %1").arg(i));
        out.push_back(c);
    }
    return out;
}

} // namespace

class tst_History : public QObject
{
    Q_OBJECT

private slots:
    void eachStepUndoneAndRedone_data();
    void eachStepUndoneAndRedone();
    void longRunBackToTheStartAndForward();
    void changeAfterUndoDropsRedo();
    void nothingToUndoOrRedo();
    void unchangedEditIsNoStep();
    void stepThatNoLongerFitsEmptiesHistory();
    void batchPlacesMustBeAscendingWithinTheList_data();
    void batchPlacesMustBeAscendingWithinTheList();
};

enum class Op { Add, Delete, Rename, Address, Awkward, Batch };
Q_DECLARE_METATYPE(Op)

void tst_History::eachStepUndoneAndRedone_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<int>("current");
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("a"); // the place the step works on
    QTest::addColumn<int>("b"); // where an edited record ends
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<int16_t>>("places"); // a batch's places
    QTest::addColumn<int>("shownAfterUndo");
    QTest::addColumn<int>("shownAfterRedo");

    const std::vector<int16_t> none;
    // Add goes where "New Name" sorts; Undo shows the record that was shown before the Add.
    QTest::newRow("add at the front") << "OPQ" << 2 << Op::Add << 0 << 0 << "" << none << 2 << 0;
    QTest::newRow("add in the middle") << "AZ" << 0 << Op::Add << 0 << 0 << "" << none << 0 << 1;
    QTest::newRow("add at the end") << "ABC" << 1 << Op::Add << 0 << 0 << "" << none << 1 << 3;
    QTest::newRow("add to one record") << "A" << 0 << Op::Add << 0 << 0 << "" << none << 0 << 1;
    // Delete: Undo shows the record back in its place, Redo what Delete showed.
    QTest::newRow("delete the first") << "ABC" << 0 << Op::Delete << 0 << 0 << "" << none << 0 << 0;
    QTest::newRow("delete in the middle")
        << "ABCD" << 2 << Op::Delete << 2 << 0 << "" << none << 2 << 2;
    QTest::newRow("delete the last") << "ABC" << 2 << Op::Delete << 2 << 0 << "" << none << 2 << 1;
    QTest::newRow("delete a record of awkward texts")
        << "ABC" << 1 << Op::Awkward << 1 << -1 << "" << none << 1 << 1;
    // An edit: the record back with its old texts at its old place, then again the new.
    QTest::newRow("rename across the list, first to last")
        << "ABCDE" << 0 << Op::Rename << 0 << 4 << "Zed" << none << 0 << 4;
    QTest::newRow("rename across the list, last to first")
        << "ABCDE" << 4 << Op::Rename << 4 << 0 << "0 first" << none << 4 << 0;
    QTest::newRow("rename in place")
        << "ABC" << 1 << Op::Rename << 1 << 1 << "Bb" << none << 1 << 1;
    QTest::newRow("rename to a full-width name")
        << "ABC" << 0 << Op::Rename << 0 << 2 << QString(60, QLatin1Char('x')) << none << 0 << 2;
    QTest::newRow("rename to nothing")
        << "ABC" << 2 << Op::Rename << 2 << 0 << "" << none << 2 << 0;
    QTest::newRow("address") << "ABC" << 1 << Op::Address << 1 << 1 << "1 Road\r\nTown" << none << 1
                             << 1;
    QTest::newRow("address to spaces only")
        << "ABC" << 2 << Op::Address << 2 << 2 << "   " << none << 2 << 2;
    // A batch: every record of it goes at once.
    QTest::newRow("batch at the front")
        << "ABC" << 1 << Op::Batch << 0 << 0 << "" << std::vector<int16_t>{0, 1, 2} << 1 << 0;
    QTest::newRow("batch at the end")
        << "ABC" << 2 << Op::Batch << 0 << 0 << "" << std::vector<int16_t>{3, 4} << 2 << 3;
    QTest::newRow("batch spread through the list") << "ABCDE" << 4 << Op::Batch << 0 << 0 << ""
                                                   << std::vector<int16_t>{1, 3, 4, 8, 9} << 4 << 1;
    QTest::newRow("batch of one") << "AB" << 0 << Op::Batch << 0 << 0 << ""
                                  << std::vector<int16_t>{1} << 0 << 1;
    QTest::newRow("batch around one record")
        << "M" << 0 << Op::Batch << 0 << 0 << "" << std::vector<int16_t>{0, 2, 3} << 0 << 0;
}

void tst_History::eachStepUndoneAndRedone()
{
    QFETCH(QString, letters);
    QFETCH(int, current);
    QFETCH(Op, op);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, text);
    QFETCH(std::vector<int16_t>, places);
    QFETCH(int, shownAfterUndo);
    QFETCH(int, shownAfterRedo);

    Editor e{listOfLetters(letters), {}, static_cast<int16_t>(current)};
    const auto at = static_cast<int16_t>(a);
    const auto to = static_cast<int16_t>(b);
    if (op == Op::Awkward)
        e.list[static_cast<std::size_t>(at)] = awkwardRecord(3);
    const QStringList before = describe(e.list);
    switch (op) {
    case Op::Add:
        e.add();
        break;
    case Op::Delete:
    case Op::Awkward:
        e.remove(at);
        break;
    case Op::Rename:
        e.rename(at, text, to);
        break;
    case Op::Address: {
        Contact c = e.list[static_cast<std::size_t>(at)];
        storeField(c.Address, text);
        e.change(at, c, to);
        break;
    }
    case Op::Batch:
        e.addMany(places, someRecords(static_cast<int>(places.size())));
        break;
    }
    const QStringList after = describe(e.list);
    QVERIFY(after != before);
    QCOMPARE(e.history.undoSteps(), std::size_t(1));

    // Twice back and forth: each swap leaves the step ready for the next.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(e.history.undo(e.list), shownAfterUndo);
        QCOMPARE(describe(e.list), before);
        QVERIFY(!e.history.canUndo());
        QVERIFY(e.history.canRedo());
        QCOMPARE(e.history.redo(e.list), shownAfterRedo);
        QCOMPARE(describe(e.list), after);
        QVERIFY(e.history.canUndo());
        QVERIFY(!e.history.canRedo());
    }
}

// Hundreds of steps of every kind on one list, each state kept: Undo walks back through every
// one of them to the list as it started, Redo forward again to the last.
void tst_History::longRunBackToTheStartAndForward()
{
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("Person %1").arg(i, 2, 10, QLatin1Char('0'));
    Editor e{makeList(names), {}, 0};
    std::mt19937 random(14);
    auto below = [&random](std::size_t n) {
        return static_cast<int16_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
    };
    std::vector<QStringList> states{describe(e.list)};
    std::vector<int16_t> shown{e.current};
    const std::vector<Contact> batch = someRecords(6);
    for (int i = 0; i < 400; ++i) {
        const std::size_t n = e.list.size();
        switch (random() % 5) {
        case 0:
            e.add();
            break;
        case 1:
            if (n > 1)
                e.remove(below(n));
            else
                e.add();
            break;
        case 2:
            e.rename(below(n), QStringLiteral("Renamed %1").arg(i), below(n));
            break;
        case 3: {
            const int16_t at = below(n);
            Contact c = e.list[static_cast<std::size_t>(at)];
            storeField(c.Phone, QString::number(i));
            e.change(at, c, at);
            break;
        }
        default: {
            // Three places in the grown list, in order.
            std::vector<int16_t> all(n + 3), places;
            std::iota(all.begin(), all.end(), int16_t(0));
            std::sample(all.begin(), all.end(), std::back_inserter(places), 3, random);
            e.addMany(places, {batch.begin(), batch.begin() + 3});
            break;
        }
        }
        states.push_back(describe(e.list));
        shown.push_back(e.current);
    }
    QCOMPARE(e.history.undoSteps(), std::size_t(400));

    for (std::size_t i = states.size() - 1; i > 0; --i) {
        QVERIFY(e.history.undo(e.list) >= 0);
        QCOMPARE(describe(e.list), states[i - 1]);
    }
    QCOMPARE(e.history.undo(e.list), -1);
    for (std::size_t i = 1; i < states.size(); ++i) {
        QCOMPARE(e.history.redo(e.list), shown[i]);
        QCOMPARE(describe(e.list), states[i]);
    }
    QCOMPARE(e.history.redo(e.list), -1);
}

void tst_History::changeAfterUndoDropsRedo()
{
    Editor e{listOfLetters(QStringLiteral("ABC")), {}, 0};
    e.remove(0);
    e.remove(0);
    QCOMPARE(e.history.undo(e.list), 0);
    QCOMPARE(e.history.redoSteps(), std::size_t(1));
    e.rename(1, QStringLiteral("Cc"), 1);
    QVERIFY(!e.history.canRedo());
    QCOMPARE(e.history.redo(e.list), -1);
    QCOMPARE(e.history.undoSteps(), std::size_t(2));
    QCOMPARE(e.history.undo(e.list), 1);
    QCOMPARE(e.history.undo(e.list), 0);
    QCOMPARE(describe(e.list), describe(listOfLetters(QStringLiteral("ABC"))));
}

void tst_History::nothingToUndoOrRedo()
{
    ContactList list = listOfLetters(QStringLiteral("AB"));
    UndoHistory history;
    QCOMPARE(history.undo(list), -1);
    QCOMPARE(history.redo(list), -1);
    QCOMPARE(describe(list), describe(listOfLetters(QStringLiteral("AB"))));

    history.added(1, 0);
    history.clear();
    QVERIFY(!history.canUndo());
    QCOMPARE(history.undo(list), -1);
    QCOMPARE(list.size(), std::size_t(2));
}

// Storing a field's own text again, unmoved, is no change; a record that moved is one even when
// its texts stayed (a list loaded out of name order).
void tst_History::unchangedEditIsNoStep()
{
    Editor e{listOfLetters(QStringLiteral("ZA")), {}, 0};
    e.change(0, e.list[0], 0);
    QVERIFY(!e.history.canUndo());

    e.change(0, e.list[0], 1);
    QCOMPARE(e.history.undoSteps(), std::size_t(1));
    QCOMPARE(e.history.undo(e.list), 0);
    QCOMPARE(describe(e.list), describe(listOfLetters(QStringLiteral("ZA"))));
}

// Steps that name places outside the list (it was replaced while the history was kept) are not
// played: the list stays as it is and the history is emptied.
void tst_History::stepThatNoLongerFitsEmptiesHistory()
{
    ContactList list = listOfLetters(QStringLiteral("ABCDE"));
    UndoHistory history;
    history.added(4, 0);
    history.added(1, 0);
    list = listOfLetters(QStringLiteral("AB"));
    QCOMPARE(history.undo(list), 0);
    QCOMPARE(list.size(), std::size_t(1));
    QCOMPARE(history.undo(list), -1);
    QVERIFY(!history.canUndo());
    QVERIFY(!history.canRedo());
    QCOMPARE(list.size(), std::size_t(1));

    // The only record is never taken out.
    history.added(0, 0);
    QCOMPARE(history.undo(list), -1);
    QCOMPARE(list.size(), std::size_t(1));

    // An edit said to have moved a record outside the list is not recorded, and the history is
    // no longer trusted.
    history.added(0, 0);
    history.changed(0, list[0], 1, list);
    QVERIFY(!history.canUndo());

    // An edit of a record that is no longer there.
    Contact other = list[0];
    other.Phone.fill(u'9');
    history.changed(0, other, 0, list);
    QVERIFY(history.canUndo());
    ContactList empty;
    QCOMPARE(history.undo(empty), -1);
    QVERIFY(empty.empty());
}

void tst_History::batchPlacesMustBeAscendingWithinTheList_data()
{
    QTest::addColumn<std::vector<int16_t>>("places");
    QTest::addColumn<bool>("recorded");

    QTest::newRow("ascending") << std::vector<int16_t>{0, 2, 5} << true;
    QTest::newRow("nothing added: no step, history kept") << std::vector<int16_t>{} << false;
    QTest::newRow("twice the same place") << std::vector<int16_t>{1, 1} << false;
    QTest::newRow("descending") << std::vector<int16_t>{3, 1} << false;
    QTest::newRow("past the end") << std::vector<int16_t>{2, 6} << false;
    QTest::newRow("below zero") << std::vector<int16_t>{-1, 2} << false;
}

void tst_History::batchPlacesMustBeAscendingWithinTheList()
{
    QFETCH(std::vector<int16_t>, places);
    QFETCH(bool, recorded);

    ContactList list = listOfLetters(QStringLiteral("ABCDEF"));
    UndoHistory history;
    history.added(2, 0);
    history.addedMany(places, list, 0, 0);
    QCOMPARE(history.undoSteps(), std::size_t(recorded ? 2 : places.empty() ? 1 : 0));
}

QTEST_MAIN(tst_History)
#include "tst_history.moc"
