#pragma once

#include "device/SystemData.h"
#include "device/SystemRecords.h"
#include "ui/foundation/Language.h"
#include "ui/foundation/Widget.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QTranslator>
#include <array>
#include <optional>

class Combobox;
class DialogReset;
class Label;
class LineEditNum;
class PushButtonConnect;
class PushButtonSwitch;
class PushButtonSwitchText;
class PushButtonSystem;
class PushButtonTitle;
class QAction;
class QEvent;
class QMenu;
class QMouseEvent;

// The 1200 x 55 strip across the top of the frameless main window: logo and
// device text, connect button and device list, the two source-priority
// selectors with their lamps, route switch, Save and Call, the Options menu,
// a tip line, an image area and the window buttons. Dragging it moves the
// window. It talks to the device layer only through its signals.
class WidgetTitle_2 : public Widget
{
    Q_OBJECT
public:
    static constexpr int kWidthPx = 1200;
    static constexpr int kHeightPx = 55;

    explicit WidgetTitle_2(QWidget* parent = nullptr);
    ~WidgetTitle_2() override;

    // Link state and device list.
    void setConnected(bool linked);
    bool isConnected() const;
    void setConnectEnabled(bool enabled);
    void fillUsbList(int count);

    // Values from the device; none of these sends a request.
    void setSourceIndexes(int sourceSwitch, int highIndex, int lowIndex);
    // status: the status reply's seven payload bytes. Returns the source
    // index the playing group's list shows afterwards.
    int setPriority(std::array<unsigned char, kStatusReplyBytes> status);
    // The device answered the write of a pick in the low (0) or high (1) list.
    void setSourcePickAnswered(int list, int index);
    void setCurrentMode(int mode);
    // block: the system module block; the device layer passes it up only
    // whole, its text included (94 fixed bytes, then the counted text).
    void updateModuleInfo(const unsigned char* block);
    void setInputsEnabled(bool enabled);
    void setDSPSwitch(unsigned char value);
    void setLowSourceIndexQuiet(int index);
    void setNoiseAutoDone(int done) { noiseAutoDone = done; }

    void showTip(int ms, const QString& text);
    void showEmbeddedImage();
    void retranslate(LANGUAGE_NUM language);
    void updateMaximizeButton();

    int currentModeSlot() const { return currentMode; }
    int sourceGroup() const { return activeSourceGroup; }
    int noiseAutoFlag() const { return noiseAutoDone; }
    QString deviceTextValue() const { return deviceText; }
    float highLevelGainValue() const { return highLevelGain; }
    float bluetoothGainValue() const { return bluetoothGain; }
    float usbCardGainValue() const { return usbCardGain; }
    float noiseThresholdValue() const { return noiseThreshold; }
    int noiseEnableValue() const { return noiseEnable; }

