/*
 * Exercises the contact file format from end to end. A file is a two-byte little-endian header
 * holding the last record index as a signed 16-bit number, followed by fixed 270-byte records: a
 * 50-byte name, a 200-byte address and a 20-byte phone, each padded with spaces. Tests write lists
 * with writeContactFile, compare the raw bytes through readBytes, and read them back with
 * readContactFile, comparing lists through describe. Images built by header and image drive the
 * damaged-file cases. Directories, FIFOs, missing folders and a file-size limit in a forked child
 * check that failed saves leave the folder as they found it.
 */
#include "contactfile.h"
#include "contactfileprefetch.h"
#include "files.h"
#include "recordlist.h"
#include "records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

ContactList numberedList(int count)
{
    return makeList(numberedNames(QStringLiteral("Contact "), count));
}

// The index is truncated to 16 bits, read back as unsigned and written low byte first. For
// example, 3 gives 03 00, -1 gives FF FF and 32767 gives FF 7F, so negative and too-large headers
// can be built on purpose.
QByteArray header(int lastIndex)
{
    const auto value = static_cast<uint16_t>(static_cast<int16_t>(lastIndex));
    QByteArray bytes(2, '\0');
    bytes[0] = static_cast<char>(value & 0xFF);
    bytes[1] = static_cast<char>(value >> 8);
    return bytes;
}

// A file image: the header, `records` records of filler and `trailing` more bytes.
QByteArray image(int lastIndex, int records, int trailing = 0)
{
    // Filler records are all 'x', so a loaded phone reads as 20 'x' units, and trailing bytes are
    // 'T'. For example, image(2, 2) is 2 + 2 * 270 = 542 bytes.
    return header(lastIndex) + QByteArray(qsizetype(records) * RecordBytes, 'x') +
           QByteArray(trailing, 'T');
}

QByteArray spaces(int n)
{
    return QByteArray(n, ' ');
}

// Pages are created once and kept in a static vector for the whole run. Each sits behind a
// unique_ptr, so references handed out stay valid when the vector grows. A name that byName cannot
// supply ends the run through qFatal rather than yielding a null reference.
const CodePage &page(const char *name)
{
    static std::vector<std::unique_ptr<CodePage>> pages;
    for (const auto &p : pages)
        if (p->name() == QLatin1String(name))
            return *p;
    pages.push_back(CodePage::byName(QLatin1String(name)));
    if (!pages.back())
        qFatal("code page %s is not available", name);
    return *pages.back();
}

} // namespace

class tst_ContactFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void defaultRecordFile();
    void recordsComeBackInOrder();
    void savingOverALargerFile();
    void fullList();

    void textsInTheCodePage_data();
    void textsInTheCodePage();
    void everyByteValueRoundTrips_data();
    void everyByteValueRoundTrips();

    void damagedFiles_data();
    void damagedFiles();
    void notOrdinaryFiles_data();
    void notOrdinaryFiles();
    void saveAfterFailedLoad();
    void prefetchHandsOverWhatAReadGives_data();
    void prefetchHandsOverWhatAReadGives();

    void unwritableTargets_data();
    void unwritableTargets();
    void fileSizeLimit_data();
    void fileSizeLimit();
};

void tst_ContactFile::initTestCase()
{
    // The files below are written in the default code page, whatever the shell says.
    qunsetenv("VELMARIN_CODEPAGE");
    // This runs before any other slot, so the variable is gone before the first call to
    // CodePage::active(). Tests that pass no page, or pass CodePage::active(), rely on that page
    // being windows-1251.
    QCOMPARE(CodePage::active().name(), QStringLiteral("windows-1251"));
}

void tst_ContactFile::defaultRecordFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("contacts.vmr"));
    ContactList list(1);
    ResetContact(list, 0);

    const SaveResult saved = writeContactFile(path, list);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QVERIFY(!saved.lossy);

    // Header 00 00 means last index 0. Each default text is then padded with spaces to its field
    // width: 8 + 42 = 50, 7 + 193 = 200 and 5 + 15 = 20, for 2 + 270 = 272 bytes in all.
    const QByteArray expected = QByteArray(2, '\0') + "New Name" + spaces(42) + "Address" +
                                spaces(193) + "Phone" + spaces(15);
    QCOMPARE(expected.size(), 272);
    QCOMPARE(readBytes(path), expected);
    // Only the target remains, so the save leaves no temporary or backup file beside it.
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("contacts.vmr")});

    const LoadResult loaded = readContactFile(path);
    QCOMPARE(loaded.status, LoadStatus::Loaded);
    QCOMPARE(loaded.lastIndex, int16_t(0));
    QCOMPARE(describe(loaded.contacts), describe(list));
}

