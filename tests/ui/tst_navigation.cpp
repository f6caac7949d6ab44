// Stepping, adding and deleting through clicks on the main window's label buttons.

#include "form1.h"
#include "form2.h"
#include "mainwindowfixture.h"
#include "recordlist.h"
#include "records.h"
#include "scriptedinteraction.h"

#include <QTest>

namespace
{

// Drives the main window through mouse clicks on its label buttons and checks the record list,
// current index, modified flag and counter afterwards. Each test builds a MainWindowFixture from a
// list of names and a starting index. It then clicks Label4 or Label2 to step, Label1 to add or
// Label7 to delete, and compares the names with namesOf. othersWhole checks that no record other
// than the added ones was disturbed. counter gives the expected counter text, with a one-based
// position: position 2 of 3 reads "2 / 3".
QString counter(int position, int count)
{
    return QStringLiteral("%1 / %2").arg(position).arg(count);
}

using MainWindow = MainWindowFixture;

// Every record other than the new ones is whole: its address and telephone match its name.
bool othersWhole(const Module1 &m)
{
    // Records whose trimmed name is DefaultName are skipped, since added records hold the default
    // fields instead. Any other record must carry address and telephone built from its name, so a
    // record named "Bob" needs "Address of Bob" and "Tel Bob".
    for (const Contact &c : m.Contacts) {
        const QString name = withoutTrailingSpaces(fieldText(c.Name));
        if (name == DefaultName)
            continue;
        // Stored fields are fixed width, so the expected texts are padded to each field's width
        // before comparing.
        if (fieldText(c.Address) != padded<AddressWidth>(QStringLiteral("Address of ") + name) ||
            fieldText(c.Phone) != padded<PhoneWidth>(QStringLiteral("Tel ") + name))
            return false;
    }
    return true;
}

} // namespace

class tst_Navigation : public QObject
{
    Q_OBJECT

private slots:
    void step_data();
    void step();
    void add_data();
    void add();
    void addToAFullList_data();
    void addToAFullList();
    void remove_data();
    void remove();
};

void tst_Navigation::step_data()
{
    QTest::addColumn<bool>("forward"); // " >" or "< "
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected"); // -1: nothing happens

    // At the first or last record, and with a single record, a step does nothing; -1 marks these
    // rows.
    QTest::newRow("next") << true << 3 << 0 << 1;
    QTest::newRow("next to the last") << true << 3 << 1 << 2;
    QTest::newRow("next at the last") << true << 3 << 2 << -1;
    QTest::newRow("previous") << false << 3 << 2 << 1;
    QTest::newRow("previous to the first") << false << 3 << 1 << 0;
    QTest::newRow("previous at the first") << false << 3 << 0 << -1;
    QTest::newRow("next, one record") << true << 1 << 0 << -1;
    QTest::newRow("previous, one record") << false << 1 << 0 << -1;
}

void tst_Navigation::step()
{
    QFETCH(bool, forward);
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(int, expected);

    // mid keeps the first count names, so count 1 gives only "Ann".
    const QStringList names =
        QStringList{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cat")}.mid(0,
                                                                                             count);
    MainWindow w(makeList(names), start);
    // A step does not store the display: what the display holds stays out of the record.
    w.form.fField[0]->setCaption(QStringLiteral("Scratch"));
    const QString counterBefore = w.form.cCount->Caption();

    // Label4 steps forward and Label2 steps back, as the forward column's comment names them.
    QTest::mouseClick(forward ? w.form.Label4 : w.form.Label2, Qt::LeftButton);

    QCOMPARE(namesOf(w.m.Contacts), names);
    QVERIFY(othersWhole(w.m));
    // Modified stays false in every row, because stepping does not write the edited display into a
    // record.
    QVERIFY(!w.m.Modified);
    // A refused step leaves the scratch caption and the counter as they were. A taken step redraws
    // the target record, and the counter follows: expected 1 of 3 gives "2 / 3".
    if (expected < 0) {
        QCOMPARE(w.m.CurIndex, start);
        QCOMPARE(w.form.fField[0]->Caption(), QStringLiteral("Scratch"));
        QCOMPARE(w.form.cCount->Caption(), counterBefore);
    } else {
        QCOMPARE(w.m.CurIndex, expected);
        QVERIFY(w.shows(expected));
        QCOMPARE(w.form.cCount->Caption(), counter(expected + 1, count));
    }
}

