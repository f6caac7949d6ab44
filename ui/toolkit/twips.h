#pragma once

#include <QtGlobal>

// Geometry is kept in twips as floats; 15 twips make one logical pixel. Only the toolkit
// converts, and Qt scales logical pixels on high-density screens. Every place and size the
// program sets or reads in twips says so in its name (leftTwips(), setWidthTwips() ...): the
// names QWidget gives its own (x(), width() ...) are pixels.
constexpr float TwipsPerPixel = 15.0f;

inline int toPixels(float twips)
{
    return qRound(twips / TwipsPerPixel);
}

inline float toTwips(int pixels)
{
    return static_cast<float>(pixels) * TwipsPerPixel;
}
