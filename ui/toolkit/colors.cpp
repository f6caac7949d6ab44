/*
 * Turns a colour code into a QColor, from the palette or from its own bytes.
 */
#include "colors.h"

#include <QApplication>
#include <QPalette>

QColor colorFromCode(uint32_t code)
{
    if (code & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        // Only the window code's low byte gives Base; any other system colour code gets Text.
        return (code & 0xFFu) == (SystemWindow & 0xFFu) ? palette.color(QPalette::Base)
                                                        : palette.color(QPalette::Text);
    }
    return QColor(static_cast<int>(code & 0xFF), static_cast<int>((code >> 8) & 0xFF),
                  static_cast<int>((code >> 16) & 0xFF));
}
