// Files dropped on the main window, as the window system delivers a drag: enter, move and drop
// events with file URLs sent to the window. One contact file opens as Open opens it, after the
// same question; the contacts of vCard and CSV files are added, all of them or none, as one step
// of the history; anything else is refused with a message that says which files are taken.

#include "files.h"
#include "form1.h"
#include "form2.h"
#include "mainwindowfixture.h"
#include "records.h"
#include "scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

namespace
{

const QString DropText = QStringLiteral(
    "Velmarin takes one contact file (.vmr) at a time, or vCard (.vcf) and CSV (.csv) files.");
const QString LoadError = QStringLiteral("Error occured while opening file !");

const Recs DocRecs = {
    {QStringLiteral("Doc Ann"), QStringLiteral("1 Doc Lane"), QStringLiteral("111")},
    {QStringLiteral("Doc Bob"), QStringLiteral("2 Doc Lane"), QStringLiteral("222")}};
const Recs OtherRecs = {
    {QStringLiteral("Oth Ann"), QStringLiteral("1 Other Way"), QStringLiteral("411")},
    {QStringLiteral("Oth Bob"), QStringLiteral("2 Other Way"), QStringLiteral("422")},
    {QStringLiteral("Oth Cat"), QStringLiteral("3 Other Way"), QStringLiteral("433")}};

// Sends a drag of `mime` over the window at `at` and drops it there, as the window system does;
// then lets the event loop run what the drop left for it. False when the window refused the
// drag, which is then never dropped.
bool dragAndDrop(QWidget &window, const QMimeData &mime, QPoint at)
{
    QWindow *handle = window.windowHandle();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    if (enter.isAccepted())
        QApplication::sendEvent(handle, &move);
    if (!enter.isAccepted() || !move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(handle, &leave);
        return false;
    }
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

// A bare spot of the main window's surface, right of the fields and above the counter.
const QPoint Bare(275, 30);

// A folder with the document's own file and files to drop.
struct Folder {
    QTemporaryDir dir;
    QString doc;

    Folder()
    {
        doc = path(QStringLiteral("doc.vmr"));
        const bool written = writeBytes(doc, image(DocRecs)) &&
                             writeBytes(path(QStringLiteral("other.vmr")), image(OtherRecs)) &&
                             writeBytes(path(QStringLiteral("CAPS.VMR")), image(OtherRecs)) &&
                             writeBytes(path(QStringLiteral("damaged.vmr")), "\xff\xff") &&
                             writeBytes(path(QStringLiteral("notes.txt")), "notes\n") &&
                             writeExchangeFiles() &&
                             QDir(dir.path()).mkdir(QStringLiteral("folder.vmr"));
        if (!written)
            qFatal("cannot write the fixture files");
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // vCard and CSV files, each with its contacts out of name order.
    bool writeExchangeFiles() const
    {
        QByteArray many = "Name,Address,Phone\r\n";
        for (char letter = 'A'; letter < 'A' + 12; ++letter)
            many += QByteArray(100, letter) + "\r\n";
        return writeBytes(path(QStringLiteral("people.vcf")),
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoe Card\r\n"
                          "TEL;TYPE=CELL:+44 20 7946 0000\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Amy Card\r\n"
                          "ADR;TYPE=HOME:;;1 Card Street;Leeds;;LS1;\r\nTEL:0113 000\r\n"
                          "END:VCARD\r\n") &&
               writeBytes(path(QStringLiteral("people.csv")),
                          "Name,Address,Phone\r\ndoc bob,9 Csv Road,999\r\n"
                          "Carl Csv,\"2 Csv Lane\nYork\",555\r\n") &&
               writeBytes(path(QStringLiteral("warn.csv")),
                          "Name,Address,Phone,Notes\r\nDoc Cy,9 Csv Road,999,met at work\r\n" +
                              QByteArray(60, 'L') + ",1 Long Way,123\r\n") &&
               writeBytes(path(QStringLiteral("many.csv")), many) &&
               writeBytes(path(QStringLiteral("wide.csv")),
                          "Name,Address,Phone," + QByteArray(70, 'X') + ',' + QByteArray(70, 'Y') +
                              "\r\nAnn,1 Road,1,x,y\r\n") &&
               writeBytes(path(QStringLiteral("bad.vcf")),
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n") &&
               writeBytes(path(QStringLiteral("bad.csv")), "Name\r\nAnn\r\n\"bad\"x\r\n") &&
               writeBytes(path(QStringLiteral("empty.csv")), "");
    }
};

// The folder, and the main window started on the document in it.
struct Fixture : Folder {
    ScriptedInteraction s;
    ScopedInteraction scope{s};
    MainWindowFixture w{QStringList{QStringLiteral("velmarin"), doc}};

    // Drops the named files of the folder (or, for a name with "://", that URL).
    bool drop(const QStringList &names, QPoint at = Bare)
    {
        QList<QUrl> urls;
        for (const QString &n : names)
            urls << (n.contains(QLatin1String("://")) ? QUrl(n) : QUrl::fromLocalFile(path(n)));
        QMimeData mime;
        mime.setUrls(urls);
        return dragAndDrop(w.form, mime, at);
    }

    QStringList titles() const
    {
        QStringList out;
        for (const auto &r : s.messages())
            out << r.title;
        return out;
    }
};

} // namespace

class tst_Drop : public QObject
{
    Q_OBJECT

private slots:
    void drops_data();
    void drops();
    void dropOnAFieldReachesTheWindow();
    void dragWithoutFilesIsNotTaken();
    void dropClosesTheEditorWithoutStoringItsText_data();
    void dropClosesTheEditorWithoutStoringItsText();
    void contactsAdded_data();
    void contactsAdded();
    void manyWarningsAreShortened();
    void refusedFileAddsNothing_data();
    void refusedFileAddsNothing();
    void dropPastTheLimitAddsNothing_data();
    void dropPastTheLimitAddsNothing();
    void undoTakesBackTheWholeDrop();
};

enum class Outcome { Opened, Unchanged };
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Rec)
Q_DECLARE_METATYPE(Recs)

void tst_Drop::drops_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("changed"); // a record deleted before the drop
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QStringList>("titles"); // of the messages shown, in order

    const QStringList other{QStringLiteral("other.vmr")};
    const QStringList none;
    const QStringList dropped{QStringLiteral("Drop")};
    const QStringList question{QStringLiteral("Warning")};
    QTest::newRow("contact file") << other << false << QList<int>() << Outcome::Opened << none;
    QTest::newRow("contact file named in capitals")
        << QStringList{QStringLiteral("CAPS.VMR")} << false << QList<int>() << Outcome::Opened
        << none;
    QTest::newRow("over changes, No")
        << other << true << QList<int>{MsgAnswer::No} << Outcome::Opened << question;
    QTest::newRow("over changes, Yes: saved, then opened")
        << other << true << QList<int>{MsgAnswer::Yes} << Outcome::Opened << question;
    QTest::newRow("over changes, Cancel")
        << other << true << QList<int>{MsgAnswer::Cancel} << Outcome::Unchanged << question;
    QTest::newRow("damaged contact file")
        << QStringList{QStringLiteral("damaged.vmr")} << true << QList<int>{MsgAnswer::No}
        << Outcome::Unchanged << QStringList{QStringLiteral("Warning"), QStringLiteral("Error")};
    // Refused, with no question first: nothing would be lost.
    QTest::newRow("unknown file") << QStringList{QStringLiteral("notes.txt")} << true
                                  << QList<int>() << Outcome::Unchanged << dropped;
    QTest::newRow("contact file with another file")
        << QStringList{QStringLiteral("other.vmr"), QStringLiteral("notes.txt")} << false
        << QList<int>() << Outcome::Unchanged << dropped;
    QTest::newRow("two contact files")
        << QStringList{QStringLiteral("other.vmr"), QStringLiteral("CAPS.VMR")} << false
        << QList<int>() << Outcome::Unchanged << dropped;
    QTest::newRow("folder named like a contact file")
        << QStringList{QStringLiteral("folder.vmr")} << false << QList<int>() << Outcome::Unchanged
        << dropped;
    QTest::newRow("contact file that is not a local file")
        << QStringList{QStringLiteral("https://example.invalid/other.vmr")} << false << QList<int>()
        << Outcome::Unchanged << dropped;
    // vCard and CSV files are taken only among themselves.
    QTest::newRow("vCard with a contact file")
        << QStringList{QStringLiteral("people.vcf"), QStringLiteral("other.vmr")} << true
        << QList<int>() << Outcome::Unchanged << dropped;
    QTest::newRow("CSV with a text file")
        << QStringList{QStringLiteral("people.csv"), QStringLiteral("notes.txt")} << false
        << QList<int>() << Outcome::Unchanged << dropped;
}

void tst_Drop::drops()
{
    QFETCH(QStringList, files);
    QFETCH(bool, changed);
    QFETCH(QList<int>, answers);
    QFETCH(Outcome, outcome);
    QFETCH(QStringList, titles);

    Fixture f;
    QVERIFY(f.w.active);
    MainWindowFixture &w = f.w;
    if (changed) {
        QTest::keyClick(&w.form, Qt::Key_Delete);
        QVERIFY(w.m.Modified);
    }
    const QStringList records = describe(w.m.Contacts);
    const bool modified = w.m.Modified;
    const std::size_t steps = w.m.History.undoSteps();
    f.s.answers.assign(answers.begin(), answers.end());

    QVERIFY(f.drop(files));

    QCOMPARE(f.titles(), titles);
    for (const auto &r : f.s.messages()) {
        if (r.title == QLatin1String("Warning")) {
            QCOMPARE(r.text, QStringLiteral("Save changes to ") + f.doc);
            QCOMPARE(r.style, 35);
        } else if (r.title == QLatin1String("Drop")) {
            QCOMPARE(r.text, DropText);
            QCOMPARE(r.style, 48);
        } else {
            QCOMPARE(r.text, LoadError);
        }
    }
    QVERIFY(f.s.answers.empty());
    QCOMPARE(f.s.requests.size(), f.s.messages().size()); // never a file dialog
    QVERIFY(w.shows(w.m.CurIndex));
    if (outcome == Outcome::Unchanged) {
        QCOMPARE(describe(w.m.Contacts), records);
        QCOMPARE(w.m.FileName, f.doc);
        QCOMPARE(w.m.Modified, modified);
        QCOMPARE(w.m.History.undoSteps(), steps);
        QVERIFY(!w.m.Aborted);
        return;
    }
    compareRecords(w.m.Contacts, OtherRecs);
    QCOMPARE(w.m.FileName, f.path(files.front()));
    QCOMPARE(w.m.PrevFileName, f.doc);
    QVERIFY(!w.m.Modified);
    QCOMPARE(w.m.CurIndex, 0);
    QCOMPARE(w.form.cCount->Caption(), QStringLiteral("1 / 3"));
    QVERIFY(!w.m.History.canUndo() && !w.m.History.canRedo());
    // Yes saved the changed list over its own file before the other was opened.
    QFile saved(f.doc);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const bool yes = answers == QList<int>{MsgAnswer::Yes};
    QCOMPARE(saved.readAll(), image(yes ? Recs{DocRecs[1]} : DocRecs));
}

// The fields are labels of the window: a drop on one is a drop on the window.
void tst_Drop::dropOnAFieldReachesTheWindow()
{
    Fixture f;
    QVERIFY(f.w.active);
    const QPoint onName = f.w.form.fField[0]->geometry().center();
    QCOMPARE(f.w.form.childAt(onName), f.w.form.fField[0]);
    QVERIFY(f.drop({QStringLiteral("other.vmr")}, onName));
    compareRecords(f.w.m.Contacts, OtherRecs);
}

// A drag of text, not of files, is not taken: nothing is dropped and nothing is said.
void tst_Drop::dragWithoutFilesIsNotTaken()
{
    Fixture f;
    QVERIFY(f.w.active);
    QMimeData mime;
    mime.setText(f.path(QStringLiteral("other.vmr")));
    QVERIFY(!dragAndDrop(f.w.form, mime, Bare));
    QVERIFY(f.s.requests.empty());
    compareRecords(f.w.m.Contacts, DocRecs);
}

// A drop, like a click on the window, closes the field editor and drops what was typed in it,
// whether it opens nothing or adds contacts.
void tst_Drop::dropClosesTheEditorWithoutStoringItsText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("records");
    QTest::newRow("refused") << QStringLiteral("notes.txt") << QStringLiteral("Drop") << 2;
    QTest::newRow("contacts added") << QStringLiteral("people.vcf") << QStringLiteral("Add") << 4;
}