void tst_ContactFile::recordsComeBackInOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("order.vmr"));
    // Loading keeps the order of the file: it does not sort.
    ContactList list = makeList({QStringLiteral("Carl"), QStringLiteral("Ann"),
                                 QStringLiteral("Пётр Ёлкин"), QStringLiteral("Bob")});
    SetContact(list, QStringLiteral("Ann"), QStringLiteral("12 High Street\r\nLondon"),
               QStringLiteral("555 0199"), 1);

    const SaveResult saved = writeContactFile(path, list);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    const QByteArray bytes = readBytes(path);
    // Four records take 2 + 4 * 270 = 1082 bytes, and the header holds 3 as the last index.
    QCOMPARE(bytes.size(), 2 + 4 * 270);
    QCOMPARE(bytes.left(2), header(3));
    // Ann is the second record in the file, starting at offset 2 + 270. Her address follows her
    // 50-byte name and holds 22 bytes of text, then 178 spaces.
    const QByteArray address = bytes.mid(2 + 270 + 50, 200);
    QCOMPARE(address, QByteArray("12 High Street\r\nLondon") + spaces(200 - 22));
    // "12 High Street" is 14 units, so the line break sits at offsets 14 and 15 of the address as
    // raw CR LF bytes.
    QCOMPARE(bytes.mid(2 + 270 + 50 + 14, 2), QByteArray("\x0D\x0A"));

    const LoadResult loaded = readContactFile(path);
    QCOMPARE(loaded.status, LoadStatus::Loaded);
    QCOMPARE(loaded.lastIndex, int16_t(3));
    QCOMPARE(describe(loaded.contacts), describe(list));
}

void tst_ContactFile::savingOverALargerFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("shrink.vmr"));
    QVERIFY(writeContactFile(path, numberedList(10)).ok);
    // Ten records give 2 + 10 * 270 = 2702 bytes.
    QCOMPARE(QFileInfo(path).size(), 2 + 10 * 270);

    const ContactList three =
        makeList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    const SaveResult saved = writeContactFile(path, three);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    bool lossy = false;
    QCOMPARE(readBytes(path), encodeContacts(three, CodePage::active(), lossy));
    // The result is exactly the 812 bytes of three records (2 + 3 * 270), so nothing of the larger
    // old file remains after them.
    QCOMPARE(QFileInfo(path).size(), 812);
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("shrink.vmr")});
}

void tst_ContactFile::fullList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("full.vmr"));
    // For the largest list, the last index MaxRecords - 1 must be written as FE 7F, which is
    // 32766. The file holds 2 + 32767 * 270 bytes.
    const ContactList list = numberedList(MaxRecords);

    const SaveResult saved = writeContactFile(path, list);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    const QByteArray bytes = readBytes(path);
    QCOMPARE(bytes.size(), 2 + qsizetype(MaxRecords) * 270);
    QCOMPARE(bytes.left(2), QByteArray("\xFE\x7F"));

    const LoadResult loaded = readContactFile(path);
    QCOMPARE(loaded.status, LoadStatus::Loaded);
    QCOMPARE(loaded.lastIndex, int16_t(MaxRecords - 1));
    QCOMPARE(describe(loaded.contacts), describe(list));
}

