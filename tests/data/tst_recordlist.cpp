/*
 * Tests the fixed-width contact record functions with Qt Test: field padding and cutting,
 * upper-casing of single UTF-16 units, the insert position scan, moving records, opening and
 * closing gaps, name search and the bulk placement of added records. Most data-driven slots build
 * a ContactList from letters or names, call one function and compare describe() of the result with
 * describe() of a list built for the expected outcome. placeAddedRecords is checked against
 * placedOneByOne, which reinserts the added records one at a time through InsertPosition and
 * OpenGap, both on fixed rows and on 60 rounds of pseudo-random names from a fixed seed. The
 * out-of-range index rows run only when NDEBUG is defined.
 */
#include "recordlist.h"
#include "records.h"

#include <QStringList>
#include <QTest>

#include <random>

namespace
{

// Builds the text a stored field is expected to hold: leftJustified with truncation pads with
// spaces up to width and cuts anything longer, so padded("Bo", 50) is "Bo" followed by 48 spaces.
QString padded(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// What placeAddedRecords promises, done the slow way: the added records taken off, then put back
// from the last to the first, each where InsertPosition puts its name less trailing spaces.
ContactList placedOneByOne(ContactList list, std::size_t firstAdded, std::vector<int> &placed)
{
    // The added records are copied out before the resize, which would otherwise destroy them.
    const ContactList added(list.begin() + static_cast<std::ptrdiff_t>(firstAdded), list.end());
    list.resize(firstAdded);
    std::vector<int> ids; // which added record stands at each place, -1 for an old one
    // Every old record keeps its place, so each starts marked -1.
    ids.assign(firstAdded, -1);
    // The post-decrement test visits k = size-1 down to 0 and runs no pass at all when nothing was
    // added.
    for (std::size_t k = added.size(); k-- > 0;) {
        QString name = fieldText(added[k].Name);
        // Stored names carry their padding, and InsertPosition sorts "Bob " before "Bob", so the
        // padding has to go before the name is placed.
        while (name.endsWith(u' '))
            name.chop(1);
        const int16_t at = InsertPosition(list, name);
        // Growing by one and then opening the gap copies every record from at onward up one place,
        // so the slot at at can take the added record without losing one.
        list.emplace_back();
        OpenGap(list, at);
        list[static_cast<std::size_t>(at)] = added[k];
        // ids is kept in step with list, so after each insert ids[i] still tells which added
        // record sits at place i.
        ids.insert(ids.begin() + at, static_cast<int>(k));
    }
    // Inverts ids so placed[k] is the final index of added record k. For added {"b","a"} into an
    // empty list: "a" goes to 0, then "b" to 1, so ids is {1,0} and placed is {1,0}.
    placed.assign(added.size(), -1);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] >= 0)
            placed[static_cast<std::size_t>(ids[i])] = static_cast<int>(i);
    }
    return list;
}

// Checks placeAddedRecords against the one-by-one placement on the same list of old names followed
// by added names.
void comparePlacement(const QStringList &old, const QStringList &added)
{
    // Each record's address tells where it came from, so equal names are told apart.
    ContactList list(static_cast<std::size_t>(old.size() + added.size()));
    // The address holds the decimal index of the record, and the phone is left empty.
    for (qsizetype i = 0; i < old.size() + added.size(); ++i)
        SetContact(list, i < old.size() ? old[i] : added[i - old.size()], QString::number(i),
                   QString(), static_cast<int16_t>(i));
    std::vector<int> expectedPlaces;
    const ContactList expected =
        placedOneByOne(list, static_cast<std::size_t>(old.size()), expectedPlaces);
    // placeAddedRecords reorders list itself and returns, for each added record, its final index.
    const std::vector<int> places = placeAddedRecords(list, static_cast<std::size_t>(old.size()));
    QCOMPARE(describe(list), describe(expected));
    QCOMPARE(places, expectedPlaces);
}

} // namespace

// QTest runs each private slot as a test function; a slot ending in _data fills the rows that the
// slot of the same name without it fetches.
class tst_RecordList : public QObject
{
    Q_OBJECT

private slots:
    void storingPadsAndCuts();
    void setContactWritesOnlyItsRecord();
    void resetContactStoresDefaults();

