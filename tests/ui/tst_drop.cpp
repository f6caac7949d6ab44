// Files dropped on the main window, as the window system delivers a drag: enter, move and drop
// events with file URLs sent to the window. One contact file opens as Open opens it, after the
// same question; anything else is refused with a message that says which files are taken.

#include "contactimage.h"
#include "form1.h"
#include "form2.h"
#include "mainwindowfixture.h"
#include "recordlists.h"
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

const QString DropText = QStringLiteral("Velmarin takes one contact file (.vmr) at a time.");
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

// A folder with the document's own file, files to drop, and the main window on the document.
struct Fixture {
    QTemporaryDir dir;
    QString doc;
    ScriptedInteraction s;
    ScopedInteraction scope{s};
    MainWindowFixture w{makeList(QStringList{QStringLiteral("x")}), 0};

    Fixture()
    {
        doc = path(QStringLiteral("doc.vmr"));
        const bool written = writeBytes(doc, image(DocRecs)) &&
                             writeBytes(path(QStringLiteral("other.vmr")), image(OtherRecs)) &&
                             writeBytes(path(QStringLiteral("CAPS.VMR")), image(OtherRecs)) &&
                             writeBytes(path(QStringLiteral("damaged.vmr")), "\xff\xff") &&
                             writeBytes(path(QStringLiteral("notes.txt")), "notes\n") &&
                             writeBytes(path(QStringLiteral("people.vcf")),
                                        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n") &&
                             writeBytes(path(QStringLiteral("people.csv")), "Name\r\nAnn\r\n") &&
                             QDir(dir.path()).mkdir(QStringLiteral("folder.vmr"));
        if (!written)
            qFatal("cannot write the fixture files");
        w.form.Form_Load({QStringLiteral("velmarin"), doc});
    }

    QString path(const QString &name) const { return dir.filePath(name); }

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
    void dropClosesTheEditorWithoutStoringItsText();
};

enum class Outcome { Opened, Unchanged };
Q_DECLARE_METATYPE(Outcome)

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
    // Not taken yet: the window cannot read them.
    QTest::newRow("vCard") << QStringList{QStringLiteral("people.vcf")} << true << QList<int>()
                           << Outcome::Unchanged << dropped;
    QTest::newRow("CSV") << QStringList{QStringLiteral("people.csv")} << false << QList<int>()
                         << Outcome::Unchanged << dropped;
    QTest::newRow("vCard and CSV")
        << QStringList{QStringLiteral("people.vcf"), QStringLiteral("people.csv")} << false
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

// A drop, like a click on the window, closes the field editor and drops what was typed in it.
void tst_Drop::dropClosesTheEditorWithoutStoringItsText()
{
    Fixture f;
    QVERIFY(f.w.active);
    QTest::keyClick(&f.w.form, Qt::Key_N);
    Form2 &editor = f.w.form.editor();
    QVERIFY(editor.isVisible());
    QTest::keyClicks(editor.Text1->editor(), QStringLiteral("Typed"));

    QVERIFY(f.drop({QStringLiteral("notes.txt")}));

    QVERIFY(!editor.isVisible());
    QCOMPARE(f.titles(), QStringList{QStringLiteral("Drop")});
    compareRecords(f.w.m.Contacts, DocRecs);
    QVERIFY(f.w.shows(0));
}

QTEST_MAIN(tst_Drop)
#include "tst_drop.moc"
