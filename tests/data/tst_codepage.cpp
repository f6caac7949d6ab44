/*
 * Checks single-byte code pages: lookup by name, conversion between bytes and units in both
 * directions, the flag that marks a unit with no byte, and how the active page is chosen from
 * VELMARIN_CODEPAGE. Each test slot reads the rows of its _data slot through QFETCH. The
 * environment cases cannot run inside one process, so each starts this same executable with
 * PrintActive and a prepared environment. main spots that argument before any test machinery runs
 * and only prints the page name. The parent then compares the child's standard output and standard
 * error exactly.
 */
#include "codepage.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace
{

// Run as a child with this argument, the test program prints the active code page's name, asking
// for it twice, and ends.
const char *const PrintActive = "--print-active-codepage";

} // namespace

class tst_CodePage : public QObject
{
    Q_OBJECT

private slots:
    void byName_data();
    void byName();

    void knownBytes_data();
    void knownBytes();
    void everyByteComesBack_data();
    void everyByteComesBack();
    void missingUnits_data();
    void missingUnits();

    void activeFollowsEnvironment_data();
    void activeFollowsEnvironment();
};

void tst_CodePage::byName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");

    QTest::newRow("windows-1251") << QStringLiteral("windows-1251") << true;
    QTest::newRow("windows-1252") << QStringLiteral("windows-1252") << true;
    QTest::newRow("KOI8-R") << QStringLiteral("KOI8-R") << true;
    QTest::newRow("ISO-8859-5") << QStringLiteral("ISO-8859-5") << true;
    QTest::newRow("IBM037") << QStringLiteral("IBM037") << true;
    // Rows marked false must give a null page: multi-byte encodings as well as an unknown or empty
    // name. This matches the startup message, which asks for a single-byte code page the system
    // knows.
    QTest::newRow("UTF-8") << QStringLiteral("UTF-8") << false;
    QTest::newRow("UTF-16") << QStringLiteral("UTF-16") << false;
    QTest::newRow("Shift_JIS") << QStringLiteral("Shift_JIS") << false;
    QTest::newRow("unknown") << QStringLiteral("no-such-code-page") << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_CodePage::byName()
{
    QFETCH(QString, name);
    QFETCH(bool, usable);
    const auto page = CodePage::byName(name);
    // A null pointer means unusable. A page that is found must report back exactly the spelling it
    // was asked for.
    QCOMPARE(page != nullptr, usable);
    if (page)
        QCOMPARE(page->name(), name);
}

void tst_CodePage::knownBytes_data()
{
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QChar>("unit");

    const QString cyrillic = QStringLiteral("windows-1251");
    // Each row pins one byte and the unit it must decode to, and the same pair is then checked in
    // the encoding direction. The euro sign sits at 0x88 in windows-1251 but at 0x80 in
    // windows-1252.
    QTest::newRow("1251 NUL") << cyrillic << 0x00 << QChar(u'\0');
    QTest::newRow("1251 A") << cyrillic << 0x41 << QChar(u'A');
    QTest::newRow("1251 Ё") << cyrillic << 0xA8 << QChar(u'Ё');
    QTest::newRow("1251 ё") << cyrillic << 0xB8 << QChar(u'ё');
    QTest::newRow("1251 А") << cyrillic << 0xC0 << QChar(u'А');
    QTest::newRow("1251 я") << cyrillic << 0xFF << QChar(u'я');
    QTest::newRow("1251 €") << cyrillic << 0x88 << QChar(u'€');
    const QString western = QStringLiteral("windows-1252");
    QTest::newRow("1252 €") << western << 0x80 << QChar(u'€');
    QTest::newRow("1252 é") << western << 0xE9 << QChar(u'é');
}

void tst_CodePage::knownBytes()
{
    QFETCH(QString, pageName);
    QFETCH(int, byte);
    QFETCH(QChar, unit);
    const auto page = CodePage::byName(pageName);
    QVERIFY(page);
    // The int column holds 0 to 255 and is cast to unsigned char before decoding.
    QCOMPARE(QChar(page->toUnit(static_cast<unsigned char>(byte))), unit);
    bool lossy = false;
    // Encoding the expected unit must give the same byte back without raising the flag.
    QCOMPARE(int(page->toByte(unit.unicode(), lossy)), byte);
    QVERIFY(!lossy);
}

void tst_CodePage::everyByteComesBack_data()
{
    QTest::addColumn<QString>("pageName");
    QTest::newRow("windows-1251") << QStringLiteral("windows-1251");
    QTest::newRow("windows-1252") << QStringLiteral("windows-1252");
    QTest::newRow("KOI8-R") << QStringLiteral("KOI8-R");
    QTest::newRow("IBM037") << QStringLiteral("IBM037");
}

