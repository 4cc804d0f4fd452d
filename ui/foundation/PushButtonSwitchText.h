#pragma once

#include "ui/foundation/PushButton.h"
#include "ui/foundation/SwitchAttributes.h"

#include <cstdint>

// Two-state switch whose states each have a look, a text and a device
// value. Texts are translated each time a state is shown, so re-applying
// the current state shows a language change.
class PushButtonSwitchText : public PushButton
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit PushButtonSwitchText(QWidget* parent = nullptr);

    static void init(PushButtonSwitchText* button, const QString& offText, const QString& onText, int x,
        int y, int w, int h, const QString& onStyle, const QString& offStyle, SwitchAttributes attributes);

    int value() const { return m_on ? m_onValue : m_offValue; }
    // Quiet: shows the state whose value is v; any other value changes nothing.
    void setValue(std::uint8_t v);
    bool isOn() const { return m_on != 0; }
    std::int16_t attrId() const { return m_attrId; }
    int valueKind() const { return m_valueKind; }
    void setOffWithStyle(const QString& style);

signals:
    void evt_dataChanged(RequestData* data);
    void evt_valueChanged();

public slots:
    void on_click();

private:
    void showOn();
    void showOff();

    std::uint8_t m_on = 0;
    QString m_onStyle;
    QString m_offStyle;
    int m_onValue = 1;
    int m_offValue = 0;
    QString m_offText;
    QString m_onText;
    std::int16_t m_attrId = 0;
    int m_valueKind = 0;
};
