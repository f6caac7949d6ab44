#pragma once

#include "form1.h"
#include "form2.h"
#include "recordlist.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>

// A list of the given names; each record's address and telephone tell it apart.
inline ContactList contactsNamed(const QStringList &names)
{
    ContactList list(static_cast<std::size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        SetContact(list, names[i], QStringLiteral("Address of ") + names[i],
                   QStringLiteral("Tel ") + QString::number(i), static_cast<int16_t>(i));
    return list;
}

inline QStringList namesOf(const Module1 &m)
{
    QStringList out;
    for (const Contact &c : m.Contacts)
        out << withoutTrailingSpaces(fieldText(c.Name));
    return out;
}

// A text as a field of width N holds it.
template <std::size_t N> QString padded(const QString &text)
{
    std::array<char16_t, N> field{};
    storeField(field, text);
    return fieldText(field);
}

// A letter key as the window system reports it under a layout of another script: the key code
// and the text are the other script's letter, the scan code is the key's place.
inline void pressKeyAt(QWidget *window, int key, const QString &text, quint32 scanCode,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text);
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, 0, 0, text);
    QApplication::sendEvent(window, &release);
}

// The main window on a list, showing record `current`, active at a known place on the screen:
// the user works in a main window that is already active.
struct MainWindowFixture {
    Module1 m;
    bool ended = false; // the program would have ended
    Form1 form{m, [this] { ended = true; }};
    bool active = false;

    MainWindowFixture(const ContactList &contacts, int current)
    {
        form.Form_Load({});
        m.Contacts = contacts;
        m.CurIndex = static_cast<int16_t>(current);
        form.ShowContact(m.CurIndex);
        form.UpdateCounter();
        form.move(300, 200);
        form.Show();
        active = QTest::qWaitForWindowActive(&form);
    }

    // The display fields show record `index`, padding and all.
    bool shows(int index) const
    {
        const Contact &c = m.Contacts.at(static_cast<std::size_t>(index));
        return form.fField[0]->Caption() == fieldText(c.Name) &&
               form.fField[1]->Caption() == fieldText(c.Address) &&
               form.telField->Caption() == fieldText(c.Phone);
    }
};
