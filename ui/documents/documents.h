#pragma once

#include "contactfile.h"
#include "dialogs.h"
#include "display.h"
#include "module1.h"

#include <functional>
#include <optional>

// The document: which contact file the list belongs to, whether it holds unsaved changes, and
// the commands that act on the whole of it.
class Documents
{
public:
    // endProgram closes every window and ends the run; it is called once the prompt allows.
    Documents(Module1 &state, RecordDisplay &display, std::function<void()> endProgram);

    // The save-changes prompt. True: the caller may go on, unless Aborted (the user cancelled)
    // is set. False: the user wanted the changes saved and they were not.
    bool AskSaveChanges();
    void ChooseSaveName();
    void ChooseOpenName();
    void NewFile();

    void NewCommand();
    void OpenCommand();
    void SaveCommand();
    void SaveAsCommand();
    // Also the main window's close button.
    void ExitCommand();
    // Open without the dialog, for a contact file dropped on the main window: the same prompt,
    // then the file loaded as though it had been chosen in the Open dialog.
    void OpenDroppedFile(const QString &path);
    // What Open, a dropped contact file and the start-up do once they have a path: the document
    // named after it, the file loaded, the history emptied and the first record shown, the list
    // unchanged. A path that names no file keeps the list as it is. A file that cannot be read
    // is reported and the name goes back to PrevFileName (see LoadFile); false then, and nothing
    // else is shown anew. `read`, when given, is what reading that path gave already.
    bool OpenFile(const QString &path, std::optional<LoadResult> read = std::nullopt);

    // Reads a contact file into the list. A path that names no file changes nothing; a file
    // that cannot be read is reported, sets Aborted and puts PrevFileName back into FileName.
    // `read`, when given, is what reading that path gave already.
    void LoadFile(const QString &path, std::optional<LoadResult> read = std::nullopt);
    // Writes the whole list; a failure is reported with the system's reason and leaves the old
    // file as it was. Before it writes over the file the document was read from or last saved
    // to, and that file has been changed, replaced or deleted by someone else since, it asks
    // first; No writes nothing. True when the file was written.
    bool SaveFile(const QString &path);

    CommonDialog CmD1;

private:
    void chooseName(bool save);
    // After the prompt: go on only when it allowed it; Aborted is cleared either way.
    bool promptAllows();
    // Saves a named document and marks it clean; nothing for an unnamed one.
    void saveNamed();

    // False when the save would overwrite someone else's changes and the user does not want it.
    bool overwriteAllowed(const QString &path);

    Module1 &m_;
    RecordDisplay &display_;
    std::function<void()> endProgram_;
    // The file the document was last read from or written to, as it was then; no identity when
    // no file was there (Open of a new name).
    struct KnownFile {
        QString path;
        std::optional<FileIdentity> identity;
    };
    std::optional<KnownFile> known_;
};
