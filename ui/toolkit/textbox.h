#pragma once

#include <QClipboard>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

// A text box placed in twips. A multi-line box has no scroll bars; its line breaks are CR LF to
// the program, whatever the editor uses inside. KeyPress sees every typed character first
// (CharCode::Return, CharCode::Escape) and may set the code to 0 to keep the key from the box. A
// paste (its keys, the middle button where the system has a selection, the context menu) takes text
// only: an empty clipboard, or one without text, pastes nothing.
class TextBox : public QWidget
{
public:
    TextBox(QWidget *window, bool multiLine, bool border, float left, float top, float width,
            float height);

    QString Text() const;
    void setText(const QString &text);
    // Selects the whole text, the caret at its end.
    void SelectAll();
    void SetFocus();
    bool hasTextFocus() const;

    void setBackColor(uint32_t code);
    void setFontSpec(const QString &family, qreal pointSize, bool bold);
    void setFontSize(qreal pointSize);
    void setFontBold(bool bold);
    void setWidthTwips(float twips);
    void setHeightTwips(float twips);
    float widthTwips() const;
    float heightTwips() const;

    QWidget *editor() const { return editor_; }
    // Inserts the clipboard's text, or the selection's, in place of the selected text; nothing
    // when it holds no text.
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard);

    std::function<void(int &KeyAscii)> KeyPress;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mouseEvent(QEvent *event);
    void showContextMenu(const QPoint &globalPos);

    QWidget *editor_;
    QLineEdit *line_ = nullptr;
    QPlainTextEdit *plain_ = nullptr;
};
