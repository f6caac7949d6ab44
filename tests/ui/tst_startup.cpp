// Start-up of the main window (the default record, or the contact file named on the command line)
// and the display of the current record: the texts of the three fields and the counter, and the
// places and sizes they keep whatever their texts.
#include "contact.h"
#include "contactfileprefetch.h"
#include "files.h"
#include "form1.h"
#include "module1.h"
#include "recordlist.h"
#include "records.h"
#include "scriptedinteraction.h"
#include "twips.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace
{

Recs numbered(const QString &prefix, int count)
{
    Recs out;
    for (int i = 1; i <= count; ++i)
        out.push_back({prefix + QString::number(i), QStringLiteral("Street ") + QString::number(i),
                       QStringLiteral("555-") + QString::number(i)});
    return out;
}

const Rec DefaultRec{QStringLiteral("New Name"), QStringLiteral("Address"),
                     QStringLiteral("Phone")};

// The size a label takes for its text on its own, in twips.
QSizeF naturalSize(const Label &label)
{
    const QFontMetrics metrics(label.font());
    const QStringList lines = captionLines(label.Caption());
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return QSizeF(toTwips(widest), toTwips(metrics.height() * static_cast<int>(lines.size())));
}

// The label's twips and its widget's pixels agree.
void compareGeometry(const Label &label)
{
    QCOMPARE(label.geometry(), QRect(toPixels(label.leftTwips()), toPixels(label.topTwips()),
                                     toPixels(label.widthTwips()), toPixels(label.heightTwips())));
}

} // namespace

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void startsWithDefaultRecord();
    void commandLine_data();
    void commandLine();
    void windowClientArea();
    void fieldsKeepTheirPlaces_data();
    void fieldsKeepTheirPlaces();
    void counterKeepsItsRightEdge_data();
    void counterKeepsItsRightEdge();
    void showDefaultsLeavesCounterAndList();
    void showContactAndStoreCurrent();
};

void tst_Startup::startsWithDefaultRecord()
{
    ScriptedInteraction s;
    ScopedInteraction scope(s);
    Module1 m;
    m.Contacts = ContactList(3); // whatever the list held goes
    Form1 form(m, [] {});

    form.Form_Load({QStringLiteral("velmarin")});

    QVERIFY(s.requests.empty());
    compareRecords(m.Contacts, {DefaultRec});
    QCOMPARE(m.CurIndex, 0);
    QCOMPARE(m.FileName, QStringLiteral("\\"));
    QCOMPARE(m.PrevFileName, QString());
    QCOMPARE(m.Modified, false);
    QCOMPARE(m.Aborted, false);
    // The short texts, not the padded record.
    QCOMPARE(form.fField[0]->Caption(), QStringLiteral("New Name"));
    QCOMPARE(form.fField[1]->Caption(), QStringLiteral("Address"));
    QCOMPARE(form.telField->Caption(), QStringLiteral("Phone"));
    // The counter keeps its design text and place.
    QCOMPARE(form.cCount->Caption(), QStringLiteral("1 / 1"));
    QCOMPARE(form.cCount->leftTwips(), 4140.0f);
    QCOMPARE(form.cCount->widthTwips(), 345.0f);
    compareGeometry(*form.cCount);
}

