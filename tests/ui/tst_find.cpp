// The Find dialog, opened with the main window's "Find" button and driven through its search
// box, check box and label buttons.

#include "form1.h"
#include "form4.h"
#include "mainwindowfixture.h"
#include "recordlist.h"
#include "scriptedinteraction.h"

#include <QLineEdit>
#include <QTest>

namespace
{

struct MainWindow : MainWindowFixture {
    MainWindow(const QStringList &names, int current) : MainWindowFixture(makeList(names), current)
    {
    }

    Form4 &dialog() { return form.findDialog(); }
    QLineEdit *box() { return qobject_cast<QLineEdit *>(dialog().Text1->editor()); }

    // "Find" on the main window, then, once the dialog is active, the text typed over the
    // selected search text.
    bool openAndType(const QString &text)
    {
        if (!active)
            return false;
        QTest::mouseClick(form.Label8, Qt::LeftButton);
        if (!QTest::qWaitForWindowActive(&dialog()))
            return false;
        if (text.isEmpty())
            QTest::keyClick(box(), Qt::Key_Backspace);
        else
            QTest::keyClicks(box(), text);
        return true;
    }
};

// Counts the key presses that reach a widget after the handlers installed before it.
class KeySpy : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

} // namespace

class tst_Find : public QObject
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void firstShowing();
    void keepsTextAndCheckBox();
    void escapeHides();
    void cancelHides();
    void mainWindowFocusHides();
    void checkBoxGivesTheFocusBack();
    void pressesOnTheDialog_leaveTheFocusInTheBox();
};

void tst_Find::search_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("fromFirst");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byButton"); // a click on "Find", or Enter
    QTest::addColumn<int>("expected");  // -1: "String not found"

    const QStringList names{QStringLiteral("Anna"), QStringLiteral("Bob"), QStringLiteral("Hannah"),
                            QStringLiteral("Ann")};
    QTest::newRow("the current record matches")
        << names << 2 << false << QStringLiteral("ann") << false << 2;
    QTest::newRow("forward from the current")
        << names << 1 << false << QStringLiteral("ann") << true << 2;
    QTest::newRow("from the first") << names << 2 << true << QStringLiteral("ann") << false << 0;
    QTest::newRow("no wrap") << names << 2 << false << QStringLiteral("bob") << true << -1;
    QTest::newRow("from the first finds behind")
        << names << 2 << true << QStringLiteral("bob") << true << 1;
    QTest::newRow("any case") << names << 0 << false << QStringLiteral("HANNAH") << false << 2;
    QTest::newRow("empty text, from current") << names << 2 << false << QString() << false << 2;
    QTest::newRow("empty text, from first") << names << 2 << true << QString() << true << 0;
    // The stored name is padded, so a trailing blank matches where the name ends.
    QTest::newRow("trailing blank") << names << 0 << false << QStringLiteral("Ann ") << false << 3;
    QTest::newRow("blanks inside do not match padding")
        << names << 0 << true << QStringLiteral("Ann  x") << false << -1;
    QTest::newRow("not found") << names << 1 << true << QStringLiteral("zed") << true << -1;
    QTest::newRow("longer than a name") << names << 0 << true << QString(51, u'a') << false << -1;
}