void tst_ContactFile::textsInTheCodePage_data()
{
    QTest::addColumn<QByteArray>("pageName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // the name's bytes, before its padding
    QTest::addColumn<bool>("lossy");
    QTest::addColumn<QString>("back"); // the name that loads back, padding removed

    const QByteArray cyrillic("windows-1251");
    const QByteArray western("windows-1252");
    // as is 49 'a' units, so a unit appended to it lands in the name field's 50th and last place.
    const QString as = QString(49, QLatin1Char('a'));
    QTest::newRow("cyrillic") << cyrillic << QStringLiteral("Пётр Ёлкин")
                              << QByteArray("\xCF\xB8\xF2\xF0\x20\xA8\xEB\xEA\xE8\xED") << false
                              << QStringLiteral("Пётр Ёлкин");
    QTest::newRow("euro in 1251") << cyrillic << QStringLiteral("€") << QByteArray("\x88") << false
                                  << QStringLiteral("€");
    QTest::newRow("question mark") << cyrillic << QStringLiteral("Who?") << QByteArray("Who?")
                                   << false << QStringLiteral("Who?");
    QTest::newRow("CJK") << cyrillic << QStringLiteral("Li 中") << QByteArray("Li ?") << true
                         << QStringLiteral("Li ?");
    QTest::newRow("e acute in 1251") << cyrillic << QStringLiteral("José") << QByteArray("Jos?")
                                     << true << QStringLiteral("Jos?");
    QTest::newRow("e acute in 1252") << western << QStringLiteral("José") << QByteArray("Jos\xE9")
                                     << false << QStringLiteral("José");
    QTest::newRow("cyrillic in 1252")
        << western << QStringLiteral("Я") << QByteArray("?") << true << QStringLiteral("?");
    // A replaced unit in the last place still takes one byte, so the field is full and carries no
    // padding.
    QTest::newRow("CJK in the last place")
        << cyrillic << as + QStringLiteral("中") << QByteArray(49, 'a') + "?" << true
        << as + QStringLiteral("?");
    QTest::newRow("cyrillic in the last place")
        << cyrillic << as + QStringLiteral("Ж") << QByteArray(49, 'a') + "\xC6" << false
        << as + QStringLiteral("Ж");
    // EBCDIC: not even the letters keep their ASCII values, and '?' is 0x6F. A full field, as its
    // spaces differ too.
    const QByteArray ebcdic("IBM037");
    const QString fiftyAs = QString(50, QLatin1Char('A'));
    QTest::newRow("EBCDIC") << ebcdic << fiftyAs << QByteArray(50, '\xC1') << false << fiftyAs;
    // The replacement byte in IBM037 is 0x6F. Here it comes first, with 49 'A' bytes of 0xC1 after
    // it to fill the field.
    QTest::newRow("CJK in EBCDIC") << ebcdic << QStringLiteral("中") + fiftyAs.left(49)
                                   << QByteArray("\x6F") + QByteArray(49, '\xC1') << true
                                   << QStringLiteral("?") + fiftyAs.left(49);
}

void tst_ContactFile::textsInTheCodePage()
{
    QFETCH(QByteArray, pageName);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lossy);
    QFETCH(QString, back);
    const CodePage &cp = page(pageName.constData());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.vmr"));
    const ContactList list = makeList({name});

    const SaveResult saved = writeContactFile(path, list, cp);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(saved.lossy, lossy);
    const QByteArray file = readBytes(path);
    QCOMPARE(file.size(), qsizetype(272));
    // Bytes 2 to 51 are the first record's name field: the expected bytes followed by ASCII spaces
    // up to 50. The full EBCDIC rows get no spaces.
    QCOMPARE(file.mid(2, 50), bytes + spaces(50 - int(bytes.size())));

    const LoadResult loaded = readContactFile(path, cp);
    QCOMPARE(loaded.status, LoadStatus::Loaded);
    // trimmed() drops the padding before the comparison. A lossy row loads back with '?' where the
    // missing unit was.
    QCOMPARE(fieldText(loaded.contacts[0].Name).trimmed(), back);
}

void tst_ContactFile::everyByteValueRoundTrips_data()
{
    QTest::addColumn<QByteArray>("pageName");
    QTest::newRow("windows-1251") << QByteArray("windows-1251");
    QTest::newRow("windows-1252") << QByteArray("windows-1252");
    QTest::newRow("IBM037") << QByteArray("IBM037");
}