    void upperCaseMapsLatinAndCyrillic_data();
    void upperCaseMapsLatinAndCyrillic();

    void insertPosition_data();
    void insertPosition();

    void moveContact_data();
    void moveContact();

    void gaps_data();
    void gaps();
    void openGapAfterGrowing();

    void findName_data();
    void findName();

    void wrongIndicesTouchNothing_data();
    void wrongIndicesTouchNothing();

    void placeAddedRecordsAsAddDoes_data();
    void placeAddedRecordsAsAddDoes();
    void placeAddedRecordsOnRandomNames();
};

void tst_RecordList::storingPadsAndCuts()
{
    Contact c;
    storeField(c.Name, QStringLiteral("Ann"));
    // Three letters followed by 47 spaces pins the name field at 50 UTF-16 units.
    QCOMPARE(fieldText(c.Name), QStringLiteral("Ann") + QString(47, QLatin1Char(' ')));

    // Sixty characters, ten more than the field holds, check the cut.
    const QString sixty = QStringLiteral("0123456789").repeated(6);
    storeField(c.Name, sixty);
    QCOMPARE(fieldText(c.Name), sixty.left(NameWidth));

    // A shorter text after a longer one leaves nothing of the longer one behind.
    storeField(c.Name, QStringLiteral("Bo"));
    QCOMPARE(fieldText(c.Name), padded(QStringLiteral("Bo"), NameWidth));

    // An empty text still fills the whole field with spaces.
    storeField(c.Phone, QString());
    QCOMPARE(fieldText(c.Phone), QString(PhoneWidth, QLatin1Char(' ')));
}

void tst_RecordList::setContactWritesOnlyItsRecord()
{
    ContactList list = listOfLetters(QStringLiteral("ABC"));
    const QStringList before = describe(list);
    const QString longAddress = QStringLiteral("x").repeated(AddressWidth + 10);
    // The address is 10 units longer than the field, and the 22-unit phone is longer than the
    // phone field.
    SetContact(list, QStringLiteral("Анна Ёлкина"), longAddress,
               QStringLiteral("+7 123 456 78 90 12 34"), 1);

    const Contact &c = list[1];
    QCOMPARE(fieldText(c.Name), padded(QStringLiteral("Анна Ёлкина"), NameWidth));
    QCOMPARE(fieldText(c.Address), longAddress.left(AddressWidth));
    // The phone is cut after 20 units, just after the space that follows "12".
    QCOMPARE(fieldText(c.Phone), QStringLiteral("+7 123 456 78 90 12 "));
    // Records 0 and 2 are compared with the state taken before the call, so a write past record 1
    // would show.
    QCOMPARE(describe(list)[0], before[0]);
    QCOMPARE(describe(list)[2], before[2]);
}

void tst_RecordList::resetContactStoresDefaults()
{
    ContactList list = listOfLetters(QStringLiteral("AB"));
    ResetContact(list, 1);
    QCOMPARE(fieldText(list[1].Name), padded(QStringLiteral("New Name"), NameWidth));
    QCOMPARE(fieldText(list[1].Address), padded(QStringLiteral("Address"), AddressWidth));
    QCOMPARE(fieldText(list[1].Phone), padded(QStringLiteral("Phone"), PhoneWidth));
    // Record 0 must still match a freshly built "A" record after record 1 is reset.
    QCOMPARE(describe(list)[0], describe(listOfLetters(QStringLiteral("A")))[0]);
}

void tst_RecordList::upperCaseMapsLatinAndCyrillic_data()
{
    // upperUnit maps one UTF-16 code unit at a time; the rows cover ASCII, Latin-1, basic and
    // extended Cyrillic, and units that must not change.
    QTest::addColumn<QChar>("unit");
    QTest::addColumn<QChar>("upper");

    QTest::newRow("a") << QChar(u'a') << QChar(u'A');
    QTest::newRow("z") << QChar(u'z') << QChar(u'Z');
    QTest::newRow("e acute") << QChar(u'é') << QChar(u'É');
    QTest::newRow("cyrillic a") << QChar(u'а') << QChar(u'А');
    QTest::newRow("cyrillic ya") << QChar(u'я') << QChar(u'Я');
    QTest::newRow("cyrillic io") << QChar(u'ё') << QChar(u'Ё');
    QTest::newRow("cyrillic short u") << QChar(u'ў') << QChar(u'Ў');
    QTest::newRow("upper stays") << QChar(u'Ё') << QChar(u'Ё');
    QTest::newRow("digit stays") << QChar(u'7') << QChar(u'7');
    QTest::newRow("space stays") << QChar(u' ') << QChar(u' ');
}

