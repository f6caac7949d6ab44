#include "textbox.h"

#include "keys.h"
#include "twips.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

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

void TextBox::setWidth(float twips)
{
    resize(toPixels(twips), height());
}

void TextBox::setHeight(float twips)
{
    resize(width(), toPixels(twips));
}

float TextBox::Width() const
{
    return toTwips(width());
}

float TextBox::Height() const
{
    return toTwips(height());
}

bool TextBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != editor_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (KeyPress) {
            int code = keyAsciiCode(*static_cast<QKeyEvent *>(event));
            if (code != 0) {
                KeyPress(code);
                if (code == 0)
                    return true;
            }
        }
        break;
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
