/*
 * Press and release move the label by TwipsPerPixel in opposite directions and swap its fore
 * colour, with Module1::ButtonDown pairing them; makeLabelButton hooks both to the label's mouse
 * handlers.
 */
#include "labelbutton.h"

#include "twips.h"

void pressLabelButton(Module1 &m, Label &label)
{
    if (m.ButtonDown)
        return;
    m.ButtonDown = true;
    label.setForeColor(0x000000FFu);
    label.setTopTwips(label.topTwips() + TwipsPerPixel);
    label.setLeftTwips(label.leftTwips() + TwipsPerPixel);
}

void releaseLabelButton(Module1 &m, Label &label)
{
    if (!m.ButtonDown)
        return;
    label.setTopTwips(label.topTwips() - TwipsPerPixel);
    label.setLeftTwips(label.leftTwips() - TwipsPerPixel);
    label.setForeColor(0x00000000u);
    m.ButtonDown = false;
}

void makeLabelButton(Module1 &m, Label &label)
{
    label.setAccessibleRole(LabelRole::Button);
    // The handlers hold references, so m must outlive the label.
    label.MouseDown = [&m, &label](int, int, float, float) { pressLabelButton(m, label); };
    label.MouseUp = [&m, &label](int, int, float, float) { releaseLabelButton(m, label); };
}