void tst_RecordList::upperCaseMapsLatinAndCyrillic()
{
    QFETCH(QChar, unit);
    QFETCH(QChar, upper);
    QCOMPARE(QChar(upperUnit(unit.unicode())), upper);
}

// Going by these rows, InsertPosition returns the first index whose stored, padded name sorts
// after the new name, comparing code units with case ignored; a name that is a proper prefix sorts
// first, and when none sorts after, the list size comes back.
void tst_RecordList::insertPosition_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<int>("expected");

    const QStringList bob{QStringLiteral("Bob")};
    QTest::newRow("before Bob") << bob << QStringLiteral("Ann") << 0;
    // "bob" is a shorter prefix of the stored "Bob" plus 47 spaces once case is ignored, so it
    // sorts first and goes to 0.
    QTest::newRow("bob before Bob") << bob << QStringLiteral("bob") << 0;
    QTest::newRow("BOB before Bob") << bob << QStringLiteral("BOB") << 0;
    QTest::newRow("after Bob") << bob << QStringLiteral("Carl") << 1;
    // An empty name is a prefix of every stored name.
    QTest::newRow("empty before all") << bob << QString() << 0;

    // The stored name carries its padding; the new name takes part as it is.
    QTest::newRow("trailing space is a beginning") << bob << QStringLiteral("Bob ") << 0;
    // Only at the full width does the new name equal the stored one, and an equal name goes after
    // it.
    QTest::newRow("padded to 50 equals") << bob << padded(QStringLiteral("bob"), NameWidth) << 1;
    QTest::newRow("padded past 50 is longer") << bob << padded(QStringLiteral("bob"), 51) << 1;
    // '!' is code 0x21, just above the padding space (0x20).
    QTest::newRow("'!' sorts after the padding") << bob << QStringLiteral("Bob!") << 1;
    // A tab (0x09) is below the padding space, so "Bob<tab>" sorts before the padded "Bob".
    QTest::newRow("control char before the padding") << bob << QStringLiteral("Bob\t") << 0;

    const QStringList abc{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Carl")};
    // "Bo" is a prefix of the padded "Bob", so it lands before Bob and after Ann.
    QTest::newRow("Bo") << abc << QStringLiteral("Bo") << 1;
    QTest::newRow("Bobby") << abc << QStringLiteral("Bobby") << 2;
    QTest::newRow("Dave") << abc << QStringLiteral("Dave") << 3;
    // '9' and the space sort below every letter by code.
    QTest::newRow("digit first") << abc << QStringLiteral("9 Lives") << 0;
    QTest::newRow("space first") << abc << QStringLiteral(" Zorro") << 0;

    // The scan takes the first record that sorts after, without assuming order.
    const QStringList unsorted{QStringLiteral("Ann"), QStringLiteral("Carl"),
                               QStringLiteral("Bob")};
    // Carl is the first name that sorts after "Bobby", so it stops at 1 although Bob at 2 also
    // sorts before "Bobby".
    QTest::newRow("unsorted list") << unsorted << QStringLiteral("Bobby") << 1;

    // By 16-bit code: Latin before Cyrillic, 'Ё' (U+0401) before 'А' (U+0410).
    const QStringList zed{QStringLiteral("Zed")};
    const QStringList anna{QStringLiteral("Анна")};
    QTest::newRow("Cyrillic after Zed") << zed << QStringLiteral("Анна") << 1;
    // The lower-case name is upper-cased before comparing, and Cyrillic codes are all above Latin.
    QTest::newRow("lower cyrillic after Zed") << zed << QStringLiteral("анна") << 1;
    QTest::newRow("Zed before Cyrillic") << anna << QStringLiteral("Zed") << 0;
    QTest::newRow("zed before Cyrillic") << anna << QStringLiteral("zed") << 0;
    QTest::newRow("Ё before А") << anna << QStringLiteral("Ёлка") << 0;
    QTest::newRow("ё before А") << anna << QStringLiteral("ёлка") << 0;
    QTest::newRow("А after Ё") << QStringList{QStringLiteral("ёлка")} << QStringLiteral("Анна")
                               << 1;
    // Equal to "ёлка" with case ignored, but shorter than the padded stored name, so it goes
    // before it.
    QTest::newRow("ЁЛКА before ёлка")
        << QStringList{QStringLiteral("ёлка")} << QStringLiteral("ЁЛКА") << 0;
    QTest::newRow("cyrillic case ignored")
        << QStringList{QStringLiteral("Анна"), QStringLiteral("БОРИС"), QStringLiteral("Вера")}
        << QStringLiteral("борис") << 1;
    QTest::newRow("cyrillic lower sorts as upper")
        << QStringList{QStringLiteral("БОРИС")} << QStringLiteral("анна") << 0;

    // Only a name that fills all 50 characters compares equal; the new name then goes after it.
    const QString full = QStringLiteral("Maximilian Alexander Bartholomew Featherstonehaugh");
    // Guards the rows below: they rely on this name filling exactly the 50-unit field.
    QCOMPARE(full.size(), qsizetype(NameWidth));
    const QStringList fullList{full, QStringLiteral("Zoe")};
    QTest::newRow("50 chars equal but case") << fullList << full.toLower() << 1;
    QTest::newRow("50 chars, then more") << fullList << full.toLower() + QStringLiteral("x") << 1;
    // 49 units are a prefix of the stored name, so they sort before it.
    QTest::newRow("49 chars of it") << fullList << full.left(49) << 0;
}

