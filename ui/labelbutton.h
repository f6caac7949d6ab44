#pragma once

#include "label.h"
#include "module1.h"

// The pressed look of a label button: red and one pixel right and down while a mouse button is
// held on it. One flag serves every label button, so at most one looks pressed; the offsets go
// onto the label's present place, and a release without a press moves nothing.
inline void pressLabelButton(Module1 &m, Label &label)
{
    if (m.ButtonDown)
        return;
    m.ButtonDown = true;
    label.setForeColor(0x000000FFu);
    label.setTop(label.Top() + 15);
    label.setLeft(label.Left() + 15);
}

inline void releaseLabelButton(Module1 &m, Label &label)
{
    if (!m.ButtonDown)
        return;
    label.setTop(label.Top() - 15);
    label.setLeft(label.Left() - 15);
    label.setForeColor(0x00000000u);
    m.ButtonDown = false;
}

// Wires a label's press and release to the pressed look; to assistive technology it is a push
// button.
inline void makeLabelButton(Module1 &m, Label &label)
{
    label.setAccessibleRole(LabelRole::Button);
    label.MouseDown = [&m, &label](int, int, float, float) { pressLabelButton(m, label); };
    label.MouseUp = [&m, &label](int, int, float, float) { releaseLabelButton(m, label); };
}
