#include "csv.h"

#include <QTest>

Q_DECLARE_METATYPE(std::vector<CsvRow>)

namespace
{

const QChar Comma = u',';
const QChar Semicolon = u';';

CsvRow row(int line, const QStringList &fields)
{
    return CsvRow{line, fields};
}

TextEncoding windows1251()
{
    return *TextEncoding::byName(QStringLiteral("windows-1251"));
}

QByteArray rowText(const QStringList &fields, QChar delimiter, const TextEncoding &encoding)
{
    std::vector<QStringView> views(fields.begin(), fields.end());
    QByteArray out("x"); // a row goes after what is there
    appendCsvRow(out, views.data(), views.data() + views.size(),
                 static_cast<char>(delimiter.unicode()), encoding);
    return out.mid(1);
}

} // namespace

class TestConvertCsv : public QObject
{
    Q_OBJECT

private slots:
    void writesRow_data();
    void writesRow();
    void writtenRowsReadBack();

    void parsesRows_data();
    void parsesRows();
    void refusesMalformed_data();
    void refusesMalformed();
    void guessesDelimiter_data();
    void guessesDelimiter();

    void readsContacts_data();
    void readsContacts();
    void noContactsIsAnError();
};

void TestConvertCsv::writesRow_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QStringList{QStringLiteral("Ann"), QStringLiteral("1 Main St"),
                                          QStringLiteral("+1 555")}
                           << Comma << QStringLiteral("Ann,1 Main St,+1 555\r\n");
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
    QTest::newRow("quote doubled") << QStringList{QStringLiteral("Anna \"Annie\"")} << Comma
                                   << QStringLiteral("\"Anna \"\"Annie\"\"\"\r\n");
    QTest::newRow("line break inside quotes")
        << QStringList{QStringLiteral("Ann"), QStringLiteral("1 Main St\r\nSpringfield")} << Comma
        << QStringLiteral("Ann,\"1 Main St\r\nSpringfield\"\r\n");
    QTest::newRow("lone CR") << QStringList{QStringLiteral("a\rb")} << Comma
                             << QStringLiteral("\"a\rb\"\r\n");
    QTest::newRow("spaces stay unquoted")
        << QStringList{QStringLiteral(" Ann ")} << Comma << QStringLiteral(" Ann \r\n");
}

void TestConvertCsv::writesRow()
{
    QFETCH(QStringList, fields);
    QFETCH(QChar, delimiter);
    QFETCH(QString, expected);
    QCOMPARE(rowText(fields, delimiter, TextEncoding::utf8()), expected.toUtf8());
    // A single-byte code page quotes the same way, byte for byte.
    QCOMPARE(rowText(fields, delimiter, windows1251()), expected.toLatin1());
}

void TestConvertCsv::writtenRowsReadBack()
{
    const std::vector<QStringList> rows = {
        {QStringLiteral("Иванов, Иван"), QStringLiteral("ул. Ленина; 5\r\nМосква"),
         QStringLiteral("\"8\" 800")},
        {QString(), QStringLiteral("\"\""), QStringLiteral(",;")},
        {QStringLiteral("Ann"), QString(), QString()},
    };
    for (const QChar delimiter : {Comma, Semicolon}) {
        QByteArray bytes;
        for (const QStringList &fields : rows)
            bytes += rowText(fields, delimiter, windows1251());
        const QString text = *windows1251().decode(bytes);
        const CsvRows parsed = parseCsvRows(text, delimiter);
        QVERIFY(parsed.error.isEmpty());
        QCOMPARE(parsed.rows.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(parsed.rows[i].fields, rows[i]);
        QCOMPARE(guessCsvDelimiter(text), delimiter);
    }
}

void TestConvertCsv::parsesRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<std::vector<CsvRow>>("expected");

    QTest::newRow("LF, last line unended")
        << QStringLiteral("a,b\nc,d") << Comma
        << std::vector<CsvRow>{row(1, {QStringLiteral("a"), QStringLiteral("b")}),
                               row(2, {QStringLiteral("c"), QStringLiteral("d")})};
    QTest::newRow("lone CR ends rows")
        << QStringLiteral("a\rb\r") << Comma
        << std::vector<CsvRow>{row(1, {QStringLiteral("a")}), row(2, {QStringLiteral("b")})};
    // A quoted line break of any kind is stored as CR LF; the rows after it keep their lines.
    QTest::newRow("quoted line breaks")
        << QStringLiteral("\"1\n2\r3\r\n4\",x\r\ny,z\r\n") << Comma
        << std::vector<CsvRow>{row(1, {QStringLiteral("1\r\n2\r\n3\r\n4"), QStringLiteral("x")}),
                               row(5, {QStringLiteral("y"), QStringLiteral("z")})};
    QTest::newRow("empty lines are no rows")
        << QStringLiteral("\r\na\r\n\r\n\nb\r\n") << Comma
        << std::vector<CsvRow>{row(2, {QStringLiteral("a")}), row(5, {QStringLiteral("b")})};
    QTest::newRow("quoted empty field is a row")
        << QStringLiteral("\"\"\r\n") << Comma << std::vector<CsvRow>{row(1, {QString()})};
    QTest::newRow("trailing delimiter gives an empty field")
        << QStringLiteral("a,\r\n") << Comma
        << std::vector<CsvRow>{row(1, {QStringLiteral("a"), QString()})};
    QTest::newRow("semicolon delimiter keeps commas")
        << QStringLiteral("Smith, Ann;\"x;y\"") << Semicolon
        << std::vector<CsvRow>{row(1, {QStringLiteral("Smith, Ann"), QStringLiteral("x;y")})};
    QTest::newRow("quote inside an unquoted field stays")
        << QStringLiteral("5'11\",b") << Comma
        << std::vector<CsvRow>{row(1, {QStringLiteral("5'11\""), QStringLiteral("b")})};
}

