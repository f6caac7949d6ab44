#include "keys.h"

#include <QGuiApplication>

namespace
{

struct KeyPair {
    int qt;
    int vk;
};

constexpr KeyPair NamedKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},    {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
    {Qt::Key_Escape, 27},   {Qt::Key_Space, 32}, {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},      {Qt::Key_Home, 36},  {Qt::Key_Left, 37},   {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},    {Qt::Key_Down, 40},  {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
    {Qt::Key_Menu, 93},
};

// Letter keys by their place on the keyboard: the X and evdev key numbers (evdev + 8) of the
// letters of a US keyboard, which every layout, Cyrillic ones included, reports for that key.
constexpr KeyPair ScanCodeLetters[] = {
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'},
    {31, 'I'}, {32, 'O'}, {33, 'P'}, {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'},
    {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'}, {46, 'L'}, {52, 'Z'}, {53, 'X'},
    {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
};

} // namespace

int virtualKeyCode(const QKeyEvent &event)
{
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 'A';
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0 + '0';
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return key - Qt::Key_F1 + 112;
    for (const KeyPair &k : NamedKeys)
        if (k.qt == key)
            return k.vk;
    // A letter of another script: find the key by its place.
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        const quint32 vk = event.nativeVirtualKey();
        if (vk >= 'A' && vk <= 'Z')
            return static_cast<int>(vk);
    } else if (const quint32 scan = event.nativeScanCode()) {
        for (const KeyPair &k : ScanCodeLetters)
            if (static_cast<quint32>(k.qt) == scan)
                return k.vk;
    }
    return 0;
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? ShiftMask::Shift : 0) |
           (modifiers & Qt::ControlModifier ? ShiftMask::Ctrl : 0) |
           (modifiers & Qt::AltModifier ? ShiftMask::Alt : 0);
}

int mouseButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int keyAsciiCode(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return 13;
    if (event.key() == Qt::Key_Escape)
        return 27;
    const QString text = event.text();
    return text.isEmpty() ? 0 : text[0].unicode();
}
