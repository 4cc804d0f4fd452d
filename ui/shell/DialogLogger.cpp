#include "ui/shell/DialogLogger.h"

#include "log/MsgHandlerWapper.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>

DialogLogger::DialogLogger(QWidget* parent)
    : Dialog(parent)
{
    resize(kWidthPx, kHeightPx);
    m_textView = new QTextBrowser(this);
    m_textView->setGeometry(0, 0, kViewWidthPx, kViewHeightPx);
    m_textView->document()->setMaximumBlockCount(kMaxLines);
    // What was logged before, then each new line. Automatic connection: lines
    // logged in other threads arrive queued, so the view is only touched in
    // the GUI thread.
    for (const QString& line : MsgHandlerWapper::instance()->follow(this, &DialogLogger::on_logger))
        on_logger(line);
}

DialogLogger* DialogLogger::openLogWindow()
{
    auto* logger = new DialogLogger(nullptr);
    logger->setAttribute(Qt::WA_DeleteOnClose);
    logger->setAttribute(Qt::WA_QuitOnClose, false);
    logger->show();
    return logger;
}

void DialogLogger::closeAll()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* logger = qobject_cast<DialogLogger*>(window))
            logger->close();
}

void DialogLogger::on_logger(QString str)
{
    // Inserted as plain text: a logged value that looks like markup must show
    // as written, not be rendered or swallowed.
    QScrollBar* bar = m_textView->verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    QTextDocument* document = m_textView->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    const bool firstLine = document->blockCount() == 1 && document->firstBlock().length() <= 1;
    if (!firstLine)
        cursor.insertBlock();
    cursor.insertText(str);
    if (atBottom)
        bar->setValue(bar->maximum());
}
