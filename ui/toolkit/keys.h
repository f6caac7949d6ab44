#pragma once

#include <QKeyEvent>

// Keys and buttons as the program's handlers see them: virtual-key codes (38 Up, 113 F2, 78 N
// ...), a Shift state of 1 Shift, 2 Ctrl, 4 Alt, and mouse buttons 1 left, 2 right, 4 middle.

// A letter key gives the code of its Latin letter whatever the keyboard layout, so N, A and T
// work while a Cyrillic layout is active. 0 for keys without a code.
int virtualKeyCode(const QKeyEvent &event);
int shiftState(Qt::KeyboardModifiers modifiers);
namespace ShiftMask
{
constexpr int Shift = 1, Ctrl = 2, Alt = 4;
} // namespace ShiftMask
int mouseButtonCode(Qt::MouseButton button);

// The character code a key press types (13 Enter, 27 Esc, else the first unit of its text),
// or 0 when it types none.
int keyAsciiCode(const QKeyEvent &event);
