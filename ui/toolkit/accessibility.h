#pragma once

#include <QString>

class Label;

// How the toolkit's windows and labels look to assistive technology (a screen reader on the
// AT-SPI bus): Qt is taught it once, when the first of them is made.
void installAccessibility();

// Tells assistive technology that the label's caption changed from the one spoken as
// `spokenBefore`: its text, and the name taken from it.
void announceCaptionChange(Label *label, const QString &spokenBefore);

// Tells assistive technology that the label became the current item of its menu.
void announceCurrent(Label *label);
