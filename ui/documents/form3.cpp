/*
 * Builds the File menu window as five labels and sends a click, or Enter on the highlighted item,
 * to the matching Documents command once the menu is hidden. HotItem names the one highlighted
 * item; mouse moves and the Up and Down keys move it through Label1_MouseMove, wrapping at both
 * ends. Losing focus or Escape hides the menu without a command.
 */
#include "form3.h"

#include "keys.h"
#include "pictures.h"

namespace
{

constexpr uint32_t Blue = 0x00FF0000u;
constexpr uint32_t Black = 0x00000000u;

void highlight(Label &item, bool on)
{
    item.setFontItalic(on);
    item.setForeColor(on ? Blue : Black);
    item.setAccessibleCurrent(on);
}

} // namespace

Form3::Form3(Documents &documents) : Form(false), documents_(documents)
{
    setWindowTitle(QStringLiteral("Form3"));
    // The title is never shown; a screen reader says what the window is instead.
    setAccessibleName(QStringLiteral("File menu"));
    setAccessibleRole(FormRole::Menu);
    setClientSize(1005, 1275);
    setPicture(menuPicture());
    const char *captions[] = {"New", "Open", "Save", "Save As", "Exit"};
    const float tops[] = {60, 300, 510, 735, 960};
    for (int i = 0; i < 5; ++i) {
        auto *item =
            new Label(this, QString::fromLatin1(captions[i]), 120, tops[i], 795, 255, false);
        item->setFontSpec(QStringLiteral("Arial"), 9, true);
        item->setAccessibleRole(LabelRole::MenuItem);
        item->MouseMove = [this, i](int, int, float, float) { Label1_MouseMove(i); };
        item->Click = [this, i] { Label1_Click(i); };
        Label1[static_cast<std::size_t>(i)] = item;
    }
    Label1[3]->setForeColor(Black);
    // The menu opens with the first item, New, highlighted.
    highlight(*Label1[0], true);
}

void Form3::Label1_MouseMove(int Index)
{
    // Moving within the same item changes nothing, so the highlight is not cleared and set again.
    if (Index == HotItem)
        return;
    highlight(*Label1[static_cast<std::size_t>(HotItem)], false);
    highlight(*Label1[static_cast<std::size_t>(Index)], true);
    HotItem = static_cast<int16_t>(Index);
}

void Form3::Label1_Click(int Index)
{
    // The menu is hidden first, so it is gone while the command's prompts and dialogs run.
    Hide();
    switch (Index) {
    case 0:
        documents_.NewCommand();
        break;
    case 1:
        documents_.OpenCommand();
        break;
    case 2:
        documents_.SaveCommand();
        break;
    case 3:
        documents_.SaveAsCommand();
        break;
    // Index 4 and any other index run Exit.
    default:
        documents_.ExitCommand();
        break;
    }
}

void Form3::Form_LostFocus()
{
    Hide();
}

void Form3::Form_GotFocus()
{
    // A screen reader names the highlighted item as soon as the menu opens.
    Label1[static_cast<std::size_t>(HotItem)]->setAccessibleCurrent(true);
}

void Form3::Form_KeyDown(int KeyCode, int)
{
    const int count = static_cast<int>(Label1.size());
    switch (KeyCode) {
    case Vk::Up:
        // Example with five items: Up from 0 gives (0 + 4) % 5 = 4, Exit; Down from 4 gives 0,
        // New.
        Label1_MouseMove((HotItem + count - 1) % count);
        break;
    case Vk::Down:
        Label1_MouseMove((HotItem + 1) % count);
        break;
    case Vk::Return:
        Label1_Click(HotItem);
        break;
    case Vk::Escape:
        Hide();
        break;
    default:
        break;
    }
}