void tst_Drop::dropClosesTheEditorWithoutStoringItsText()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(int, records);
    Fixture f;
    QVERIFY(f.w.active);
    QTest::keyClick(&f.w.form, Qt::Key_N);
    Form2 &editor = f.w.form.editor();
    QVERIFY(editor.isVisible());
    QTest::keyClicks(editor.Text1->editor(), QStringLiteral("Typed"));

    QVERIFY(f.drop({file}));

    QVERIFY(!editor.isVisible());
    QCOMPARE(f.titles(), QStringList{title});
    QCOMPARE(f.w.m.Contacts.size(), static_cast<std::size_t>(records));
    QCOMPARE(namesOf(f.w.m.Contacts).filter(QStringLiteral("Typed")), QStringList());
    QVERIFY(f.w.shows(f.w.m.CurIndex));
}

const Rec ZoeCard{QStringLiteral("Zoe Card"), QString(), QStringLiteral("+44 20 7946 0000")};
const Rec AmyCard{QStringLiteral("Amy Card"), QStringLiteral("1 Card Street\r\nLeeds, LS1"),
                  QStringLiteral("0113 000")};
const Rec DocBobCsv{QStringLiteral("doc bob"), QStringLiteral("9 Csv Road"), QStringLiteral("999")};
const Rec CarlCsv{QStringLiteral("Carl Csv"), QStringLiteral("2 Csv Lane\r\nYork"),
                  QStringLiteral("555")};