void tst_Startup::commandLine_data()
{
    // %1 stands for the fixture folder, which is also the current folder.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("loaded"); // the path the document is named after; empty: none
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    // The program reads the file ahead while Qt starts up; either way the start-up is the same.
    QTest::addColumn<bool>("readAhead");

    const QString none, notFound = QStringLiteral("File not found"),
                        damaged = QStringLiteral("Error occured while opening file !");
    const QString open = QStringLiteral("Open"), error = QStringLiteral("Error");
    const QString blanks = QStringLiteral("%1/my contacts/list of friends.vmr");

    for (const bool readAhead : {false, true}) {
        const auto row = [readAhead](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", name, readAhead ? ", read ahead" : "");
        };
        row("path with blanks") << QStringList{blanks} << blanks << 3 << none << none << readAhead;
        row("blanks around the path")
            << QStringList{QStringLiteral("  ") + blanks + QStringLiteral("  ")} << blanks << 3
            << none << none << readAhead;
        row("later arguments ignored") << QStringList{blanks, QStringLiteral("%1/b.vmr")} << blanks
                                       << 3 << none << none << readAhead;
        row("five characters in the current folder")
            << QStringList{QStringLiteral("b.vmr")} << QStringLiteral("b.vmr") << 12 << none << none
            << readAhead;
        row("four characters of an existing file")
            << QStringList{QStringLiteral("a.vm")} << none << 1 << none << none << readAhead;
        row("four characters inside blanks")
            << QStringList{QStringLiteral("  a.vm  ")} << none << 1 << none << none << readAhead;
        row("blanks only") << QStringList{QStringLiteral("     ")} << none << 1 << none << none
                           << readAhead;
        row("empty argument") << QStringList{QString()} << none << 1 << none << none << readAhead;
        row("no such file") << QStringList{QStringLiteral("%1/none.vmr")} << none << 1 << notFound
                            << open << readAhead;
        row("a named pipe") << QStringList{QStringLiteral("%1/pipe.vmr")} << none << 1 << notFound
                            << open << readAhead;
        row("a folder") << QStringList{QStringLiteral("%1/folder.vmr")} << none << 1 << notFound
                        << open << readAhead;
        row("header -1") << QStringList{QStringLiteral("%1/minus.vmr")} << none << 1 << damaged
                         << error << readAhead;
        row("one byte") << QStringList{QStringLiteral("%1/byte.vmr")} << none << 1 << damaged
                        << error << readAhead;
        row("fewer records than promised") << QStringList{QStringLiteral("%1/short.vmr")} << none
                                           << 1 << damaged << error << readAhead;
    }
}