void tst_Navigation::add_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("index");

    const QString nn = DefaultName;
    const QStringList alz{QStringLiteral("Alice"), QStringLiteral("Zoe")};
    // The new record goes where its name sorts. The default name sorts after "Ann", "Alice" and
    // "mia" but before "Zed", "Zoe" and "nia", and the current record does not affect the place.
    QTest::newRow("one record, sorts after it") << QStringList{QStringLiteral("Zed")} << 0 << 1
                                                << QStringList{nn, QStringLiteral("Zed")} << 0;
    QTest::newRow("one record, sorts before it") << QStringList{QStringLiteral("Ann")} << 0 << 1
                                                 << QStringList{QStringLiteral("Ann"), nn} << 1;
    QTest::newRow("between, first current")
        << alz << 0 << 1 << QStringList{QStringLiteral("Alice"), nn, QStringLiteral("Zoe")} << 1;
    QTest::newRow("between, last current")
        << alz << 1 << 1 << QStringList{QStringLiteral("Alice"), nn, QStringLiteral("Zoe")} << 1;
    QTest::newRow("after all") << QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")} << 0
                               << 1 << QStringList{QStringLiteral("Ann"), QStringLiteral("Bob"), nn}
                               << 2;
    QTest::newRow("lower case sorts as upper")
        << QStringList{QStringLiteral("mia"), QStringLiteral("nia")} << 1 << 1
        << QStringList{QStringLiteral("mia"), nn, QStringLiteral("nia")} << 1;
    // A stored name is padded, so the second new record sorts before the first one.
    QTest::newRow("twice in a row")
        << alz << 0 << 2 << QStringList{QStringLiteral("Alice"), nn, nn, QStringLiteral("Zoe")}
        << 1;
    // After two clicks the second new record is current at index 1, and the first one is pushed to
    // index 2.
    QTest::newRow("twice at the end") << QStringList{QStringLiteral("Ann")} << 0 << 2
                                      << QStringList{QStringLiteral("Ann"), nn, nn} << 1;
}

void tst_Navigation::add()
{
    QFETCH(QStringList, names);
    QFETCH(int, current);
    QFETCH(int, clicks);
    QFETCH(QStringList, expected);
    QFETCH(int, index);

    MainWindow w(makeList(names), current);
    // Each click adds one record and makes it current.
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(w.form.Label1, Qt::LeftButton);

    QCOMPARE(namesOf(w.m.Contacts), expected);
    QVERIFY(othersWhole(w.m));
    QCOMPARE(w.m.CurIndex, index);
    // The list is indexed by std::size_t, so the checked index is cast.
    const Contact &added = w.m.Contacts[static_cast<std::size_t>(index)];
    QCOMPARE(fieldText(added.Name), padded<NameWidth>(DefaultName));
    QCOMPARE(fieldText(added.Address), padded<AddressWidth>(DefaultAddress));
    QCOMPARE(fieldText(added.Phone), padded<PhoneWidth>(DefaultPhone));
    QVERIFY(w.shows(index));
    QCOMPARE(w.form.cCount->Caption(), counter(index + 1, static_cast<int>(expected.size())));
    QVERIFY(w.m.Modified);
}

// Indices are 16-bit: the list takes records up to 32767 and then refuses with a message.
void tst_Navigation::addToAFullList_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("adds");

    // One record short of MaxRecords the add is taken; at MaxRecords it is refused.
    QTest::newRow("room for one more") << MaxRecords - 1 << true;
    QTest::newRow("full") << MaxRecords << false;
}

