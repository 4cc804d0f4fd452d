#include "ui/shell/FileDialogs.h"

#include <QFileDialog>

namespace
{
FileDialogAnswer& answerer()
{
    static FileDialogAnswer answer;
    return answer;
}
} // namespace

QString askFileName(FileDialogKind kind, QWidget* parent, const QString& caption, const QString& filter)
{
    if (answerer())
        return answerer()(kind, parent, caption, filter);
    if (kind == FileDialogKind::Open)
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

void setFileDialogAnswer(FileDialogAnswer answer)
{
    answerer() = std::move(answer);
}
