/*
 * Tests the CSV writer and the importer's CSV reading. Rows written by appendCsvRow are compared
 * with expected bytes in UTF-8 and windows-1251, and are then imported again to check that every
 * field reads back unchanged. The reading tests pass bytes through importBytes as a file named
 * in.csv, and compare the records and warnings as flat texts from recordTexts and warningTexts.
 * Other tests check that rows read under a three-column header match the same rows under a
 * four-column header, that malformed input is refused with its message and line, and that
 * guessCsvDelimiter picks the delimiter from the first row.
 */
#include "csv.h"
#include "exchangerecords.h"

#include <QTest>

namespace
{

// These are QChar values because the data tables hold the delimiter in a QChar column.
const QChar Comma = u',';
const QChar Semicolon = u';';

// Writes one row and returns only the bytes appendCsvRow added. The views point into the strings
// of fields, which outlive the call.
QByteArray rowText(const QStringList &fields, QChar delimiter, const TextEncoding &encoding)
{
    std::vector<QStringView> views(fields.begin(), fields.end());
    QByteArray out("x"); // a row goes after what is there
    // The cast to char keeps only the low byte of the delimiter, which is enough for a comma or a
    // semicolon.
    appendCsvRow(out, views.data(), views.data() + views.size(),
                 static_cast<char>(delimiter.unicode()), encoding);
    // Dropping the leading x leaves the row alone, so a row that adds nothing gives an empty
    // array.
    return out.mid(1);
}

} // namespace

// QTest runs each slot once for every row that its _data slot adds to the table.
class tst_ConvertCsv : public QObject
{
    Q_OBJECT

private slots:
    void writesRow_data();
    void writesRow();
    void writtenRowsReadBack();

    void readsAcrossBlocks();
    void readsRows_data();
    void readsRows();
    void shortWayAgreesWithLongWay_data();
    void shortWayAgreesWithLongWay();
    void refusesMalformed_data();
    void refusesMalformed();
    void guessesDelimiter_data();
    void guessesDelimiter();
};

// Every expected row ends in CR LF. A field is quoted when it holds either delimiter, a quote, CR
// or LF; leading or trailing spaces alone do not quote it.
void tst_ConvertCsv::writesRow_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QStringList{QStringLiteral("Ann"), QStringLiteral("1 Main St"),
                                          QStringLiteral("+1 555")}
                           << Comma << QStringLiteral("Ann,1 Main St,+1 555\r\n");
    // Three empty fields give two delimiters and nothing between them.
    QTest::newRow("empty fields") << QStringList{QString(), QString(), QString()} << Comma
                                  << QStringLiteral(",,\r\n");
    QTest::newRow("comma") << QStringList{QStringLiteral("Smith, Ann")} << Comma
                           << QStringLiteral("\"Smith, Ann\"\r\n");
    // Quoted with either delimiter, so a spreadsheet that guesses reads it right.
    QTest::newRow("semicolon, comma delimiter")
        << QStringList{QStringLiteral("a;b"), QStringLiteral("c")} << Comma
        << QStringLiteral("\"a;b\",c\r\n");
    QTest::newRow("comma, semicolon delimiter")
        << QStringList{QStringLiteral("a,b"), QStringLiteral("c")} << Semicolon
        << QStringLiteral("\"a,b\";c\r\n");
    // The inner quotes are doubled and the whole field is quoted, so Anna "Annie" becomes "Anna
    // ""Annie""".
    QTest::newRow("quote doubled") << QStringList{QStringLiteral("Anna \"Annie\"")} << Comma
                                   << QStringLiteral("\"Anna \"\"Annie\"\"\"\r\n");
    QTest::newRow("line break inside quotes")
        << QStringList{QStringLiteral("Ann"), QStringLiteral("1 Main St\r\nSpringfield")} << Comma
        << QStringLiteral("Ann,\"1 Main St\r\nSpringfield\"\r\n");
    // A lone CR stays as it is inside the quotes and is not turned into CR LF.
    QTest::newRow("lone CR") << QStringList{QStringLiteral("a\rb")} << Comma
                             << QStringLiteral("\"a\rb\"\r\n");
    QTest::newRow("spaces stay unquoted")
        << QStringList{QStringLiteral(" Ann ")} << Comma << QStringLiteral(" Ann \r\n");
}

// The toLatin1 comparison holds because every expected text is ASCII, where windows-1251 and
// Latin-1 give the same bytes.
void tst_ConvertCsv::writesRow()
{
    QFETCH(QStringList, fields);
    QFETCH(QChar, delimiter);
    QFETCH(QString, expected);
    QCOMPARE(rowText(fields, delimiter, TextEncoding::utf8()), expected.toUtf8());
    // A single-byte code page quotes the same way, byte for byte.
    QCOMPARE(rowText(fields, delimiter, windows1251()), expected.toLatin1());
}

