/*
 * Tests how import handles text encodings: finding the first invalid UTF-8 octet, looking up code
 * pages by name, encoding to a code page with '?' for characters it lacks, choosing an input's
 * encoding from its bytes, and reading standard input through a pipe. Each data-driven test pairs
 * a _data function, which adds rows, with a test that fetches them, so a new case needs only a new
 * row. Byte arrays go through importBytes, and a sequential device such as a process pipe goes
 * through importContacts.
 */
#include "encoding.h"
#include "exchangerecords.h"

#include <QProcess>
#include <QTest>

class tst_ConvertEncoding : public QObject
{
    Q_OBJECT

private slots:
    void findsBadUtf8_data();
    void findsBadUtf8();
    void encodingNames_data();
    void encodingNames();
    void encodesWithQuestionMarks();

    void decidesByEvidence_data();
    void decidesByEvidence();
    void standardInputReadAgainOnlyWhenKept();
};

void tst_ConvertEncoding::findsBadUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("offset");

    // Each row gives the octet offset of the first invalid sequence, or -1 when all of the input
    // is valid UTF-8.
    QTest::newRow("ASCII") << QByteArray("Ann, 1 Main St") << -1;
    QTest::newRow("2, 3 and 4 octets") << QByteArray("Ж漢\xF0\x9F\x98\x80.") << -1;
    // 0xC8 opens a two-octet sequence but 0xE2 is not a continuation octet, so the fault is
    // reported at the lead octet, offset 2, not at the octet after it.
    QTest::newRow("windows-1251 text") << QByteArray("ab\xC8\xE2\xE0\xED") << 2;
    QTest::newRow("overlong") << QByteArray("a\xC0\xAF") << 1;
    QTest::newRow("overlong, 3 octets") << QByteArray("a\xE0\x80\xAF") << 1;
    QTest::newRow("surrogate") << QByteArray("ab\xED\xA0\x80") << 2;
    // A lead of F4 followed by 90 would encode a code point past U+10FFFF, so the whole sequence
    // is refused from offset 0.
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 0;
    QTest::newRow("cut short at the end") << QByteArray("abc\xD0") << 3;
    // Two octets of a three-octet sequence are followed by '.', and the fault is reported at the
    // lead octet, offset 0.
    QTest::newRow("continuation missing") << QByteArray("\xE6\xBC.") << 0;
    // Ж takes two octets, so the stray continuation octet sits at offset 2.
    QTest::newRow("lone continuation") << QByteArray("Ж\x96") << 2;
}

void tst_ConvertEncoding::findsBadUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, offset);
    QCOMPARE(firstBadUtf8(bytes), qsizetype(offset));
}

void tst_ConvertEncoding::encodingNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("canonical"); // empty when refused

    // The name comes back in lower case, so "UTF-8" gives "utf-8". Only single-byte code pages and
    // the UTF-8 forms are accepted; Shift_JIS and UTF-16 are refused just like an unknown name.
    QTest::newRow("utf-8") << QStringLiteral("UTF-8") << QStringLiteral("utf-8");
    QTest::newRow("utf-8-bom") << QStringLiteral("utf-8-bom") << QStringLiteral("utf-8-bom");
    QTest::newRow("windows-1251") << QStringLiteral("windows-1251")
                                  << QStringLiteral("windows-1251");
    QTest::newRow("koi8-r") << QStringLiteral("koi8-r") << QStringLiteral("koi8-r");
    QTest::newRow("multi-byte") << QStringLiteral("Shift_JIS") << QString();
    QTest::newRow("UTF-16") << QStringLiteral("UTF-16") << QString();
    QTest::newRow("unknown") << QStringLiteral("latin-9000") << QString();
}

void tst_ConvertEncoding::encodingNames()
{
    QFETCH(QString, name);
    QFETCH(QString, canonical);
    const std::optional<TextEncoding> e = TextEncoding::byName(name);
    QCOMPARE(e ? e->name() : QString(), canonical);
}

void tst_ConvertEncoding::encodesWithQuestionMarks()
{
    QString missing;
    // ë appears twice and the emoji is two UTF-16 units, yet each becomes one '?'. missing lists
    // each lacking character once, in the order first met, and the literal '?' of the input passes
    // through unchanged.
    const QByteArray bytes = windows1251().encode(QStringLiteral("Ёж ë? \U0001F600ë"), &missing);
    QCOMPARE(bytes, QByteArray("\xA8\xE6 ?? ??"));
    QCOMPARE(missing, QStringLiteral("ë\U0001F600"));
    // Decoding gives the '?' back as text, so a replaced character cannot be told apart from a
    // real question mark.
    QCOMPARE(windows1251().decode(bytes), std::optional<QString>(QStringLiteral("Ёж ?? ??")));
}

