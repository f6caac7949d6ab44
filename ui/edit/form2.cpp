#include "form2.h"

#include "keys.h"
#include "recordlist.h"

Form2::Form2(Module1 &state, RecordDisplay &display, Form &mainWindow, Label &name, Label &address,
             Label &phone)
    : Form(false), m_(state), display_(display), main_(mainWindow), name_(name), address_(address),
      phone_(phone)
{
    setWindowTitle(QStringLiteral("Form2"));
    // The title is never shown; a screen reader says what the window is instead, and the box
    // takes the name of the field it edits.
    setAccessibleName(QStringLiteral("Field editor"));
    setClientSize(4260, 465);
    Text1 = new TextBox(this, true, false, 0, 0, 3975, 270);
    Text1->setBackColor(0x00E4E405u);
    Text1->setFontSpec(QStringLiteral("Arial"), 9.75, true);
    Text1->setText(QStringLiteral("Text1"));
    Text1->KeyPress = [this](int &KeyAscii) { Text1_KeyPress(KeyAscii); };
    Text1->LostFocus = [this] { Text1_LostFocus(); };
}

// Destroying an open editor hides it and takes the focus from its text box after this part of
// the window is gone: the box must no longer report to it.
Form2::~Form2()
{
    Text1->KeyPress = nullptr;
    Text1->LostFocus = nullptr;
}

void Form2::open(Label &label, FieldSize size)
{
    Text1->setWidthTwips(size.width);
    setWidthTwips(size.width);
    Text1->setFontSize(label.FontSize());
    Text1->setFontBold(label.FontBold());
    Text1->setHeightTwips(size.height);
    setHeightTwips(size.height);
    Text1->setText(withoutTrailingSpaces(label.Caption()));
    Text1->editor()->setAccessibleName(label.accessibleName());
    Text1->SelectAll();
    setTopTwips(label.topTwips() + main_.topTwips());
    setLeftTwips(label.leftTwips() + main_.leftTwips());
}

void Form2::fField_DblClick(int Index)
{
    m_.Modified = true;
    const bool name = Index == 0;
    m_.EnterCommits = name;
    m_.EditField = name ? 1 : 2;
    if (name)
        open(name_, NameFieldSize);
    else
        open(address_, {AddressFieldSize.width, AddressEditorHeight});
    Show();
    Text1->SetFocus();
}

void Form2::telField_DblClick()
{
    m_.Modified = true;
    m_.EnterCommits = true;
    open(phone_, PhoneFieldSize);
    m_.EditField = 3;
    Show();
    Text1->SetFocus();
}

void Form2::Text1_KeyPress(int &KeyAscii)
{
    if (KeyAscii == CharCode::Escape) {
        Hide();
        return;
    }
    if (KeyAscii != CharCode::Return)
        return;
    if (!m_.EnterCommits) {
        // The first Enter in the address is a line break; the box takes it.
        m_.EnterCommits = true;
        return;
    }
    commit();
}

void Form2::commit()
{
    const QString text = withoutTrailingSpaces(Text1->Text());
    const int16_t from = m_.CurIndex;
    const Contact before = m_.Contacts.at(static_cast<std::size_t>(from));
    switch (m_.EditField) {
    case 1: {
        name_.setCaption(text);
        // The place is found from the whole new name while the record still holds its old one.
        int16_t position = InsertPosition(m_.Contacts, text);
        bool atEnd = false;
        if (position > m_.lastIndex()) {
            atEnd = true;
            position = m_.lastIndex();
        }
        display_.StoreCurrent();
        MoveContact(m_.Contacts, m_.CurIndex, position, atEnd);
        m_.CurIndex =
            atEnd || m_.CurIndex >= position ? position : static_cast<int16_t>(position - 1);
        break;
    }
    case 2:
        address_.setCaption(text);
        break;
    default:
        phone_.setCaption(text);
        break;
    }
    display_.StoreCurrent();
    // The edit and the move it made are one step of the history.
    m_.History.changed(from, before, m_.CurIndex, m_.Contacts);
    display_.ShowRecord(m_.CurIndex);
    Hide();
}

void Form2::Text1_LostFocus()
{
    Hide();
}