// Rows with Cyrillic letters, both delimiters, quotes and a CR LF inside a field are written in
// windows-1251 and imported with default options apart from the code page that importBytes sets.
// Both rows must come back as records, so the first row is read as a contact and not as a header.
void tst_ConvertCsv::writtenRowsReadBack()
{
    const std::vector<QStringList> rows = {
        {QStringLiteral("Иванов, Иван"), QStringLiteral("ул. Ленина; 5\r\nМосква"),
         QStringLiteral("\"8\" 800")},
        {QStringLiteral("Ann"), QStringLiteral("\"\""), QStringLiteral(",;")},
    };
    for (const QChar delimiter : {Comma, Semicolon}) {
        QByteArray bytes;
        for (const QStringList &fields : rows)
            bytes += rowText(fields, delimiter, windows1251());
        const ImportResult read = importBytes(bytes, QStringLiteral("in.csv"));
        QVERIFY2(read.ok, qPrintable(read.error));
        // The reported encoding must be the code page, not UTF-8, for the Cyrillic to read back
        // right.
        QCOMPARE(read.encoding, QStringLiteral("windows-1251"));
        QStringList expected;
        for (const QStringList &fields : rows)
            expected.append(fields.join(u'|'));
        // The fields are joined with | here because recordTexts prints each record that way.
        QCOMPARE(recordTexts(read.records), expected);
    }
}

void tst_ConvertCsv::readsAcrossBlocks()
{
    // Enough rows that fields, quoted and not, and their characters of two bytes straddle the
    // blocks the input is read in.
    QByteArray text;
    QStringList expected;
    // The loop stops once the text reaches three blocks, so at least two block boundaries fall
    // inside it.
    for (int k = 0; text.size() < 3 * InputBytes::BlockSize; ++k) {
        const QString name = QStringLiteral("Кузнецова, Анна %1").arg(k);
        const QString address = QStringLiteral("ул. Мира, %1\r\nг. Казань").arg(k);
        // Each row has a quoted name with a comma, a quoted address with a CR LF, and an unquoted
        // telephone that starts with Ё, which takes two bytes in UTF-8.
        text += (QLatin1Char('"') + name + QStringLiteral("\",\"") + address +
                 QStringLiteral("\",Ё") + QString::number(k) + QStringLiteral("\r\n"))
                    .toUtf8();
        expected.append(name + u'|' + address + QStringLiteral("|Ё") + QString::number(k));
    }
    const ImportResult read = importBytes(text, QStringLiteral("in.csv"));
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(recordTexts(read.records), expected);
    // Straddling a block must not add any warning.
    QCOMPARE(warningTexts(read.warnings), QStringList());
}

void tst_ConvertCsv::readsRows_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("records"); // name|address|telephone, in the input's order
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("own header") << QByteArray("Name,Address,Phone\r\nAnn,Main St,555\r\n")
                                << QStringList{QStringLiteral("Ann|Main St|555")} << QStringList();
    QTest::newRow("no header: the first three columns, more said")
        << QByteArray("Ann,Main St,555,ann@x,,work\nBob\n")
        << QStringList{QStringLiteral("Ann|Main St|555"), QStringLiteral("Bob||")}
        << QStringList{QStringLiteral("1: Ann: 2 fields after the telephone left out")};
    // A first row that names no name column is a contact, not a header.
    QTest::newRow("a contact called New Name")
        << QByteArray("New Name,Address,Phone\nBob,x,1\n")
        << QStringList{QStringLiteral("New Name|Address|Phone"), QStringLiteral("Bob|x|1")}
        << QStringList();
    // The given and family names are joined in that order, with a space.
    QTest::newRow("given and family names, address and phone")
        << QByteArray("First Name,Last Name,Address,Phone\nAlice,Smith,Street 1,123\n")
        << QStringList{QStringLiteral("Alice Smith|Street 1|123")} << QStringList();
    // Telephone comes first and the delimiter is a semicolon. The unused E-mail column is reported
    // once, with the count of rows that held text in it.
    QTest::newRow("Russian header in another order, a column not used")
        << QString::fromUtf8("Телефон;E-mail;ФИО;Адрес\r\n555;ann@x;Анна;Main St\r\n").toUtf8()
        << QStringList{QStringLiteral("Анна|Main St|555")}
        << QStringList{QStringLiteral("1: columns not used, with the rows that held text in "
                                      "them: \"E-mail\" (1 row)")};
    // The family name, given name and patronymic are put together as given name, patronymic,
    // family name.
    QTest::newRow("Имя beside Фамилия and Отчество is the given name")
        << QString::fromUtf8("Фамилия;Имя;Отчество;Телефон\r\nИванов;Иван;Иванович;112\r\n")
               .toUtf8()
        << QStringList{QStringLiteral("Иван Иванович Иванов||112")} << QStringList();
    // Inside quotes, the LF and the CR each become CR LF. The blank line between rows gives no
    // record, "a""b" gives a"b, a lone CR ends a row, and the last row needs no line end.
    QTest::newRow("line breaks: quoted ones kept as CR LF, rows keep their lines")
        << QByteArray("\"1\n2\r3\",x,y\r\n\r\n\"a\"\"b\",,\rlast")
        << QStringList{QStringLiteral("1\r\n2\r\n3|x|y"), QStringLiteral("a\"b||"),
                       QStringLiteral("last||")}
        << QStringList();
    // A quoted name of only a space and a tab is kept, and so is a quote inside an unquoted field.
    QTest::newRow("a name of blanks and a quote inside an unquoted field stay")
        << QByteArray("\" \t\",5'11\",1\n") << QStringList{QStringLiteral(" \t|5'11\"|1")}
        << QStringList();
}