void tst_ContactFile::everyByteValueRoundTrips()
{
    QFETCH(QByteArray, pageName);
    const CodePage &cp = page(pageName.constData());
    // 13 records: enough for every byte value to stand in each of the three fields.
    const int count = 13;
    // Each field takes consecutive byte values mod 256, starting from r * width + fieldStart, and
    // fieldStart grows by 7 per field. For example, record 0's name holds 0 to 49, its address
    // starts at 7 and its phone at 14, while record 1's name starts at 50 + 21 = 71.
    QByteArray file = header(count - 1);
    int fieldStart = 0;
    for (int r = 0; r < count; ++r) {
        for (const int width : {NameWidth, AddressWidth, PhoneWidth}) {
            for (int i = 0; i < width; ++i)
                file.append(static_cast<char>((r * width + i + fieldStart) % 256));
            fieldStart += 7;
        }
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("in.vmr"));
    const QString out = dir.filePath(QStringLiteral("out.vmr"));
    // The image is written raw, bypassing the encoder. Loading it and saving it again must return
    // it byte for byte with the flag clear, so no byte value is altered by a round trip through
    // the page.
    QVERIFY(writeBytes(in, file));

    const LoadResult loaded = readContactFile(in, cp);
    QCOMPARE(loaded.status, LoadStatus::Loaded);
    // Header 12 promises 13 records, and exactly 13 follow.
    QCOMPARE(int(loaded.contacts.size()), count);
    const SaveResult saved = writeContactFile(out, loaded.contacts, cp);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QVERIFY(!saved.lossy);
    QCOMPARE(readBytes(out), file);
}

void tst_ContactFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("reason"); // a part of the reason a failed load gives

    const QString tooShort = QStringLiteral("too short");
    QTest::newRow("empty") << QByteArray() << false << 0 << tooShort;
    QTest::newRow("1 byte") << QByteArray(1, '\0') << false << 0 << tooShort;
    // Last index 0 promises one record, 2 + 270 = 272 bytes, but the file stops after its 2-byte
    // header.
    QTest::newRow("header only") << header(0) << false << 0
                                 << QStringLiteral("promises 1 records (272 bytes), and it ends "
                                                   "after 2");
    QTest::newRow("FF FF") << image(-1, 1) << false << 0
                           << QStringLiteral("negative last index (-1)");
    // 7F FF read low byte first is 0xFF7F, which as a signed 16-bit value is -129.
    QTest::newRow("7F FF") << QByteArray("\x7F\xFF") + image(0, 1).mid(2) << false << 0
                           << QStringLiteral("negative last index (-129)");
    // Header FF 7F is last index 32767, which means 32768 records. All of them are in the image,
    // so only the count is refused.
    QTest::newRow("FF 7F, every record present")
        << image(MaxRecords, MaxRecords + 1) << false << 0
        << QStringLiteral("promises 32768 records, more than a list can hold (32767)");
    // At 271 bytes, the single record is one byte short.
    QTest::newRow("one byte short")
        << image(0, 1).chopped(1) << false << 0 << QStringLiteral("ends after 271");
    QTest::newRow("promises 3, holds 2")
        << image(2, 2) << false << 0 << QStringLiteral("promises 3 records (812 bytes)");
    // Half a record is 135 bytes, so the image ends at 2 + 2 * 270 + 135 = 677, short of the 812
    // promised.
    QTest::newRow("promises 3, holds 2 and a half")
        << image(2, 2, RecordBytes / 2) << false << 0 << QStringLiteral("ends after 677");
    QTest::newRow("exact") << image(1, 2) << true << 2 << QString();
    // Bytes past the promised records are ignored: five trailing bytes here, or a whole third
    // record in the next row, whose header promises two.
    QTest::newRow("trailing bytes") << image(0, 1, 5) << true << 1 << QString();
    QTest::newRow("a whole record more") << image(1, 3) << true << 2 << QString();
}

