#pragma once

#include <QString>
#include <functional>

class QWidget;

// The one way the shell asks the user for a mode-file path, so that tests
// can answer offscreen where a framework file dialog would block.
enum class FileDialogKind { Open, Save };

using FileDialogAnswer = std::function<QString(
    FileDialogKind kind, QWidget* parent, const QString& caption, const QString& filter)>;

// The chosen path, empty when the user cancelled. No start directory.
QString askFileName(FileDialogKind kind, QWidget* parent, const QString& caption, const QString& filter);

// Replaces the framework dialog; an empty answer puts it back.
void setFileDialogAnswer(FileDialogAnswer answer);
