#pragma once

#include "label.h"
#include "module1.h"

// The pressed look of a label button: red and one pixel right and down while a mouse button is
// held on it. One flag serves every label button, so at most one looks pressed; the offsets go
// onto the label's present place, and a release without a press moves nothing.
void pressLabelButton(Module1 &m, Label &label);
void releaseLabelButton(Module1 &m, Label &label);

// Wires a label's press and release to the pressed look; to assistive technology it is a push
// button.
void makeLabelButton(Module1 &m, Label &label);
