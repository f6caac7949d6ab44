#pragma once

#include <QCheckBox>

#include <functional>

// A check box placed in twips, Value 0 or 1; Click runs after the value changed.
class CheckBox : public QCheckBox
{
public:
    CheckBox(QWidget *window, float left, float top, float width, float height);

    int Value() const { return isChecked() ? 1 : 0; }
    void setValue(int value) { setChecked(value != 0); }

    std::function<void()> Click;
};