void tst_RecordList::insertPosition()
{
    QFETCH(QStringList, names);
    QFETCH(QString, newName);
    QFETCH(int, expected);
    const ContactList list = makeList(names);
    QCOMPARE(int(InsertPosition(list, newName)), expected);
}

// From the rows: moving up puts the record at to and shifts the ones between down, ignoring atEnd;
// moving down puts it just before to, or at to when atEnd is set. "ABCD" from 0 to 3 gives "BCAD",
// or "BCDA" with atEnd.
void tst_RecordList::moveContact_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<QString>("after");

    QTest::newRow("up to the front")
        << QStringLiteral("ABCD") << 3 << 0 << false << QStringLiteral("DABC");
    QTest::newRow("up, atEnd ignored")
        << QStringLiteral("ABCD") << 3 << 0 << true << QStringLiteral("DABC");
    QTest::newRow("down, atEnd") << QStringLiteral("ABCD") << 0 << 3 << true
                                 << QStringLiteral("BCDA");
    QTest::newRow("down, before to")
        << QStringLiteral("ABCD") << 0 << 3 << false << QStringLiteral("BCAD");
    // Just before place 2 is place 1, where B already stands, so nothing moves.
    QTest::newRow("to next, not atEnd")
        << QStringLiteral("ABCD") << 1 << 2 << false << QStringLiteral("ABCD");
    QTest::newRow("to next, atEnd")
        << QStringLiteral("ABCD") << 1 << 2 << true << QStringLiteral("ACBD");
    QTest::newRow("same place, atEnd")
        << QStringLiteral("ABCD") << 2 << 2 << true << QStringLiteral("ABCD");
    QTest::newRow("same place") << QStringLiteral("ABCD") << 2 << 2 << false
                                << QStringLiteral("ABCD");
    QTest::newRow("one up") << QStringLiteral("ABCD") << 2 << 1 << false << QStringLiteral("ACBD");
    QTest::newRow("one record") << QStringLiteral("A") << 0 << 0 << false << QStringLiteral("A");
    QTest::newRow("one record, atEnd")
        << QStringLiteral("A") << 0 << 0 << true << QStringLiteral("A");
    // Records outside the two places stay where they are.
    QTest::newRow("inner, down") << QStringLiteral("ABCDEF") << 1 << 4 << false
                                 << QStringLiteral("ACDBEF");
    QTest::newRow("inner, down atEnd")
        << QStringLiteral("ABCDEF") << 1 << 4 << true << QStringLiteral("ACDEBF");
    QTest::newRow("inner, up") << QStringLiteral("ABCDEF") << 4 << 1 << true
                               << QStringLiteral("AEBCDF");
}

