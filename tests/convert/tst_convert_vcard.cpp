#include "vcard.h"

#include <QTest>

namespace
{

QByteArray folded(const QByteArray &line)
{
    QByteArray out;
    appendFoldedLine(out, line);
    return out;
}

ReadResult readUtf8(const QByteArray &bytes)
{
    return readVCards(bytes, TextEncoding::utf8());
}

const QStringList NoNotes;

} // namespace

class TestConvertVCard : public QObject
{
    Q_OBJECT

private slots:
    void escapes_data();
    void escapes();
    void foldsAtOctets();
    void foldKeepsSequencesWhole_data();
    void foldKeepsSequencesWhole();

    void writtenCardsReadBack_data();
    void writtenCardsReadBack();
    void writesCard();

    void readsCards_data();
    void readsCards();
    void refusesMalformed_data();
    void refusesMalformed();
};

void TestConvertVCard::escapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QStringLiteral("Иван Петров") << QStringLiteral("Иван Петров");
    QTest::newRow("specials") << QStringLiteral("a\\b,c;d:e") << QStringLiteral("a\\\\b\\,c\\;d:e");
    QTest::newRow("each line break once")
        << QStringLiteral("1\r\n2\n3\r4\r\n\r\n5") << QStringLiteral("1\\n2\\n3\\n4\\n\\n5");
}

void TestConvertVCard::escapes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QByteArray out("x");
    appendVCardText(out, text);
    QCOMPARE(out, "x" + expected.toUtf8());
}

void TestConvertVCard::foldsAtOctets()
{
    const QByteArray a75(75, 'a');
    QCOMPARE(folded(a75), a75 + "\r\n");
    QCOMPARE(folded(a75 + "b"), a75 + "\r\n b\r\n");
    // Each further line holds a space and 74 octets of the text.
    const QByteArray b74(74, 'b');
    QCOMPARE(folded(a75 + b74 + "c"), a75 + "\r\n " + b74 + "\r\n c\r\n");
}

void TestConvertVCard::foldKeepsSequencesWhole_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("Cyrillic, 2 octets") << QStringLiteral("FN:") + QString(60, QChar(u'Ж'));
    QTest::newRow("CJK, 3 octets") << QStringLiteral("FN:") + QString(60, QChar(u'漢'));
    QTest::newRow("beyond 16 bits, 4 octets")
        << QStringLiteral("FN:") + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40);
    QTest::newRow("escapes") << QStringLiteral("ADR:;;") + QStringLiteral("a\\nb\\,").repeated(40);
    QTest::newRow("escaped backslashes")
        << QStringLiteral("FN:x") + QStringLiteral("\\\\\\n").repeated(50);
    for (int shift = 0; shift < 4; ++shift)
        QTest::addRow("mixed, shifted by %d", shift)
            << QStringLiteral("FN:") + QString(shift, u'x') +
                   QString::fromUtf8("Ж\\;漢\xF0\x9F\x98\x80, ").repeated(30);
}

void TestConvertVCard::foldKeepsSequencesWhole()
{
    QFETCH(QString, text);
    const QByteArray line = text.toUtf8();
    const QByteArray out = folded(line);
    QVERIFY(out.endsWith("\r\n"));
    const QList<QByteArray> parts = out.chopped(2).split('\n');
    QVERIFY(parts.size() > 1);
    QByteArray joined;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QByteArray part = parts[i];
        if (i + 1 < parts.size()) {
            QVERIFY(part.endsWith('\r'));
            part.chop(1);
        }
        QVERIFY2(part.size() <= 75, part.constData());
        if (i > 0) {
            QVERIFY(part.startsWith(' '));
            part.remove(0, 1);
        }
        // Every piece is whole UTF-8 and ends outside an escape.
        QVERIFY(QString::fromUtf8(part).toUtf8() == part && !part.contains("\xEF\xBF\xBD"));
        qsizetype run = 0;
        while (run < part.size() && part[part.size() - 1 - run] == '\\')
            ++run;
        QVERIFY2(run % 2 == 0, part.constData());
        joined += part;
    }
    QCOMPARE(joined, line);
}

