#include "form1.h"
#include "module1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmarin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmarin"));
    // The program ends through its close button or the menu's Exit, never by itself.
    QApplication::setQuitOnLastWindowClosed(false);

    Module1 state;
    Form1 mainWindow(state);
    // Messages of the start-up (a missing or unreadable file) come before the window shows.
    mainWindow.Form_Load(QApplication::arguments());
    mainWindow.Show();
    return QApplication::exec();
}