void TestConvertCsv::parsesRows()
{
    QFETCH(QString, text);
    QFETCH(QChar, delimiter);
    QFETCH(std::vector<CsvRow>, expected);
    const CsvRows parsed = parseCsvRows(text, delimiter);
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(parsed.rows[i].line, expected[i].line);
        QCOMPARE(parsed.rows[i].fields, expected[i].fields);
    }
}

void TestConvertCsv::refusesMalformed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    QTest::newRow("quote never closed: the line where it opened")
        << QStringLiteral("a,b\r\nc,\"d\r\ne\r\nf") << 2 << QStringLiteral("never closed");
    QTest::newRow("text after the closing quote") << QStringLiteral("a\r\n\"multi\r\nline\"x,b\r\n")
                                                  << 3 << QStringLiteral("after the closing quote");
}

void TestConvertCsv::refusesMalformed()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, message);
    const CsvRows parsed = parseCsvRows(text, Comma);
    QVERIFY2(parsed.error.contains(message), qPrintable(parsed.error));
    QCOMPARE(parsed.errorLine, line);
    const ReadResult read = readCsv(text, {});
    QCOMPARE(read.errorLine, line);
    QVERIFY(read.entries.empty());
}

void TestConvertCsv::guessesDelimiter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("expected");

    QTest::newRow("commas") << QStringLiteral("a,b;c,d") << Comma;
    QTest::newRow("semicolons") << QStringLiteral("a;b;c,d") << Semicolon;
    QTest::newRow("none") << QStringLiteral("abc") << Comma;
    QTest::newRow("quoted ones do not count")
        << QStringLiteral("\"a,b,c\";d;e\r\nf,g,h,i") << Semicolon;
    QTest::newRow("only the first row counts") << QStringLiteral("a,b\r\nc;d;e;f") << Comma;
}

void TestConvertCsv::guessesDelimiter()
{
    QFETCH(QString, text);
    QFETCH(QChar, expected);
    QCOMPARE(guessCsvDelimiter(text), expected);
}

void TestConvertCsv::readsContacts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("header");
    QTest::addColumn<QStringList>("first"); // name, address, phone, line of the first contact
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("notes"); // of the first contact

    const QStringList ann = {QStringLiteral("Ann"), QStringLiteral("Main St"),
                             QStringLiteral("555")};
    QTest::newRow("own header") << QStringLiteral("Name,Address,Phone\r\nAnn,Main St,555\r\n")
                                << int(CsvHeader::Auto) << (ann + QStringList{QStringLiteral("2")})
                                << 1 << QStringList();
    QTest::newRow("no header") << QStringLiteral("Ann,Main St,555\r\nBob,,\r\n")
                               << int(CsvHeader::Auto) << (ann + QStringList{QStringLiteral("1")})
                               << 2 << QStringList();
    QTest::newRow("Russian header in another order, other columns skipped")
        << QStringLiteral("Телефон;E-mail;ФИО;Адрес\r\n555;ann@x;Ann;Main St\r\n")
        << int(CsvHeader::Auto) << (ann + QStringList{QStringLiteral("2")}) << 1 << QStringList();
    QTest::newRow("header of unknown names, forced: columns in order")
        << QStringLiteral("Who,Where,Number\r\nAnn,Main St,555\r\n") << int(CsvHeader::Yes)
        << (ann + QStringList{QStringLiteral("2")}) << 1 << QStringList();
    QTest::newRow("header refused: a contact named Name")
        << QStringLiteral("Name,Address,Phone\r\n") << int(CsvHeader::No)
        << QStringList{QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Phone"),
                       QStringLiteral("1")}
        << 1 << QStringList();
    QTest::newRow("short row: missing fields empty")
        << QStringLiteral("Ann\r\n") << int(CsvHeader::Auto)
        << QStringList{QStringLiteral("Ann"), QString(), QString(), QStringLiteral("1")} << 1
        << QStringList();
    QTest::newRow("extra fields without a header are noted")
        << QStringLiteral("Ann,Main St,555,ann@x,,work\r\n") << int(CsvHeader::Auto)
        << (ann + QStringList{QStringLiteral("1")}) << 1
        << QStringList{QStringLiteral("2 fields after the telephone left out")};
}

void TestConvertCsv::readsContacts()
{
    QFETCH(QString, text);
    QFETCH(int, header);
    QFETCH(QStringList, first);
    QFETCH(int, count);
    QFETCH(QStringList, notes);
    CsvOptions options;
    options.header = static_cast<CsvHeader>(header);
    const ReadResult read = readCsv(text, options);
    QCOMPARE(read.error, QString());
    QCOMPARE(int(read.entries.size()), count);
    const Entry &e = read.entries.front();
    QCOMPARE((QStringList{e.name, e.address, e.phone, QString::number(e.line)}), first);
    QCOMPARE(e.notes, notes);
}

void TestConvertCsv::noContactsIsAnError()
{
    for (const QString &text :
         {QString(), QStringLiteral("\r\n\r\n"), QStringLiteral("Name,Address,Phone\r\n")}) {
        const ReadResult read = readCsv(text, {});
        QVERIFY2(!read.error.isEmpty(), qPrintable(text));
        QVERIFY(read.entries.empty());
    }
}

QTEST_APPLESS_MAIN(TestConvertCsv)
#include "tst_convert_csv.moc"
