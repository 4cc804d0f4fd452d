#pragma once

#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

// The one way the shell asks the user for a mode-file path, so that tests
// can answer offscreen where a framework file dialog would block.
enum class FileDialogKind { Open, Save };

// What the save dialogs list. Desktop dialogs take each space-separated word
// as a pattern, so nothing may follow the suffix: "*.dat;" names no file.
inline const QString kModeFileSaveFilter = QStringLiteral("*.dat");
inline const QString kModeFileOpenFilter = QStringLiteral("DATA(*.dat *.sce)");

using FileDialogAnswer = std::function<QString(
    FileDialogKind kind, QWidget* parent, const QString& caption, const QString& filter)>;

// The chosen path, empty when the user cancelled. No start directory.
QString askFileName(FileDialogKind kind, QWidget* parent, const QString& caption, const QString& filter);

// Replaces the framework dialog; an empty answer puts it back.
void setFileDialogAnswer(FileDialogAnswer answer);

// Widens Qt's own dialog (not a desktop's native one, which sizes itself) so
// that its side bar shows every place whole and the file list keeps room
// beside it.
void fitFileDialog(QFileDialog* dialog);
