#pragma once

#include <QKeyEvent>

// Keys and buttons as the program's handlers see them: the codes below are the one home of every
// number a handler compares a key, a typed character, a Shift state or a mouse button with.

// Virtual-key codes, as Form_KeyDown gets them. A letter key gives the code of its capital
// letter ('A' .. 'Z'), a digit key its digit ('0' .. '9').
namespace Vk
{
constexpr int Back = 8, Tab = 9, Return = 13, Escape = 27, Space = 32;
constexpr int PageUp = 33, PageDown = 34, End = 35, Home = 36;
constexpr int Left = 37, Up = 38, Right = 39, Down = 40;
constexpr int Insert = 45, Delete = 46;
constexpr int A = 'A', N = 'N', T = 'T', Y = 'Y', Z = 'Z';
constexpr int Apps = 93; // the Menu key
constexpr int F1 = 112, F2 = 113, F3 = 114, F5 = 116, F6 = 117, F7 = 118, F10 = 121;
} // namespace Vk

// The character codes a KeyPress handler gets for the keys that type no character of their own.
namespace CharCode
{
constexpr int Return = 13, Escape = 27;
} // namespace CharCode

// The Shift state: one bit a modifier key held.
namespace ShiftMask
{
constexpr int Shift = 1, Ctrl = 2, Alt = 4;
} // namespace ShiftMask

// The mouse button a press or release reports.
namespace ButtonCode
{
constexpr int Left = 1, Right = 2, Middle = 4;
} // namespace ButtonCode

// A letter key gives the code of its Latin letter whatever the keyboard layout, so N, A and T
// work while a Cyrillic layout is active. 0 for keys without a code.
int virtualKeyCode(const QKeyEvent &event);
int shiftState(Qt::KeyboardModifiers modifiers);
int mouseButtonCode(Qt::MouseButton button);

// The character code a key press types (CharCode::Return, CharCode::Escape, else the first unit
// of its text), or 0 when it types none.
int keyAsciiCode(const QKeyEvent &event);
