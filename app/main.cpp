#include "contactfileprefetch.h"
#include "fontconfigwarmup.h"
#include "form1.h"
#include "module1.h"

#include <QApplication>

#include <csignal>
#include <memory>

int main(int argc, char *argv[])
{
#ifdef SIGXFSZ
    // Under a limit on the size of files, a write that passes it would end the program at once,
    // and every unsaved change with it. Ignored, the write fails like any other and the save
    // reports it, leaving the old file whole.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Two slow parts of the start-up are begun on other threads while Qt starts up: fontconfig's
    // configuration, which the first measured text needs, and the file named on the command
    // line (a large list takes as long to read as a good part of Qt's start-up). The start-up
    // below still makes every check and shows every message itself, in the same order; it only
    // takes what was read when its path is the one read here (Qt may take some arguments for
    // itself, and then the file is read anew).
    auto fonts = std::make_unique<FontconfigWarmUp>();
    QStringList earlyArguments;
    for (int i = 0; i < argc && i < 2; ++i)
        earlyArguments << QString::fromLocal8Bit(argv[i]);
    auto prefetched = std::make_unique<ContactFilePrefetch>(Form1::StartUpPath(earlyArguments));

    QApplication app(argc, argv);
    // The name only: a display name set here would be added to every window's title.
    QApplication::setApplicationName(QStringLiteral("Velmarin"));
    // The program ends through its close button or the menu's Exit, never by itself.
    QApplication::setQuitOnLastWindowClosed(false);

    Module1 state;
    Form1 mainWindow(state);
    // Messages of the start-up (a missing or unreadable file) come before the window shows.
    mainWindow.Form_Load(QApplication::arguments(), prefetched.get());
    // What the start-up did not take (another path, or no file to open) is not needed, and Qt has
    // loaded its fonts by now.
    prefetched.reset();
    fonts.reset();
    mainWindow.Show();
    return QApplication::exec();
}
