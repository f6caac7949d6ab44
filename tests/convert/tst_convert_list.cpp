#include "listbuild.h"
#include "recordlist.h"

#include <QTest>

#include <random>

namespace
{

QString trimmedName(const Contact &c)
{
    QString name = fieldText(c.Name);
    while (name.endsWith(u' '))
        name.chop(1);
    return name;
}

QStringList namesOf(const ContactList &list)
{
    QStringList names;
    for (const Contact &c : list)
        names.append(trimmedName(c));
    return names;
}

// Records whose phone tells where they came in, so equal names can be told apart.
ContactList recordsNamed(const QStringList &names)
{
    ContactList records(static_cast<std::size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        SetContact(records, names[i], QString(), QString::number(i), static_cast<int16_t>(i));
    return records;
}

QStringList phonesOf(const ContactList &list)
{
    QStringList phones;
    for (const Contact &c : list)
        phones.append(fieldText(c.Phone).trimmed());
    return phones;
}

const CodePage &cp1251()
{
    static const auto page = CodePage::byName(QStringLiteral("windows-1251"));
    return *page;
}

} // namespace

class TestConvertList : public QObject
{
    Q_OBJECT

private slots:
    void sortAgreesWithInsertPosition_data();
    void sortAgreesWithInsertPosition();
    void sortAgreesOnManyTies();
    void equalNamesKeepTheirOrder();
    void everyRecordLandsWhereInsertPositionSays();
    void controlCharactersGoOneByOne();

    void storesTexts_data();
    void storesTexts();
    void passesReaderNotesOn();
    void exportDropsPaddingOnly();
};

void TestConvertList::sortAgreesWithInsertPosition_data()
{
    QTest::addColumn<QStringList>("names");

    const QString full = QStringLiteral("Abcdefghij").repeated(5);
    QTest::newRow("letter case") << QStringList{QStringLiteral("bob"), QStringLiteral("Ann"),
                                                QStringLiteral("BOB"), QStringLiteral("ann"),
                                                QStringLiteral("Bob")};
    QTest::newRow("beginnings") << QStringList{QStringLiteral("Bobby"), QStringLiteral("Bo"),
                                               QStringLiteral("Bob"), QStringLiteral("B"),
                                               QString()};
    QTest::newRow("codes, not the alphabet")
        << QStringList{QStringLiteral("Анна"),  QStringLiteral("Zed"),    QStringLiteral("Ёлка"),
                       QStringLiteral(" lead"), QStringLiteral("9 nine"), QStringLiteral("ёж"),
                       QStringLiteral("!")};
    QTest::newRow("names that fill the field") << QStringList{
        full, full.toUpper(), QStringLiteral("Abc"), full.toLower(), full, full.left(49)};
}

void TestConvertList::sortAgreesWithInsertPosition()
{
    QFETCH(QStringList, names);
    const ContactList records = recordsNamed(names);
    const ContactList sorted = placeInNameOrder(records);
    const ContactList oneByOne = placeOneByOne(records);
    QCOMPARE(phonesOf(sorted), phonesOf(oneByOne));
    QCOMPARE(namesOf(sorted), namesOf(oneByOne));
}

void TestConvertList::sortAgreesOnManyTies()
{
    // Few letters, both cases, some names filling the field: many equal names.
    std::mt19937 random(9);
    const QString letters = QStringLiteral("aAbBяЯ ");
    QStringList names;
    for (int i = 0; i < 400; ++i) {
        const int length = random() % 4 == 0 ? NameWidth : 1 + int(random() % 3);
        QString name;
        for (int k = 0; k < length; ++k)
            name.append(letters[int(random() % (letters.size() - 1))]);
        names.append(name);
    }
    const ContactList records = recordsNamed(names);
    QCOMPARE(phonesOf(placeInNameOrder(records)), phonesOf(placeOneByOne(records)));
}

void TestConvertList::equalNamesKeepTheirOrder()
{
    const ContactList list = placeInNameOrder(
        recordsNamed({QStringLiteral("bob"), QStringLiteral("Ann"), QStringLiteral("BOB"),
                      QStringLiteral("ann"), QStringLiteral("Carl")}));
    QCOMPARE(namesOf(list),
             (QStringList{QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("bob"),
                          QStringLiteral("BOB"), QStringLiteral("Carl")}));
}

void TestConvertList::everyRecordLandsWhereInsertPositionSays()
{
    // Taken out of the built list and placed again by InsertPosition, each record goes back
    // next to the records with an equal name: the list is in the program's own order.
    const ContactList list = placeInNameOrder(
        recordsNamed({QStringLiteral("Zoe"), QStringLiteral("ab"), QStringLiteral("A"),
                      QStringLiteral("Ёж"), QStringLiteral("a"), QStringLiteral("AB"),
                      QStringLiteral(" "), QString(50, u'z'), QString(50, u'Z')}));
    for (std::size_t i = 0; i < list.size(); ++i) {
        ContactList rest = list;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        const QString name = trimmedName(list[i]);
        auto equal = [&](std::size_t k) {
            return trimmedName(list[k]).toUpper() == name.toUpper();
        };
        // A name that fills the field equals the stored one and goes after the equal ones.
        std::size_t expected = i;
        if (name.size() < NameWidth) {
            while (expected > 0 && equal(expected - 1))
                --expected;
        } else {
            while (expected + 1 < list.size() && equal(expected + 1))
                ++expected;
        }
        QCOMPARE(std::size_t(InsertPosition(rest, name)), expected);
    }
}

void TestConvertList::controlCharactersGoOneByOne()
{
    // Below the space, InsertPosition's order is no sort order: "A" goes before "A<tab>" and
    // "A<tab>" before "A", so whichever is placed last comes first, as when adding by hand.
    const QString tab = QStringLiteral("A\t");
    const QString a = QStringLiteral("A");
    QCOMPARE(namesOf(placeInNameOrder(recordsNamed({a, tab}))), (QStringList{a, tab}));
    QCOMPARE(namesOf(placeInNameOrder(recordsNamed({tab, a}))), (QStringList{tab, a}));
}

void TestConvertList::storesTexts_data()
{
    QTest::addColumn<QStringList>("texts");  // name, address, phone as read
    QTest::addColumn<QStringList>("stored"); // as the record holds them, less padding
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("trailing spaces dropped, leading ones kept, line breaks CR LF")
        << QStringList{QStringLiteral(" Ann  "), QStringLiteral("1\n2\r3  "), QStringLiteral("5 ")}
        << QStringList{QStringLiteral(" Ann"), QStringLiteral("1\r\n2\r\n3"), QStringLiteral("5")}
        << QStringList();
    QTest::newRow("too long, each field said")
        << QStringList{QString(60, u'N'), QString(201, u'A'),
                       QStringLiteral("1234567890 ") + QStringLiteral("1234567890")}
        << QStringList{QString(50, u'N'), QString(200, u'A'),
                       QStringLiteral("1234567890 123456789")}
        << QStringList{
               QStringLiteral("the name is 60 characters long; only the first 50 are kept"),
               QStringLiteral("the address is 201 characters long; only the first 200 are kept"),
               QStringLiteral("the telephone is 21 characters long; only the first 20 are kept")};
    QTest::newRow("the line break counts two")
        << QStringList{QStringLiteral("Ann"), QString(99, u'a') + u'\n' + QString(100, u'b'),
                       QString()}
        << QStringList{QStringLiteral("Ann"),
                       QString(99, u'a') + QStringLiteral("\r\n") + QString(99, u'b'), QString()}
        << QStringList{
               QStringLiteral("the address is 201 characters long; only the first 200 are kept")};
    QTest::newRow("characters the code page lacks, once each")
        << QStringList{QStringLiteral("Zoë Ünal"), QStringLiteral("ë ✓"),
                       QStringLiteral("\U0001F600 1")}
        << QStringList{QStringLiteral("Zo? ?nal"), QStringLiteral("? ?"), QStringLiteral("? 1")}
        << QStringList{
               QStringLiteral("the code page windows-1251 has no ëÜ✓\U0001F600; stored as '?'")};
}

void TestConvertList::storesTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, notes);
    Entry entry{texts[0], texts[1], texts[2], 7, {}};
    const BuiltList built = buildContactList({entry}, cp1251());
    QCOMPARE(built.list.size(), std::size_t(1));
    const Contact &back = built.list.front();
    QCOMPARE(
        (QStringList{withoutPadding(back.Name).toString(), withoutPadding(back.Address).toString(),
                     withoutPadding(back.Phone).toString()}),
        stored);
    QStringList said;
    for (const Notice &n : built.notices) {
        QCOMPARE(n.line, 7);
        QCOMPARE(n.name, texts[0].trimmed());
        said.append(n.text);
    }
    QCOMPARE(said, notes);
}

