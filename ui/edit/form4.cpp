#include "form4.h"

#include "dialogs.h"
#include "keys.h"
#include "labelbutton.h"
#include "pictures.h"
#include "recordlist.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

Form4::Form4(Module1 &state, RecordDisplay &display) : Form(false), m_(state), display_(display)
{
    setWindowTitle(QStringLiteral("Form4"));
    // The title is never shown; a screen reader says what the window is instead.
    setAccessibleName(QStringLiteral("Find"));
    // The keyboard stays in the search box: a press on the dialog's surface or on one of its
    // captions, and so a drag of the dialog, gives the focus to nothing else.
    setFocusPolicy(Qt::NoFocus);
    setClientSize(4575, 1410);
    setPicture(backgroundPicture());
    const QString arial = QStringLiteral("Arial");

    Label1 = new Label(this, QStringLiteral("Enter Search string :"), 120, 120, 1935, 240, true);
    Label1->setFontSpec(arial, 9.75, true);
    Text1 = new TextBox(this, false, true, 120, 420, 4335, 315);
    Text1->setBackColor(0x00E4E405u);
    Text1->setFontSpec(arial, 9, false);
    Text1->setText(QStringLiteral("Text1"));
    addLine(60, 900, 4500, 900);
    Check1 = new CheckBox(this, 240, 1050, 195, 195);
    Label3 = new Label(this, QStringLiteral("Start from first record"), 540, 1020, 1710, 225, true);
    Label3->setFontSpec(arial, 9, false);
    Label2[1] = new Label(this, QStringLiteral("Cancel"), 3120, 1020, 660, 240, true);
    Label2[0] = new Label(this, QStringLiteral("Find"), 3960, 1020, 420, 240, true);
    for (int i = 0; i < 2; ++i) {
        Label &button = *Label2[static_cast<std::size_t>(i)];
        button.setFontSpec(arial, 9.75, true);
        makeLabelButton(m_, button);
        button.Click = [this, i] { Label2_Click(i); };
    }
    // Labels take no focus: the search box comes first, then the check box.
    setTabOrder(Text1->editor(), Check1);
    Text1->editor()->setAccessibleName(QStringLiteral("Search string"));
    Check1->setAccessibleName(Label3->Caption());

    Text1->KeyPress = [this](int &KeyAscii) { Text1_KeyPress(KeyAscii); };
    Text1->GotFocus = [this] { Text1_GotFocus(); };
    Check1->Click = [this] { Check1_Click(); };
}

void Form4::showDialog()
{
    if (!placed_) {
        placed_ = true;
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->geometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    Show();
    Text1->SetFocus();
}

void Form4::Label2_Click(int Index)
{
    if (Index == 1) {
        Hide();
        return;
    }
    const int16_t start = Check1->Value() == 1 ? 0 : m_.CurIndex;
    Hide();
    const int16_t result = FindName(m_.Contacts, Text1->Text(), start);
    if (result == -1) {
        MsgBox(QStringLiteral("String not found"), MsgStyle::Information, QStringLiteral("Find"));
        return;
    }
    display_.ShowRecord(result);
}

void Form4::Text1_KeyPress(int &KeyAscii)
{
    if (KeyAscii == CharCode::Return) {
        Label2_Click(0);
    } else if (KeyAscii == CharCode::Escape) {
        Hide();
        KeyAscii = 0;
    }
}

void Form4::Text1_GotFocus()
{
    Text1->SelectAll();
}

void Form4::Check1_Click()
{
    Text1->SetFocus();
}

void Form4::Form_MouseDown(int, int, float, float)
{
    dragFrom(QCursor::pos());
}
