/*
 * Tests the vCard side of import and export: escaping and folding of written lines, the cards that
 * export writes, their repeatable UIDs, the SHA-1 those UIDs rest on, and reading cards back
 * through importBytes. The reading tests cover versions 2.1, 3.0 and 4.0, value encodings and
 * malformed input. cardsOf builds cards the way export does: one VCardIds made from the whole list
 * hands out one UUID per record, in list order, as appendVCard adds each card. Records are
 * compared as name|address|telephone strings and warnings as text, each warning starting with the
 * line of its card's BEGIN.
 */
#include "exchangerecords.h"
#include "sha1.h"
#include "vcard.h"

#include <QCryptographicHash>

#include <QTest>

namespace
{

QByteArray folded(const QByteArray &line)
{
    // As the expected outputs show, appendFoldedLine also ends the line with CR LF.
    QByteArray out;
    appendFoldedLine(out, line);
    return out;
}

ImportResult readCards(const QByteArray &bytes)
{
    return importBytes(bytes, QStringLiteral("in.vcf"));
}

// An empty list, for cases that must give no warnings.
const QStringList NoWarnings;

// The cards of a list, as export writes them.
QByteArray cardsOf(const ContactList &list, VCardVersion version)
{
    QByteArray out;
    // The ids are made from the whole list before any card is written, because a UID depends on
    // the record's rank among equal records.
    VCardIds ids(list);
    for (std::size_t i = 0; i < list.size(); ++i)
        appendVCard(out, withoutPadding(list[i].Name), withoutPadding(list[i].Address),
                    withoutPadding(list[i].Phone), version, ids.next());
    return out;
}

} // namespace

class tst_ConvertVCard : public QObject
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
    void uidsStayTheSameAndTellEqualRecordsApart();
    void sha1AsQtHasIt();
    void readsAcrossBlocks();
    void nothingCarriesOverFromCardToCard();

    void readsCards_data();
    void readsCards();
    void refusesMalformed_data();
    void refusesMalformed();
};

void tst_ConvertVCard::escapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QStringLiteral("Иван Петров") << QStringLiteral("Иван Петров");
    // A backslash, comma or semicolon gets a backslash in front; a colon is left as it is.
    QTest::newRow("specials") << QStringLiteral("a\\b,c;d:e") << QStringLiteral("a\\\\b\\,c\\;d:e");
    // Runs of plain ASCII longer and shorter than the eight units taken at once, broken by
    // each kind of character.
    QTest::newRow("long and short runs")
        << QStringLiteral("Plain ASCII run, then; escapes\\ and Ёлкин 中文 😀 12345678\r\nl,;x")
        << QStringLiteral("Plain ASCII run\\, then\\; escapes\\\\ and Ёлкин 中文 😀 "
                          "12345678\\nl\\,\\;x");
    // CR LF, LF and a lone CR each become one \n, so two CR LFs in a row give two.
    QTest::newRow("each line break once")
        << QStringLiteral("1\r\n2\n3\r4\r\n\r\n5") << QStringLiteral("1\\n2\\n3\\n4\\n\\n5");
}

void tst_ConvertVCard::escapes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The leading 'x' checks that the text is appended rather than written over out.
    QByteArray out("x");
    appendVCardText(out, text);
    QCOMPARE(out, "x" + expected.toUtf8());
}

void tst_ConvertVCard::foldsAtOctets()
{
    const QByteArray a75(75, 'a');
    // A line of exactly 75 octets is not folded.
    QCOMPARE(folded(a75), a75 + "\r\n");
    // The 76th octet moves to a continuation line that begins with a space.
    QCOMPARE(folded(a75 + "b"), a75 + "\r\n b\r\n");
    // Each further line holds a space and 74 octets of the text.
    const QByteArray b74(74, 'b');
    QCOMPARE(folded(a75 + b74 + "c"), a75 + "\r\n " + b74 + "\r\n c\r\n");
}

