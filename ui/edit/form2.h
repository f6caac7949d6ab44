#pragma once

#include "display.h"
#include "form.h"
#include "label.h"
#include "module1.h"
#include "textbox.h"

// The in-place field editor: a borderless window whose one text box lies exactly over the field
// it edits. Enter stores the text; Esc or the focus moving elsewhere drops it.
class Form2 : public Form
{
public:
    Form2(Module1 &state, RecordDisplay &display, Form &mainWindow, Label &name, Label &address,
          Label &phone);
    ~Form2() override;

    void fField_DblClick(int Index);
    void telField_DblClick();
    void Text1_KeyPress(int &KeyAscii);
    void Text1_LostFocus();

    TextBox *Text1;

private:
    // Opens the editor over `label` at `size`, its text the field's less the padding.
    void open(Label &label, FieldSize size);
    void commit();

    Module1 &m_;
    RecordDisplay &display_;
    Form &main_;
    Label &name_, &address_, &phone_;
};
