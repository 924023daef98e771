#pragma once
// The file window in which the user names a file to write or chooses one to read: Qt's own, never
// the desktop's, so it looks alike everywhere and window tests answer it as any modal dialog.
#include <QString>

class QWidget;

namespace dorv {

enum class FileDialogMode { Save, Open };

// Opens at start (a folder, or a file to offer). The name chosen; empty when the user cancelled.
// Saving asks nothing about a file that exists: the caller asks in its own words.
QString askFileName(QWidget* parent, FileDialogMode mode, const QString& title, const QString& start,
                    const QString& filter);

} // namespace dorv
