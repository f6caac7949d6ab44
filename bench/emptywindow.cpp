// The start-up floors: an empty borderless window of the main window's size and title, shown at
// once. With --text it also holds a label sized to one line of text before it is shown, which
// loads the fonts before the window appears, as any window that fits a label to its text must.
// bench/run.sh times each from process start until the window is shown.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Velmarin"));
    window.setFixedSize(305, 94);
    if (QApplication::arguments().contains(QStringLiteral("--text"))) {
        auto *label = new QLabel(QStringLiteral("Velmarin"), &window);
        label->move(8, 4);
        label->adjustSize();
    }
    window.show();
    return QApplication::exec();
}