// Records must match in their order, and there must be exactly the listed warnings.
void tst_ConvertCsv::readsRows()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, records);
    QFETCH(QStringList, warnings);
    const ImportResult read = importBytes(text, QStringLiteral("in.csv"));
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(recordTexts(read.records), records);
    QCOMPARE(warningTexts(read.warnings), warnings);
}

void tst_ConvertCsv::shortWayAgreesWithLongWay_data()
{
    QTest::addColumn<QByteArray>("row"); // name,address,telephone

    // Each row has one thing that may keep it from the short way, the others none.
    const QByteArray fifty(50, 'n');
    // The first row has nothing that could keep it from the short way.
    QTest::newRow("ASCII") << QByteArray("Ann Smith,12 Oak St,+1 555 0100");
    QTest::newRow("Cyrillic") << QByteArray("Пётр Ёлкин,\"ул. Ленина, 5\r\nМосква\",8 800");
    QTest::newRow("trailing spaces") << QByteArray("Ann   ,Oak St  ,  555  ");
    // Names of 50 and 51 letters, and 49 or 50 letters followed by a two-byte letter, sit on
    // either side of one length. The same goes for addresses of 200 and 201 and a telephone of 21.
    QTest::newRow("a name of 50") << fifty + ",,";
    QTest::newRow("a name of 50 and spaces") << fifty + "    ,,";
    QTest::newRow("a name of 51") << fifty + "x,,";
    QTest::newRow("a name of 49 and a Cyrillic letter") << fifty.left(49) + "Ж,,";
    QTest::newRow("a name of 50 and a Cyrillic letter") << fifty + "Ж,,";
    QTest::newRow("an address of 200") << "Ann," + QByteArray(200, 'a') + ",";
    QTest::newRow("an address of 201") << "Ann," + QByteArray(201, 'a') + ",";
    QTest::newRow("a telephone of 21") << "Ann,," + QByteArray(21, '1');
    QTest::newRow("no name") << QByteArray(",Oak St,555");
    QTest::newRow("a name of spaces") << QByteArray("   ,Oak St,555");
    QTest::newRow("a letter the code page lacks") << QByteArray("Zoë,x,555");
    QTest::newRow("a letter the code page lacks, in the address") << QByteArray("Ann,Zoë,555");
    QTest::newRow("three bytes, in the code page") << QByteArray("№ 5,x,1");
    QTest::newRow("three bytes, not in the code page") << QByteArray("Ann,中,1");
    QTest::newRow("four bytes") << QByteArray("Ann 😀,x,1");
    QTest::newRow("a byte that is not UTF-8") << QByteArray("Ann\xFF,x,1");
    QTest::newRow("half a sequence at the end") << QByteArray("Ann,x\xD0,1");
    // What the short way reads counts as evidence that the text is UTF-8.
    QTest::newRow("Cyrillic, then a row with a byte that is not UTF-8")
        << QByteArray("Пётр,Ёлкин,1\r\nAnn\xFF,x,1");
    QTest::newRow("control characters") << QByteArray("A\x01nn\x7F,\tx,\x1F");
    QTest::newRow("two numbers in one cell") << QByteArray("Ann,,555 ::: 556");
    QTest::newRow("a colon") << QByteArray("Ann,,tel: 555");
    QTest::newRow("line breaks") << QByteArray("\"Ann\nSmith\",\"a\r\n\r\nb\",\"5\r5\"");
    // This name has exactly 50 characters, 26, a space and 23, and the address has 40.
    QTest::newRow("sixteen and more")
        << QByteArray("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVW,0123456789abcdef"
                      "0123456789abcdef01234567,1");
    // This name has 53 characters, three more than the one above.
    QTest::newRow("sixteen and more, the last too many")
        << QByteArray("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ,x,1");
}