void tst_ContactFile::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loads);
    QFETCH(int, records);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("damaged.vmr"));
    QVERIFY(writeBytes(path, bytes));

    // The same verdict on the image itself: the loader reads no more than the largest list, so
    // only here does a header of 32767 meet all the records it promises.
    QCOMPARE(decodeContacts(bytes, CodePage::active()).has_value(), loads);

    const LoadResult loaded = readContactFile(path);
    // A failed load returns no records at all, not the ones it managed to read.
    QCOMPARE(loaded.status, loads ? LoadStatus::Loaded : LoadStatus::Failed);
    QCOMPARE(int(loaded.contacts.size()), records);
    QVERIFY2(reason.isEmpty() ? loaded.reason.isEmpty() : loaded.reason.contains(reason),
             qPrintable(loaded.reason));
    if (loads) {
        // The last loaded phone is all filler 'x', so the last promised record was read to its
        // end.
        QCOMPARE(int(loaded.lastIndex), records - 1);
        QCOMPARE(fieldText(loaded.contacts.back().Phone), QString(PhoneWidth, QLatin1Char('x')));
    }
    // Loading, even when it fails, leaves the file's bytes untouched.
    QCOMPARE(readBytes(path), bytes);
}

void tst_ContactFile::notOrdinaryFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("missing folder") << QStringLiteral("missing folder");
    QTest::newRow("directory") << QStringLiteral("directory");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
}

void tst_ContactFile::notOrdinaryFiles()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("contacts.vmr"));
    if (kind == QLatin1String("missing folder")) {
        path = dir.filePath(QStringLiteral("nowhere/contacts.vmr"));
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("contacts.vmr")));
    } else if (kind == QLatin1String("fifo")) {
        // Opening a FIFO for reading waits for a writer, so this row also needs the read to come
        // back with NoFile rather than wait.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    const LoadResult loaded = readContactFile(path);
    // A missing file, a missing folder, a directory and a FIFO all give NoFile with an empty list,
    // not Failed.
    QCOMPARE(loaded.status, LoadStatus::NoFile);
    QVERIFY(loaded.contacts.empty());
}

void tst_ContactFile::prefetchHandsOverWhatAReadGives_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("samePath");
    QTest::addColumn<bool>("handedOver");

    QTest::newRow("a list") << image(2, 3) << true << true << true;
    QTest::newRow("damaged") << image(2, 2) << true << true << true;
    // What a read found missing may be there by the time the start-up looks.
    QTest::newRow("missing") << QByteArray() << false << true << false;
    // Qt took the first argument for itself: the start-up opens another path.
    QTest::newRow("another path") << image(2, 3) << true << false << false;
}

// The result handed over is the one a plain read gives, once; otherwise the caller reads itself.
void tst_ContactFile::prefetchHandsOverWhatAReadGives()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QFETCH(bool, samePath);
    QFETCH(bool, handedOver);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("contacts.vmr"));
    if (exists)
        QVERIFY(writeBytes(path, bytes));

    // The prefetch works on path from the start. take hands its result over only when the path
    // opened later is that same path.
    ContactFilePrefetch prefetch(path);
    const QString opened = samePath ? path : dir.filePath(QStringLiteral("other.vmr"));
    std::optional<LoadResult> taken = prefetch.take(opened);
    QCOMPARE(taken.has_value(), handedOver);
    if (!taken)
        return;
    // A plain read of the same file must agree on status, last index and records, damaged files
    // included.
    const LoadResult plain = readContactFile(path);
    QCOMPARE(taken->status, plain.status);
    QCOMPARE(taken->lastIndex, plain.lastIndex);
    QCOMPARE(describe(taken->contacts), describe(plain.contacts));
    // A second take gets nothing, so the result is handed over at most once.
    QVERIFY(!prefetch.take(path).has_value());
}

void tst_ContactFile::saveAfterFailedLoad()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bad.vmr"));
    // Header FF FF, a negative last index, makes the load fail.
    QVERIFY(writeBytes(path, image(-1, 1)));
    QCOMPARE(readContactFile(path).status, LoadStatus::Failed);

    const ContactList list = makeList({QStringLiteral("Ann")});
    // A failed load must not stop a save to the same path from replacing the file.
    const SaveResult saved = writeContactFile(path, list);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    const LoadResult loaded = readContactFile(path);
    QCOMPARE(loaded.status, LoadStatus::Loaded);
    QCOMPARE(describe(loaded.contacts), describe(list));
}

void tst_ContactFile::unwritableTargets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder missing") << QStringLiteral("missing folder");
    QTest::newRow("a directory in the way") << QStringLiteral("directory");
    QTest::newRow("a FIFO in the way") << QStringLiteral("fifo");
}