void tst_ConvertVCard::foldKeepsSequencesWhole_data()
{
    QTest::addColumn<QString>("text");

    // Every row is long enough to fold at least once, which the test checks.
    QTest::newRow("Cyrillic, 2 octets") << QStringLiteral("FN:") + QString(60, QChar(u'Ж'));
    QTest::newRow("CJK, 3 octets") << QStringLiteral("FN:") + QString(60, QChar(u'漢'));
    QTest::newRow("beyond 16 bits, 4 octets")
        << QStringLiteral("FN:") + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40);
    // The text is already escaped, so a fold must not fall between a backslash and the character
    // it escapes.
    QTest::newRow("escapes") << QStringLiteral("ADR:;;") + QStringLiteral("a\\nb\\,").repeated(40);
    // An escaped backslash followed by an escaped n gives runs of three backslashes, so the parity
    // check below must pair them correctly.
    QTest::newRow("escaped backslashes")
        << QStringLiteral("FN:x") + QStringLiteral("\\\\\\n").repeated(50);
    // Shifting the start by 0 to 3 octets moves the fold points across every position inside the
    // 2-, 3- and 4-octet sequences.
    for (int shift = 0; shift < 4; ++shift)
        QTest::addRow("mixed, shifted by %d", shift)
            << QStringLiteral("FN:") + QString(shift, u'x') +
                   QString::fromUtf8("Ж\\;漢\xF0\x9F\x98\x80, ").repeated(30);
}

void tst_ConvertVCard::foldKeepsSequencesWhole()
{
    QFETCH(QString, text);
    const QByteArray line = text.toUtf8();
    const QByteArray out = folded(line);
    QVERIFY(out.endsWith("\r\n"));
    // The final CR LF is dropped and the rest is split at LF, so every piece except the last must
    // still end in CR.
    const QList<QByteArray> parts = out.chopped(2).split('\n');
    QVERIFY(parts.size() > 1);
    QByteArray joined;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QByteArray part = parts[i];
        if (i + 1 < parts.size()) {
            QVERIFY(part.endsWith('\r'));
            part.chop(1);
        }
        // 75 octets is the limit for each physical line, including the leading space of a
        // continuation line.
        QVERIFY2(part.size() <= 75, part.constData());
        if (i > 0) {
            QVERIFY(part.startsWith(' '));
            part.remove(0, 1);
        }
        // Every piece is whole UTF-8 and ends outside an escape.
        QVERIFY(QString::fromUtf8(part).toUtf8() == part && !part.contains("\xEF\xBF\xBD"));
        // Counts the backslashes at the end of the piece; an odd run would mean the fold split an
        // escape.
        qsizetype run = 0;
        while (run < part.size() && part[part.size() - 1 - run] == '\\')
            ++run;
        QVERIFY2(run % 2 == 0, part.constData());
        joined += part;
    }
    // Removing each CR LF and the one space after it must give back the exact line.
    QCOMPARE(joined, line);
}

void tst_ConvertVCard::writtenCardsReadBack_data()
{
    QTest::addColumn<int>("version");
    // The version is carried as int in the data table and cast back to VCardVersion where it is
    // used.
    QTest::newRow("3.0") << int(VCardVersion::V3);
    QTest::newRow("4.0") << int(VCardVersion::V4);
}

void tst_ConvertVCard::writtenCardsReadBack()
{
    QFETCH(int, version);
    // Blanks, commas, semicolons, quotes, backslashes and line breaks all come back as they were.
    const QStringList records = {
        QStringLiteral("Anna \"Annie\" Smith, Jr.; MD|12 Oak St, Apt 3\r\nSpringfield; IL \\ "
                       "USA|+1,555;0100"),
        QStringLiteral("Ёлкин Пётр|") + QStringLiteral("ул. Ленина, д. 5\r\n").repeated(5) +
            QStringLiteral("|+7 (495) 123-45-67"),
        QStringLiteral(" \t|\r\n| "),
        QStringLiteral("Иванов Иван||"),
    };
    const QByteArray out = cardsOf(listOf(records), static_cast<VCardVersion>(version));
    const ImportResult read = readCards(out);
    QVERIFY2(read.ok, qPrintable(read.error));
    QStringList expected = records;
    expected[2] = QStringLiteral(" \t|\r\n|"); // the telephone's trailing space is padding
    QCOMPARE(recordTexts(read.records), expected);
    QCOMPARE(warningTexts(read.warnings), NoWarnings);
}

