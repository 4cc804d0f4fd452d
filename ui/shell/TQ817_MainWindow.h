#pragma once

#include "device/WriteOrder.h"
#include "platform/DeviceChangeSource.h"
#include "platform/HidBackend.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Language.h"
#include "ui/foundation/Widget.h"
#include "ui/shell/DeviceOpenNotice.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTranslator>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class LatePageBuilder;
class PushButtonSwitch;
class QTimer;
class WidgetBottom_2;
class WidgetRouteSetting;
class WidgetTitle_2;
class WidgetTop_2;
struct RequestData;
struct SystemData;

constexpr int kOverlayChannels = 12;
// Colour of channel i's overlay button (entry i - 1).
extern const char* const channelColors[kOverlayChannels];

// The application's only main window: the hub between every panel and the
// device layer. Requests from the panels leave through its two signals
// unchanged; replies and results come back through on_updateUi and
// on_systemResult and reach the panels through their quiet setters.
class TQ817_MainWindow : public Widget
{
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 1200;
    static constexpr int kDesignHeight = 700;
    static constexpr int kPageCount = 12; // one page an output channel
    // Device-change kinds handleDeviceChange takes.
    static constexpr std::uint32_t kDeviceArrival = 0x8000;
    static constexpr std::uint32_t kDeviceRemoveComplete = 0x8004;

    explicit TQ817_MainWindow(QWidget* parent = nullptr);
    ~TQ817_MainWindow() override;

    // Writes channel's 238-byte record to out; 0 when the curve model has no
    // data for the channel (nothing written).
    int fillChannelRecord(int channel, int passValue, unsigned char* out);

    // What the window is made of, for the end-to-end tests and the gallery.
    WidgetTitle_2* titleBar() const { return title; }
    WidgetBottom_2* bottomPanel() const { return bottom; }
    WidgetRouteSetting* routingPage() const { return routePage; }
    // Channel 2 to 12's pages are built after the window is up, one piece
    // between events, or when first needed. Until a page is built its
    // channel's values live in the curve model and in pendingPass.
    WidgetTop_2* buildPageIfMissing(int channel);
    WidgetTop_2* builtPage(int channel) const { return pages.value(channel, nullptr); }
    // Nothing in the window needs every page at once; tests compare with it.
    void buildAllPages();
    bool allPagesBuilt() const;
    LatePageBuilder* latePages() const { return lateBuilder; }
    WidgetTop_2* selectedPage() const { return currentPage; }
    int selectedChannel() const { return currentChannel; }
    const QList<PushButtonSwitch*>& overlayButtons() const { return channelButtons; }
    DialogReset* transferNotice() const { return notice; }
    QTimer* transferNoticeTimer() const { return noticeTimer; }
    QTimer* startTimer() const { return startupTimer; }
    int attachedDeviceCount() const { return deviceCount; }

signals:
    // Hide Widget's signals of the same names; these are what main connects.
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);

public slots:
    void on_updateUi(RequestData* data);
    void on_systemResult(SystemData* data);
    void on_languageChanged(LANGUAGE_NUM language);
    void on_channelChecked(int num);
    void on_saveModeFile(QString str);
    void on_loadModeFile(QString str);
    void on_balanceClicked(bool flag);
    void on_DSPSwitch(int value);
    void on_routeSwitch(bool value);
    void on_resetUI();
    void on_soundSourceChanged(int value);
    void On_chButsChanged();
    void on_timeout();
    void on_timeout1();
    void on_freqTypeChanged(int index, int value);

    void on_deviceArrival(const platform::DeviceChangeEvent& event);
    void on_deviceRemoveComplete(const platform::DeviceChangeEvent& event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;

private:
    void scanUsbDevices();
    void registerUsbNotification();
    bool handleDeviceChange(std::uint32_t change, const platform::DeviceChangeEvent& event);

    WidgetTop_2* buildPage(int channel);
    void wirePage(WidgetTop_2* page);
    void fitCurvesToCanvas();
    void showPage(WidgetTop_2* page);
    void startLateBuild();

    // The window's handlers of the device's replies, one per attribute.
    using ReplyHandler = void (TQ817_MainWindow::*)(const RequestData& reply);
    static const QHash<int, ReplyHandler>& replyHandlers();
    void onFactoryResetReply(const RequestData& reply);
    void onModuleRecordReply(const RequestData& reply);
    void onNoiseThresholdReply(const RequestData& reply);
    void onStatusReply(const RequestData& reply);
    void onSourcePickReply(const RequestData& reply);
    void onNoiseAutoReply(const RequestData& reply);
    void onDspEnableReply(const RequestData& reply);
    void onDeviceConfigReply(const RequestData& reply);
    // Numbers each request handed down, for the answers that come up.
    void noteRequestSent(RequestData* data);

    void applyChannelRecord(int channel, const unsigned char* record);
    void applySystemBlock(const unsigned char* block);
    // withVolume: no master-volume write was handed down after its read.
    void applyStatusReply(const unsigned char* status, bool withVolume = true);
    void showMessage(const QString& text);
    void showTransferNotice();
    void hideTransferNotice();
    QString applicationName() const;

    // The device count of the last scan; the scan leaves nothing open.
    std::shared_ptr<platform::HidBackend> hidBackend;
    int deviceCount = 0;
    DeviceOpenNotice openNotice;
    std::shared_ptr<platform::DeviceChangeSource> deviceChanges;

    // The requests handed down, against the count each answer carries up.
    WriteOrder requestOrder;

    WidgetTitle_2* title = nullptr;
    int currentChannel = 1;
    WidgetTop_2* currentPage = nullptr;
    WidgetBottom_2* bottom = nullptr;
    WidgetRouteSetting* routePage = nullptr;
    QMap<int, WidgetTop_2*> pages; // ascending channel order
    QList<PushButtonSwitch*> channelButtons;
    QTranslator windowTranslator;
    // Qt's own texts (file dialogs, their buttons) in Chinese, from the
    // system's Qt translations; installed while the interface is Chinese.
    QTranslator qtTranslator;
    // The transfer notice. Those made for a transfer have no parent, so the
    // window deletes the one it holds when it goes.
    QPointer<DialogReset> notice;
    QTimer* startupTimer = nullptr;
    QTimer* noticeTimer = nullptr;
    LatePageBuilder* lateBuilder = nullptr;
    // The PEQ pass of each channel whose page is not built yet (a page's
    // switch holds it once built); saved as the page would save it.
    std::array<std::uint8_t, kPageCount> pendingPass {};
    bool graphicMode = false; // the view every page shows, built or not
    // A hidden page is laid out when next shown, not at every resize step.
    QSet<WidgetTop_2*> pagesToLayOut;
    bool startupDone = false; // the start-up timer has fired
    bool frameTimerStarted = false;
    bool framePainted = false; // and kLateBuildAfterFrameMs gone by
};
