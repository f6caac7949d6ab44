#pragma once

#include <QColor>
#include <QtGlobal>

#include <cstdint>

// Geometry is kept in twips as floats; 15 twips make one logical pixel. Only the toolkit
// converts, and Qt scales logical pixels on high-density screens.
constexpr float TwipsPerPixel = 15.0f;

inline int toPixels(float twips)
{
    return qRound(twips / TwipsPerPixel);
}

inline float toTwips(int pixels)
{
    return static_cast<float>(pixels) * TwipsPerPixel;
}

// Colours are written &H00BBGGRR&; &H800000nn& names a system colour.
constexpr uint32_t SystemWindow = 0x80000005u;     // window background
constexpr uint32_t SystemWindowText = 0x80000008u; // window text

QColor colorFromCode(uint32_t code);
