#pragma once

#include "documents.h"
#include "form.h"
#include "label.h"

#include <array>

// The pop-up file menu: five items, the one under the pointer highlighted; a click hides the
// menu and runs the item's command. It hides itself when it loses the focus. From the keyboard,
// Up and Down move the highlight as the pointer does, Enter chooses as a click does, and Esc
// closes the menu.
class Form3 : public Form
{
public:
    explicit Form3(Documents &documents);

    void Label1_MouseMove(int Index);
    void Label1_Click(int Index);
    void Form_LostFocus() override;
    void Form_GotFocus() override;
    void Form_KeyDown(int KeyCode, int Shift) override;

    std::array<Label *, 5> Label1;
    int16_t HotItem = 0;

private:
    Documents &documents_;
};