void TestConvertVCard::writtenCardsReadBack_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("3.0") << int(VCardVersion::V3);
    QTest::newRow("4.0") << int(VCardVersion::V4);
}

void TestConvertVCard::writtenCardsReadBack()
{
    QFETCH(int, version);
    const std::vector<Entry> entries = {
        {QStringLiteral("Anna \"Annie\" Smith, Jr.; MD"),
         QStringLiteral("12 Oak St, Apt 3\r\nSpringfield; IL \\ USA"),
         QStringLiteral("+1,555;0100"),
         0,
         {}},
        {QStringLiteral("Ёлкин Пётр"),
         QString(QStringLiteral("ул. Ленина, д. 5\r\n")).repeated(10),
         QStringLiteral("+7 (495) 123-45-67"),
         0,
         {}},
        {QStringLiteral("Иванов Иван"), QString(), QString(), 0, {}},
    };
    QByteArray out;
    for (const Entry &e : entries)
        appendVCard(out, e.name, e.address, e.phone, static_cast<VCardVersion>(version));
    const ReadResult read = readUtf8(out);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.entries.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QCOMPARE(read.entries[i].name, entries[i].name);
        QCOMPARE(read.entries[i].address, entries[i].address);
        QCOMPARE(read.entries[i].phone, entries[i].phone);
        QCOMPARE(read.entries[i].notes, NoNotes);
    }
}

void TestConvertVCard::writesCard()
{
    QByteArray out;
    appendVCard(out, u"Smith, Ann", u"1 Main St\r\nSpringfield", u"555", VCardVersion::V4);
    QCOMPARE(out, QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Smith\\, Ann\r\n"
                             "N:Smith\\, Ann;;;;\r\nADR:;;1 Main St\\nSpringfield;;;;\r\n"
                             "TEL:555\r\nEND:VCARD\r\n"));
    out.clear();
    appendVCard(out, u"Ann", {}, {}, VCardVersion::V3);
    QCOMPARE(out, QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nN:Ann;;;;\r\nEND:VCARD\r\n"));
}

void TestConvertVCard::readsCards_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("first"); // name, address, phone, line
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("3.0, folded, escaped, LF line ends")
        << QByteArray("\nBEGIN:VCARD\nVERSION:3.0\nFN:Smith\\, Ann\\; J\n r.\n"
                      "ADR;TYPE=home:;;1 Main St\\n\n\tSpringfield;;;;\nEND:VCARD\n")
        << QStringList{QStringLiteral("Smith, Ann; Jr."),
                       QStringLiteral("1 Main St\r\nSpringfield"), QString(), QStringLiteral("2")}
        << NoNotes;
    // As phones wrote them: the text in windows-1251, quoted-printable with soft line breaks.
    QTest::newRow("2.1, quoted-printable, CHARSET, soft line break")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:2.1\r\n"
               "N;CHARSET=WINDOWS-1251;ENCODING=QUOTED-PRINTABLE:=C8=E2=E0=ED=EE=E2;=C8=E2=E0="
               "ED\r\n"
               "ADR;HOME;CHARSET=windows-1251;QUOTED-PRINTABLE:;;=F3=EB. =CB=E5=ED=E8=ED=E0 5=\r\n"
               "=0D=0A=EA=E2. 1;=CC=EE=F1=EA=E2=E0;;101000;\r\n"
               "TEL;CELL:+7 900 000-00-00\r\nEND:VCARD\r\n")
        << QStringList{QStringLiteral("Иван Иванов"),
                       QStringLiteral("ул. Ленина 5\r\nкв. 1\r\nМосква, 101000"),
                       QStringLiteral("+7 900 000-00-00"), QStringLiteral("1")}
        << NoNotes;
    QTest::newRow("2.1, UTF-8 quoted-printable, grouped property")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:2.1\r\n"
               "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=81=D0=BB=D0=BA=D0=B8=D0=BD\r\n"
               "item1.TEL;type=CELL:555\r\nEND:VCARD\r\n")
        << QStringList{QStringLiteral("Ёлкин"), QString(), QStringLiteral("555"),
                       QStringLiteral("1")}
        << NoNotes;
    QTest::newRow("4.0, name from N, tel: URI")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Stevenson;John;Philip;Dr.;Jr.\r\n"
                      "TEL;VALUE=uri;TYPE=\"voice,home\":tel:+1-555-555-5555\r\nEND:VCARD\r\n")
        << QStringList{QStringLiteral("Dr. John Philip Stevenson Jr."), QString(),
                       QStringLiteral("+1-555-555-5555"), QStringLiteral("1")}
        << NoNotes;
    QTest::newRow("name from ORG, base64 value")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\r\nORG:Acme;Sales\r\n"
                      "TEL;ENCODING=b:KzEgNTU1\r\nEND:VCARD\r\n")
        << QStringList{QStringLiteral("Acme"), QString(), QStringLiteral("+1 555"),
                       QStringLiteral("1")}
        << NoNotes;
    QTest::newRow("several TEL and ADR: the first, said")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL:1\r\nADR:;;A;;;;\r\n"
                      "TEL:2\r\nTEL:3\r\nADR:;;B;;;;\r\nEND:VCARD\r\n")
        << QStringList{QStringLiteral("Ann"), QStringLiteral("A"), QStringLiteral("1"),
                       QStringLiteral("1")}
        << QStringList{QStringLiteral("3 telephone numbers, only the first kept"),
                       QStringLiteral("2 addresses, only the first kept")};
    QTest::newRow("a card inside a card is skipped")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ann\r\nAGENT:\r\nBEGIN:VCARD\r\n"
                      "FN:Bob\r\nTEL:2\r\nEND:VCARD\r\nTEL:1\r\nEND:VCARD\r\n")
        << QStringList{QStringLiteral("Ann"), QString(), QStringLiteral("1"), QStringLiteral("1")}
        << NoNotes;
    QTest::newRow("nothing to take is said")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:a@b\r\nEND:VCARD\r\n")
        << QStringList{QString(), QString(), QString(), QStringLiteral("1")}
        << QStringList{QStringLiteral("the card has no name, address or telephone")};
}

