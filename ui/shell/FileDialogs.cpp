#include "ui/shell/FileDialogs.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>

namespace
{

// Room the file list keeps beside the side bar for its name, size, type and
// date columns, in average characters of the dialog's font.
constexpr int kListWidthChars = 100;
constexpr int kSideBarSlackPx = 8;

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
    QFileDialog dialog(parent, caption, QString(), filter);
    if (kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    fitFileDialog(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void setFileDialogAnswer(FileDialogAnswer answer)
{
    answerer() = std::move(answer);
}

void fitFileDialog(QFileDialog* dialog)
{
    // A native dialog has no widgets of Qt's to fit.
    auto* splitter = dialog->findChild<QSplitter*>();
    if (!splitter || splitter->count() < 2)
        return;
    auto* sideBar = qobject_cast<QAbstractItemView*>(splitter->widget(0));
    if (!sideBar)
        return;
    dialog->ensurePolished();
    sideBar->ensurePolished();
    // The places' own widths: the last run may have left the bar narrower
    // than the names it lists (the dialog keeps its width in Qt's settings),
    // and at a scale above 1 the names outgrow the bar Qt lays out.
    const int scrollBar = sideBar->verticalScrollBar()->sizeHint().width();
    const int sideBarWidth
        = sideBar->sizeHintForColumn(0) + 2 * sideBar->frameWidth() + scrollBar + kSideBarSlackPx;
    const int listWidth = kListWidthChars * dialog->fontMetrics().averageCharWidth();
    // The bar keeps its width as the dialog grows; the list takes the rest.
    splitter->setSizes({ sideBarWidth, listWidth });
    const int width = sideBarWidth + splitter->handleWidth() + listWidth
        + (dialog->sizeHint().width() - splitter->sizeHint().width());
    // Never larger than the screen, where the list gives way first.
    const QScreen* screen = dialog->screen();
    const QSize room
        = screen ? screen->availableGeometry().size() : QSize(width, dialog->sizeHint().height());
    dialog->resize(qMin(room.width(), qMax(dialog->sizeHint().width(), width)),
        qMin(room.height(), dialog->sizeHint().height()));
}
