#pragma once

#include "ui/foundation/Dialog.h"

#include <QString>

class QTextBrowser;

// A log window: a frameless dialog (no title strip) with one text view that
// shows every line logged after it was opened, keeping the newest kMaxLines.
class DialogLogger : public Dialog
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 200;

    explicit DialogLogger(QWidget* parent = nullptr);

    // Opens a further log window, non-modal and without parent; the first one
    // installs the message handler. The window deletes itself when closed.
    static DialogLogger* openLogWindow();

    QTextBrowser* textView() const { return m_textView; }

public slots:
    void on_logger(QString str);

private:
    static constexpr int kWidthPx = 600;
    static constexpr int kHeightPx = 800;
    static constexpr int kViewWidthPx = 590;
    static constexpr int kViewHeightPx = 790;

    QTextBrowser* m_textView = nullptr;
};
