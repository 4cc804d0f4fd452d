#pragma once

#include "ui/foundation/PushButton.h"
#include "ui/foundation/StyleSheetRegistry.h"

// One button of a single-choice group, with a chosen and a normal look.
// The owner keeps the group: on evt_click it unselects the current button
// and selects the sender.
class PushButtonChoose : public PushButton
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit PushButtonChoose(QWidget* parent = nullptr);

    static void init(PushButtonChoose* button, const QString& text, int x, int y, int w, int h,
        const QString& chosenStyle, const QString& normalStyle, int id);

    void select();
    void unselect();
    bool isChosen() const { return m_chosen; }
    int id() const { return m_id; }
    void setButtonStyle(const QString& style) { showLook(style); }

signals:
    void evt_click();

public slots:
    void on_click();

private:
    bool m_chosen = false;
    QString m_chosenStyle;
    QString m_normalStyle;
    int m_id = 0;
};
