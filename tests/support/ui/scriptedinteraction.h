#pragma once

#include "dialogs.h"

#include <deque>
#include <vector>

// Answers the program's questions from a script and records each one, so a test can check what
// was asked (text, title, style; dialog title, filter, flags) without any window.
class ScriptedInteraction : public Interaction
{
public:
    struct Request {
        bool fileDialog = false;
        QString text; // message text, or the dialog's title
        QString title;
        int style = 0;
        FileDialogRequest file;
    };

    std::vector<Request> requests;
    std::deque<int> answers;   // for message boxes; OK (or Cancel for a question) when empty
    std::deque<QString> paths; // for file dialogs; an empty text cancels; cancel when empty

    int MsgBox(const QString &prompt, int style, const QString &title) override;
    QString FileDialog(const FileDialogRequest &request) override;

    // The message boxes asked, in order, without the file dialogs.
    std::vector<Request> messages() const;
};
