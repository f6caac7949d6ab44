#pragma once

#include <QString>

#include <memory>

// Every modal question the program asks goes through one Interaction: the program's own shows
// QMessageBox and QFileDialog; a test installs a scripted one that records each request and
// gives the answer the test chose.

// Message box styles: a button set (0 OK, 3 Yes/No/Cancel, 4 Yes/No) plus an icon (16 critical,
// 32 question, 48 warning, 64 information). Answers: 1 OK, 2 Cancel, 6 Yes, 7 No.
namespace MsgStyle
{
constexpr int OkOnly = 0;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
} // namespace MsgStyle

namespace MsgAnswer
{
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace MsgAnswer

// The file dialog's flags that the program uses.
namespace FileFlags
{
constexpr int OverwritePrompt = 0x2;  // the Save dialog asks before it replaces a file
constexpr int HideReadOnly = 0x4;     // no read-only check box
constexpr int PathMustExist = 0x800;  // only a path whose folders exist is accepted
constexpr int FileMustExist = 0x1000; // the Open dialog accepts existing files only
} // namespace FileFlags

struct FileDialogRequest {
    QString DialogTitle;
    // Pairs of description and pattern, all joined by '|': "Text (*.txt)|*.txt|All|*.*".
    QString Filter;
    int Flags = 0;
    bool save = false;
};

class Interaction
{
public:
    virtual ~Interaction() = default;
    virtual int MsgBox(const QString &prompt, int style, const QString &title) = 0;
    // The chosen full path, or an empty text when the user cancelled.
    virtual QString FileDialog(const FileDialogRequest &request) = 0;
};

// The Interaction in force: the program's own unless a test replaced it.
Interaction &interaction();

// Puts a stand-in in force for its own lifetime.
class ScopedInteraction
{
public:
    explicit ScopedInteraction(Interaction &standIn);
    ~ScopedInteraction();
    ScopedInteraction(const ScopedInteraction &) = delete;
    ScopedInteraction &operator=(const ScopedInteraction &) = delete;

private:
    Interaction *previous_;
};

inline int MsgBox(const QString &prompt, int style, const QString &title)
{
    return interaction().MsgBox(prompt, style, title);
}

// The Open and Save dialog, set up through its properties and then shown.
class CommonDialog
{
public:
    QString DialogTitle;
    QString Filter;
    int Flags = 0;
    QString FileName; // the chosen path after a Show, empty when cancelled

    void ShowOpen() { show(false); }
    void ShowSave() { show(true); }

private:
    void show(bool save);
};