void tst_ConvertEncoding::decidesByEvidence_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("forced"); // empty: decided by the importer
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("warnings");

    const QString ivan = QStringLiteral("Иван,1,2\n");
    const QStringList ivanRecord = {QStringLiteral("Иван|1|2")};
    // Records are shown with their fields joined by '|', so the line "Иван,1,2" is expected as
    // "Иван|1|2".
    QTest::newRow("UTF-8") << ivan.toUtf8() << QString() << QStringLiteral("UTF-8") << ivanRecord
                           << QStringList();
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + ivan.toUtf8() << QString()
                                         << QStringLiteral("UTF-8") << ivanRecord << QStringList();
    QTest::newRow("UTF-16LE with its mark")
        << QByteArray("\xFF\xFE", 2) +
               QByteArray(reinterpret_cast<const char *>(ivan.utf16()), ivan.size() * 2)
        << QString() << QStringLiteral("UTF-8") << ivanRecord << QStringList();
    QTest::newRow("plainly not UTF-8: the contact files' code page")
        << QByteArray("\xC8\xE2\xE0\xED,1,2\n") << QString() << QStringLiteral("windows-1251")
        << ivanRecord << QStringList();
    // One stray byte before the Cyrillic names does not turn them into mojibake.
    QTest::newRow("UTF-8 with a stray byte: read as UTF-8, the byte said with its line")
        << QByteArray("Zo\xEB,,\n") + ivan.toUtf8() + ivan.toUtf8() << QString()
        << QStringLiteral("UTF-8")
        << QStringList{QStringLiteral("Zo?||"), ivanRecord[0], ivanRecord[0]}
        << QStringList{QStringLiteral("1: Zo?: the byte 0xEB is not UTF-8; read as '?'")};
    QTest::newRow("forced code page")
        << QByteArray("\xC8\xE2\xE0\xED,1,2\n") << QStringLiteral("windows-1251")
        << QStringLiteral("windows-1251") << ivanRecord << QStringList();
    // The four bad octets of one line give a single warning, which counts them and names only the
    // first; each octet still becomes its own '?'.
    QTest::newRow("forced UTF-8: bad bytes said, never another encoding")
        << QByteArray("\xC8\xE2\xE0\xED,1,2\n") << QStringLiteral("utf-8")
        << QStringLiteral("UTF-8") << QStringList{QStringLiteral("????|1|2")}
        << QStringList{
               QStringLiteral("1: ????: 4 bytes are not UTF-8 (the first 0xC8); read as '?'")};
}

void tst_ConvertEncoding::decidesByEvidence()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, forced);
    QFETCH(QString, encoding);
    QFETCH(QStringList, records);
    QFETCH(QStringList, warnings);
    ImportOptions options;
    // An empty name leaves options.encoding unset, so the importer decides from the bytes.
    if (!forced.isEmpty())
        options.encoding = TextEncoding::byName(forced);
    const ImportResult read = importBytes(raw, QStringLiteral("in.csv"), options);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.encoding, encoding);
    QCOMPARE(recordTexts(read.records), records);
    QCOMPARE(warningTexts(read.warnings), warnings);
}

void tst_ConvertEncoding::standardInputReadAgainOnlyWhenKept()
{
    // A pipe cannot be read twice: its first bytes are kept so that a text found not to be UTF-8
    // can be read again, and a longer one is refused with a way out.
    for (const qsizetype size : {qsizetype(1000), InputBytes::KeptLimit + 1000}) {
        QProcess cat;
        // cat echoes what it is given, which yields a pipe that import cannot seek back in.
        cat.start(QStringLiteral("cat"));
        QVERIFY(cat.waitForStarted());
        QByteArray text = QByteArray("\xC8\xE2\xE0\xED,,\n");
        // The first line is not UTF-8, so windows-1251 must be chosen after reading has begun; the
        // run of 'a's makes the text either about 1000 octets long or 1000 octets past KeptLimit.
        text += QByteArray(size, 'a') + ",,\n";
        cat.write(text);
        // Closing the write side lets cat see the end of its input and finish, so import reaches
        // the end of the pipe.
        cat.closeWriteChannel();
        // Import starts only once output is already waiting in the pipe.
        QVERIFY(cat.waitForReadyRead());
        ImportOptions options;
        // static keeps the code page alive across both iterations, while options.page holds just
        // the raw pointer from get().
        static const auto page = CodePage::byName(QStringLiteral("windows-1251"));
        options.page = page.get();
        cat.setReadChannel(QProcess::StandardOutput);
        // This confirms the device is sequential, which is the case the test exists for.
        QVERIFY(cat.isSequential());
        const ImportResult read = importContacts(cat, QStringLiteral("in.csv"), options);
        if (size < InputBytes::KeptLimit) {
            QVERIFY2(read.ok, qPrintable(read.error));
            QCOMPARE(read.encoding, QStringLiteral("windows-1251"));
        } else {
            QVERIFY(!read.ok);
            // The refusal must name the --encoding option as the way out.
            QVERIFY2(read.error.contains(QLatin1String("--encoding")), qPrintable(read.error));
        }
        // cat is waited for before the next iteration starts another process.
        cat.waitForFinished();
    }
}

QTEST_APPLESS_MAIN(tst_ConvertEncoding)
#include "tst_convert_encoding.moc"
