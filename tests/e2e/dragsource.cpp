// A drag source for the real-window journeys: a small window titled "Drag source" that, pressed
// with the left button, drags the files named on its command line as a file manager offers them
// (a list of file URLs), then prints what the target did with them ("copy" or "none") and hides.
// The files' names go to the target only when it asks for them, which may be after the drop: the
// program stays a few seconds more to answer, then ends. It ends after a minute if no drag comes.
//   velmarin_dragsource [--at X,Y] FILE...

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace
{

class DragSource : public QWidget
{
public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls))
    {
        setWindowTitle(QStringLiteral("Drag source"));
        setFixedSize(120, 60);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        mime->setUrls(urls_);
        drag->setMimeData(mime);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("%s\n", action == Qt::CopyAction ? "copy" : "none");
        std::fflush(stdout);
        hide();
        QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
    }

private:
    QList<QUrl> urls_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    QPoint at(10, 10);
    if (arguments.size() >= 2 && arguments.front() == QLatin1String("--at")) {
        const QStringList xy = arguments.at(1).split(QLatin1Char(','));
        at = QPoint(xy.value(0).toInt(), xy.value(1).toInt());
        arguments = arguments.mid(2);
    }
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: velmarin_dragsource [--at X,Y] FILE...\n");
        return 2;
    }
    QList<QUrl> urls;
    for (const QString &file : arguments)
        urls << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    DragSource source(urls);
    source.move(at);
    source.show();
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