void tst_RecordList::moveContact()
{
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, atEnd);
    QFETCH(QString, after);
    ContactList list = listOfLetters(before);
    MoveContact(list, static_cast<int16_t>(from), static_cast<int16_t>(to), atEnd);
    QCOMPARE(describe(list), describe(listOfLetters(after)));
}

// From the rows: OpenGap at i copies each record from i up one place, dropping the last and
// leaving record i doubled; CloseGap at i copies each later record down one, leaving the last
// doubled. An index at or past the last record changes nothing.
void tst_RecordList::gaps_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("after");

    // OpenGap works on a list that has just grown: its last record is the new one.
    QTest::newRow("open at 0") << QStringLiteral("ABCDn") << true << 0 << QStringLiteral("AABCD");
    QTest::newRow("open at 1") << QStringLiteral("ABCDn") << true << 1 << QStringLiteral("ABBCD");
    QTest::newRow("open below last")
        << QStringLiteral("ABCDn") << true << 3 << QStringLiteral("ABCDD");
    // "n" marks the record just grown in; opening at its own index leaves it as it is.
    QTest::newRow("open at last") << QStringLiteral("ABCDn") << true << 4
                                  << QStringLiteral("ABCDn");
    QTest::newRow("open past last")
        << QStringLiteral("ABCDn") << true << 9 << QStringLiteral("ABCDn");
    QTest::newRow("open, one record") << QStringLiteral("A") << true << 0 << QStringLiteral("A");

    // CloseGap works on a list about to shrink: its last record stays until then.
    QTest::newRow("close at 0") << QStringLiteral("ABCDE") << false << 0 << QStringLiteral("BCDEE");
    QTest::newRow("close at 1") << QStringLiteral("ABCDE") << false << 1 << QStringLiteral("ACDEE");
    QTest::newRow("close below last")
        << QStringLiteral("ABCDE") << false << 3 << QStringLiteral("ABCEE");
    QTest::newRow("close at last")
        << QStringLiteral("ABCDE") << false << 4 << QStringLiteral("ABCDE");
    // 32000 still fits in int16_t, so this is a large in-range value rather than one that wraps.
    QTest::newRow("close past last")
        << QStringLiteral("ABCDE") << false << 32000 << QStringLiteral("ABCDE");
    QTest::newRow("close, one record") << QStringLiteral("A") << false << 0 << QStringLiteral("A");
}

void tst_RecordList::gaps()
{
    QFETCH(QString, before);
    QFETCH(bool, open);
    QFETCH(int, index);
    QFETCH(QString, after);
    ContactList list = listOfLetters(before);
    if (open)
        OpenGap(list, static_cast<int16_t>(index));
    else
        CloseGap(list, static_cast<int16_t>(index));
    QCOMPARE(describe(list), describe(listOfLetters(after)));
}

void tst_RecordList::openGapAfterGrowing()
{
    // The way adding uses it: grow by a fresh record (all U+0000), open the gap, reset the place.
    ContactList list = listOfLetters(QStringLiteral("A"));
    list.resize(2);
    // A default-constructed record has every name unit U+0000 rather than spaces.
    QCOMPARE(fieldText(list[1].Name), QString(NameWidth, QChar(u'\0')));

    // Opening at the last index is tried on a copy, so the real list can still be opened at 0
    // afterwards.
    ContactList unmoved = list;
    OpenGap(unmoved, 1);
    QCOMPARE(describe(unmoved), describe(list));

    OpenGap(list, 0);
    // Opening at 0 copies A over the zeroed record, leaving A at both places until the reset.
    QCOMPARE(describe(list), describe(listOfLetters(QStringLiteral("AA"))));
    ResetContact(list, 0);
    QCOMPARE(fieldText(list[0].Name), padded(QStringLiteral("New Name"), NameWidth));
    QCOMPARE(fieldText(list[1].Name), padded(QStringLiteral("A"), NameWidth));
}