void tst_ConvertVCard::writesCard()
{
    QByteArray out;
    // A fixed UUID, so the expected card is known byte for byte.
    const QUuid uid(QStringLiteral("{01234567-89ab-5def-8123-456789abcdef}"));
    appendVCard(out, u"Smith, Ann", u"1 Main St\r\nSpringfield", u"555", VCardVersion::V4, uid);
    // FN and N both carry the whole name, N as its first part followed by four empty ones, and ADR
    // puts the address third. Commas and line breaks are escaped, and every line ends in CR LF.
    QCOMPARE(out,
             QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//Velmarin//velmarin-convert//EN"
                        "\r\nUID:urn:uuid:01234567-89ab-5def-8123-456789abcdef\r\n"
                        "FN:Smith\\, Ann\r\nN:Smith\\, Ann;;;;\r\n"
                        "ADR:;;1 Main St\\nSpringfield;;;;\r\nTEL:555\r\nEND:VCARD\r\n"));
    out.clear();
    // An empty address and an empty telephone produce no ADR or TEL line at all.
    appendVCard(out, u"Ann", {}, {}, VCardVersion::V3, uid);
    QVERIFY(out.endsWith("\r\nFN:Ann\r\nN:Ann;;;;\r\nEND:VCARD\r\n"));
}

void tst_ConvertVCard::uidsStayTheSameAndTellEqualRecordsApart()
{
    const ContactList list =
        listOf({QStringLiteral("Ann||1"), QStringLiteral("Ann||1"), QStringLiteral("Ann|1|"),
                QStringLiteral("Bob||"), QStringLiteral("Ann||1")});
    // Each call makes a fresh VCardIds, so equal results show that the UIDs come from the list's
    // content alone.
    auto uids = [&list] {
        VCardIds ids(list);
        QList<QUuid> out;
        for (std::size_t i = 0; i < list.size(); ++i)
            out.append(ids.next());
        return out;
    };
    const QList<QUuid> first = uids();
    QCOMPARE(uids(), first); // the same list gives the same UIDs each time
    for (const QUuid &uid : first) {
        // The three equal "Ann||1" records each still get a UID of their own.
        QCOMPARE(first.count(uid), 1);
        // These are name-based SHA-1 UUIDs, version 5 with the DCE variant.
        QCOMPARE(uid.version(), QUuid::Sha1);
        QCOMPARE(uid.variant(), QUuid::DCE);
    }
    // The UUID of a record is made from its texts and its rank, not from its place in the list.
    const ContactList later = listOf({QStringLiteral("Bob||"), QStringLiteral("Ann||1")});
    VCardIds again(later);
    // Bob, fourth in the first list, and the first "Ann||1" get the same UIDs as before even
    // though their places differ.
    QCOMPARE(again.next(), first[3]);
    QCOMPARE(again.next(), first[0]);
    // What QUuid::createUuidV5 gives for the same name, in its own words.
    const QString name = QStringLiteral("3:Ann0:1:1#2");
    QCOMPARE(first[4],
             QUuid::createUuidV5(QUuid(QStringLiteral("5c0f3a52-8f7e-4d6b-9a31-2e1b7c4d9f08")),
                                 name.toUtf8()));
}

void tst_ConvertVCard::sha1AsQtHasIt()
{
    // Every length up to four blocks, so that the end of the message and its length fall on
    // each place of a block, and of the block after it.
    qInfo("SHA-1 in %s", sha1InHardware() ? "the processor's instructions" : "Qt's code");
    QByteArray message;
    quint32 state = 12345;
    // Lengths 0 to 256 span four 64-octet blocks. The digest is taken before each octet is added,
    // so the empty message is checked too.
    for (int length = 0; length <= 256; ++length) {
        const Sha1Digest digest = sha1(message);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(digest.data()), 20),
                 QCryptographicHash::hash(message, QCryptographicHash::Sha1));
        // A fixed pseudo-random sequence gives the same message bytes on every run.
        state = state * 1103515245 + 12345;
        message.append(static_cast<char>(state >> 16));
    }
}

