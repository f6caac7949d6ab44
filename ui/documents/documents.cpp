/*
 * Runs the document's life cycle over the shared Module1 state. promptAllows wraps AskSaveChanges
 * and gates New, Open, a dropped file and Exit. OpenFile reads through LoadFile and, only on
 * success, empties the undo history and shows record 0. SaveFile writes through overwriteAllowed,
 * which compares the file with known_, the path and identity of the last file read or written.
 * Aborted is how the prompt and LoadFile report a stop; promptAllows and OpenFile clear it once
 * read.
 */
#include "documents.h"

#include "contactfile.h"
#include "recordlist.h"

#include <QFileInfo>

namespace
{

const QString UnnamedTitle = QStringLiteral("Untiltiled");
const QString ContactFilter = QStringLiteral("Velmarin files (*.vmr)|*.vmr|All files(*.*)|*.*");
constexpr int DialogFlags =
    FileFlags::PathMustExist | FileFlags::HideReadOnly | FileFlags::OverwritePrompt;

// The question before a save writes over what another program wrote.
QString changedByAnotherProgram(const QString &path)
{
    return QStringLiteral("The file %1 was changed by another program since it was opened or "
                          "saved.\n\nOverwrite it?")
        .arg(path);
}

} // namespace

Documents::Documents(Module1 &state, RecordDisplay &display, std::function<void()> endProgram)
    : m_(state), display_(display), endProgram_(std::move(endProgram))
{
}

bool Documents::AskSaveChanges()
{
    if (!m_.Modified)
        return true;
    const QString name = m_.FileName == Module1::NoName ? UnnamedTitle : m_.FileName;
    const int answer =
        MsgBox(QStringLiteral("Save changes to ") + name,
               MsgStyle::YesNoCancel | MsgStyle::Question, QStringLiteral("Warning"));
    // Any answer other than Yes or No is a cancel: true with Aborted set, so callers must test
    // Aborted as promptAllows does.
    if (answer == MsgAnswer::No)
        return true;
    if (answer == MsgAnswer::Yes) {
        if (m_.FileName == Module1::NoName)
            ChooseSaveName();
        // An unnamed document whose save dialog was cancelled still has NoName: nothing written,
        // false.
        if (m_.FileName == Module1::NoName)
            return false;
        // A save that failed must not let the caller go on and drop the changes.
        if (!SaveFile(m_.FileName))
            return false;
        m_.Modified = false;
        return true;
    }
    m_.Aborted = true;
    return true;
}

void Documents::chooseName(bool save)
{
    CmD1.DialogTitle = save ? QStringLiteral("Choosing Save Filename ...")
                            : QStringLiteral("Choosing Open Filename ...");
    CmD1.Filter = ContactFilter;
    CmD1.Flags = DialogFlags;
    if (save)
        CmD1.ShowSave();
    else
        CmD1.ShowOpen();
    // A cancelled dialog gives an empty name and leaves FileName and PrevFileName untouched.
    if (CmD1.FileName.isEmpty())
        return;
    // Only Open keeps the old name, so a file that fails to load can give it back.
    if (!save)
        m_.PrevFileName = m_.FileName;
    m_.FileName = CmD1.FileName;
}

void Documents::ChooseSaveName()
{
    chooseName(true);
}

void Documents::ChooseOpenName()
{
    chooseName(false);
}

void Documents::NewFile()
{
    m_.Contacts = ContactList(1);
    m_.History.clear();
    m_.CurIndex = 0;
    display_.ShowDefaults();
    m_.FileName = Module1::NoName;
    m_.Modified = false;
    // With no known file the first save never asks about an overwrite.
    known_.reset();
}

bool Documents::promptAllows()
{
    const bool allowed = AskSaveChanges() && !m_.Aborted;
    // Cleared here so a cancel does not stop a later command.
    m_.Aborted = false;
    return allowed;
}

void Documents::NewCommand()
{
    if (!promptAllows())
        return;
    NewFile();
    ResetContact(m_.Contacts, 0);
    display_.UpdateCounter();
}