// From the rows: FindName returns the first index from start on whose padded name contains the
// search text with case ignored, or -1.
void tst_RecordList::findName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");

    const QStringList three{QStringLiteral("Bob"), QStringLiteral("Joanna"), QStringLiteral("Ann")};
    // "nn " is found only where padding follows "nn", which is in "Ann" and not in "Joanna", where
    // "a" follows.
    QTest::newRow("through the padding") << three << QStringLiteral("nn ") << 0 << 2;
    QTest::newRow("first containing") << three << QStringLiteral("ann") << 0 << 1;
    QTest::newRow("from start on") << three << QStringLiteral("ANN") << 2 << 2;
    QTest::newRow("start is included") << three << QStringLiteral("bob") << 0 << 0;
    // Bob is at 0, before the start, so the search misses it.
    QTest::newRow("nothing before start") << three << QStringLiteral("bob") << 1 << -1;
    QTest::newRow("no match") << three << QStringLiteral("Carl") << 0 << -1;
    // An empty text matches at any start that lies inside the list.
    QTest::newRow("empty at start") << three << QString() << 2 << 2;
    // Start equal to the list size is already past the last record.
    QTest::newRow("empty past the end") << three << QString() << 3 << -1;
    QTest::newRow("start past the end") << three << QStringLiteral("Ann") << 100 << -1;
    QTest::newRow("trailing spaces") << three << QStringLiteral("b   ") << 0 << 0;
    // Any name shorter than 50 units ends in padding that holds two spaces, so the first record
    // matches.
    QTest::newRow("spaces only") << three << QStringLiteral("  ") << 0 << 0;
    QTest::newRow("one record, found")
        << QStringList{QStringLiteral("Ann")} << QStringLiteral("a") << 0 << 0;
    QTest::newRow("one record, not found")
        << QStringList{QStringLiteral("Ann")} << QStringLiteral("x") << 0 << -1;

    const QStringList cyrillic{QStringLiteral("Ann"), QStringLiteral("Пётр Ёлкин")};
    QTest::newRow("cyrillic lower") << cyrillic << QStringLiteral("пётр") << 0 << 1;
    QTest::newRow("cyrillic ё for Ё") << cyrillic << QStringLiteral("ёлк") << 0 << 1;
    QTest::newRow("cyrillic Ё for ё") << cyrillic << QStringLiteral("ПЁТР") << 0 << 1;
    // е (U+0435) and ё (U+0451) are different units, and case folding does not join them.
    QTest::newRow("е is not ё") << cyrillic << QStringLiteral("петр") << 0 << -1;

    // The padding counts: 50 spaces fit in a blank name, 51 fit nowhere.
    const QStringList blank{QStringLiteral("Ann"), QString()};
    // A blank name is 50 spaces, while "Ann" has only 47 after it.
    QTest::newRow("50 spaces") << blank << QString(50, QLatin1Char(' ')) << 0 << 1;
    QTest::newRow("51 spaces") << blank << QString(51, QLatin1Char(' ')) << 0 << -1;
    const QString full = QStringLiteral("Maximilian Alexander Bartholomew Featherstonehaugh");
    QTest::newRow("whole 50-char name") << QStringList{full} << full.toUpper() << 0 << 0;
    // 51 units cannot fit inside a 50-unit field.
    QTest::newRow("more than 50 chars")
        << QStringList{full} << full + QStringLiteral(" ") << 0 << -1;
}

void tst_RecordList::findName()
{
    QFETCH(QStringList, names);
    QFETCH(QString, searchText);
    QFETCH(int, start);
    QFETCH(int, expected);
    const ContactList list = makeList(names);
    QCOMPARE(int(FindName(list, searchText, static_cast<int16_t>(start))), expected);
}

// a and b are cast to int16_t; -32768 is the lowest value that type holds.
void tst_RecordList::wrongIndicesTouchNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");

    QTest::newRow("SetContact below") << QStringLiteral("SetContact") << -1 << 0;
    QTest::newRow("SetContact past the end") << QStringLiteral("SetContact") << 4 << 0;
    QTest::newRow("ResetContact past the end") << QStringLiteral("ResetContact") << 4 << 0;
    QTest::newRow("ResetContact lowest") << QStringLiteral("ResetContact") << -32768 << 0;
    QTest::newRow("OpenGap below") << QStringLiteral("OpenGap") << -1 << 0;
    QTest::newRow("CloseGap below") << QStringLiteral("CloseGap") << -1 << 0;
    QTest::newRow("MoveContact from past the end") << QStringLiteral("MoveContact") << 4 << 0;
    QTest::newRow("MoveContact to past the end") << QStringLiteral("MoveContact") << 0 << 4;
    QTest::newRow("MoveContact from below") << QStringLiteral("MoveContact") << -1 << 2;
    QTest::newRow("MoveContact to below") << QStringLiteral("MoveContact") << 2 << -1;
    QTest::newRow("FindName below") << QStringLiteral("FindName") << -1 << 0;
}