void tst_ConvertVCard::readsAcrossBlocks()
{
    // Enough cards that folded lines, escapes and characters of two bytes straddle the blocks
    // the input is read in.
    QStringList expected;
    // Each card takes more than 200 octets, so 3 * BlockSize / 200 cards run past three blocks,
    // which the check below makes sure of.
    for (int k = 0; k < 3 * InputBytes::BlockSize / 200; ++k)
        expected.append(QStringLiteral("Кузнецова; Анна %1|ул. Мира, %1, подъезд 3, этаж 4, "
                                       "домофон 12К\r\nг. Казань|+7 843 %1")
                            .arg(k));
    const QByteArray out = cardsOf(listOf(expected), VCardVersion::V3);
    QVERIFY(out.size() > 3 * InputBytes::BlockSize);
    const ImportResult read = readCards(out);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(recordTexts(read.records), expected);
    QCOMPARE(warningTexts(read.warnings), NoWarnings);
}

void tst_ConvertVCard::nothingCarriesOverFromCardToCard()
{
    // Each card's texts go in the room of the last card's: a card with fewer numbers, addresses
    // or names than the one before it has just its own.
    const QByteArray cards("BEGIN:VCARD\r\nFN:Ann\r\nN:Smith;Ann;;;\r\nTEL;TYPE=cell:1\r\n"
                           "TEL:2\r\nADR:;;Oak St\\, 1;Town;;;\r\nADR;TYPE=pref:;;Elm St;;;;\r\n"
                           "END:VCARD\r\n"
                           "BEGIN:VCARD\r\nN:Jones;Bob;;;\r\nTEL:tel:3\r\nEND:VCARD\r\n"
                           "BEGIN:VCARD\r\nORG:Acme\r\nEND:VCARD\r\n"
                           "BEGIN:VCARD\r\nFN:Cy\r\nADR:;;A;;;;\r\nEND:VCARD\r\n");
    const ImportResult read = readCards(cards);
    QVERIFY2(read.ok, qPrintable(read.error));
    // Ann keeps her mobile number and her preferred address. Bob's name is built from N as given
    // name then family name, and the third card, which has no name, takes ORG. Cy gets no
    // telephone from any card before it.
    QCOMPARE(recordTexts(read.records),
             (QStringList{QStringLiteral("Ann|Elm St|1"), QStringLiteral("Bob Jones||3"),
                          QStringLiteral("Acme||"), QStringLiteral("Cy|A|")}));
    QCOMPARE(warningTexts(read.warnings),
             (QStringList{QStringLiteral("1: Ann: 2 telephone numbers: 1 kept, 1 left out"),
                          QStringLiteral("1: Ann: 2 addresses: 1 kept, 1 left out")}));
}

