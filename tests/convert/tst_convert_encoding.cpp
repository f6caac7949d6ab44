#include "encoding.h"

#include <QTest>

namespace
{

TextEncoding windows1251()
{
    return *TextEncoding::byName(QStringLiteral("windows-1251"));
}

} // namespace

class TestConvertEncoding : public QObject
{
    Q_OBJECT

private slots:
    void findsBadUtf8_data();
    void findsBadUtf8();
    void encodingNames_data();
    void encodingNames();
    void encodesWithQuestionMarks();

    void preparesInput_data();
    void preparesInput();
    void forcedUtf8RefusesOtherBytes();
};

void TestConvertEncoding::findsBadUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("offset");

    QTest::newRow("ASCII") << QByteArray("Ann, 1 Main St") << -1;
    QTest::newRow("2, 3 and 4 octets") << QByteArray("Ж漢\xF0\x9F\x98\x80.") << -1;
    QTest::newRow("windows-1251 text") << QByteArray("ab\xC8\xE2\xE0\xED") << 2;
    QTest::newRow("overlong") << QByteArray("a\xC0\xAF") << 1;
    QTest::newRow("overlong, 3 octets") << QByteArray("a\xE0\x80\xAF") << 1;
    QTest::newRow("surrogate") << QByteArray("ab\xED\xA0\x80") << 2;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 0;
    QTest::newRow("cut short at the end") << QByteArray("abc\xD0") << 3;
    QTest::newRow("continuation missing") << QByteArray("\xE6\xBC.") << 0;
    QTest::newRow("lone continuation") << QByteArray("Ж\x96") << 2;
}

void TestConvertEncoding::findsBadUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, offset);
    QCOMPARE(firstBadUtf8(bytes), qsizetype(offset));
}

void TestConvertEncoding::encodingNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("canonical"); // empty when refused

    QTest::newRow("utf-8") << QStringLiteral("UTF-8") << QStringLiteral("utf-8");
    QTest::newRow("utf-8-bom") << QStringLiteral("utf-8-bom") << QStringLiteral("utf-8-bom");
    QTest::newRow("windows-1251") << QStringLiteral("windows-1251")
                                  << QStringLiteral("windows-1251");
    QTest::newRow("koi8-r") << QStringLiteral("koi8-r") << QStringLiteral("koi8-r");
    QTest::newRow("multi-byte") << QStringLiteral("Shift_JIS") << QString();
    QTest::newRow("UTF-16") << QStringLiteral("UTF-16") << QString();
    QTest::newRow("unknown") << QStringLiteral("latin-9000") << QString();
}

void TestConvertEncoding::encodingNames()
{
    QFETCH(QString, name);
    QFETCH(QString, canonical);
    const std::optional<TextEncoding> e = TextEncoding::byName(name);
    QCOMPARE(e ? e->name() : QString(), canonical);
}

void TestConvertEncoding::encodesWithQuestionMarks()
{
    QString missing;
    const QByteArray bytes = windows1251().encode(QStringLiteral("Ёж ë? \U0001F600ë"), &missing);
    QCOMPARE(bytes, QByteArray("\xA8\xE6 ?? ??"));
    QCOMPARE(missing, QStringLiteral("ë\U0001F600"));
    QCOMPARE(windows1251().decode(bytes), std::optional<QString>(QStringLiteral("Ёж ?? ??")));
}

void TestConvertEncoding::preparesInput_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("forced"); // empty: told from the bytes
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");

    const QString ivan = QStringLiteral("Иван,1");
    QTest::newRow("UTF-8") << ivan.toUtf8() << QString() << QStringLiteral("utf-8") << ivan;
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + ivan.toUtf8() << QString()
                                         << QStringLiteral("utf-8") << ivan;
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE", 2) +
                                     QByteArray(reinterpret_cast<const char *>(ivan.utf16()),
                                                ivan.size() * 2)
                              << QString() << QStringLiteral("utf-8") << ivan;
    QTest::newRow("not UTF-8: the contact files' code page")
        << QByteArray("\xC8\xE2\xE0\xED,1") << QString() << QStringLiteral("windows-1251") << ivan;
    // ASCII is valid in both; the mark is the text's when another encoding is forced.
    QTest::newRow("forced code page")
        << QByteArray("\xEF\xBB\xBF\xC8") << QStringLiteral("windows-1251")
        << QStringLiteral("windows-1251") << QStringLiteral("п»їИ");
}

void TestConvertEncoding::preparesInput()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, forced);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    const std::optional<TextEncoding> chosen =
        forced.isEmpty() ? std::nullopt : TextEncoding::byName(forced);
    const InputText in = prepareInput(raw, chosen, windows1251());
    QCOMPARE(in.error, QString());
    QVERIFY(in.encoding);
    QCOMPARE(in.encoding->name(), encoding);
    QCOMPARE(in.encoding->decode(in.bytes), std::optional<QString>(text));
}

void TestConvertEncoding::forcedUtf8RefusesOtherBytes()
{
    const InputText in = prepareInput(QByteArray("Name\r\nAnn\nBob\rИван\r\n\xC8\xE2"),
                                      TextEncoding::utf8(), windows1251());
    QVERIFY(!in.encoding);
    QVERIFY2(in.error.contains(QLatin1String("not valid UTF-8 (byte 0xC8)")), qPrintable(in.error));
    QCOMPARE(in.errorLine, 5);
}

QTEST_APPLESS_MAIN(TestConvertEncoding)
#include "tst_convert_encoding.moc"
