/*
 * Tests how imported entries become stored contacts, and how contact lists are merged and
 * exported. storesTexts sends one Entry through contactOf with the windows-1251 code page and
 * checks both the stored record and the warnings; each warning is tagged with the entry's line,
 * here 7. The merge test checks where addInNameOrder places new records and which ones it skips.
 * The export test checks that withoutPadding removes only the padding that SetContact adds.
 */
#include "exchangerecords.h"
#include "listbuild.h"
#include "recordlist.h"

#include <QTest>

class tst_ConvertList : public QObject
{
    Q_OBJECT

private slots:
    void storesTexts_data();
    void storesTexts();
    void addsInNameOrderLeavingOutEqualRecords();
    void exportDropsPaddingOnly();
};

void tst_ConvertList::storesTexts_data()
{
    QTest::addColumn<QStringList>("texts"); // name, address, phone as read
    QTest::addColumn<qint64>("nameLength"); // the name's length in the input when cut there
    QTest::addColumn<QString>("stored");    // name|address|telephone less padding
    QTest::addColumn<QStringList>("warnings");

    // Each field keeps its leading spaces and loses its trailing ones, and each LF, CR or CR LF is
    // stored as one CR LF, so "1\n2\r3  " becomes "1\r\n2\r\n3".
    QTest::newRow("trailing spaces dropped, leading ones kept, line breaks CR LF")
        << QStringList{QStringLiteral(" Ann  "), QStringLiteral("1\n2\r3  "), QStringLiteral("5 ")}
        << qint64(0) << QStringLiteral(" Ann|1\r\n2\r\n3|5") << QStringList();
    // The limits are 50 characters for the name, 200 for the address and 20 for the telephone, so
    // the 21-character number loses its last digit. Each cut field gives its own warning, and
    // every warning names the record by its name.
    QTest::newRow("too long, each field said")
        << QStringList{QString(60, u'N'), QString(201, u'A'),
                       QStringLiteral("1234567890 ") + QStringLiteral("1234567890")}
        << qint64(0)
        << QString(50, u'N') + u'|' + QString(200, u'A') + QStringLiteral("|1234567890 123456789")
        << QStringList{
               QStringLiteral("7: ") + QString(60, u'N') +
                   QStringLiteral(": the name is 60 characters long; only the first 50 are kept"),
               QStringLiteral("7: ") + QString(60, u'N') +
                   QStringLiteral(": the address is 201 characters long; only the first 200 are "
                                  "kept"),
               QStringLiteral("7: ") + QString(60, u'N') +
                   QStringLiteral(": the telephone is 21 characters long; only the first 20 are "
                                  "kept")};
    // A name cut while it was read: the warning shows its start and the length it had.
    QTest::newRow("a huge name") << QStringList{QString(400, u'N'), QString(), QString()}
                                 << qint64(104857600) << QString(50, u'N') + QStringLiteral("||")
                                 << QStringList{QStringLiteral("7: ") + QString(60, u'N') +
                                                QChar(0x2026) +
                                                QStringLiteral(": the name is 104857600 characters "
                                                               "long; only the first 50 are kept")};
    // ë occurs twice but is listed once, and the emoji, two UTF-16 units, is stored as a single
    // '?'.
    QTest::newRow("characters the code page lacks, once each")
        << QStringList{QStringLiteral("Zoë Ünal"), QStringLiteral("ë ✓"),
                       QStringLiteral("\U0001F600 1")}
        << qint64(0) << QStringLiteral("Zo? ?nal|? ?|? 1")
        << QStringList{QStringLiteral(
               "7: Zoë Ünal: the code page windows-1251 has no ëÜ✓\U0001F600; stored as '?'")};
    // A name of spaces only is empty once its trailing spaces go, which gives the no-name warning;
    // the record is still stored.
    QTest::newRow("no name") << QStringList{QStringLiteral("  "), QStringLiteral("x"), QString()}
                             << qint64(0) << QStringLiteral("|x|")
                             << QStringList{QStringLiteral("7: no name")};
}