    // Children and menus, for the main window's layout and for tests.
    PushButtonTitle* minimizeButtonWidget() const { return minimizeButton; }
    PushButtonTitle* maximizeButtonWidget() const { return maximizeButton; }
    PushButtonTitle* closeButtonWidget() const { return closeButton; }
    PushButtonTitle* optionsButtonWidget() const { return optionsButton; }
    PushButtonConnect* connectButtonWidget() const { return connectButton; }
    PushButtonSystem* bridgeButtonWidget() const { return bridgeButton; }
    PushButtonSystem* saveButtonWidget() const { return saveButton; }
    PushButtonSystem* callButtonWidget() const { return callButton; }
    Combobox* usbComboWidget() const { return usbCombo; }
    Combobox* lowSourceComboWidget() const { return lowSourceCombo; }
    Combobox* highSourceComboWidget() const { return highSourceCombo; }
    Label* logoLabelWidget() const { return logoLabel; }
    Label* deviceTextLabelWidget() const { return deviceTextLabel; }
    Label* lowSourceLabelWidget() const { return lowSourceLabel; }
    Label* highSourceLabelWidget() const { return highSourceLabel; }
    Label* lowLampWidget() const { return lowLamp; }
    Label* highLampWidget() const { return highLamp; }
    Label* dspLabelWidget() const { return dspLabel; }
    Label* tipLabelWidget() const { return tipLabel; }
    Label* imageLabelWidget() const { return imageLabel; }
    PushButtonSwitch* dspSwitchWidget() const { return dspSwitch; }
    PushButtonSwitch* routeSwitchWidget() const { return routeSwitch; }
    QMenu* optionsMenuWidget() const { return optionsMenu; }
    QMenu* languageMenuWidget() const { return languageMenu; }
    QMenu* sceneMenuWidget() const { return sceneMenu; }
    QMenu* recallMenuWidget() const { return recallMenu; }
    QMenu* saveMenuWidget() const { return saveMenu; }
    // The action of a menu entry by its number: 1..7, 11; 0 for action_KGB.
    QAction* action(int number) const;
    // actionScene_1 .. actionScene_16.
    QAction* sceneAction(int number) const;
    // The open noise-gate box and its edit; null when none is open.
    DialogReset* noiseBoxWidget() const;
    LineEditNum* noiseEditWidget() const;
    bool tipTimerActive() const { return tipTimer.isActive(); }

signals:
    void evt_languageChanged(LANGUAGE_NUM language);
    void evt_saveModeFile(QString str);
    void evt_loadModeFile(QString str);
    void evt_DSPSwitch(int value);
    void evt_resetUI();
    // Ownership of the record passes with the signal.
    void evt_tUI(SystemData* data);
    void evt_routeSwitch(bool value);
    void evt_bridgeChanged();
    void evt_soundSourceChanged(int value);

public slots:
    void onClicked();
    void on_action_1();
    void on_action_2();
    void on_action_3();
    void on_action_4();
    void on_action_5();
    void on_action_6();
    void on_action_7();
    void on_action_8();
    void on_action_9();
    void on_action_10();
    void on_action_11();
    void on_action_KGB();
    void on_actionScene_1();
    void on_actionScene_2();
    void on_actionScene_3();
    void on_actionScene_4();
    void on_actionScene_5();
    void on_actionScene_6();
    void on_actionScene_7();
    void on_actionScene_8();
    void on_actionScene_9();
    void on_actionScene_10();
    void on_actionScene_11();
    void on_actionScene_12();
    void on_actionScene_13();
    void on_actionScene_14();
    void on_actionScene_15();
    void on_actionScene_16();
    void on_pushbuttonRouteClick();
    void on_pushbuttonModeClick();
    void on_SwitchChanged_High();
    void on_SwitchChanged_Ble();
    void on_SwitchChanged_USB();
    void on_sliderChanged_1(float value);
    void on_sliderChanged_2(float value);
    void on_sliderChanged_3(float value);
    void on_SwitchChanged_DSP();
    void on_timeoutTips();
    void on_action_11Get();
    void on_action_11Set(float value);
    void on_action_11SetUIValue(float value);
    void on_coboboxIndex(int index);
    void on_coboboxIndex1(int index);
    void on_coboboxHighIndex(int index);
    void on_pushbuttonBridgeClick();
    void on_pushbuttonSaveClick();
    void on_pushbuttonCallClick();
    void on_CallClick(QString str);
    void on_CallModeClick(int num);
    void on_SaveClick(QString str);
    void on_SaveModeClick(int num);
    void on_ComboboxUSBIndex(int index);
    void on_noiseEnable(int value);
    void on_noiseAuto();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static constexpr int kSceneActions = 16;

    void buildChildren();
    void buildMenus();
    void connectActions();
    QAction* addSceneAction(int number, const QString& text, QMenu* parent);
    void recallMode(int num);
    void emitSavePath(QString path);
    void emitLoadPath(const QString& path);
    void openInputGainBox(const char* logLine, const QString& title, int attrId, float value,
        void (WidgetTitle_2::*slot)(float));
    void sendInputGain(int attrId, float value, const char* logLine);
    void showAlternativeSelector(bool show);
    void waitProcessingEvents(int ms);