void tst_Navigation::addToAFullList()
{
    QFETCH(int, count);
    QFETCH(bool, adds);

    // Every record is named "Ann" with matching address and telephone, so othersWhole holds for
    // all of them.
    ContactList list(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        SetContact(list, QStringLiteral("Ann"), QStringLiteral("Address of Ann"),
                   QStringLiteral("Tel Ann"), static_cast<int16_t>(i));
    // Messages the window asks for while scope lives are collected in s.requests, so the test can
    // count them and read their texts.
    ScriptedInteraction s;
    ScopedInteraction scope(s);
    // Starting at index 5 lets the refused case show that the current record does not move.
    MainWindow w(list, 5);

    QTest::mouseClick(w.form.Label1, Qt::LeftButton);

    if (adds) {
        QVERIFY(s.requests.empty());
        QCOMPARE(static_cast<int>(w.m.Contacts.size()), MaxRecords);
        // All the existing names sort before the default name, so the new record lands last, at
        // MaxRecords - 1.
        QCOMPARE(w.m.CurIndex, MaxRecords - 1);
        QCOMPARE(w.form.cCount->Caption(), counter(MaxRecords, MaxRecords));
        QVERIFY(w.m.Modified);
        return;
    }
    // A refused add asks for exactly one message and changes neither the list, the index nor the
    // Modified flag.
    QCOMPARE(s.requests.size(), std::size_t(1));
    QCOMPARE(s.requests[0].text, QStringLiteral("Contact list is full"));
    QCOMPARE(s.requests[0].title, QStringLiteral("Add"));
    QCOMPARE(s.requests[0].style, 48);
    QCOMPARE(static_cast<int>(w.m.Contacts.size()), MaxRecords);
    QCOMPARE(w.m.CurIndex, 5);
    QVERIFY(w.shows(5));
    // The counter stays at the sixth record: index 5 plus one.
    QCOMPARE(w.form.cCount->Caption(), counter(6, MaxRecords));
    QVERIFY(!w.m.Modified);
    QVERIFY(othersWhole(w.m));
}

void tst_Navigation::remove_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("index");

    const QStringList abc{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cat")};
    // Deleting moves the current index to the record that follows, or to the new last record when
    // the last one was deleted. The only record is never deleted.
    QTest::newRow("middle") << abc << 1 << QStringList{QStringLiteral("Ann"), QStringLiteral("Cat")}
                            << 1;
    QTest::newRow("last") << abc << 2 << QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}
                          << 1;
    QTest::newRow("first") << abc << 0 << QStringList{QStringLiteral("Bob"), QStringLiteral("Cat")}
                           << 0;
    QTest::newRow("last of two") << QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")} << 1
                                 << QStringList{QStringLiteral("Ann")} << 0;
    QTest::newRow("only record") << QStringList{QStringLiteral("Ann")} << 0
                                 << QStringList{QStringLiteral("Ann")} << 0;
}

void tst_Navigation::remove()
{
    QFETCH(QStringList, names);
    QFETCH(int, current);
    QFETCH(QStringList, expected);
    QFETCH(int, index);

    MainWindow w(makeList(names), current);
    // Label7 deletes the current record.
    QTest::mouseClick(w.form.Label7, Qt::LeftButton);

    QCOMPARE(namesOf(w.m.Contacts), expected);
    QVERIFY(othersWhole(w.m));
    QCOMPARE(w.m.CurIndex, index);
    QVERIFY(w.shows(index));
    // Example: in the "last" row three names with current 2 leave two names at index 1, so the
    // counter reads "2 / 2".
    QCOMPARE(w.form.cCount->Caption(), counter(index + 1, static_cast<int>(expected.size())));
    // Deleting the only record is refused silently and changes nothing.
    QCOMPARE(w.m.Modified, expected.size() < names.size());
}

QTEST_MAIN(tst_Navigation)
#include "tst_navigation.moc"
