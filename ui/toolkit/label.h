#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>

// What assistive technology is told a label is: text to read, a push button, or an item of a menu.
enum class LabelRole { Text, Button, MenuItem };

// A transparent text label placed in twips within its window. With auto-size on it takes the
// size of its caption (no wrapping; only line breaks in the text add lines), and its Change
// callback runs inside the caption assignment, after that resize. Labels never take the focus.
// A release is reported to the label that took the press, wherever the pointer is then.
// To a screen reader a label is its role, its accessible name (the spoken caption unless one is
// set) and, as text, its spoken caption; a button or menu item also has a press action that runs
// Click, as a click does.
class Label : public QWidget
{
public:
    Label(QWidget *window, const QString &caption, float left, float top, float width, float height,
          bool autoSize);

    QString Caption() const { return caption_; }
    void setCaption(const QString &caption);

    float leftTwips() const { return left_; }
    float topTwips() const { return top_; }
    float widthTwips() const { return width_; }
    float heightTwips() const { return height_; }
    void setLeftTwips(float twips);
    void setTopTwips(float twips);
    void setWidthTwips(float twips);
    void setHeightTwips(float twips);

    QColor ForeColor() const { return foreColor_; }
    void setForeColor(const QColor &color);
    void setForeColor(uint32_t code);

    // The character set of the original fonts has no counterpart here: any installed face with
    // the script's letters serves. The size stays until the next caption assignment.
    void setFontSpec(const QString &family, qreal pointSize, bool bold, bool italic = false);
    qreal FontSize() const { return font().pointSizeF(); }
    bool FontBold() const { return font().bold(); }
    bool FontItalic() const { return font().italic(); }
    void setFontItalic(bool italic);

    LabelRole accessibleRole() const { return role_; }
    void setAccessibleRole(LabelRole role) { role_ = role; }
    // The caption as a screen reader reads it: by default without its trailing blanks, which
    // show nothing; Spoken, when set, says it in words ("3 / 12" as "Record 3 of 12").
    QString spokenCaption() const;
    std::function<QString(const QString &caption)> Spoken;
    // The item of a menu that the keys or the pointer have highlighted: a screen reader follows
    // it as it follows the focus.
    bool isAccessibleCurrent() const { return current_; }
    void setAccessibleCurrent(bool current);

    using MouseHandler = std::function<void(int Button, int Shift, float X, float Y)>;
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void()> Change;
    MouseHandler MouseDown;
    MouseHandler MouseUp;
    MouseHandler MouseMove;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void applyGeometry();
    void fitToCaption();
    void report(const MouseHandler &handler, QMouseEvent *event);

    QString caption_;
    float left_, top_, width_, height_;
    bool autoSize_;
    QColor foreColor_;
    LabelRole role_ = LabelRole::Text;
    bool current_ = false;
};

// The lines of a caption: CR LF, a lone CR and a lone LF each end a line.
QStringList captionLines(const QString &caption);
