#pragma once

#include "ui/foundation/PushButton.h"

#include <cstdint>

// Channel button of a channel strip: current, normal or linked look, and a
// lock that freezes whichever look is shown.
class PushButtonChannel : public PushButton
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit PushButtonChannel(QWidget* parent = nullptr);

    static void init(PushButtonChannel* button, const QString& text, int x, int y, int w, int h,
        const QString& currentStyle, const QString& normalStyle, const QString& linkedStyle, int channel);

    void setCurrentStyle();
    void setNormalStyle();
    void setLinkedStyle();

    int channel() const { return m_channel; }
    std::uint8_t state() const { return m_state; }
    void lock() { m_locked = true; }
    void unlock() { m_locked = false; }
    bool isLocked() const { return m_locked; }

signals:
    void evt_click();

public slots:
    void on_click();

private:
    std::uint8_t m_state = 0; // 1 while the current or linked look is shown
    QString m_currentStyle;
    QString m_normalStyle;
    QString m_linkedStyle;
    int m_channel = 0;
    bool m_locked = false;
};