void tst_ConvertList::storesTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(qint64, nameLength);
    QFETCH(QString, stored);
    QFETCH(QStringList, warnings);
    Entry entry;
    entry.name = texts[0];
    entry.address = texts[1];
    entry.phone = texts[2];
    // Zero means the name was not cut while it was read, and the warning then states the text's
    // own length. In the huge-name row this value is stated instead, and the name in the warning
    // is shown as 60 characters and an ellipsis.
    entry.nameLength = nameLength;
    entry.line = 7;
    std::vector<Warning> said;
    const Contact c = contactOf(entry, cp1251(), said);
    QCOMPARE(recordTexts({c}), QStringList{stored});
    QCOMPARE(warningTexts(said), warnings);
}

void tst_ConvertList::addsInNameOrderLeavingOutEqualRecords()
{
    // The new "ann|1|" lands beside the old "Ann|1|" and before Bob, so names are ordered without
    // regard to case. Yet only the exactly equal "Ann|1|" is skipped, which gives a count of 1.
    // Among equal names a new record goes before the old one: "ann" before "Ann", and "Carl||3"
    // before "Carl||2".
    ContactList list = listOf({QStringLiteral("Ann|1|"), QStringLiteral("Carl||2")});
    const std::size_t skipped =
        addInNameOrder(list,
                       listOf({QStringLiteral("Bob||"), QStringLiteral("Ann|1|"),
                               QStringLiteral("ann|1|"), QStringLiteral("Carl||3")}),
                       true);
    QCOMPARE(skipped, std::size_t(1));
    QCOMPARE(recordTexts(list), (QStringList{QStringLiteral("ann|1|"), QStringLiteral("Ann|1|"),
                                             QStringLiteral("Bob||"), QStringLiteral("Carl||3"),
                                             QStringLiteral("Carl||2")}));
    // Without skipping, equal records are kept, in the order they came in, before the old ones.
    ContactList again = listOf({QStringLiteral("Ann|1|")});
    // With skipping turned off, nothing is skipped and the count is 0.
    QCOMPARE(
        addInNameOrder(again, listOf({QStringLiteral("Ann|1|"), QStringLiteral("ANN|1|")}), false),
        std::size_t(0));
    QCOMPARE(recordTexts(again), (QStringList{QStringLiteral("Ann|1|"), QStringLiteral("ANN|1|"),
                                              QStringLiteral("Ann|1|")}));
}

void tst_ConvertList::exportDropsPaddingOnly()
{
    // One record, written over twice by SetContact at index 0.
    ContactList list(1);
    // Leading spaces in the name, a CR LF ending the address and a phone one short of PhoneWidth
    // all have to come back, so only padding may be removed.
    SetContact(list, QStringLiteral("  Ann"), QStringLiteral("1 Main St\r\n"),
               QString(PhoneWidth - 1, u'5'), 0);
    QCOMPARE(withoutPadding(list[0].Name), QStringLiteral("  Ann"));
    QCOMPARE(withoutPadding(list[0].Address), QStringLiteral("1 Main St\r\n"));
    QCOMPARE(withoutPadding(list[0].Phone), QString(PhoneWidth - 1, u'5'));
    // This second write is shorter than the first in name and phone, so nothing of the earlier
    // texts may remain. An address filling all of AddressWidth comes back whole, and a phone of
    // one space comes back empty.
    SetContact(list, QString(), QString(AddressWidth, u'a'), QStringLiteral(" "), 0);
    QCOMPARE(withoutPadding(list[0].Name), QString());
    QCOMPARE(withoutPadding(list[0].Address), QString(AddressWidth, u'a'));
    QCOMPARE(withoutPadding(list[0].Phone), QString());
}

QTEST_APPLESS_MAIN(tst_ConvertList)
#include "tst_convert_list.moc"