void TestConvertVCard::readsCards()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, first);
    QFETCH(QStringList, notes);
    const ReadResult read = readUtf8(input);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.entries.size(), std::size_t(1));
    const Entry &e = read.entries.front();
    QCOMPARE((QStringList{e.name, e.address, e.phone, QString::number(e.line)}), first);
    QCOMPARE(e.notes, notes);
}

void TestConvertVCard::refusesMalformed_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    const QByteArray card("BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n");
    QTest::newRow("no colon") << card + "BEGIN:VCARD\r\nFN Bob\r\nEND:VCARD\r\n"
                              << 5 << QStringLiteral("no colon");
    QTest::newRow("END without BEGIN") << card + "END:VCARD\r\n"
                                       << 4 << QStringLiteral("END without BEGIN");
    QTest::newRow("no END: the line of its BEGIN") << card + "\r\nBEGIN:VCARD\r\nFN:Bob\r\n"
                                                   << 5 << QStringLiteral("no END:VCARD");
    QTest::newRow("text outside a card") << card + "FN:Bob\r\n"
                                         << 4 << QStringLiteral("outside BEGIN:VCARD");
    QTest::newRow("not a vCard") << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n") << 1
                                 << QStringLiteral("not a vCard");
    QTest::newRow("unknown character set")
        << card + "BEGIN:VCARD\r\nFN;CHARSET=X-NONE:Bob\r\nEND:VCARD\r\n"
        << 5 << QStringLiteral("unknown character set X-NONE");
    QTest::newRow("value not valid in its character set")
        << card +
               "BEGIN:VCARD\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C8=E2\r\nEND:VCARD\r\n"
        << 5 << QStringLiteral("not valid UTF-8");
    QTest::newRow("empty input") << QByteArray("\r\n") << 0 << QStringLiteral("no vCard");
}

void TestConvertVCard::refusesMalformed()
{
    QFETCH(QByteArray, input);
    QFETCH(int, line);
    QFETCH(QString, message);
    const ReadResult read = readUtf8(input);
    QVERIFY2(read.error.contains(message), qPrintable(read.error));
    QCOMPARE(read.errorLine, line);
    QVERIFY(read.entries.empty());
}

QTEST_APPLESS_MAIN(TestConvertVCard)
#include "tst_convert_vcard.moc"