void tst_RecordList::wrongIndicesTouchNothing()
{
#ifndef NDEBUG
    // A debug build asserts on an out-of-range index, so the rows run only when NDEBUG is defined.
    QSKIP("An index outside the list stops a debug build at its assertion");
#else
    QFETCH(QString, operation);
    QFETCH(int, a);
    QFETCH(int, b);
    // The list is exactly as long as its records, so a sanitizer build also catches any read or
    // write beyond it.
    ContactList list = listOfLetters(QStringLiteral("ABCD"));
    const QStringList before = describe(list);
    const auto first = static_cast<int16_t>(a);
    const auto second = static_cast<int16_t>(b);
    const QString x = QStringLiteral("X");
    if (operation == QLatin1String("SetContact")) {
        SetContact(list, x, x, x, first);
    } else if (operation == QLatin1String("ResetContact")) {
        ResetContact(list, first);
    } else if (operation == QLatin1String("OpenGap")) {
        OpenGap(list, first);
    } else if (operation == QLatin1String("CloseGap")) {
        CloseGap(list, first);
    } else if (operation == QLatin1String("MoveContact")) {
        // Both atEnd values are tried, and the list is checked after each, so a change made by
        // either call is caught.
        MoveContact(list, first, second, false);
        QCOMPARE(describe(list), before);
        MoveContact(list, first, second, true);
    } else {
        // The empty text would match any record in range, so -1 shows that the negative start
        // alone decided the result.
        QCOMPARE(int(FindName(list, QString(), first)), -1);
    }
    QCOMPARE(describe(list), before);
#endif
}

void tst_RecordList::placeAddedRecordsAsAddDoes_data()
{
    QTest::addColumn<QStringList>("old");
    QTest::addColumn<QStringList>("added");

    // full is 50 units long, filling a name field exactly.
    const QString full = QStringLiteral("Abcdefghij").repeated(5);
    const QString tab = QStringLiteral("A\t");
    const QStringList sorted = {QStringLiteral("Ann"), QStringLiteral("bob"),
                                QStringLiteral("Carl")};
    QTest::newRow("into an empty list, letter case and equal names")
        << QStringList()
        << QStringList{QStringLiteral("bob"), QStringLiteral("Ann"), QStringLiteral("BOB"),
                       QStringLiteral("ann"), QStringLiteral("Bob"), QString()};
    // A list that comes in name order is left as it is, unless equal names fill the field.
    QTest::newRow("into an empty list, in name order already")
        << QStringList()
        << QStringList{QString(),
                       full.left(49),
                       full,
                       QStringLiteral("Ann"),
                       QStringLiteral("ann"),
                       QStringLiteral("ANN"),
                       QStringLiteral("Ann "),
                       QStringLiteral("bob"),
                       QStringLiteral("Ёж")};
    QTest::newRow("into an empty list, in name order with control characters")
        << QStringList()
        << QStringList{QStringLiteral("\x01"), QStringLiteral("A\x01"),
                       QStringLiteral("A\x01"
                                      "b"),
                       tab, QStringLiteral("A")};
    // Three equal names that fill the field each go after the earlier equal ones, so the later
    // ones end up ahead when placed last to first, and the list is not kept.
    QTest::newRow("into an empty list, in order but for equal names that fill the field")
        << QStringList() << QStringList{QStringLiteral("Aa"), full, full.toLower(), full.toUpper()};
    // An added name shorter than the field sorts before an equal padded old name, so "Bob" lands
    // before "bob" of the old list.
    QTest::newRow("equal names go before the old ones")
        << sorted
        << QStringList{QStringLiteral("BOB"), QStringLiteral("ann"), QStringLiteral("Dave"),
                       QStringLiteral("Bob")};
    QTest::newRow("names that fill the field go after equal ones")
        << QStringList{full, full.toLower()}
        << QStringList{full.toUpper(), full, QStringLiteral("Abc"), full.left(49), full};
    // The full-width letters lie above Cyrillic by code, and the leading space and the digit sort
    // below the Latin letters.
    QTest::newRow("codes, not the alphabet: full-width letters, Cyrillic, digits")
        << QStringList{QStringLiteral("9 nine"), QStringLiteral("Zed")}
        << QStringList{QStringLiteral("ＡＢＣ"), QStringLiteral("ａｂｃ"), QStringLiteral("Анна"),
                       QStringLiteral("Ёлка"),   QStringLiteral(" lead"),  QStringLiteral("ёж")};
    // Below the space InsertPosition's order is no sort order: "A" goes before "A<tab>" and
    // "A<tab>" before "A".
    QTest::newRow("control characters")
        << QStringList{tab, QStringLiteral("A")}
        << QStringList{QStringLiteral("A"), tab, QStringLiteral("\x01z"), tab};
    // InsertPosition scans without assuming order, so the old records stay in place and only the
    // added ones move in among them.
    QTest::newRow("an old list out of order")
        << QStringList{QStringLiteral("Zoe"), QStringLiteral("Ann"), QStringLiteral("Mia")}
        << QStringList{QStringLiteral("Bob"), QStringLiteral("Zz"), QStringLiteral("Aa")};
    QStringList descending;
    // i runs from 39 down to 0, so i % 26 runs 13 down to 0 and then 25 down to 0: two descending
    // runs. Each name is U+0001 and 49 full-width units, 50 in all, filling the field.
    for (int i = 40; i-- > 0;)
        descending << QStringLiteral("\x01") + QString(49, QChar(0xFF21 + i % 26));
    QTest::newRow("descending full-width names that start with a control character")
        << QStringList() << descending;
}

