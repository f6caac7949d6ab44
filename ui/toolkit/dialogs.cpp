#include "dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

namespace
{

// Qt's file dialog keeps its last folder, history and view in the user's QtProject.conf as it
// closes, and the program keeps no settings. The user's settings are pointed at a folder of the
// program's read-only resources instead: the dialog finds nothing there, and its writes fail
// without a trace. It still remembers the last folder while the program runs.
void keepNoDialogSettings()
{
    static const bool pointed = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral(":/no-settings"));
        return true;
    }();
    Q_UNUSED(pointed);
}

QWidget *dialogParent()
{
    QWidget *active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
}

// Qt's own file dialog, taught the flags' rules it lacks: a name in a folder that does not exist
// is refused with a message, as the user would be told anywhere else.
class CheckedFileDialog : public QFileDialog
{
public:
    CheckedFileDialog(QWidget *parent, int flags) : QFileDialog(parent), flags_(flags) {}

    void accept() override
    {
        const QStringList files = selectedFiles();
        if ((flags_ & FileFlags::PathMustExist) && !files.isEmpty()) {
            const QFileInfo chosen(files.first());
            if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
                QMessageBox::warning(
                    this, windowTitle(),
                    tr("%1\nThe folder does not exist.\nCheck the path and try again.")
                        .arg(QDir::toNativeSeparators(chosen.absoluteFilePath())));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    int flags_;
};

class QtInteraction : public Interaction
{
public:
    int MsgBox(const QString &prompt, int style, const QString &title) override
    {
        QMessageBox box(dialogParent());
        box.setWindowTitle(title);
        box.setText(prompt);
        switch (style & 0x70) {
        case MsgStyle::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgStyle::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgStyle::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgStyle::Information:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        // The first button is the default one.
        switch (style & 0x7) {
        case MsgStyle::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MsgStyle::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            return (style & 0x7) == MsgStyle::YesNoCancel ? MsgAnswer::Cancel : MsgAnswer::Ok;
        }
    }

    QString FileDialog(const FileDialogRequest &request) override
    {
        keepNoDialogSettings();
        CheckedFileDialog dialog(dialogParent(), request.Flags);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setWindowTitle(request.DialogTitle);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(!request.save && (request.Flags & FileFlags::FileMustExist)
                               ? QFileDialog::ExistingFile
                               : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite,
                         !(request.Flags & FileFlags::OverwritePrompt));
        dialog.setNameFilters(nameFilters(request.Filter));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return QDir::toNativeSeparators(dialog.selectedFiles().first());
    }

private:
    // "Description|pattern|..." as Qt's "Description (pattern)" entries; a description that
    // already shows its pattern in brackets is kept as it stands.
    static QStringList nameFilters(const QString &filter)
    {
        QStringList out;
        const QStringList parts = filter.split(QLatin1Char('|'));
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            const QString &text = parts[i];
            const QString &pattern = parts[i + 1];
            out << (text.contains(QLatin1Char('(') + pattern + QLatin1Char(')'))
                        ? text
                        : text + QStringLiteral(" (") + pattern + QLatin1Char(')'));
        }
        return out;
    }
};

QtInteraction &programInteraction()
{
    static QtInteraction own;
    return own;
}

Interaction *current = nullptr;

} // namespace

Interaction &interaction()
{
    return current ? *current : programInteraction();
}

ScopedInteraction::ScopedInteraction(Interaction &standIn) : previous_(current)
{
    current = &standIn;
}

ScopedInteraction::~ScopedInteraction()
{
    current = previous_;
}

void CommonDialog::show(bool save)
{
    FileDialogRequest request;
    request.DialogTitle = DialogTitle;
    request.Filter = Filter;
    request.Flags = Flags;
    request.save = save;
    FileName = interaction().FileDialog(request);
}
