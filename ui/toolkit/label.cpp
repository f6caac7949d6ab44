/*
 * Shows a caption as a text label whose place and size are kept in twips and turned into pixels
 * after each change, and reports its mouse events to callbacks with coordinates in twips. Setting
 * the caption follows a fixed order: read the old spoken text, store the new caption, fit the size
 * when auto-size is on, repaint, announce the change, then run Change.
 */
#include "label.h"

#include "accessibility.h"
#include "colors.h"
#include "keys.h"
#include "twips.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

QStringList captionLines(const QString &caption)
{
    // Built once and shared by every call; CR LF is tried before a lone CR, so "a\r\nb" gives two
    // lines rather than three.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return caption.split(lineBreak);
}

Label::Label(QWidget *window, const QString &caption, float left, float top, float width,
             float height, bool autoSize)
    : QWidget(window), caption_(caption), left_(left), top_(top), width_(width), height_(height),
      autoSize_(autoSize), foreColor_(colorFromCode(SystemWindowText))
{
    installAccessibility();
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    applyGeometry();
}

void Label::setCaption(const QString &caption)
{
    // Read before the caption changes, so the announcement can use the old text; skipped when no
    // assistive client is active.
    const QString spokenBefore = QAccessible::isActive() ? spokenCaption() : QString();
    caption_ = caption;
    if (autoSize_)
        fitToCaption();
    update();
    if (QAccessible::isActive())
        announceCaptionChange(this, spokenBefore);
    if (Change)
        Change();
}

QString Label::spokenCaption() const
{
    if (Spoken)
        return Spoken(caption_);
    // Trailing blanks only: "Name   " reads as "Name", and an all-blank caption reads as empty.
    qsizetype end = caption_.size();
    while (end > 0 && caption_[end - 1] == QLatin1Char(' '))
        --end;
    return caption_.left(end);
}

void Label::setAccessibleCurrent(bool current)
{
    current_ = current;
    if (current && QAccessible::isActive())
        announceCurrent(this);
}

void Label::fitToCaption()
{
    const QFontMetrics metrics(font());
    int widest = 0;
    const QStringList lines = captionLines(caption_);
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The widest line's pixels become twips (40 px gives 600); an empty caption still counts as
    // one line high and zero wide.
    width_ = toTwips(widest);
    height_ = toTwips(metrics.height() * static_cast<int>(lines.size()));
    applyGeometry();
}

void Label::setLeftTwips(float twips)
{
    left_ = twips;
    applyGeometry();
}

void Label::setTopTwips(float twips)
{
    top_ = twips;
    applyGeometry();
}

void Label::setWidthTwips(float twips)
{
    width_ = twips;
    applyGeometry();
}

void Label::setHeightTwips(float twips)
{
    height_ = twips;
    applyGeometry();
}

void Label::applyGeometry()
{
    // Each side is rounded on its own (100 twips gives 7 px), while the stored floats keep the
    // exact twips.
    setGeometry(toPixels(left_), toPixels(top_), toPixels(width_), toPixels(height_));
}

void Label::setForeColor(const QColor &color)
{
    foreColor_ = color;
    update();
}

void Label::setForeColor(uint32_t code)
{
    setForeColor(colorFromCode(code));
}

void Label::setFontSpec(const QString &family, qreal pointSize, bool bold, bool italic)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    setFont(f);
    update();
}

void Label::setFontItalic(bool italic)
{
    QFont f = font();
    f.setItalic(italic);
    setFont(f);
    update();
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(foreColor_);
    const QFontMetrics metrics(font());
    // The first baseline sits one ascent down, so the top line starts at the label's top.
    int y = metrics.ascent();
    for (const QString &line : captionLines(caption_)) {
        painter.drawText(0, y, line);
        y += metrics.height();
    }
}

void Label::report(const MouseHandler &handler, QMouseEvent *event)
{
    // Accepted even without a handler, so the event never reaches the window.
    event->accept();
    if (!handler)
        return;
    const QPointF at = event->position();
    handler(mouseButtonCode(event->button()), shiftState(event->modifiers()),
            static_cast<float>(at.x()) * TwipsPerPixel, static_cast<float>(at.y()) * TwipsPerPixel);
}

void Label::mousePressEvent(QMouseEvent *event)
{
    report(MouseDown, event);
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    report(MouseUp, event);
    // A click is the left button pressed and released over the label.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && Click)
        Click();
}

void Label::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A label without a double-click action takes the second click of a quick pair as a click
    // of its own, so that stepping with a label button never swallows a click.
    if (!DblClick) {
        // This reports MouseDown, and the release that follows reports MouseUp and runs Click.
        mousePressEvent(event);
        return;
    }
    event->accept();
    // With a DblClick action, a double click of another button reports no MouseDown.
    if (event->button() == Qt::LeftButton)
        DblClick();
}

void Label::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking, turned on in the constructor, makes this run without a button held.
    report(MouseMove, event);
}
