#pragma once

#include "ui/foundation/Dialog.h"

#include <QString>

class Label;
class PushButtonChoose;
class PushButtonSystem;

// Picks one of the device's six stored modes, or a mode file on the PC, in
// a save or a recall form. It only reports the choice; what is sent is its
// opener's business.
class DialogMode : public Dialog
{
    Q_OBJECT
public:
    static constexpr int kModeButtons = 6;

    explicit DialogMode(QWidget* parent = nullptr);

    // x, y, the style text and the last value are accepted and not used.
    void init(int kind, int currentSlot, const QString& title, const QString& slotCaption,
        const QString& fileCaption, const QString& fileButtonText, int x, int y, int width, int height,
        const QString& style, int unused);

    int modeKind() const { return kind; }
    PushButtonChoose* modeButton(int id) const; // 1..6
    PushButtonChoose* currentModeButton() const { return current; }
    PushButtonSystem* fileButton() const { return buttonFile; }
    Label* slotCaptionLabel() const { return labelSlot; }
    Label* fileCaptionLabel() const { return labelFile; }

signals:
    void evt_click(QString str);
    void evt_modeClick(int num);

public slots:
    void on_click();
    void on_modeClick();

private:
    void choose(PushButtonChoose* button);

    int kind = 0;
    Label* labelSlot = nullptr;
    Label* labelLine = nullptr;
    Label* labelFile = nullptr;
    PushButtonChoose* modeButtons[kModeButtons] = {};
    PushButtonChoose* current = nullptr;
    PushButtonSystem* buttonFile = nullptr;
};
