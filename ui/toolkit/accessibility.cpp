#include "accessibility.h"

#include "form.h"
#include "label.h"

#include <QAccessibleWidget>
#include <QMetaObject>

#include <algorithm>

namespace
{

// A label to assistive technology: static text that can be read, or a push button or menu item
// whose press action does what a click does. Nothing here changes how the label looks or what
// the mouse does to it.
class LabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit LabelAccessible(Label *label) : QAccessibleWidget(label) {}

    Label *label() const { return static_cast<Label *>(widget()); }

    QAccessible::Role role() const override
    {
        switch (label()->accessibleRole()) {
        case LabelRole::Button:
            return QAccessible::Button;
        case LabelRole::MenuItem:
            return QAccessible::MenuItem;
        default:
            return QAccessible::StaticText;
        }
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return label()->accessibleName().isEmpty() ? label()->spokenCaption()
                                                       : label()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (label()->accessibleRole() == LabelRole::MenuItem) {
            s.selectable = true;
            s.selected = label()->isAccessibleCurrent();
            s.focused = s.selected && label()->isActiveWindow();
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface && label()->accessibleRole() == LabelRole::Text)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The press action of a button or a menu item.
    QStringList actionNames() const override
    {
        if (label()->accessibleRole() == LabelRole::Text)
            return {};
        return {pressAction()};
    }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() || label()->accessibleRole() == LabelRole::Text)
            return;
        // After the request is answered: a command may ask a modal question, and the assistive
        // technology that pressed must not wait for the user's answer.
        QMetaObject::invokeMethod(
            label(),
            [l = label()] {
                if (l->Click)
                    l->Click();
            },
            Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // Read-only text: the spoken caption, with neither a caret nor a selection.
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = label()->spokenCaption();
        if (endOffset < 0 || endOffset > all.size())
            endOffset = static_cast<int>(all.size());
        startOffset = std::clamp(startOffset, 0, endOffset);
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override
    {
        return static_cast<int>(label()->spokenCaption().size());
    }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        return QString();
    }
};

// A window: a frame named by its title, or by its accessible name where the title is never
// shown; or a pop-up menu.
class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(Form *form) : QAccessibleWidget(form) {}

    QAccessible::Role role() const override
    {
        return static_cast<Form *>(widget())->accessibleRole() == FormRole::Menu
                   ? QAccessible::PopupMenu
                   : QAccessible::Window;
    }
};

QAccessibleInterface *toolkitFactory(const QString &, QObject *object)
{
    // The toolkit's classes carry no meta-object of their own, so they are told apart by type.
    if (auto *label = dynamic_cast<Label *>(object))
        return new LabelAccessible(label);
    if (auto *form = dynamic_cast<Form *>(object))
        return new FormAccessible(form);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(toolkitFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void announceCaptionChange(Label *label, const QString &spokenBefore)
{
    const QString spoken = label->spokenCaption();
    if (spoken == spokenBefore)
        return;
    if (label->accessibleName().isEmpty()) {
        QAccessibleEvent nameChanged(label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
    }
    if (label->accessibleRole() == LabelRole::Text) {
        QAccessibleTextUpdateEvent textChanged(label, 0, spokenBefore, spoken);
        QAccessible::updateAccessibility(&textChanged);
    }
}

void announceCurrent(Label *label)
{
    if (!label->isVisible())
        return;
    QAccessibleEvent focus(label, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}
