/*
 * Answers the program's message boxes and file dialogs from a script: each call is first logged in
 * requests, then answered from the front of answers or paths, each answer used once.
 */
#include "scriptedinteraction.h"

int ScriptedInteraction::MsgBox(const QString &prompt, int style, const QString &title)
{
    requests.push_back({false, prompt, title, style, {}});
    if (answers.empty())
        return (style & 7) == MsgStyle::OkOnly ? MsgAnswer::Ok : MsgAnswer::Cancel;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedInteraction::FileDialog(const FileDialogRequest &request)
{
    requests.push_back({true, request.DialogTitle, QString(), 0, request});
    if (paths.empty())
        return QString();
    const QString path = paths.front();
    paths.pop_front();
    return path;
}

std::vector<ScriptedInteraction::Request> ScriptedInteraction::messages() const
{
    std::vector<Request> out;
    for (const Request &r : requests)
        if (!r.fileDialog)
            out.push_back(r);
    return out;
}
