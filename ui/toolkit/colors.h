#pragma once

#include <QColor>

#include <cstdint>

// Colours are written &H00BBGGRR&; &H800000nn& names a system colour.
constexpr uint32_t SystemWindow = 0x80000005u;     // window background
constexpr uint32_t SystemWindowText = 0x80000008u; // window text

// The colour a code stands for; a system colour is taken from the application's palette.
QColor colorFromCode(uint32_t code);
