// The label buttons of the main window and the Find dialog: their pressed look under real mouse
// events, and the window buttons "--" and "X".

#include "form1.h"
#include "form3.h"
#include "form4.h"
#include "recordlist.h"
#include "scriptedinteraction.h"

#include <QTest>

namespace
{

// Red is the look while a label is held; Black is the colour after any release.
const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);
// The window text colour the labels are designed with; not black here, so that it shows when a
// label keeps it.
const QColor DesignedText(0, 0, 160);

// Builds a real main window with its default contents and shows it, so mouse events reach its
// labels.
struct MainWindow {
    Module1 m;
    // Counts calls of the callback handed to Form1, to tell whether a button ended the program.
    int ended = 0;
    // Declared after `m`, so `m` is constructed before the form that receives it.
    Form1 form{m, [this] { ++ended; }};

    MainWindow()
    {
        form.Form_Load({});
        form.show();
    }

    // Maps a button's name to its label. "<" is Label2 and ">" is Label4. Any name not matched,
    // such as "Cancel", falls through to the Find dialog's second label.
    Label *button(const QString &name)
    {
        if (name == QLatin1String("Add"))
            return form.Label1;
        if (name == QLatin1String("<"))
            return form.Label2;
        if (name == QLatin1String(">"))
            return form.Label4;
        if (name == QLatin1String("--"))
            return form.Label5;
        if (name == QLatin1String("X"))
            return form.Label6;
        if (name == QLatin1String("Delete"))
            return form.Label7;
        if (name == QLatin1String("Find"))
            return form.Label8;
        if (name == QLatin1String("dialog Find"))
            return form.findDialog().Label2[0];
        return form.findDialog().Label2[1];
    }
};

// Well outside any label.
const QPoint Off(-40, -40);

} // namespace

class tst_LabelButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void transitions_data();
    void transitions();
    void everyButton_data();
    void everyButton();
    void rightPressOnALabelIsNotOnTheWindow();
    void minimise();
    void closeButton_data();
    void closeButton();
};

// Sets the application's Text colour once for all tests, so every label starts in DesignedText
// (checked in transitions).
void tst_LabelButtons::initTestCase()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Text, DesignedText);
    QApplication::setPalette(palette);
}

// Mouse events on "Add", one word each: press/release with the left, right or middle button,
// or the left button released away from the label.
void tst_LabelButtons::transitions_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("pressed"); // moved 15 twips right and down
    // `added` is how many records the Add action appended.
    QTest::addColumn<int>("added");

    auto events = [](const char *list) {
        return QString::fromLatin1(list).split(QLatin1Char(' '));
    };
    // A press alone shows the look but adds nothing.
    QTest::newRow("press") << events("press") << Red << true << 0;
    QTest::newRow("click") << events("press release") << Black << false << 1;
    QTest::newRow("two clicks") << events("press release press release") << Black << false << 2;
    QTest::newRow("right press") << events("pressRight") << Red << true << 0;
    // The right button gives the look but never adds.
    QTest::newRow("right click") << events("pressRight releaseRight") << Black << false << 0;
    QTest::newRow("middle press") << events("pressMiddle") << Red << true << 0;
    // A second press while held keeps the pressed look.
    QTest::newRow("second press while held") << events("press pressRight") << Red << true << 0;
    QTest::newRow("first release restores")
        << events("press pressRight releaseRight") << Black << false << 0;
    QTest::newRow("second release does nothing")
        << events("press pressRight releaseRight release") << Black << false << 1;
    // Without a press, a release leaves the designed colour. Black appears only after a pressed
    // look is undone.
    QTest::newRow("release without a press")
        << events("releaseRight") << DesignedText << false << 0;
    QTest::newRow("release off, without a press")
        << events("releaseOff") << DesignedText << false << 0;
    // Released away from the label: the look is undone but nothing is added.
    QTest::newRow("release off the label") << events("press releaseOff") << Black << false << 0;
}

void tst_LabelButtons::transitions()
{
    QFETCH(QStringList, events);
    QFETCH(QColor, color);
    QFETCH(bool, pressed);
    QFETCH(int, added);

    // The window starts with one record, hence `1 + added` below.
    MainWindow w;
    Label *add = w.form.Label1;
    QCOMPARE(add->ForeColor(), DesignedText);
    const float left = add->leftTwips();
    const float top = add->topTwips();
    const QPoint place = add->pos();

    // Each word becomes one mouse event on "Add". An unknown word fails the row at once.
    for (const QString &e : events) {
        if (e == QLatin1String("press"))
            QTest::mousePress(add, Qt::LeftButton);
        else if (e == QLatin1String("release"))
            QTest::mouseRelease(add, Qt::LeftButton);
        else if (e == QLatin1String("pressRight"))
            QTest::mousePress(add, Qt::RightButton);
        else if (e == QLatin1String("releaseRight"))
            QTest::mouseRelease(add, Qt::RightButton);
        else if (e == QLatin1String("pressMiddle"))
            QTest::mousePress(add, Qt::MiddleButton);
        else if (e == QLatin1String("releaseOff"))
            QTest::mouseRelease(add, Qt::LeftButton, {}, Off);
        else
            QFAIL(qPrintable(e));
    }

    QCOMPARE(add->ForeColor(), color);
    // The test expects the 15-twip shift to show as one pixel in each direction.
    const float shift = pressed ? 15 : 0;
    QCOMPARE(add->leftTwips(), left + shift);
    QCOMPARE(add->topTwips(), top + shift);
    QCOMPARE(add->pos(), place + (pressed ? QPoint(1, 1) : QPoint()));
    // ButtonDown is true exactly while the pressed look is on.
    QCOMPARE(w.m.ButtonDown, pressed);
    QCOMPARE(static_cast<int>(w.m.Contacts.size()), 1 + added);
}