void tst_ConvertCsv::shortWayAgreesWithLongWay()
{
    // The same rows under a header where each field is one column, which may take the short
    // way, and under one with a column more, an organisation, which always goes the long way.
    QFETCH(QByteArray, row);
    const ImportResult shortWay =
        importBytes("Name,Address,Phone\r\n" + row + "\r\nBob,,\r\n", QStringLiteral("in.csv"));
    // Each row gets one more, empty field for Company, so both inputs should yield the same
    // records.
    const ImportResult longWay = importBytes(
        "Name,Address,Phone,Company\r\n" + row + ",\r\nBob,,,\r\n", QStringLiteral("in.csv"));
    QVERIFY2(shortWay.ok, qPrintable(shortWay.error));
    QVERIFY2(longWay.ok, qPrintable(longWay.error));
    QCOMPARE(recordTexts(shortWay.records), recordTexts(longWay.records));
    QCOMPARE(warningTexts(shortWay.warnings), warningTexts(longWay.warnings));
    // The encodings must agree as well, since rows such as Cyrillic followed by a 0xFF byte depend
    // on which encoding was chosen.
    QCOMPARE(shortWay.encoding, longWay.encoding);
}

// An empty header value keeps the defaults, "yes" forces a header row, and "columns:" gives a
// column spec.
void tst_ConvertCsv::refusesMalformed_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    QTest::newRow("quote never closed: the line where it opened")
        << QByteArray("a,b\r\nc,\"d\r\ne\r\nf") << QString() << 2 << QStringLiteral("never closed");
    QTest::newRow("text after the closing quote")
        << QByteArray("a\r\n\"multi\r\nline\"x,b\r\n") << QString() << 3
        << QStringLiteral("after the closing quote");
    QTest::newRow("nothing but a header")
        << QByteArray("Name,Address,Phone\r\n") << QString() << 0 << QStringLiteral("no contacts");
    QTest::newRow("empty") << QByteArray("\r\n\r\n") << QString() << 0
                           << QStringLiteral("no contacts");
    QTest::newRow("a header said to be one, with no name column: its columns listed")
        << QByteArray("Who,Where\r\nAnn,x\r\n") << QStringLiteral("yes") << 1
        << QStringLiteral("its columns are \"Who\", \"Where\"");
    // These labels are known as columns, so the row counts as a header even though no column gives
    // the name, and the refusal lists its columns.
    QTest::newRow("every field a column label, none giving the name: a header all the same")
        << QByteArray("Mobile Phone,Home Address,E-mail 1 - Value\r\n555,x,a@b\r\n") << QString()
        << 1 << QStringLiteral("its columns are \"Mobile Phone\", \"Home Address\"");
    QTest::newRow("--columns naming a column that is not there")
        << QByteArray("Who,Where\r\nAnn,x\r\n") << QStringLiteral("columns:name=Whom") << 1
        << QStringLiteral("no column \"Whom\"; the columns are \"Who\", \"Where\"");
}

void tst_ConvertCsv::refusesMalformed()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, header);
    QFETCH(int, line);
    QFETCH(QString, message);
    ImportOptions options;
    if (header == QLatin1String("yes"))
        options.csv.header = CsvHeader::Yes;
    QString error;
    // mid(8) drops the eight characters of "columns:", leaving name=Whom.
    if (header.startsWith(QLatin1String("columns:")))
        options.csv.columns = parseColumnSpec(header.mid(8), error);
    const ImportResult read = importBytes(text, QStringLiteral("in.csv"), options);
    QVERIFY(!read.ok);
    QVERIFY2(read.error.contains(message), qPrintable(read.error));
    QCOMPARE(read.errorLine, line);
    // A refused input gives back no records at all.
    QVERIFY(read.records.empty());
}

void tst_ConvertCsv::guessesDelimiter_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("expected");

    // Two commas against one semicolon.
    QTest::newRow("commas") << QByteArray("a,b;c,d") << ',';
    QTest::newRow("semicolons") << QByteArray("a;b;c,d") << ';';
    // When there is neither delimiter, the comma is chosen.
    QTest::newRow("none") << QByteArray("abc") << ',';
    // Outside the quotes the first row holds two semicolons and no comma.
    QTest::newRow("quoted ones do not count") << QByteArray("\"a,b,c\";d;e\r\nf,g,h,i") << ';';
    // The first row has one comma, and the three semicolons of the second row are not counted.
    QTest::newRow("only the first row counts") << QByteArray("a,b\r\nc;d;e;f") << ',';
}

void tst_ConvertCsv::guessesDelimiter()
{
    QFETCH(QByteArray, text);
    QFETCH(char, expected);
    QCOMPARE(guessCsvDelimiter(text), expected);
}

// The tests build no QApplication, so the appless main is enough.
QTEST_APPLESS_MAIN(tst_ConvertCsv)
#include "tst_convert_csv.moc"