// The contacts of the files go each to its place in name order, a name equal to one in the list
// apart from letter case before it; the first contact of the first file is shown; the message
// says how many were added and what the reader had to say.
void tst_Drop::contactsAdded_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<Recs>("list");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");

    const Rec docAnn = DocRecs[0], docBob = DocRecs[1];
    QTest::newRow("vCard") << QStringList{QStringLiteral("people.vcf")}
                           << Recs{AmyCard, docAnn, docBob, ZoeCard} << ZoeCard.name
                           << QStringLiteral("4 / 4") << QStringLiteral("2 contacts added.") << 64;
    QTest::newRow("CSV") << QStringList{QStringLiteral("people.csv")}
                         << Recs{CarlCsv, docAnn, DocBobCsv, docBob} << DocBobCsv.name
                         << QStringLiteral("3 / 4") << QStringLiteral("2 contacts added.") << 64;
    QTest::newRow("CSV and vCard")
        << QStringList{QStringLiteral("people.csv"), QStringLiteral("people.vcf")}
        << Recs{AmyCard, CarlCsv, docAnn, DocBobCsv, docBob, ZoeCard} << DocBobCsv.name
        << QStringLiteral("4 / 6") << QStringLiteral("4 contacts added.") << 64;
    const QString longName(60, QLatin1Char('L'));
    QTest::newRow("with warnings")
        << QStringList{QStringLiteral("warn.csv"), QStringLiteral("people.vcf")}
        << Recs{AmyCard,
                docAnn,
                docBob,
                {QStringLiteral("Doc Cy"), QStringLiteral("9 Csv Road"), QStringLiteral("999")},
                {longName.left(50), QStringLiteral("1 Long Way"), QStringLiteral("123")},
                ZoeCard}
        << QStringLiteral("Doc Cy") << QStringLiteral("4 / 6")
        << QStringLiteral("4 contacts added, with 2 warnings:\n\n"
                          "warn.csv:\n"
                          "line 3, \"%1\": the name is 60 characters long; only the first 50 "
                          "are kept\n"
                          "line 1: columns not used, with the rows that held text in them: "
                          "\"Notes\" (1 row)")
               .arg(longName)
        << 48;
}

