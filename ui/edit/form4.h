#pragma once

#include "checkbox.h"
#include "display.h"
#include "form.h"
#include "label.h"
#include "module1.h"
#include "textbox.h"

#include <array>

// The Find dialog: makes the first record whose name contains the search text the current one.
// Its text and check box keep their values from one showing to the next.
class Form4 : public Form
{
public:
    Form4(Module1 &state, RecordDisplay &display);

    // Shows the dialog: centred on the screen the first time, then where it was left.
    void showDialog();

    void Label2_Click(int Index);
    void Text1_KeyPress(int &KeyAscii);
    void Text1_GotFocus();
    void Check1_Click();
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;

    Label *Label1, *Label3;
    std::array<Label *, 2> Label2;
    TextBox *Text1;
    CheckBox *Check1;

private:
    Module1 &m_;
    RecordDisplay &display_;
    bool placed_ = false;
};
