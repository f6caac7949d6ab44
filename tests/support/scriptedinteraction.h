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

    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        requests.push_back({false, prompt, title, style, {}});
        if (answers.empty())
            return (style & 7) == MsgStyle::OkOnly ? MsgAnswer::Ok : MsgAnswer::Cancel;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QString FileDialog(const FileDialogRequest &request) override
    {
        requests.push_back({true, request.DialogTitle, QString(), 0, request});
        if (paths.empty())
            return QString();
        const QString path = paths.front();
        paths.pop_front();
        return path;
    }

    std::vector<Request> messages() const
    {
        std::vector<Request> out;
        for (const Request &r : requests)
            if (!r.fileDialog)
                out.push_back(r);
        return out;
    }
};
