#pragma once

#include <QDialog>
#include <QString>

class Label;
class PushButtonTitle;

// Frame of every dialog: frameless, dialog background, and (after
// initFrame) a title strip across the top with a close button at its right.
// Frameless dialogs cannot be dragged; nothing here handles the mouse.
class Dialog : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog(QWidget* parent = nullptr);
    ~Dialog() override;

    // Built from the current width, so the dialog must have its final size
    // first. Call once.
    void initFrame();
    void setTitle(const QString& title);
    PushButtonTitle* closeButton() const { return buttonClose; }
    Label* titleLabel() const { return labelTitle; }

protected:
    static constexpr int kTitleHeightPx = 37;
    static constexpr int kCloseSizePx = 22;
    static constexpr int kCloseRightOffsetPx = 36;
    static constexpr int kCloseTopPx = 9;

    Label* labelTitle = nullptr;
    PushButtonTitle* buttonClose = nullptr;
};
