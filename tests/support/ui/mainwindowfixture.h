#pragma once

#include "form1.h"
#include "records.h"

#include <QString>
#include <QStringList>
#include <QWidget>

// A letter key as the window system reports it under a layout of another script: the key code
// and the text are the other script's letter, the scan code is the key's place.
void pressKeyAt(QWidget *window, int key, const QString &text, quint32 scanCode,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The main window active at a known place on the screen: the user works in a main window that
// is already active.
struct MainWindowFixture {
    Module1 m;
    bool ended = false; // the program would have ended
    Form1 form{m, [this] { ended = true; }};
    bool active = false;

    // On a list, showing record `current`.
    MainWindowFixture(const ContactList &contacts, int current);
    // Started as the program starts, on these arguments (a contact file named in them opens).
    explicit MainWindowFixture(const QStringList &arguments);

    // The display fields show record `index`, padding and all.
    bool shows(int index) const;

private:
    void showActive();
};
