/*
 * Drives the main window in tests: key events carrying a chosen scan code, and a fixture that
 * builds the window either on a given list or on program arguments, then shows it at a fixed place
 * and waits until it is active.
 */
#include "mainwindowfixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

void pressKeyAt(QWidget *window, int key, const QString &text, quint32 scanCode,
                Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text);
    // sendEvent delivers straight to the window, so the key is handled before this call returns.
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, 0, 0, text);
    QApplication::sendEvent(window, &release);
}

MainWindowFixture::MainWindowFixture(const ContactList &contacts, int current)
{
    form.Form_Load({});
    m.Contacts = contacts;
    // The list is put in after Form_Load, then record `current` is shown.
    form.ShowRecord(static_cast<int16_t>(current));
    showActive();
}

MainWindowFixture::MainWindowFixture(const QStringList &arguments)
{
    form.Form_Load(arguments);
    showActive();
}

void MainWindowFixture::showActive()
{
    form.move(300, 200);
    form.Show();
    // Stays false when the window did not become active in time; tests can check it before sending
    // input.
    active = QTest::qWaitForWindowActive(&form);
}

bool MainWindowFixture::shows(int index) const
{
    const Contact &c = m.Contacts.at(static_cast<std::size_t>(index));
    return form.fField[0]->Caption() == fieldText(c.Name) &&
           form.fField[1]->Caption() == fieldText(c.Address) &&
           form.telField->Caption() == fieldText(c.Phone);
}