void tst_CodePage::everyByteComesBack()
{
    QFETCH(QString, pageName);
    const auto page = CodePage::byName(pageName);
    QVERIFY(page);
    // Decoding each of the 256 bytes and encoding the result must return that byte with the flag
    // clear. It follows that no two bytes of these pages decode to the same unit. A failure names
    // the byte in its message.
    for (int b = 0; b < 256; ++b) {
        bool lossy = false;
        const char16_t unit = page->toUnit(static_cast<unsigned char>(b));
        QCOMPARE(int(page->toByte(unit, lossy)), b);
        QVERIFY2(!lossy, qPrintable(QString::number(b)));
    }
}

void tst_CodePage::missingUnits_data()
{
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("byte");
    QTest::addColumn<bool>("lossy");

    const QString cyrillic = QStringLiteral("windows-1251");
    // A unit with no byte comes out as the page's question mark with the flag raised. '?' itself
    // gives the same byte with the flag clear, so only the flag tells the two apart.
    QTest::newRow("1251 ?") << cyrillic << int(u'?') << 0x3F << false;
    QTest::newRow("1251 CJK") << cyrillic << int(u'中') << 0x3F << true;
    QTest::newRow("1251 é") << cyrillic << int(u'é') << 0x3F << true;
    QTest::newRow("1251 lone surrogate") << cyrillic << 0xD800 << 0x3F << true;
    QTest::newRow("1251 U+FFFF") << cyrillic << 0xFFFF << 0x3F << true;
    // In EBCDIC '?' is 0x6F, and 0x3F is a control character of its own.
    const QString ebcdic = QStringLiteral("IBM037");
    QTest::newRow("EBCDIC ?") << ebcdic << int(u'?') << 0x6F << false;
    QTest::newRow("EBCDIC CJK") << ebcdic << int(u'中') << 0x6F << true;
    // In IBM037, unit 0x1A is an ordinary character that maps to 0x3F. The flag must stay clear
    // even though 0x3F is the windows-1251 replacement byte.
    QTest::newRow("EBCDIC SUB") << ebcdic << 0x1A << 0x3F << false;
}

void tst_CodePage::missingUnits()
{
    QFETCH(QString, pageName);
    QFETCH(int, unit);
    QFETCH(int, byte);
    QFETCH(bool, lossy);
    const auto page = CodePage::byName(pageName);
    QVERIFY(page);
    bool missing = false;
    QCOMPARE(int(page->toByte(static_cast<char16_t>(unit), missing)), byte);
    QCOMPARE(missing, lossy);
    // Once set, the flag stays set for the rest of a file.
    missing = true;
    // A space has a byte in every page here, so encoding it must not clear a flag that came in
    // true.
    page->toByte(u' ', missing);
    QVERIFY(missing);
}

void tst_CodePage::activeFollowsEnvironment_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("active");
    QTest::addColumn<bool>("reported");

    const QString fallback = QStringLiteral("windows-1251");
    // An unset variable and an empty one both fall back silently. A multi-byte or unknown name
    // also falls back to windows-1251, but it is reported on standard error.
    QTest::newRow("unset") << false << QString() << fallback << false;
    QTest::newRow("empty") << true << QString() << fallback << false;
    QTest::newRow("windows-1252") << true << QStringLiteral("windows-1252")
                                  << QStringLiteral("windows-1252") << false;
    QTest::newRow("KOI8-R") << true << QStringLiteral("KOI8-R") << QStringLiteral("KOI8-R")
                            << false;
    QTest::newRow("UTF-8") << true << QStringLiteral("UTF-8") << fallback << true;
    QTest::newRow("unknown") << true << QStringLiteral("klingon") << fallback << true;
}

void tst_CodePage::activeFollowsEnvironment()
{
    QFETCH(bool, set);
    QFETCH(QString, value);
    QFETCH(QString, active);
    QFETCH(bool, reported);

    // The variable is read once per process, so each case runs in a process of its own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing the variable first keeps a value inherited from the shell out of the unset row.
    env.remove(QStringLiteral("VELMARIN_CODEPAGE"));
    if (set)
        env.insert(QStringLiteral("VELMARIN_CODEPAGE"), value);
    QProcess child;
    child.setProcessEnvironment(env);
    // The child is this same binary, so argc is 2 and main takes the print branch.
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(PrintActive)});
    QVERIFY(child.waitForFinished(-1));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()), active + QLatin1Char('\n'));

    // Standard error must hold exactly this line once, or nothing at all for rows that are not
    // reported.
    const QString message = QStringLiteral("velmarin: VELMARIN_CODEPAGE=") + value +
                            QStringLiteral(" is not a single-byte code page this system knows; "
                                           "using windows-1251\n");
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardError()), reported ? message : QString());
}

int main(int argc, char **argv)
{
    // This branch runs before QCoreApplication is built and before QTest::qExec sees argv, so the
    // extra argument never reaches the test runner.
    if (argc == 2 && std::strcmp(argv[1], PrintActive) == 0) {
        // The first result is dropped and the second is printed. Because the parent compares
        // standard error exactly, a bad value reported on each call, rather than once, fails the
        // test.
        CodePage::active();
        std::printf("%s\n", CodePage::active().name().toLocal8Bit().constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    tst_CodePage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_codepage.moc"