// All nine label buttons have the look. The release is away from the label: a look only.
void tst_LabelButtons::everyButton_data()
{
    QTest::addColumn<QString>("name");
    // Covers the seven main-window labels plus both Find dialog labels.
    for (const char *name : {"Add", "<", ">", "--", "X", "Delete", "Find", "dialog Find", "Cancel"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_LabelButtons::everyButton()
{
    QFETCH(QString, name);

    MainWindow w;
    Label *label = w.button(name);
    // Compares with the last word of the name, so "dialog Find" expects the caption "Find".
    QCOMPARE(label->Caption().trimmed(), name.section(QLatin1Char(' '), -1));
    const float left = label->leftTwips();
    const float top = label->topTwips();

    QTest::mousePress(label, Qt::LeftButton);
    QCOMPARE(label->ForeColor(), Red);
    QCOMPARE(label->leftTwips(), left + 15);
    QCOMPARE(label->topTwips(), top + 15);

    // Released away, so the button's action does not run. Even "X" must not end the program.
    QTest::mouseRelease(label, Qt::LeftButton, {}, Off);
    QCOMPARE(label->ForeColor(), Black);
    QCOMPARE(label->leftTwips(), left);
    QCOMPARE(label->topTwips(), top);
    QVERIFY(!w.m.ButtonDown);
    QCOMPARE(w.ended, 0);
}

// The right button opens the file menu on the window's surface, never on a label button.
void tst_LabelButtons::rightPressOnALabelIsNotOnTheWindow()
{
    MainWindow w;
    // Right clicks on all seven main-window labels must not open the file menu.
    for (Label *label : {w.form.Label1, w.form.Label2, w.form.Label4, w.form.Label5, w.form.Label6,
                         w.form.Label7, w.form.Label8}) {
        QTest::mousePress(label, Qt::RightButton);
        QTest::mouseRelease(label, Qt::RightButton);
    }
    QVERIFY(!w.form.hasFileMenu());

    const QPoint surface(280, 30);
    // Asserts that no child covers this point, so the press reaches the form itself.
    QVERIFY(!w.form.childAt(surface));
    QTest::mousePress(&w.form, Qt::RightButton, {}, surface);
    QTest::mouseRelease(&w.form, Qt::RightButton, {}, surface);
    QVERIFY(w.form.hasFileMenu());
    QVERIFY(w.form.fileMenu().isVisible());
}

void tst_LabelButtons::minimise()
{
    MainWindow w;
    QTest::mouseClick(w.form.Label5, Qt::LeftButton);
    QVERIFY(w.form.isMinimized());
    // Clicking Label5 minimises the window without ending the program.
    QCOMPARE(w.form.windowStateCode(), 1);
    QCOMPARE(w.ended, 0);
}

// "X" ends the program at once when the document is clean or the prompt allows it.
void tst_LabelButtons::closeButton_data()
{
    QTest::addColumn<bool>("modified");
    // `answer` is the scripted reply to the save prompt.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");

    // A clean document ends at once with no prompt.
    QTest::newRow("clean") << false << 0 << true;
    QTest::newRow("modified, No") << true << MsgAnswer::No << true;
    QTest::newRow("modified, Cancel") << true << MsgAnswer::Cancel << false;
}

void tst_LabelButtons::closeButton()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, ends);

    ScriptedInteraction s;
    ScopedInteraction scope(s);
    MainWindow w;
    w.m.Modified = modified;
    // The answer is queued only for the modified rows; the request count below shows the prompt
    // appeared only then.
    if (modified)
        s.answers.push_back(answer);

    QTest::mouseClick(w.form.Label6, Qt::LeftButton);

    QCOMPARE(w.ended, ends ? 1 : 0);
    QCOMPARE(s.requests.size(), std::size_t(modified ? 1 : 0));
    // No row sets Aborted, whether it ended or not.
    QVERIFY(!w.m.Aborted);
    if (ends)
        return;
    // Cancelled: the program goes on, and "X" asks again.
    QVERIFY(w.m.Modified);
    // A second click on "X" prompts again, and this time No ends the program.
    s.answers.push_back(MsgAnswer::No);
    QTest::mouseClick(w.form.Label6, Qt::LeftButton);
    QCOMPARE(s.requests.size(), std::size_t(2));
    QCOMPARE(w.ended, 1);
}

QTEST_MAIN(tst_LabelButtons)
#include "tst_labelbuttons.moc"