// The first argument, trimmed, names the file: loaded, it names the document and shows its first
// record; too short, it is ignored; missing or damaged, the user is told and the program starts
// with the default record and no name.
void tst_Startup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, loaded);
    QFETCH(int, records);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(bool, readAhead);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    QVERIFY(QDir(folder).mkpath(QStringLiteral("my contacts")));
    QVERIFY(QDir(folder).mkpath(QStringLiteral("folder.vmr")));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("my contacts/list of friends.vmr")),
                       image(numbered(QStringLiteral("Friend "), 3))));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("b.vmr")),
                       image(numbered(QStringLiteral("Bee "), 12))));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("a.vm")),
                       image(numbered(QStringLiteral("Ay "), 2))));
    QByteArray minus = image(numbered(QStringLiteral("Minus "), 1));
    minus[0] = '\xFF';
    minus[1] = '\xFF';
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("minus.vmr")), minus));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("byte.vmr")), QByteArray(1, '\x01')));
    QByteArray promises = image(numbered(QStringLiteral("Short "), 2));
    promises[0] = 4;
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("short.vmr")), promises));
    // Reading a pipe would wait for a writer that never comes.
    QCOMPARE(
        ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.vmr"))).constData(), 0600), 0);

    const QString previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previousFolder); });

    QStringList commandLine{QStringLiteral("velmarin")};
    for (const QString &a : arguments)
        commandLine << (a.contains(QLatin1String("%1")) ? a.arg(folder) : a);
    const QString expectedName = loaded.isEmpty()                       ? QStringLiteral("\\")
                                 : loaded.contains(QLatin1String("%1")) ? loaded.arg(folder)
                                                                        : loaded;

    // As main() starts it: on the command line as given, before the window is made.
    std::optional<ContactFilePrefetch> early;
    if (readAhead)
        early.emplace(Form1::StartUpPath(commandLine));
    ScriptedInteraction s;
    ScopedInteraction scope(s);
    Module1 m;
    Form1 form(m, [] {});
    form.Form_Load(commandLine, early ? &*early : nullptr);
    // A file that was read came from the read-ahead, which hands its result over only once.
    if (early && (!loaded.isEmpty() || title == QLatin1String("Error")))
        QVERIFY(!early->take(Form1::StartUpPath(commandLine)).has_value());

    if (message.isEmpty()) {
        QVERIFY(s.requests.empty());
    } else {
        QCOMPARE(s.requests.size(), std::size_t{1});
        QCOMPARE(s.requests[0].fileDialog, false);
        QCOMPARE(s.requests[0].text, message);
        QCOMPARE(s.requests[0].title, title);
        QCOMPARE(s.requests[0].style, 48);
    }
    QCOMPARE(m.FileName, expectedName);
    QCOMPARE(m.Modified, false);
    QCOMPARE(m.Aborted, false);
    QCOMPARE(m.CurIndex, 0);
    QCOMPARE(m.Contacts.size(), static_cast<std::size_t>(records));
    if (!loaded.isEmpty()) {
        const Recs expected =
            numbered(records == 3 ? QStringLiteral("Friend ") : QStringLiteral("Bee "), records);
        compareRecords(m.Contacts, expected);
        // The record whole, padding included.
        QCOMPARE(form.fField[0]->Caption(), expected[0].name.leftJustified(NameWidth));
        QCOMPARE(form.fField[1]->Caption(), expected[0].address.leftJustified(AddressWidth));
        QCOMPARE(form.telField->Caption(), expected[0].phone.leftJustified(PhoneWidth));
        QCOMPARE(form.cCount->Caption(), QStringLiteral("1 / %1").arg(records));
        QCOMPARE(form.cCount->leftTwips() + form.cCount->widthTwips(), 4500.0f);
    } else {
        compareRecords(m.Contacts, {DefaultRec});
        QCOMPARE(form.fField[0]->Caption().trimmed(), DefaultRec.name);
        QCOMPARE(form.fField[1]->Caption().trimmed(), DefaultRec.address);
        QCOMPARE(form.telField->Caption().trimmed(), DefaultRec.phone);
        QCOMPARE(form.cCount->Caption(), QStringLiteral("1 / 1"));
        // A file that was read, if only in part, was followed by UpdateCounter; otherwise the
        // counter is where it was designed.
        if (title == QLatin1String("Error"))
            QCOMPARE(form.cCount->leftTwips() + form.cCount->widthTwips(), 4500.0f);
        else
            QCOMPARE(form.cCount->leftTwips(), 4140.0f);
    }
}

void tst_Startup::windowClientArea()
{
    ScriptedInteraction s;
    ScopedInteraction scope(s);
    Module1 m;
    Form1 form(m, [] {});
    form.Form_Load({QStringLiteral("velmarin")});
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.size(), QSize(305, 94));
    QCOMPARE(form.frameGeometry().size(), QSize(305, 94));
    QCOMPARE(form.widthTwips(), 4575.0f);
    QCOMPARE(form.heightTwips(), 1410.0f);
    QCOMPARE(form.windowTitle(), QStringLiteral("Velmarin"));
}

