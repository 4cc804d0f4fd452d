#pragma once

#include "ui/foundation/Dialog.h"

#include <QString>

class QTextBrowser;

// A log window: a frameless dialog (no title strip) with one text view that
// shows the lines logged before it opened (the handler's back-log) and every
// line logged after, keeping the newest kMaxLines. Escape closes it.
class DialogLogger : public Dialog
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 200;

    explicit DialogLogger(QWidget* parent = nullptr);

    // Opens a further log window, non-modal and without parent. The window
    // deletes itself when closed and does not keep the program running: the
    // program ends when its main window closes.
    static DialogLogger* openLogWindow();
    // Closes every open log window; they go with the main window.
    static void closeAll();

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
