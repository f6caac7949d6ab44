#include "form.h"

#include "accessibility.h"
#include "colors.h"
#include "keys.h"
#include "twips.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWindow>

Form::Form(bool showInTaskbar)
    : QWidget(nullptr, Qt::FramelessWindowHint | (showInTaskbar ? Qt::Window : Qt::Tool))
{
    installAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    QPalette p = palette();
    p.setColor(QPalette::Window, colorFromCode(SystemWindow));
    setPalette(p);
    setAutoFillBackground(true);
}

void Form::setPicture(const QPixmap &picture)
{
    picture_ = picture;
    update();
}

void Form::setClientSize(float widthTwips, float heightTwips)
{
    setFixedSize(toPixels(widthTwips), toPixels(heightTwips));
}

void Form::addLine(float x1, float y1, float x2, float y2)
{
    lines_.push_back({x1, y1, x2, y2});
    update();
}

float Form::leftTwips() const
{
    return toTwips(pos().x());
}

float Form::topTwips() const
{
    return toTwips(pos().y());
}

void Form::setLeftTwips(float twips)
{
    move(toPixels(twips), pos().y());
}

void Form::setTopTwips(float twips)
{
    move(pos().x(), toPixels(twips));
}

float Form::widthTwips() const
{
    return toTwips(width());
}

float Form::heightTwips() const
{
    return toTwips(height());
}

void Form::setWidthTwips(float twips)
{
    setFixedWidth(toPixels(twips));
}

void Form::setHeightTwips(float twips)
{
    setFixedHeight(toPixels(twips));
}

void Form::Show()
{
    show();
    raise();
    activateWindow();
}

void Form::Hide()
{
    if (isVisible())
        hide();
}

void Form::setWindowStateCode(int state)
{
    if (state == 1)
        showMinimized();
    else
        showNormal();
}

int Form::windowStateCode() const
{
    return isMinimized() ? 1 : 0;
}

void Form::dragFrom(const QPoint &globalPress)
{
    // Nothing moves before the pointer does: a window system asked to move the window at the
    // press may start only after a quick click's release, and then keep the window following
    // the pointer with no button held, until the next click, which it takes for itself.
    dragging_ = true;
    dragButton_ = pressedButton_;
    dragPointer_ = globalPress;
    dragWindow_ = pos();
}

void Form::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!picture_.isNull())
        painter.drawPixmap(0, 0, picture_);
    painter.setPen(QPen(colorFromCode(SystemWindowText), 1));
    for (const LineSpec &l : lines_)
        painter.drawLine(toPixels(l.x1), toPixels(l.y1), toPixels(l.x2), toPixels(l.y2));
}

void Form::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    const bool active = isActiveWindow();
    if (active == wasActive_)
        return;
    wasActive_ = active;
    if (active)
        Form_GotFocus();
    else
        Form_LostFocus();
}

void Form::keyPressEvent(QKeyEvent *event)
{
    Form_KeyDown(virtualKeyCode(*event), shiftState(event->modifiers()));
}

void Form::mousePressEvent(QMouseEvent *event)
{
    pressedButton_ = event->button();
    const QPointF at = event->position();
    Form_MouseDown(mouseButtonCode(event->button()), shiftState(event->modifiers()),
                   static_cast<float>(at.x()) * TwipsPerPixel,
                   static_cast<float>(at.y()) * TwipsPerPixel);
}

void Form::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_)
        return;
    // From the pointer's first move the window system moves the window as if its title bar were
    // dragged; where it cannot (an X server without a window manager), the window follows the
    // pointer itself. So it does for any other button than the left one: the window system's
    // move (Qt asks X11 window managers for one by the left button) would not end with that
    // button's release but take the next click to end.
    if (QWindow *w = windowHandle(); dragButton_ == Qt::LeftButton && w && w->startSystemMove()) {
        dragging_ = false;
        return;
    }
    move(dragWindow_ + (event->globalPosition().toPoint() - dragPointer_));
}

void Form::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragging_ && (event->button() == dragButton_ || event->buttons() == Qt::NoButton))
        dragging_ = false;
}

// Whatever carries a list of URLs is taken, files or not, so that the handler can say which files
// the window takes; a drag of bare text or of a picture is not.
void Form::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void Form::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void Form::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls())
        files << (url.isLocalFile() ? url.toLocalFile() : QString());
    event->acceptProposedAction();
    // Posted to the window itself: it is not called once the window is gone.
    QMetaObject::invokeMethod(
        this, [this, files] { Form_FilesDropped(files); }, Qt::QueuedConnection);
}
