#include "textbox.h"

#include "colors.h"
#include "keys.h"
#include "twips.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <optional>

namespace
{

// The text on the clipboard or in the selection; nothing when it holds none. Qt 6.4's multi-line
// box pastes whatever the clipboard offers and, offered an empty one (no program owns it: right
// after log-in, or once the program that owned it has exited), reads past an empty list of
// formats and ends the program. So the boxes never paste by themselves: every way to paste
// comes here.
std::optional<QString> textIn(QClipboard::Mode mode)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

} // namespace

TextBox::TextBox(QWidget *window, bool multiLine, bool border, float left, float top, float width,
                 float height)
    : QWidget(window)
{
    if (multiLine) {
        plain_ = new QPlainTextEdit(this);
        plain_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        plain_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        plain_->setFrameStyle(border ? QFrame::StyledPanel : QFrame::NoFrame);
        plain_->document()->setDocumentMargin(0);
        plain_->setTabChangesFocus(false);
        editor_ = plain_;
    } else {
        line_ = new QLineEdit(this);
        line_->setFrame(border);
        if (!border)
            line_->setTextMargins(0, 0, 0, 0);
        editor_ = line_;
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    setFocusProxy(editor_);
    editor_->installEventFilter(this);
    // The multi-line box gets its mouse events and context menu requests through its viewport.
    if (plain_)
        plain_->viewport()->installEventFilter(this);
    setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

QString TextBox::Text() const
{
    if (line_)
        return line_->text();
    // The document's own text: toPlainText() would also turn no-break spaces into spaces.
    QString text = plain_->document()->toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1String("\r\n"));
    text.replace(QChar(QChar::LineSeparator), QLatin1String("\r\n"));
    return text;
}

void TextBox::setText(const QString &text)
{
    if (line_) {
        line_->setText(text);
        return;
    }
    QString inside = text;
    inside.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain_->setPlainText(inside);
}

void TextBox::SelectAll()
{
    if (line_) {
        line_->selectAll();
        return;
    }
    QTextCursor cursor = plain_->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    plain_->setTextCursor(cursor);
}

void TextBox::SetFocus()
{
    editor_->setFocus(Qt::OtherFocusReason);
}

bool TextBox::hasTextFocus() const
{
    return editor_->hasFocus();
}

void TextBox::setBackColor(uint32_t code)
{
    QPalette p = editor_->palette();
    p.setColor(QPalette::Base, colorFromCode(code));
    editor_->setPalette(p);
}

void TextBox::setFontSpec(const QString &family, qreal pointSize, bool bold)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    editor_->setFont(f);
}

void TextBox::setFontSize(qreal pointSize)
{
    QFont f = editor_->font();
    f.setPointSizeF(pointSize);
    editor_->setFont(f);
}

void TextBox::setFontBold(bool bold)
{
    QFont f = editor_->font();
    f.setBold(bold);
    editor_->setFont(f);
}

void TextBox::setWidthTwips(float twips)
{
    resize(toPixels(twips), height());
}

void TextBox::setHeightTwips(float twips)
{
    resize(width(), toPixels(twips));
}

float TextBox::widthTwips() const
{
    return toTwips(width());
}

float TextBox::heightTwips() const
{
    return toTwips(height());
}

void TextBox::Paste(QClipboard::Mode mode)
{
    const std::optional<QString> text = textIn(mode);
    if (!text)
        return;
    if (line_)
        line_->insert(*text);
    else
        plain_->insertPlainText(*text);
}

// The middle button pastes the selection at the pointer, where the system has a selection (X11).
// True when the event was the middle button's and is taken care of here.
bool TextBox::mouseEvent(QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
        return false;
    if (event->type() == QEvent::MouseButtonRelease)
        return true;
    // Nothing to paste: the caret stays where it was, and the selection too.
    if (!textIn(QClipboard::Selection))
        return true;
    const QPoint at = mouse->position().toPoint();
    if (line_) {
        line_->deselect();
        line_->setCursorPosition(line_->cursorPositionAt(at));
    } else {
        plain_->setTextCursor(plain_->cursorForPosition(at));
    }
    Paste(QClipboard::Selection);
    return true;
}

// The box's own context menu, its Paste item taking text only.
void TextBox::showContextMenu(const QPoint &globalPos)
{
    QMenu *menu = line_ ? line_->createStandardContextMenu() : plain_->createStandardContextMenu();
    // The multi-line box names its items; the single-line one only captions them, in the
    // words of the language in force.
    const QString lineEditPaste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste") &&
            !(line_ && action->text().startsWith(lineEditPaste)))
            continue;
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { Paste(); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

bool TextBox::eventFilter(QObject *watched, QEvent *event)
{
    // The single-line box gets its mouse events itself, the multi-line one through its viewport.
    const QObject *pointerTarget = line_ ? static_cast<QObject *>(line_) : plain_->viewport();
    if (watched == pointerTarget) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            if (mouseEvent(event))
                return true;
            break;
        case QEvent::ContextMenu:
            showContextMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        default:
            break;
        }
    }
    if (watched != editor_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (KeyPress) {
            int code = keyAsciiCode(*key);
            if (code != 0) {
                KeyPress(code);
                if (code == 0)
                    return true;
            }
        }
        if (key->matches(QKeySequence::Paste)) {
            Paste();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // The editor takes the focus first, so that what GotFocus selects stays selected.
        if (GotFocus) {
            static_cast<QObject *>(editor_)->event(event);
            GotFocus();
            return true;
        }
        break;
    case QEvent::FocusOut:
        if (LostFocus)
            LostFocus();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