void tst_Find::search()
{
    QFETCH(QStringList, names);
    QFETCH(int, current);
    QFETCH(bool, fromFirst);
    QFETCH(QString, text);
    QFETCH(bool, byButton);
    QFETCH(int, expected);

    ScriptedInteraction s;
    ScopedInteraction scope(s);
    MainWindow w(names, current);
    QVERIFY(w.openAndType(text));
    if (fromFirst)
        QTest::mouseClick(w.dialog().Check1, Qt::LeftButton);
    QCOMPARE(w.dialog().Check1->Value(), fromFirst ? 1 : 0);
    QCOMPARE(w.dialog().Text1->Text(), text);

    if (byButton)
        QTest::mouseClick(w.dialog().Label2[0], Qt::LeftButton);
    else
        QTest::keyClick(w.box(), Qt::Key_Return);

    QVERIFY(!w.dialog().isVisible());
    QVERIFY(!w.m.Modified);
    QCOMPARE(static_cast<int>(w.m.Contacts.size()), names.size());
    if (expected < 0) {
        QCOMPARE(s.requests.size(), std::size_t(1));
        QCOMPARE(s.requests[0].text, QStringLiteral("String not found"));
        QCOMPARE(s.requests[0].title, QStringLiteral("Find"));
        QCOMPARE(s.requests[0].style, 64);
        QCOMPARE(w.m.CurIndex, current);
        QVERIFY(w.shows(current));
        QCOMPARE(w.form.cCount->Caption(), QStringLiteral("%1 / 4").arg(current + 1));
        return;
    }
    QVERIFY(s.requests.empty());
    QCOMPARE(w.m.CurIndex, expected);
    QVERIFY(w.shows(expected));
    QCOMPARE(w.form.cCount->Caption(), QStringLiteral("%1 / 4").arg(expected + 1));
}

void tst_Find::firstShowing()
{
    MainWindow w({QStringLiteral("Ann")}, 0);
    QVERIFY(w.active);
    QVERIFY(!w.form.hasFindDialog());
    QTest::keyClick(&w.form, Qt::Key_F3);

    QVERIFY(w.dialog().isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&w.dialog()));
    QVERIFY(w.box()->hasFocus());
    QCOMPARE(w.box()->text(), QStringLiteral("Text1"));
    QCOMPARE(w.box()->selectedText(), QStringLiteral("Text1"));
    QCOMPARE(w.dialog().Check1->Value(), 0);
    QTest::keyClicks(w.box(), QStringLiteral("An"));
    QCOMPARE(w.box()->text(), QStringLiteral("An"));
}

// The dialog is hidden by every search, found or not, and shown again as it was left.
void tst_Find::keepsTextAndCheckBox()
{
    ScriptedInteraction s;
    ScopedInteraction scope(s);
    MainWindow w({QStringLiteral("Ann"), QStringLiteral("Bob")}, 1);
    QVERIFY(w.openAndType(QStringLiteral("an")));
    QTest::mouseClick(w.dialog().Check1, Qt::LeftButton);
    w.dialog().move(40, 50);
    QTest::keyClick(w.box(), Qt::Key_Return);
    QVERIFY(!w.dialog().isVisible());
    QCOMPARE(w.m.CurIndex, 0);

    QTest::mouseClick(w.form.Label8, Qt::LeftButton);
    QVERIFY(w.dialog().isVisible());
    QCOMPARE(w.dialog().pos(), QPoint(40, 50));
    QCOMPARE(w.box()->text(), QStringLiteral("an"));
    QVERIFY(QTest::qWaitForWindowActive(&w.dialog()));
    QCOMPARE(w.box()->selectedText(), QStringLiteral("an"));
    QCOMPARE(w.dialog().Check1->Value(), 1);

    // After "String not found" as well.
    QTest::keyClicks(w.box(), QStringLiteral("zed"));
    QTest::keyClick(w.box(), Qt::Key_Return);
    QCOMPARE(s.requests.size(), std::size_t(1));
    QVERIFY(!w.dialog().isVisible());
    QTest::mouseClick(w.form.Label8, Qt::LeftButton);
    QCOMPARE(w.box()->text(), QStringLiteral("zed"));
    QCOMPARE(w.dialog().Check1->Value(), 1);
    QCOMPARE(w.m.CurIndex, 0);
}

