// No window builds this; the gallery shows it (page "older-channels").
#pragma once

#include "ui/foundation/Widget.h"

class Combobox;
class Label;
class PushButtonConnect;

// Whole-car link modes: which front or rear speaker the others follow.
enum CONFIG_LINK_DEBUG {
    LINK_DEBUG_OFF = 0,
    LINK_DEBUG_FRONT_LEFT = 1,
    LINK_DEBUG_FRONT_RIGHT = 2,
    LINK_DEBUG_REAR_LEFT = 3,
    LINK_DEBUG_REAR_RIGHT = 4,
};

// Older connection panel: whole-car link mode, USB device choice, connect
// button and the output-reset confirmation.
class WidgetConnect : public Widget
{
    Q_OBJECT
public:
    explicit WidgetConnect(QWidget* parent = nullptr);

    void setLinkEnabled(bool enabled);
    void setConnectEnabled(bool enabled);
    void setConnected(bool connected);
    // Quiet: stores and shows the mode.
    void setLinkMode(int index);
    void fillUsbList(int n);
    void retranslate();

    Combobox* linkCombo() const { return m_linkCombo; }
    Combobox* usbCombo() const { return m_usbCombo; }
    PushButtonConnect* connectButton() const { return m_connect; }
    Label* caption() const { return m_caption; }

signals:
    void evt_linkWholeChanged(CONFIG_LINK_DEBUG value);

public slots:
    void on_ComboboxLinkIndex(int index);
    void on_ComboboxUSBIndex(int index);
    void on_resetButtonClick();
    void on_resetClear();
    void on_resetDefault();

private:
    QStringList linkModeNames() const;

    Label* m_caption = nullptr;
    Combobox* m_linkCombo = nullptr;
    Combobox* m_usbCombo = nullptr;
    PushButtonConnect* m_connect = nullptr;
};
