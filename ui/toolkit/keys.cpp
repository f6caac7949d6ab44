/*
 * Maps Qt key, modifier and mouse events onto numeric key, shift, button and character codes.
 * virtualKeyCode tries letters, digits and function keys by range, then the named-key table, then
 * the Latin letter at the same physical place: the native virtual key on Windows, the scan code
 * elsewhere. The other three turn Qt flags and typed text into plain codes.
 */
#include "keys.h"

#include <QGuiApplication>

namespace
{

struct KeyPair {
    int qt;
    int vk;
};

constexpr KeyPair NamedKeys[] = {
    {Qt::Key_Backspace, Vk::Back}, {Qt::Key_Tab, Vk::Tab},           {Qt::Key_Return, Vk::Return},
    {Qt::Key_Enter, Vk::Return},   {Qt::Key_Escape, Vk::Escape},     {Qt::Key_Space, Vk::Space},
    {Qt::Key_PageUp, Vk::PageUp},  {Qt::Key_PageDown, Vk::PageDown}, {Qt::Key_End, Vk::End},
    {Qt::Key_Home, Vk::Home},      {Qt::Key_Left, Vk::Left},         {Qt::Key_Up, Vk::Up},
    {Qt::Key_Right, Vk::Right},    {Qt::Key_Down, Vk::Down},         {Qt::Key_Insert, Vk::Insert},
    {Qt::Key_Delete, Vk::Delete},  {Qt::Key_Menu, Vk::Apps},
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
    // Qt's letter keys are consecutive, so Key_C, two past Key_A, gives 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 'A';
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0 + '0';
    // F1 to F24 map onto consecutive codes from Vk::F1, so F3 gives Vk::F1 + 2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return key - Qt::Key_F1 + Vk::F1;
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
    // A key matched nowhere reports 0.
    return 0;
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    // Each modifier sets its own bit; Shift with Ctrl gives ShiftMask::Shift | ShiftMask::Ctrl.
    return (modifiers & Qt::ShiftModifier ? ShiftMask::Shift : 0) |
           (modifiers & Qt::ControlModifier ? ShiftMask::Ctrl : 0) |
           (modifiers & Qt::AltModifier ? ShiftMask::Alt : 0);
}

int mouseButtonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return ButtonCode::Left;
    case Qt::RightButton:
        return ButtonCode::Right;
    case Qt::MiddleButton:
        return ButtonCode::Middle;
    default:
        // Any other button gives 0.
        return 0;
    }
}

int keyAsciiCode(const QKeyEvent &event)
{
    // Return and keypad Enter give the same code.
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return CharCode::Return;
    if (event.key() == Qt::Key_Escape)
        return CharCode::Escape;
    const QString text = event.text();
    // Only the first UTF-16 unit of the typed text is returned; a key with no text gives 0.
    return text.isEmpty() ? 0 : text[0].unicode();
}