void tst_RecordList::placeAddedRecordsAsAddDoes()
{
    QFETCH(QStringList, old);
    QFETCH(QStringList, added);
    comparePlacement(old, added);
}

// The fixed seed makes every run draw the same names, so a failing round can be repeated.
void tst_RecordList::placeAddedRecordsOnRandomNames()
{
    // Few letters in both cases, a control character and names that fill the field: many
    // equal names, and old lists both in name order (as the program keeps them) and not.
    std::mt19937 random(12);
    // The eighth unit is the tab, so drawing from the first 7 leaves it out.
    const QString letters = QStringLiteral("aAbBяЯ \t");
    auto name = [&](int lettersUsed) {
        // One draw in five takes the full 50-unit width; the rest are 1 to 3 units long.
        const int length = random() % 5 == 0 ? NameWidth : 1 + int(random() % 3);
        QString text;
        for (int k = 0; k < length; ++k)
            text.append(letters[int(random() % unsigned(lettersUsed))]);
        return text;
    };
    for (int round = 0; round < 60; ++round) {
        const int lettersUsed = round % 2 == 0 ? 7 : 8; // without or with the tab
        QStringList old;
        // Each list gets from 0 to 29 names, so empty old lists occur too.
        for (int i = int(random() % 30); i > 0; --i)
            old << name(lettersUsed);
        // Two rounds in three first order the old names by placing them all as added records from
        // index 0, then read them back as the padded stored text.
        if (round % 3 != 0) {
            ContactList sortedOld(static_cast<std::size_t>(old.size()));
            for (qsizetype i = 0; i < old.size(); ++i)
                SetContact(sortedOld, old[i], QString(), QString(), static_cast<int16_t>(i));
            placeAddedRecords(sortedOld, 0);
            old.clear();
            for (const Contact &c : sortedOld)
                old << fieldText(c.Name);
        }
        QStringList added;
        for (int i = int(random() % 30); i > 0; --i)
            added << name(lettersUsed);
        // The added names are drawn after the old ones, using the same letter set for the round.
        comparePlacement(old, added);
    }
}

// Builds a main that runs every test slot without a GUI application.
QTEST_GUILESS_MAIN(tst_RecordList)
#include "tst_recordlist.moc"
