#pragma once

#include "ui/foundation/Dialog.h"

#include <QList>
#include <array>

class DoubleSpinBox;
class PushButtonSwitch;
class QFrame;
class QLabel;
class WidgetKGB;
struct RequestData;

// The karaoke effects: echo (volume, delay, repeat ratio), reverb (volume,
// dry and wet ratios, time, brightness, bass) and the direct-sound volume,
// with one switch for each of the two groups. Shows the device's values as
// the device layer held them when the dialog was built; every user change
// is one write.
class DialogKGB : public Dialog
{
    Q_OBJECT
public:
    // Row member indexes, in the order of the attributes 538..548.
    enum Row {
        ROW_ECHO_VOLUME,
        ROW_ECHO_DELAY,
        ROW_ECHO_REPEAT,
        ROW_REVERB_VOLUME,
        ROW_REVERB_DRY,
        ROW_REVERB_WET,
        ROW_REVERB_TIME,
        ROW_REVERB_BRIGHTNESS,
        ROW_REVERB_BASS,
        ROW_DIRECT_VOLUME,
        ROW_COUNT
    };

    explicit DialogKGB(QWidget* parent = nullptr);

    WidgetKGB* row(int index) const { return m_rows.at(size_t(index)); }
    PushButtonSwitch* echoSwitch() const { return m_echoSwitch; }
    PushButtonSwitch* reverbSwitch() const { return m_reverbSwitch; }
    QLabel* deviceTextLabel() const { return m_deviceText; }
    // The spin boxes in the order Right walks them.
    const QList<DoubleSpinBox*>& focusRing() const { return m_focusRing; }

signals:
    // Ownership of the record passes with the signal.
    void dataChanged(RequestData* data);

public slots:
    void PushButtonSwitchEnable();

private:
    void buildRow(int index, int x, int y, int attrId, int valueKind, int minimum, int maximum, int value,
        const QString& suffix, const QString& caption);
    void setRowsEnabled(int first, int last, bool enabled);

    std::array<WidgetKGB*, ROW_COUNT> m_rows {};
    QFrame* m_line1 = nullptr;
    QFrame* m_line2 = nullptr;
    QLabel* m_echoLabel = nullptr;
    PushButtonSwitch* m_echoSwitch = nullptr;
    QLabel* m_reverbLabel = nullptr;
    PushButtonSwitch* m_reverbSwitch = nullptr;
    QLabel* m_directLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_deviceText = nullptr;
    QList<DoubleSpinBox*> m_focusRing; // spin boxes of the visible rows; children of their rows
};
