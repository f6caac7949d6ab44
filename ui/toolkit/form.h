#pragma once

#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <vector>

// What assistive technology is told a window is.
enum class FormRole { Window, Menu };

// A borderless top-level window painted with a picture, placed and sized in twips. The window's
// own events reach the virtual handlers below; its controls report theirs through callbacks.
class Form : public QWidget
{
public:
    explicit Form(bool showInTaskbar);

    FormRole accessibleRole() const { return role_; }
    void setAccessibleRole(FormRole role) { role_ = role; }

    void setPicture(const QPixmap &picture);
    void setClientSize(float widthTwips, float heightTwips);
    // A line drawn over the picture, in the window's twips.
    void addLine(float x1, float y1, float x2, float y2);

    // Screen position and size, in twips.
    float leftTwips() const;
    float topTwips() const;
    void setLeftTwips(float twips);
    void setTopTwips(float twips);
    float widthTwips() const;
    float heightTwips() const;
    void setWidthTwips(float twips);
    void setHeightTwips(float twips);

    // Shows the window without an owner and makes it the active one.
    void Show();
    // Hiding a hidden window does nothing.
    void Hide();
    // The window state as a code, 0 normal and 1 minimised (QWidget's own setWindowState, which
    // takes Qt's flags, stays as it is).
    void setWindowStateCode(int state);
    int windowStateCode() const;

    // Lets the window follow the pointer, from where it was on the screen at the press
    // (`globalPress`), until the button that was pressed on the window is released, whichever
    // button that was.
    void dragFrom(const QPoint &globalPress);

protected:
    virtual void Form_GotFocus() {}
    virtual void Form_LostFocus() {}
    virtual void Form_KeyDown(int KeyCode, int Shift)
    {
        Q_UNUSED(KeyCode);
        Q_UNUSED(Shift);
    }
    virtual void Form_MouseDown(int Button, int Shift, float X, float Y)
    {
        Q_UNUSED(Button);
        Q_UNUSED(Shift);
        Q_UNUSED(X);
        Q_UNUSED(Y);
    }
    // Files dropped on a window that accepts drops (setAcceptDrops): one path per item dropped,
    // in the drag's order, and an empty text for an item that is not a local file. Called from
    // the event loop once the drop is over, so that the program the files came from is not
    // kept waiting by a question or a dialog that the handler shows.
    virtual void Form_FilesDropped(const QStringList &Files) { Q_UNUSED(Files); }

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct LineSpec {
        float x1, y1, x2, y2;
    };
    QPixmap picture_;
    std::vector<LineSpec> lines_;
    FormRole role_ = FormRole::Window;
    bool wasActive_ = false;
    // The follow-the-pointer drag, where the window system does not move the window itself.
    bool dragging_ = false;
    Qt::MouseButton pressedButton_ = Qt::NoButton; // the last press on the window's surface
    Qt::MouseButton dragButton_ = Qt::NoButton;
    QPoint dragPointer_;
    QPoint dragWindow_;
};
