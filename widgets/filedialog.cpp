/*
 * Runs a modal file dialog set up for saving or opening and hands back the one chosen path.
 */
#include "widgets/filedialog.h"

#include <QFileDialog>

namespace dorv {

QString askFileName(QWidget* parent, FileDialogMode mode, const QString& title, const QString& start,
                    const QString& filter) {
    QFileDialog dialog(parent, title, start, filter);
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    const bool save = mode == FileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A name to save under need not exist yet; a file to open must.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

} // namespace dorv