void Documents::OpenCommand()
{
    if (!promptAllows())
        return;
    ChooseOpenName();
    // A cancelled dialog leaves the name as it was, and a named document is read again.
    if (m_.FileName != Module1::NoName)
        OpenFile(m_.FileName);
}

void Documents::OpenDroppedFile(const QString &path)
{
    if (!promptAllows())
        return;
    // No dialog runs here, so the old name is kept for LoadFile's failure path.
    m_.PrevFileName = m_.FileName;
    OpenFile(path);
}

bool Documents::OpenFile(const QString &path, std::optional<LoadResult> read)
{
    // Named before loading, so the failure path can restore PrevFileName.
    m_.FileName = path;
    LoadFile(path, std::move(read));
    // A failed read returns before the history is cleared, so Ctrl+Z still takes back the steps
    // before it.
    if (m_.Aborted) {
        m_.Aborted = false;
        return false;
    }
    // A path with no file also gets here: the list stays, yet the history is emptied and record 0
    // shown.
    m_.History.clear();
    m_.Modified = false;
    display_.ShowRecord(0);
    return true;
}

void Documents::saveNamed()
{
    if (m_.FileName != Module1::NoName && SaveFile(m_.FileName))
        m_.Modified = false;
}

void Documents::SaveCommand()
{
    if (m_.FileName == Module1::NoName)
        ChooseSaveName();
    saveNamed();
}

void Documents::SaveAsCommand()
{
    ChooseSaveName();
    saveNamed();
}

void Documents::ExitCommand()
{
    if (promptAllows())
        endProgram_();
}

void Documents::LoadFile(const QString &path, std::optional<LoadResult> read)
{
    LoadResult result = read ? std::move(*read) : readContactFile(path);
    if (result.status == LoadStatus::NoFile) {
        // No identity is kept, so a later save that finds a file under this path asks first.
        known_ = KnownFile{path, std::nullopt};
        return;
    }
    if (result.status == LoadStatus::Loaded) {
        m_.Contacts = std::move(result.contacts);
        m_.FileLastIndex = result.lastIndex;
        known_ = KnownFile{path, result.identity};
        return;
    }
    MsgBox(QStringLiteral("Error occured while opening file !"), MsgStyle::Exclamation,
           QStringLiteral("Error"));
    m_.Aborted = true;
    // A name that was never set would be neither a usable path nor "no name".
    m_.FileName = m_.PrevFileName.isEmpty() ? Module1::NoName : m_.PrevFileName;
}

bool Documents::overwriteAllowed(const QString &path)
{
    if (!known_)
        return true;
    // Example: read a.vmr, then another program rewrites it; now differs from the stored identity
    // and ownName holds, so the user is asked. Saving to b.vmr, not a link to a.vmr, returns true
    // without asking.
    const std::optional<FileIdentity> now = fileIdentity(path);
    // The document's own file is the one under its name, or that same file under another name
    // (a link to it); any other is a new name.
    const bool ownName =
        QFileInfo(path).absoluteFilePath() == QFileInfo(known_->path).absoluteFilePath();
    const bool ownFile = now && known_->identity && now->sameFile(*known_->identity);
    if ((!ownName && !ownFile) || now == known_->identity)
        return true;
    return MsgBox(changedByAnotherProgram(path), MsgStyle::YesNo | MsgStyle::Exclamation,
                  QStringLiteral("Save")) == MsgAnswer::Yes;
}

bool Documents::SaveFile(const QString &path)
{
    if (!overwriteAllowed(path))
        return false;
    const SaveResult result = writeContactFile(path, m_.Contacts);
    if (!result.ok) {
        MsgBox(QStringLiteral("Error occurred while saving file !\n\n") + result.error,
               MsgStyle::Exclamation, QStringLiteral("Error"));
        return false;
    }
    // The identity just written becomes the known one, so the next save of this file does not ask.
    known_ = KnownFile{path, result.written};
    m_.FileLastIndex = m_.lastIndex();
    // Characters lost to the code page are reported, yet the save counts as done.
    if (result.lossy)
        MsgBox(QStringLiteral("Some characters could not be stored in this file's code page and "
                              "were saved as ?"),
               MsgStyle::Exclamation, QStringLiteral("Save"));
    return true;
}