void tst_Startup::fieldsKeepTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("phone");
    // The limits the row's texts must go beyond, so that the row does exercise them.
    QTest::addColumn<bool>("wideName");
    QTest::addColumn<bool>("tallName");
    QTest::addColumn<bool>("wideAddress");
    QTest::addColumn<bool>("tallAddress");
    QTest::addColumn<bool>("widePhone");
    QTest::addColumn<bool>("tallPhone");

    const QString crlf = QStringLiteral("\r\n");
    // The address is always shown with its padding up to 200 characters, which is wider than
    // its limit whatever the text.
    QTest::newRow("short texts") << QStringLiteral("Ann") << QStringLiteral("Main St")
                                 << QStringLiteral("12") << false << false << true << false << false
                                 << false;
    QTest::newRow("long texts") << QString(NameWidth, QLatin1Char('W'))
                                << QString(AddressWidth, QLatin1Char('W'))
                                << QString(PhoneWidth, QLatin1Char('W')) << true << false << true
                                << false << true << false;
    QTest::newRow("line breaks") << QStringLiteral("Ann") + crlf + QStringLiteral("Smith")
                                 << QStringLiteral("1") + crlf + QStringLiteral("2") + crlf +
                                        QStringLiteral("3") + crlf + QStringLiteral("4") + crlf +
                                        QStringLiteral("5")
                                 << QStringLiteral("12") + crlf + QStringLiteral("34") << false
                                 << true << true << true << false << true;
    QTest::newRow("two address lines")
        << QStringLiteral("Ann") << QStringLiteral("Main St") + crlf + QStringLiteral("Town")
        << QStringLiteral("12") << false << false << true << false << false << false;
}

// Shown after a record whose texts reach every limit, so a limit must give way again to a
// smaller text: each field takes the size of its text, cut back to its limit (name 3615 x 255,
// address 3615 x 435, telephone 2700 x 255), and none of them moves.
void tst_Startup::fieldsKeepTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, phone);
    QFETCH(bool, wideName);
    QFETCH(bool, tallName);
    QFETCH(bool, wideAddress);
    QFETCH(bool, tallAddress);
    QFETCH(bool, widePhone);
    QFETCH(bool, tallPhone);

    ScriptedInteraction s;
    ScopedInteraction scope(s);
    Module1 m;
    Form1 form(m, [] {});
    form.Form_Load({QStringLiteral("velmarin")});
    const QString crlf = QStringLiteral("\r\n");
    const QString wide = QString(20, QLatin1Char('W'));
    m.Contacts = listOf({{wide + crlf + wide, wide + crlf + wide + crlf + wide + crlf + wide,
                          QStringLiteral("WWWWWWWW") + crlf + QStringLiteral("WWWWWWWW")},
                         {name, address, phone}});
    form.ShowContact(0);
    form.ShowContact(1);

    struct Field {
        const char *what;
        Label *label;
        float left, top, maxWidth, maxHeight;
        bool wide, tall;
    };
    const Field fields[] = {
        {"name", form.fField[0], 120, 60, 3615, 255, wideName, tallName},
        {"address", form.fField[1], 120, 300, 3615, 435, wideAddress, tallAddress},
        {"telephone", form.telField, 540, 780, 2700, 255, widePhone, tallPhone},
    };
    for (const Field &f : fields) {
        const QByteArray what(f.what);
        const QSizeF natural = naturalSize(*f.label);
        if (f.wide)
            QVERIFY2(natural.width() > f.maxWidth, what.constData());
        if (f.tall)
            QVERIFY2(natural.height() > f.maxHeight, what.constData());
        QVERIFY2(f.label->widthTwips() == std::min(static_cast<float>(natural.width()), f.maxWidth),
                 (what + " width " + QByteArray::number(f.label->widthTwips())).constData());
        QVERIFY2(f.label->heightTwips() ==
                     std::min(static_cast<float>(natural.height()), f.maxHeight),
                 (what + " height " + QByteArray::number(f.label->heightTwips())).constData());
        QVERIFY2(f.label->leftTwips() == f.left && f.label->topTwips() == f.top, what.constData());
        compareGeometry(*f.label);
    }
}

void tst_Startup::counterKeepsItsRightEdge_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("caption");
    QTest::newRow("1 / 1") << 1 << 0 << QStringLiteral("1 / 1");
    QTest::newRow("10 / 10") << 10 << 9 << QStringLiteral("10 / 10");
    QTest::newRow("3 / 12") << 12 << 2 << QStringLiteral("3 / 12");
    QTest::newRow("largest list") << MaxRecords << MaxRecords - 1
                                  << QStringLiteral("32767 / 32767");
}

