#pragma once

#include "ui/foundation/PushButton.h"
#include "ui/foundation/SwitchAttributes.h"

#include <cstdint>

// Two-state toggle standing for one device value. A click toggles it and
// announces evt_valueChanged; the owner reads value(), attrId() and
// valueKind() and builds the request.
class PushButtonSwitch : public PushButton
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit PushButtonSwitch(QWidget* parent = nullptr);

    static void init(PushButtonSwitch* button, const QString& text, int x, int y, int w, int h,
        const QString& onStyle, const QString& offStyle, SwitchAttributes attributes);

    int value() const { return m_on ? m_onValue : m_offValue; }
    // Quiet: shows the state whose value is v; any other value changes nothing.
    void setValue(std::uint8_t v);
    bool isOn() const { return m_on; }
    std::int16_t attrId() const { return m_attrId; }
    int valueKind() const { return m_valueKind; }

signals:
    void evt_valueChanged();

public slots:
    void on_click();

private:
    void showState(bool on);

    bool m_on = false;
    QString m_onStyle;
    QString m_offStyle;
    int m_onValue = 1;
    int m_offValue = 0;
    std::int16_t m_attrId = 0;
    int m_valueKind = 0;
};