void tst_Drop::contactsAdded()
{
    QFETCH(QStringList, files);
    QFETCH(Recs, list);
    QFETCH(QString, shown);
    QFETCH(QString, counter);
    QFETCH(QString, message);
    QFETCH(int, style);

    Fixture f;
    QVERIFY(f.w.active);
    MainWindowFixture &w = f.w;
    QVERIFY(!w.m.Modified);
    QVERIFY(f.drop(files));

    compareRecords(w.m.Contacts, list);
    QCOMPARE(w.form.fField[0]->Caption(), shown.leftJustified(NameWidth));
    QVERIFY(w.shows(w.m.CurIndex));
    QCOMPARE(w.form.cCount->Caption(), counter);
    QVERIFY(w.m.Modified);
    QCOMPARE(w.m.FileName, f.doc);
    QCOMPARE(w.m.History.undoSteps(), std::size_t(1));
    QCOMPARE(f.s.requests.size(), std::size_t(1));
    QCOMPARE(f.s.requests[0].title, QStringLiteral("Add"));
    QCOMPARE(f.s.requests[0].text, message);
    QCOMPARE(f.s.requests[0].style, style);
}

// However much the files have to say, the message shows the first ten warnings under the names
// of their files, each on one line of at most 160 characters, and how many more there were.
void tst_Drop::manyWarningsAreShortened()
{
    Fixture f;
    QVERIFY(f.w.active);
    QVERIFY(f.drop({QStringLiteral("wide.csv"), QStringLiteral("many.csv")}));

    QCOMPARE(f.w.m.Contacts.size(), std::size_t(2 + 1 + 12));
    QCOMPARE(f.s.requests.size(), std::size_t(1));
    QCOMPARE(f.s.requests[0].style, 48);
    const QStringList lines = f.s.requests[0].text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 15);
    // The columns wide.csv does not use, and the twelve names of many.csv that are cut.
    QCOMPARE(lines[0], QStringLiteral("13 contacts added, with 13 warnings:"));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], QStringLiteral("wide.csv:"));
    QCOMPARE(lines[3].size(), 160);
    QVERIFY(lines[3].startsWith(QStringLiteral("line 1: columns not used")));
    QVERIFY(lines[3].endsWith(QChar(0x2026)));
    QCOMPARE(lines[4], QStringLiteral("many.csv:"));
    for (int row = 2; row <= 10; ++row)
        QCOMPARE(lines[row + 3],
                 QStringLiteral("line %1, \"%2%3\": the name is 100 characters long; only the "
                                "first 50 are kept")
                     .arg(row)
                     .arg(QString(60, QLatin1Char('A' + row - 2)))
                     .arg(QChar(0x2026)));
    QCOMPARE(lines[14], QStringLiteral("and 3 more"));
}