void TestConvertList::passesReaderNotesOn()
{
    const std::vector<Entry> entries = {
        {QStringLiteral("Bob"), QString(), QString(), 3, {QStringLiteral("note b")}},
        {QStringLiteral("Ann"), QString(), QString(), 9, {QStringLiteral("note a")}},
    };
    const BuiltList built = buildContactList(entries, cp1251());
    QCOMPARE(namesOf(built.list), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
    QCOMPARE(built.notices.size(), std::size_t(2));
    QCOMPARE(built.notices[0].line, 3);
    QCOMPARE(built.notices[0].name, QStringLiteral("Bob"));
    QCOMPARE(built.notices[0].text, QStringLiteral("note b"));
    QCOMPARE(built.notices[1].line, 9);
}

void TestConvertList::exportDropsPaddingOnly()
{
    ContactList list(1);
    SetContact(list, QStringLiteral("  Ann"), QStringLiteral("1 Main St\r\n"),
               QString(PhoneWidth - 1, u'5'), 0);
    QCOMPARE(withoutPadding(list[0].Name), QStringLiteral("  Ann"));
    QCOMPARE(withoutPadding(list[0].Address), QStringLiteral("1 Main St\r\n"));
    QCOMPARE(withoutPadding(list[0].Phone), QString(PhoneWidth - 1, u'5'));
    SetContact(list, QString(), QString(AddressWidth, u'a'), QStringLiteral(" "), 0);
    QCOMPARE(withoutPadding(list[0].Name), QString());
    QCOMPARE(withoutPadding(list[0].Address), QString(AddressWidth, u'a'));
    QCOMPARE(withoutPadding(list[0].Phone), QString());
}

QTEST_APPLESS_MAIN(TestConvertList)
#include "tst_convert_list.moc"
