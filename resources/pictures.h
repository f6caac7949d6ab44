#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures built into the program.

// The surface of the main window and of the Find dialog.
QPixmap backgroundPicture();
// The surface of the file menu.
QPixmap menuPicture();
// The program's icon, as the window system shows it beside the main window.
QIcon programIcon();