// A file the reader refuses adds nothing, nor do the other files dropped with it: the message
// says which file and why, and the list, its history and Modified stay as they were.
void tst_Drop::refusedFileAddsNothing_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");

    QTest::newRow("malformed vCard")
        << QStringList{QStringLiteral("bad.vcf")}
        << QStringLiteral("Nothing was added: bad.vcf, line 1: this vCard has no END:VCARD");
    QTest::newRow("malformed CSV")
        << QStringList{QStringLiteral("bad.csv")}
        << QStringLiteral("Nothing was added: bad.csv, line 3: text after the closing quote of a "
                          "field; a quote inside a quoted field is written twice");
    QTest::newRow("empty CSV") << QStringList{QStringLiteral("empty.csv")}
                               << QStringLiteral("Nothing was added: empty.csv: no contacts in "
                                                 "the input");
    QTest::newRow("good files, then a malformed one")
        << QStringList{QStringLiteral("people.vcf"), QStringLiteral("people.csv"),
                       QStringLiteral("bad.vcf")}
        << QStringLiteral("Nothing was added from the 3 files dropped: bad.vcf, line 1: this "
                          "vCard has no END:VCARD");
}

void tst_Drop::refusedFileAddsNothing()
{
    QFETCH(QStringList, files);
    QFETCH(QString, message);

    Fixture f;
    QVERIFY(f.w.active);
    MainWindowFixture &w = f.w;
    QTest::keyClick(&w.form, Qt::Key_Right);
    QTest::keyClick(&w.form, Qt::Key_Insert);
    f.s.requests.clear();
    const QStringList records = describe(w.m.Contacts);
    const int16_t current = w.m.CurIndex;

    QVERIFY(f.drop(files));

    QCOMPARE(f.s.requests.size(), std::size_t(1));
    QCOMPARE(f.s.requests[0].title, QStringLiteral("Add"));
    QCOMPARE(f.s.requests[0].text, message);
    QCOMPARE(f.s.requests[0].style, 48);
    QCOMPARE(describe(w.m.Contacts), records);
    QCOMPARE(w.m.CurIndex, current);
    QVERIFY(w.shows(current));
    QCOMPARE(w.m.History.undoSteps(), std::size_t(1)); // the Insert's
    // An unchanged list stays unchanged.
    Fixture clean;
    QVERIFY(clean.drop(files));
    QVERIFY(!clean.w.m.Modified);
    QVERIFY(!clean.w.m.History.canUndo());
}