void tst_ConvertVCard::readsCards_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("record"); // name|address|telephone
    QTest::addColumn<QStringList>("warnings");

    // A leading blank line and LF line ends, with continuation lines that start with a space or a
    // tab. The fold inside "J r." joins back to "Jr.", and \n in ADR becomes CR LF.
    QTest::newRow("3.0, folded, escaped, LF line ends")
        << QByteArray("\nBEGIN:VCARD\nVERSION:3.0\nFN:Smith\\, Ann\\; J\n r.\n"
                      "ADR;TYPE=home:;;1 Main St\\n\n\tSpringfield;;;;\nEND:VCARD\n")
        << QStringLiteral("Smith, Ann; Jr.|1 Main St\r\nSpringfield|") << NoWarnings;
    // As phones wrote them: the text in windows-1251, quoted-printable with soft line breaks.
    QTest::newRow("2.1, quoted-printable, CHARSET, soft line break, CELL and PREF")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:2.1\r\n"
               "N;CHARSET=WINDOWS-1251;ENCODING=QUOTED-PRINTABLE:=C8=E2=E0=ED=EE=E2;=C8=E2=E0="
               "ED\r\n"
               "ADR;HOME;CHARSET=windows-1251;QUOTED-PRINTABLE:;;=F3=EB. =CB=E5=ED=E8=ED=E0 5=\r\n"
               "=0D=0A=EA=E2. 1;=CC=EE=F1=EA=E2=E0;;101000;\r\n"
               "TEL;HOME:+7 495 000-00-00\r\nTEL;CELL:+7 900 000-00-00\r\nEND:VCARD\r\n")
        << QStringLiteral("Иван Иванов|ул. Ленина 5\r\nкв. 1\r\nМосква, 101000|+7 900 000-00-00")
        << QStringList{QStringLiteral("1: Иван Иванов: 2 telephone numbers: 1 kept, 1 left out")};
    // Version 4.0 marks preference with PREF=1 and 3.0 with pref in TYPE. Either way the preferred
    // number and address win over earlier ones, and each one left out is counted in a warning.
    QTest::newRow("the preferred number and address win, in each version's way")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\nTEL;TYPE=cell:1\r\n"
                      "TEL;TYPE=work;PREF=1:2\r\nADR;TYPE=home:;;A;;;;\r\n"
                      "ADR;TYPE=work,pref:;;B;;;;\r\nEND:VCARD\r\n")
        << QStringLiteral("Ann|B|2")
        << QStringList{QStringLiteral("1: Ann: 2 telephone numbers: 1 kept, 1 left out"),
                       QStringLiteral("1: Ann: 2 addresses: 1 kept, 1 left out")};
    // A preferred home number beats a mobile listed before it.
    QTest::newRow("3.0 TYPE=pref, after a mobile")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL;TYPE=CELL:1\r\n"
                      "TEL;TYPE=HOME,PREF:2\r\nEND:VCARD\r\n")
        << QStringLiteral("Ann||2")
        << QStringList{QStringLiteral("1: Ann: 2 telephone numbers: 1 kept, 1 left out")};
    // The group prefix item1. is ignored, so the line still counts as TEL, and the
    // quoted-printable octets are decoded in the CHARSET named.
    QTest::newRow("2.1 UTF-8 quoted-printable, grouped property")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:2.1\r\n"
               "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=81=D0=BB=D0=BA=D0=B8=D0=BD\r\n"
               "item1.TEL;type=CELL:555\r\nEND:VCARD\r\n")
        << QStringLiteral("Ёлкин||555") << NoWarnings;
    // From N the name is built as prefix, given, additional, family and suffix, joined by spaces.
    // The tel: prefix of a URI value is dropped.
    QTest::newRow("4.0, name from N, tel: URI")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Stevenson;John;Philip;Dr.;Jr.\r\n"
                      "TEL;VALUE=uri;TYPE=\"voice,home\":tel:+1-555-555-5555\r\nEND:VCARD\r\n")
        << QStringLiteral("Dr. John Philip Stevenson Jr.||+1-555-555-5555") << NoWarnings;
    // An empty FN falls back to the first part of ORG, and a value with ENCODING=b is read as
    // base64.
    QTest::newRow("name from ORG, base64 value")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\r\nORG:Acme;Sales\r\n"
                      "TEL;ENCODING=b:KzEgNTU1\r\nEND:VCARD\r\n")
        << QStringLiteral("Acme||+1 555") << NoWarnings;
    QTest::newRow("a card inside a card is skipped; a group is left out")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ann\r\nAGENT:\r\nBEGIN:VCARD\r\n"
                      "FN:Bob\r\nTEL:2\r\nEND:VCARD\r\nTEL:1\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nFN:Friends\r\nEND:VCARD\r\n")
        << QStringLiteral("Ann||1")
        << QStringList{
               QStringLiteral("11: Friends: a group (KIND:group), not a contact: left out")};
}

void tst_ConvertVCard::readsCards()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, record);
    QFETCH(QStringList, warnings);
    const ImportResult read = readCards(input);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(recordTexts(read.records), QStringList{record});
    QCOMPARE(warningTexts(read.warnings), warnings);
}

void tst_ConvertVCard::refusesMalformed_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    // A valid three-line card comes first, so the lines of each case count on from 4.
    const QByteArray card("BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n");
    // The line with no colon is the fifth: three lines of the first card, then BEGIN.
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
    QTest::newRow("a group and nothing else")
        << QByteArray("BEGIN:VCARD\r\nKIND:group\r\nFN:G\r\nEND:VCARD\r\n") << 0
        << QStringLiteral("no contacts");
    QTest::newRow("empty input") << QByteArray("\r\n") << 0 << QStringLiteral("no vCard");
}

void tst_ConvertVCard::refusesMalformed()
{
    QFETCH(QByteArray, input);
    QFETCH(int, line);
    QFETCH(QString, message);
    const ImportResult read = readCards(input);
    QVERIFY(!read.ok);
    QVERIFY2(read.error.contains(message), qPrintable(read.error));
    QCOMPARE(read.errorLine, line);
    // A failed import returns no records at all, not even those of a valid card read before the
    // error.
    QVERIFY(read.records.empty());
}

QTEST_APPLESS_MAIN(tst_ConvertVCard)
#include "tst_convert_vcard.moc"
