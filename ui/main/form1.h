#pragma once

#include "checkbox.h"
#include "display.h"
#include "documents.h"
#include "form.h"
#include "label.h"
#include "module1.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class ContactFilePrefetch;
class Form2;
class Form3;
class Form4;

// The main window: one record at a time, a counter, and a row of label buttons.
class Form1 : public Form, public RecordDisplay
{
public:
    // endProgram ends the run once the prompt allows it; by default it closes every window and
    // leaves the event loop.
    explicit Form1(Module1 &state, std::function<void()> endProgram = {});
    ~Form1() override;

    // Runs the start-up before the window is first shown; arguments as the program got them.
    // The file they name is taken from `prefetched` when that read the same path.
    void Form_Load(const QStringList &arguments, ContactFilePrefetch *prefetched = nullptr);
    void StartUp(const QStringList &arguments, ContactFilePrefetch *prefetched = nullptr);
    static QString CommandLinePath(const QStringList &arguments);
    // The path the start-up opens: the first argument without its surrounding blanks; empty
    // when that leaves four characters or fewer.
    static QString StartUpPath(const QStringList &arguments);

    void ShowRecord(int16_t index) override;
    void ShowDefaults() override;
    void StoreCurrent() override;
    void UpdateCounter() override;
    // Copies a record, whole and padded, into the three display fields.
    void ShowContact(int16_t index);

    void Label1_Click(); // Add
    void Label2_Click(); // previous
    void Label4_Click(); // next
    void Label5_Click(); // minimise
    void Label6_Click(); // close
    void Label7_Click(); // Delete
    void Label8_Click(); // Find
    void fField_DblClick(int Index);
    void telField_DblClick();
    // Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z: take back the last change to the list, or give again
    // the last one taken back, and show the record it changed.
    void UndoCommand();
    void RedoCommand();

    void Form_KeyDown(int KeyCode, int Shift) override;
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;
    void Form_GotFocus() override;
    // One contact file dropped on the window is opened as Open opens it; the contacts of vCard
    // and CSV files are added to the list, all of them or none; anything else is refused with a
    // message that says which files the window takes.
    void Form_FilesDropped(const QStringList &Files) override;

    Documents &documents() { return documents_; }
    // The pop-up windows, made at their first use.
    Form2 &editor();
    Form3 &fileMenu();
    Form4 &findDialog();
    bool hasFindDialog() const { return form4_ != nullptr; }
    bool hasFileMenu() const { return form3_ != nullptr; }
    bool hasEditor() const { return form2_ != nullptr; }

    Label *Label1, *Label2, *Label4, *Label5, *Label6, *Label7, *Label8;
    Label *cCount, *Label3, *telField;
    std::array<Label *, 2> fField;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fField_Change(int Index);
    void telField_Change();
    void cCount_Change();
    void showReplayed(int16_t index);
    void AddContactsFromFiles(const QStringList &Files);
    void refuseDrop();
    // Shows the file menu with its top-left corner at (X, Y), twips within this window.
    void popUpFileMenu(float X, float Y);

    Module1 &m_;
    Documents documents_;
    bool ending_ = false;
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<Form3> form3_;
    std::unique_ptr<Form4> form4_;
};