// Esc hides the dialog without a search, and the search box never sees the key.
void tst_Find::escapeHides()
{
    ScriptedInteraction s;
    ScopedInteraction scope(s);
    MainWindow w({QStringLiteral("Ann"), QStringLiteral("Bob")}, 1);
    QVERIFY(w.openAndType(QStringLiteral("ann")));
    // The spy goes before the box's own handler, so it counts only what that handler lets by.
    KeySpy spy;
    w.box()->removeEventFilter(w.dialog().Text1);
    w.box()->installEventFilter(&spy);
    w.box()->installEventFilter(w.dialog().Text1);

    QTest::keyClick(w.box(), Qt::Key_A);
    QCOMPARE(spy.presses, 1);
    QTest::keyClick(w.box(), Qt::Key_Escape);

    QCOMPARE(spy.presses, 1);
    QVERIFY(!w.dialog().isVisible());
    QVERIFY(s.requests.empty());
    QCOMPARE(w.m.CurIndex, 1);
    QCOMPARE(w.box()->text(), QStringLiteral("anna"));
}

void tst_Find::cancelHides()
{
    ScriptedInteraction s;
    ScopedInteraction scope(s);
    MainWindow w({QStringLiteral("Ann"), QStringLiteral("Bob")}, 1);
    QVERIFY(w.openAndType(QStringLiteral("ann")));
    QTest::mouseClick(w.dialog().Label2[1], Qt::LeftButton);

    QVERIFY(!w.dialog().isVisible());
    QVERIFY(s.requests.empty());
    QCOMPARE(w.m.CurIndex, 1);
    QVERIFY(w.shows(1));
}

// A click on the main window activates it, and the dialog hides keeping what it holds.
void tst_Find::mainWindowFocusHides()
{
    MainWindow w({QStringLiteral("Ann"), QStringLiteral("Bob")}, 1);
    QVERIFY(w.openAndType(QStringLiteral("bo")));
    QTest::mouseClick(w.dialog().Check1, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(&w.dialog()));

    w.form.activateWindow();
    QTRY_VERIFY(!w.dialog().isVisible());
    QCOMPARE(w.m.CurIndex, 1);

    QTest::mouseClick(w.form.Label8, Qt::LeftButton);
    QCOMPARE(w.box()->text(), QStringLiteral("bo"));
    QCOMPARE(w.dialog().Check1->Value(), 1);
}

// A click on the check box toggles it and hands the focus back to the search box, with the
// whole text selected; a click on its caption changes nothing.
void tst_Find::checkBoxGivesTheFocusBack()
{
    MainWindow w({QStringLiteral("Ann")}, 0);
    QVERIFY(w.openAndType(QStringLiteral("ann")));
    QVERIFY(QTest::qWaitForWindowActive(&w.dialog()));
    QCOMPARE(w.box()->selectedText(), QString());

    QTest::mouseClick(w.dialog().Check1, Qt::LeftButton);
    QCOMPARE(w.dialog().Check1->Value(), 1);
    QCOMPARE(QApplication::focusWidget(), w.box());
    QCOMPARE(w.box()->selectedText(), QStringLiteral("ann"));

    QTest::mouseClick(w.dialog().Label3, Qt::LeftButton);
    QCOMPARE(w.dialog().Check1->Value(), 1);
    QTest::mouseClick(w.dialog().Check1, Qt::LeftButton);
    QCOMPARE(w.dialog().Check1->Value(), 0);
    QCOMPARE(QApplication::focusWidget(), w.box());
}

// A press on the dialog's surface (which starts a drag) or a click on either caption leaves the
// keyboard in the search box: typing and Enter then search.
void tst_Find::pressesOnTheDialog_leaveTheFocusInTheBox()
{
    MainWindow w({QStringLiteral("Ann"), QStringLiteral("Bob")}, 0);
    QVERIFY(w.openAndType(QString()));
    Form4 &d = w.dialog();
    QTest::mouseClick(d.Label1, Qt::LeftButton);
    QTest::mouseClick(d.Label3, Qt::LeftButton);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
        QTest::mousePress(&d, button, {}, QPoint(250, 12));
        QTest::mouseRelease(&d, button, {}, QPoint(250, 12));
    }
    QCOMPARE(QApplication::focusWidget(), w.box());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.m.CurIndex, int16_t(1));
}

QTEST_MAIN(tst_Find)
#include "tst_find.moc"