// A list holds at most 32767 records: a drop that fills it is taken, one that would pass it adds
// nothing and says so, even when each of its files alone would fit.
void tst_Drop::dropPastTheLimitAddsNothing_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");

    const QStringList csv{QStringLiteral("people.csv")};
    QTest::newRow("fills the list") << 32765 << csv << QStringLiteral("2 contacts added.");
    QTest::newRow("one record too many")
        << 32766 << csv
        << QStringLiteral("Nothing was added: the list holds 32766 records, and the contacts in "
                          "people.csv would take it past 32767, the most a list can hold.");
    QTest::newRow("two files, each of which would fit")
        << 32764 << QStringList{QStringLiteral("people.csv"), QStringLiteral("people.vcf")}
        << QStringLiteral("Nothing was added: the list holds 32764 records, and the contacts in "
                          "the 2 files dropped would take it past 32767, the most a list can "
                          "hold.");
}

void tst_Drop::dropPastTheLimitAddsNothing()
{
    QFETCH(int, held);
    QFETCH(QStringList, files);
    QFETCH(QString, message);

    Fixture f;
    QVERIFY(f.w.active);
    MainWindowFixture &w = f.w;
    w.m.Contacts = ContactList(static_cast<std::size_t>(held), w.m.Contacts[0]);
    const bool fits = message.endsWith(QLatin1String("added."));

    QVERIFY(f.drop(files));

    QCOMPARE(f.s.requests.size(), std::size_t(1));
    QCOMPARE(f.s.requests[0].text, message);
    QCOMPARE(f.s.requests[0].style, fits ? 64 : 48);
    QCOMPARE(w.m.Contacts.size(), static_cast<std::size_t>(fits ? MaxRecords : held));
    QCOMPARE(w.m.Modified, fits);
    QCOMPARE(w.m.History.canUndo(), fits);
    QVERIFY(w.shows(w.m.CurIndex));
}

// Ctrl+Z takes the whole drop back in one step and shows the record that was shown before it;
// Ctrl+Y gives it again and shows the first contact added.
void tst_Drop::undoTakesBackTheWholeDrop()
{
    Fixture f;
    QVERIFY(f.w.active);
    MainWindowFixture &w = f.w;
    QTest::keyClick(&w.form, Qt::Key_Right);
    const QStringList before = describe(w.m.Contacts);
    QVERIFY(f.drop({QStringLiteral("people.vcf"), QStringLiteral("people.csv")}));
    const QStringList after = describe(w.m.Contacts);
    QCOMPARE(after.size(), 6);
    QCOMPARE(w.form.fField[0]->Caption(), ZoeCard.name.leftJustified(NameWidth));

    QTest::keyClick(&w.form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(describe(w.m.Contacts), before);
    QCOMPARE(w.m.CurIndex, 1);
    QVERIFY(w.shows(1));
    QCOMPARE(w.form.cCount->Caption(), QStringLiteral("2 / 2"));
    QVERIFY(w.m.Modified);
    QVERIFY(!w.m.History.canUndo());

    QTest::keyClick(&w.form, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(describe(w.m.Contacts), after);
    QCOMPARE(w.m.CurIndex, 5);
    QVERIFY(w.shows(5));
    QCOMPARE(w.form.cCount->Caption(), QStringLiteral("6 / 6"));
}

QTEST_MAIN(tst_Drop)
#include "tst_drop.moc"