    int noiseAutoDone = 0;
    int activeSourceGroup = 1;
    // The source the user last picked in the low and the high list (-1:
    // none), kept until the device has answered its write: status replies
    // before that answer reads that left before the write (one may already
    // wait here when the pick is made, another be under way) and name the
    // old source.
    int pickedSource[2] = { -1, -1 };
    int currentMode = 1;
    PushButtonTitle* minimizeButton = nullptr;
    PushButtonTitle* maximizeButton = nullptr;
    PushButtonTitle* closeButton = nullptr;
    PushButtonTitle* optionsButton = nullptr;
    PushButtonConnect* connectButton = nullptr;
    PushButtonSystem* bridgeButton = nullptr;
    PushButtonSystem* saveButton = nullptr;
    PushButtonSystem* callButton = nullptr;
    Combobox* usbCombo = nullptr;
    // The pointer's screen position at the press, then at each move of the
    // drag the bar carries out itself.
    QPoint dragPointer;
    bool dragging = false;
    // This drag has asked the window system to move the window; where it
    // refused, the bar moves the window itself.
    bool systemMoveAsked = false;
    QTranslator titleTranslator;
    // Parentless pop-ups, deleted by the destructor.
    QMenu* optionsMenu = nullptr;
    QMenu* languageMenu = nullptr;
    QMenu* sceneMenu = nullptr;
    QMenu* recallMenu = nullptr;
    QMenu* saveMenu = nullptr;
    QAction* action_1 = nullptr;
    QAction* action_2 = nullptr;
    QAction* action_3 = nullptr;
    QAction* action_4 = nullptr;
    QAction* action_5 = nullptr;
    QAction* action_6 = nullptr;
    QAction* action_7 = nullptr;
    QAction* action_8 = nullptr; // never created
    QAction* action_9 = nullptr; // never created
    QAction* action_10 = nullptr; // never created
    QAction* action_11 = nullptr;
    QAction* action_KGB = nullptr;
    QAction* actionScene[kSceneActions] = {};
    QString deviceText;
    float highLevelGain = 0.0f;
    float bluetoothGain = 0.0f;
    float usbCardGain = 0.0f;
    float noiseThreshold = 0.0f;
    Label* logoLabel = nullptr;
    Label* deviceTextLabel = nullptr;
    Label* lowSourceLabel = nullptr;
    Combobox* lowSourceCombo = nullptr;
    // The alternative source selector: nothing creates it, so these stay null.
    QWidget* altSourceWidget1 = nullptr;
    QWidget* altSourceWidget2 = nullptr;
    QWidget* altSourceWidget3 = nullptr;
    Combobox* altSourceCombo = nullptr;
    QPointer<DialogReset> noiseBox;
    // Cleared by the framework when the box deletes its edit.
    QPointer<LineEditNum> noiseEdit;
    PushButtonSwitch* dspSwitch = nullptr;
    Label* dspLabel = nullptr;
    Label* tipLabel = nullptr;
    Label* lowLamp = nullptr;
    Label* highLamp = nullptr;
    Combobox* highSourceCombo = nullptr;
    Label* highSourceLabel = nullptr;
    PushButtonSwitch* routeSwitch = nullptr;
    PushButtonSwitchText* sourceSwitch = nullptr; // never created
    Label* imageLabel = nullptr;
    int noiseEnable = 0;

    // Set by setConnected at once; the connect button's look follows later.
    bool m_linked = false;
    // One tip timer: a newer tip cancels the older tip's timeout.
    QTimer tipTimer;
    // The automatic threshold's read, while it waits for the answer.
    bool m_noiseAutoReading = false;
    std::optional<float> m_noiseAutoValue;
};