void tst_ContactFile::unwritableTargets()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("contacts.vmr"));
    if (kind == QLatin1String("missing folder")) {
        path = dir.filePath(QStringLiteral("nowhere/contacts.vmr"));
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("contacts.vmr")));
        // The directory holds a file so the test can show that a failed save neither emptied nor
        // removed it.
        QVERIFY(writeBytes(path + QStringLiteral("/inside.txt"), "kept"));
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    const QStringList before = folderEntries(dir.path());

    const SaveResult saved = writeContactFile(path, makeList({QStringLiteral("Ann")}));
    QVERIFY(!saved.ok);
    QVERIFY(!saved.error.isEmpty());
    // The folder lists the same entries as before, so the failed save left no temporary file and
    // did not replace what was in the way.
    QCOMPARE(folderEntries(dir.path()), before);
    if (kind == QLatin1String("directory")) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(folderEntries(path), QStringList{QStringLiteral("inside.txt")});
        QCOMPARE(readBytes(path + QStringLiteral("/inside.txt")), QByteArray("kept"));
    } else if (kind == QLatin1String("fifo")) {
        struct stat info {
        };
        // lstat looks at the path itself, so this checks that the FIFO is still there and was not
        // replaced by a regular file.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }
}

void tst_ContactFile::fileSizeLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("newRecords");
    QTest::addColumn<bool>("fits");

    // The old file (10 records, 2702 bytes) is larger than every limit here.
    QTest::newRow("far too large") << 1000 << 10 << false;
    // Three records take 812 bytes, so a limit of 811 must fail and 812 must fit. One record, at
    // 272 bytes, sits well inside 1000.
    QTest::newRow("one byte too large") << 811 << 3 << false;
    QTest::newRow("exactly at the limit") << 812 << 3 << true;
    QTest::newRow("well below the limit") << 1000 << 1 << true;
}

void tst_ContactFile::fileSizeLimit()
{
    QFETCH(int, limit);
    QFETCH(int, newRecords);
    QFETCH(bool, fits);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("limited.vmr"));
    QVERIFY(writeContactFile(path, numberedList(10)).ok);
    const QByteArray old = readBytes(path);
    QCOMPARE(old.size(), 2702);
    const ContactList list = makeList(QStringList(newRecords, QStringLiteral("Replacement")));

    // The limit applies to the child only; it reports ok and the error text through a pipe.
    int pipeFds[2];
    QCOMPARE(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
        // child, so the save can report the error.
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are both set to limit bytes. If the limit cannot be set, the
        // child exits with code 2.
        const rlimit small{rlim_t(limit), rlim_t(limit)};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            ::_exit(2);
        const SaveResult saved = writeContactFile(path, list);
        // The report is one byte, '1' or '0' for ok, followed by the error text in UTF-8.
        const QByteArray report = QByteArray(saved.ok ? "1" : "0") + saved.error.toUtf8();
        // _exit leaves without running exit handlers or any test framework teardown in the forked
        // copy. Exit code 3 means the report was cut short.
        const bool sent =
            ::write(pipeFds[1], report.constData(), std::size_t(report.size())) == report.size();
        ::_exit(sent ? 0 : 3);
    }
    ::close(pipeFds[1]);
    QByteArray report;
    char buffer[256];
    // read returns 0 only once every write end is closed, which is why the parent closed its own
    // copy first. The child's copy closes when the child exits.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Exit code 2 or 3, or death by a signal, fails here.
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the saving child did not finish");
    QVERIFY(!report.isEmpty());

    const bool ok = report.at(0) == '1';
    const QString error = QString::fromUtf8(report.mid(1));
    // Whatever the outcome, only the target file is left in the folder.
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("limited.vmr")});
    if (fits) {
        QVERIFY2(ok, qPrintable(error));
        bool lossy = false;
        QCOMPARE(readBytes(path), encodeContacts(list, CodePage::active(), lossy));
    } else {
        QVERIFY(!ok);
        // The error text must include the system's message for EFBIG, the error a write past the
        // limit gets.
        const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // A failed save leaves the old 2702 bytes in place.
        QCOMPARE(readBytes(path), old);
    }
}

QTEST_GUILESS_MAIN(tst_ContactFile)
#include "tst_contactfile.moc"