// "1 / 1" stands at its design place until the first UpdateCounter; from then on every text,
// longer or shorter, ends at 4500.
void tst_Startup::counterKeepsItsRightEdge()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(QString, caption);

    ScriptedInteraction s;
    ScopedInteraction scope(s);
    Module1 m;
    Form1 form(m, [] {});
    form.Form_Load({QStringLiteral("velmarin")});
    QCOMPARE(form.cCount->leftTwips(), 4140.0f);
    QCOMPARE(form.cCount->leftTwips() + form.cCount->widthTwips(), 4485.0f);

    m.Contacts = ContactList(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        ResetContact(m.Contacts, static_cast<int16_t>(i));
    m.CurIndex = static_cast<int16_t>(current);
    form.UpdateCounter();

    QCOMPARE(form.cCount->Caption(), caption);
    QCOMPARE(form.cCount->leftTwips() + form.cCount->widthTwips(), 4500.0f);
    QCOMPARE(form.cCount->topTwips(), 840.0f);
    compareGeometry(*form.cCount);
    QCOMPARE(form.cCount->geometry().right() + 1, 300);

    m.CurIndex = 0;
    form.UpdateCounter();
    QCOMPARE(form.cCount->Caption(), QStringLiteral("1 / %1").arg(count));
    QCOMPARE(form.cCount->leftTwips() + form.cCount->widthTwips(), 4500.0f);
    compareGeometry(*form.cCount);
}

void tst_Startup::showDefaultsLeavesCounterAndList()
{
    ScriptedInteraction s;
    ScopedInteraction scope(s);
    Module1 m;
    Form1 form(m, [] {});
    form.Form_Load({QStringLiteral("velmarin")});
    const Recs recs = numbered(QStringLiteral("Person "), 3);
    m.Contacts = listOf(recs);
    m.CurIndex = 2;
    m.Modified = true;
    form.ShowContact(2);
    form.UpdateCounter();
    const float counterLeft = form.cCount->leftTwips();

    form.ShowDefaults();

    QCOMPARE(form.fField[0]->Caption(), QStringLiteral("New Name"));
    QCOMPARE(form.fField[1]->Caption(), QStringLiteral("Address"));
    QCOMPARE(form.telField->Caption(), QStringLiteral("Phone"));
    QCOMPARE(form.cCount->Caption(), QStringLiteral("3 / 3"));
    QCOMPARE(form.cCount->leftTwips(), counterLeft);
    compareRecords(m.Contacts, recs);
    QCOMPARE(m.CurIndex, 2);
    QCOMPARE(m.Modified, true);
}

// ShowContact copies a record whole and leaves it as it is; StoreCurrent puts the display back
// into the current record, padded or cut to the fields' widths, and into no other record.
void tst_Startup::showContactAndStoreCurrent()
{
    ScriptedInteraction s;
    ScopedInteraction scope(s);
    Module1 m;
    Form1 form(m, [] {});
    form.Form_Load({QStringLiteral("velmarin")});
    Recs recs = numbered(QStringLiteral("Person "), 3);
    m.Contacts = listOf(recs);

    form.ShowContact(1);
    QCOMPARE(form.fField[0]->Caption(), recs[1].name.leftJustified(NameWidth));
    QCOMPARE(form.fField[1]->Caption(), recs[1].address.leftJustified(AddressWidth));
    QCOMPARE(form.telField->Caption(), recs[1].phone.leftJustified(PhoneWidth));
    compareRecords(m.Contacts, recs);

    m.CurIndex = 1;
    const QString longName = QString(60, QLatin1Char('n'));
    form.fField[0]->setCaption(longName);
    form.telField->setCaption(QStringLiteral("999"));
    form.StoreCurrent();

    recs[1].name = longName.left(NameWidth);
    recs[1].phone = QStringLiteral("999");
    compareRecords(m.Contacts, recs);
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
