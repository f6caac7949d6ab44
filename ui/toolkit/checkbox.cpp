/*
 * Places a check box by twips and runs Click, when set, each time its value toggles.
 */
#include "checkbox.h"

#include "twips.h"

CheckBox::CheckBox(QWidget *window, float left, float top, float width, float height)
    : QCheckBox(window)
{
    setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    connect(this, &QCheckBox::toggled, this, [this] {
        if (Click)
            Click();
    });
}
