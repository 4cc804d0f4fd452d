#include "ui/shell/TQ817_MainWindow.h"

#include "communication/HidConnectionInfo.h"
#include "config/GlobalXMLConfiguration.h"
#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/ChannelRecord.h"
#include "device/ModeFileLayout.h"
#include "device/ReplyDispatch.h"
#include "device/SystemData.h"
#include "device/SystemMessages.h"
#include "device/SystemRecords.h"
#include "platform/HidMatching.h"
#include "platform/HidScan.h"
#include "ui/channels/WidgetBalanceShow.h"
#include "ui/channels/WidgetBottom_2.h"
#include "ui/channels/WidgetCar.h"
#include "ui/channels/WidgetChannel_2.h"
#include "ui/channels/WidgetMainValume_2.h"
#include "ui/channels/WidgetPass_2.h"
#include "ui/channels/WidgetTop_2.h"
#include "ui/curve/BandRecord.h"
#include "ui/curve/CurveData.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/CurveInfo.h"
#include "ui/curve/EQPointInfo.h"
#include "ui/curve/WidgetCurve.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/foundation/UiTiming.h"
#include "ui/input/RoutingTable.h"
#include "ui/input/WidgetRouteInput.h"
#include "ui/input/WidgetRouteSetting.h"
#include "ui/shell/DialogLogger.h"
#include "ui/shell/LatePageBuilder.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTimer>
#include <array>
#include <cstring>

const char* const channelColors[kOverlayChannels] = {
    "#DCAE4C",
    "#5FC900",
    "#10A595",
    "#2E64E0",
    "#A32EE0",
    "#D22874",
    "#6F65F5",
    "#18D8DB",
    "#FF8400",
    "#44AAFA",
    "#178320",
    "#6B270D",
};

namespace
{

constexpr int kChannelCount = TQ817_MainWindow::kPageCount;
// How long the title bar says where a save went.
constexpr int kSavedTipMs = 3000;
constexpr int kPageY = 56;
constexpr int kRoutePageX = 8;
constexpr int kBottomY = 463;
constexpr int kOverlayX = 993;
constexpr int kOverlayTop = 52;
constexpr int kOverlayPitch = 14;
constexpr int kOverlayWidth = 28;
constexpr int kOverlayHeight = 13;
// The first frame is flushed with its paint; the pages out of view wait this
// much longer, so what follows the first frame (the window manager's events,
// the user's first) goes first.
constexpr int kLateBuildAfterFrameMs = 50;

// A mode file is exactly kModeFileBytes; reading one byte more tells a
// longer file from a valid one.
constexpr int kModeFileProbeBytes = kModeFileBytes + 1;

// At 11 px "CH10" to "CH12" fill the 28 px button to its border; at 10 px
// every label sits inside the face with a margin.
QString overlayStyle(const char* textColour, const char* background)
{
    return QStringLiteral("PushButtonSwitch{font-family:\"Microsoft YaHei\",\"Noto Sans CJK SC\",sans-serif;"
                          "font-size:10px;color:%1;background-color:%2;border:1px solid %2;}")
        .arg(QLatin1String(textColour), QLatin1String(background));
}

// A missing point is saved as zero bytes.
CrossoverRecord crossoverOf(const CurveData* curve, int key)
{
    CrossoverRecord record;
    if (const CurveInfo* point = curve->pointData(key)) {
        record.freqHz = point->freq;
        record.slopeIndex = static_cast<std::uint8_t>(point->slopeIndex);
        record.filterType = static_cast<std::uint8_t>(point->filterType);
    }
    return record;
}

} // namespace

TQ817_MainWindow::TQ817_MainWindow(QWidget* parent)
    : Widget(parent)
    , hidBackend(platform::hidBackend())
{
    setWindowTitle(applicationName() + QStringLiteral(" 调音软件"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    if (qtTranslator.load(
            QStringLiteral("qtbase_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    else
        qDebug() << "no Chinese translation of Qt's own texts";
    resize(kDesignWidth, kDesignHeight);
    // Fonts keep their size while the layout scales, so below the design
    // the edits scroll digits out of sight ("84.2" for 184.2): no smaller.
    setMinimumSize(kDesignWidth, kDesignHeight);
    applyStyleSheet(this, styleSheetMap[QStringLiteral("WidgetMain")]);
    setThemeBackground(ThemeBackground::Window);

    // Before any connection of main's: it reads each request as it is sent.
    connect(this, &TQ817_MainWindow::evt_dataChanged, this, &TQ817_MainWindow::noteRequestSent);

    title = new WidgetTitle_2(this);
    title->move(0, 0);
    connect(title, &Widget::evt_dataChanged, this, &TQ817_MainWindow::evt_dataChanged);
    connect(title, &Widget::evt_systemFunc, this, &TQ817_MainWindow::evt_systemFunc);
    connect(title, &WidgetTitle_2::evt_languageChanged, this, &TQ817_MainWindow::on_languageChanged);
    connect(title, &WidgetTitle_2::evt_saveModeFile, this, &TQ817_MainWindow::on_saveModeFile);
    connect(title, &WidgetTitle_2::evt_loadModeFile, this, &TQ817_MainWindow::on_loadModeFile);
    connect(title, &WidgetTitle_2::evt_DSPSwitch, this, &TQ817_MainWindow::on_DSPSwitch);
    connect(title, &WidgetTitle_2::evt_routeSwitch, this, &TQ817_MainWindow::on_routeSwitch);
    connect(title, &WidgetTitle_2::evt_resetUI, this, &TQ817_MainWindow::on_resetUI);
    connect(title, &WidgetTitle_2::evt_tUI, this, &TQ817_MainWindow::on_systemResult);
    connect(title, &WidgetTitle_2::evt_soundSourceChanged, this, &TQ817_MainWindow::on_soundSourceChanged);

    // Every channel's model now: the link groups, the overlays, a save and
    // the device's records need all twelve, built page or not.
    for (int channel = 1; channel <= kChannelCount; ++channel)
        WidgetTop_2::seedModel(channel, kEqBandCount);
    // Only the page in view is built now; the others follow between events
    // once the window is up, or at once when something needs them.
    currentPage = buildPage(1);
    currentPage->show();
    fitCurvesToCanvas();
    // Its rows head the focus list selected below.
    currentPage->curveConfig()->ensureRows();

    routePage = new WidgetRouteSetting(this);
    routePage->move(kRoutePageX, kPageY);
    routePage->hide();
    connect(routePage, &Widget::evt_dataChanged, this, &TQ817_MainWindow::evt_dataChanged);
    connect(routePage, &Widget::evt_systemFunc, this, &TQ817_MainWindow::evt_systemFunc);

    bottom = new WidgetBottom_2(this);
    bottom->move(0, kBottomY);
    connect(bottom, &Widget::evt_dataChanged, this, &TQ817_MainWindow::evt_dataChanged);
    connect(bottom, &Widget::evt_systemFunc, this, &TQ817_MainWindow::evt_systemFunc);
    connect(bottom, &WidgetBottom_2::evt_channelChecked, this, &TQ817_MainWindow::on_channelChecked);
    connect(title, &WidgetTitle_2::evt_bridgeChanged, bottom, &WidgetBottom_2::evt_bridgeChanged);
    connect(bottom, &WidgetBottom_2::evt_freqTypeChanged, this, &TQ817_MainWindow::on_freqTypeChanged);

    UIGlobalConfig* focus = UIGlobalConfig::instance();
    focus->appendToAllLists(bottom->focusWidgets());
    focus->selectFocusList(1);
    currentChannel = 1;

    wirePage(currentPage);

    focus->setUiReady(true);
    title->setConnectEnabled(false);
    scanUsbDevices();
    registerUsbNotification();

    initChildRatios();

    // The device record names the channel count; there are never more
    // overlay buttons than colours.
    const int overlays
        = qBound(0, xmlConfiguration.GetDevAttributes(QStringLiteral("460")).Channels, kOverlayChannels);
    for (int i = 1; i <= overlays; ++i) {
        auto* button = new PushButtonSwitch(this);
        SwitchAttributes attributes;
        attributes.onValue = 1;
        attributes.offValue = 0;
        attributes.on = 0;
        attributes.attrId = static_cast<std::int16_t>(i);
        attributes.valueKind = VALUE_KIND_BYTE;
        PushButtonSwitch::init(button, QStringLiteral("CH%1").arg(i), kOverlayX,
            kOverlayTop + kOverlayPitch * i, kOverlayWidth, kOverlayHeight,
            overlayStyle("#FFFFFF", channelColors[i - 1]), overlayStyle("#575757", "#232C36"), attributes);
        channelButtons.append(button);
        connect(button, &PushButtonSwitch::evt_valueChanged, this, &TQ817_MainWindow::On_chButsChanged);
    }

    startupTimer = new QTimer(this);
    startupTimer->setInterval(uiTiming().startupMs);
    connect(startupTimer, &QTimer::timeout, this, &TQ817_MainWindow::on_timeout);
    startupTimer->start();

    notice = new DialogReset(this);
    notice->hide();

    noticeTimer = new QTimer(this);
    noticeTimer->setInterval(uiTiming().noticeMs);
    connect(noticeTimer, &QTimer::timeout, this, &TQ817_MainWindow::on_timeout1);

    lateBuilder = new LatePageBuilder(
        this, routePage, kChannelCount, [this](int channel) { return buildPageIfMissing(channel); });
    connect(bottom->channelPanel(), &WidgetChannel_2::evt_passSwitchNeeded, this,
        &TQ817_MainWindow::buildPageIfMissing);
}

WidgetTop_2* TQ817_MainWindow::buildPage(int channel)
{
    auto* page = new WidgetTop_2(channelAttrId(channel, ATTR_CH_ROUTE), channel, kEqBandCount, this);
    page->move(0, kPageY);
    page->hide();
    connect(page, &Widget::evt_dataChanged, this, &TQ817_MainWindow::evt_dataChanged);
    connect(page, &Widget::evt_systemFunc, this, &TQ817_MainWindow::evt_systemFunc);
    connect(page, &WidgetTop_2::evt_balanceClicked, this, &TQ817_MainWindow::on_balanceClicked);
    pages.insert(channel, page);
    return page;
}

void TQ817_MainWindow::wirePage(WidgetTop_2* page)
{
    WidgetChannel_2* strips = bottom->channelPanel();
    PushButtonSwitch* pass = page->curveConfig()->passSwitch();
    strips->setPassSwitch(page->channel(), pass);
    connect(pass, &PushButtonSwitch::evt_valueChanged, strips, &WidgetChannel_2::on_passChanged);
}

WidgetTop_2* TQ817_MainWindow::buildPageIfMissing(int channel)
{
    if (channel < 1 || channel > kChannelCount)
        return nullptr;
    if (WidgetTop_2* built = pages.value(channel, nullptr))
        return built;
    WidgetTop_2* late = buildPage(channel);
    // Stacked where the pages built with the window are: under the routing
    // page, the bottom panel and the overlay buttons made after them. Qt
    // repaints what a restacked widget covers, hidden or not, and this one
    // covers the page in view: it is restacked with no size.
    const QRect place = late->geometry();
    late->setGeometry(QRect(place.topLeft(), QSize(0, 0)));
    late->stackUnder(routePage);
    late->setGeometry(place);
    // What the window gave the pages built with it.
    UIGlobalConfig::instance()->appendToList(channel, bottom->focusWidgets());
    wirePage(late);
    // What the window holds for the channel until now: its pass and the view.
    const std::uint8_t pass = pendingPass[static_cast<std::size_t>(channel - 1)];
    late->curveConfig()->passSwitch()->setValue(pass);
    late->curveFrame()->canvas()->on_PEQPASSChanged(pass);
    if (graphicMode)
        late->setGraphicMode(true);
    fitLateChild(late, QSize(kDesignWidth, kDesignHeight));
    // As a resize would have set it up; at the design size the canvas did.
    if (size() != QSize(kDesignWidth, kDesignHeight))
        late->curveFrame()->canvas()->setupGeometry();
    return late;
}

void TQ817_MainWindow::fitCurvesToCanvas()
{
    // The overlays draw every channel's curve at the size of the canvas in
    // view, whose own channel it sets up itself. Every model has its
    // geometry before any value reaches it: a point's samples are placed
    // when it is first set up, and only a value set after that redraws them.
    if (!currentPage)
        return;
    const WidgetOnPainting* inView = currentPage->curveFrame()->canvas();
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        CurveData* curve = CurveDataManager::instance()->curveData(channel);
        if (curve && channel != currentPage->channel())
            curve->setupGeometry(inView->width(), inView->height());
    }
}

void TQ817_MainWindow::showPage(WidgetTop_2* page)
{
    // Laid out for the window's size now, before its first paint; its
    // canvas sets its points up for that size as it takes the resize.
    if (pagesToLayOut.remove(page)) {
        layOutHidden(page);
        page->curveFrame()->canvas()->setupGeometry();
    }
    page->show();
}

void TQ817_MainWindow::buildAllPages()
{
    if (allPagesBuilt())
        return;
    for (int channel = 1; channel <= kChannelCount; ++channel)
        buildPageIfMissing(channel);
}

bool TQ817_MainWindow::allPagesBuilt() const
{
    return pages.size() == kChannelCount;
}

TQ817_MainWindow::~TQ817_MainWindow()
{
    // A notice made for a transfer has no parent; the first one is a child
    // and goes either way.
    delete notice.data();
}

QString TQ817_MainWindow::applicationName() const
{
    return xmlConfiguration.GetUIConfigureAttributes(QStringLiteral("460")).APP_Name;
}

// ---- Reply dispatch ------------------------------------------------------

const QHash<int, TQ817_MainWindow::ReplyHandler>& TQ817_MainWindow::replyHandlers()
{
    static const QHash<int, ReplyHandler> handlers {
        { ATTR_FACTORY_RESET, &TQ817_MainWindow::onFactoryResetReply },
        { ATTR_MODULE_INFO, &TQ817_MainWindow::onModuleRecordReply },
        { ATTR_NOISE_THRESHOLD, &TQ817_MainWindow::onNoiseThresholdReply },
        { ATTR_STATUS, &TQ817_MainWindow::onStatusReply },
        { ATTR_HIGH_SOURCE, &TQ817_MainWindow::onSourcePickReply },
        { ATTR_LOW_SOURCE, &TQ817_MainWindow::onSourcePickReply },
        { ATTR_NOISE_AUTO, &TQ817_MainWindow::onNoiseAutoReply },
        { TQ815_System_DSPEnable, &TQ817_MainWindow::onDspEnableReply },
        { ATTR_DEVICE_CONFIG, &TQ817_MainWindow::onDeviceConfigReply },
    };
    return handlers;
}

void TQ817_MainWindow::noteRequestSent(RequestData* data)
{
    if (!data)
        return;
    const int module = isValidAttrId(data->attrId) ? attributeTable()[data->attrId].module : -1;
    requestOrder.take(*data, module);
}

void TQ817_MainWindow::on_updateUi(RequestData* data)
{
    if (!data)
        return;
    const ReplyHandler handler = replyHandlers().value(data->attrId, nullptr);
    if (handler)
        (this->*handler)(*data);
    else
        qDebug() << "不识别的属性ID";
    freeUiReply(data);
}

void TQ817_MainWindow::onFactoryResetReply(const RequestData&)
{
    // The device layer reads the whole device after it; nothing to show yet.
}

void TQ817_MainWindow::onModuleRecordReply(const RequestData& reply)
{
    const int module = reply.payload[0];
    qDebug() << "读取模块信息" << module;
    const unsigned char* record = recordOfReply(reply);
    if (!record)
        return;
    if (requestOrder.recordIsOlder(module, orderStamp(reply))) {
        // A write of ours was still on its way down when the device layer
        // sent this record up: the device ends with the write, so the module
        // is read again behind it rather than shown as it was.
        if (requestOrder.readAgain(module, orderStamp(reply)))
            emit evt_dataChanged(makeModuleInfoRead(module).release());
        return;
    }
    if (module == 0) {
        // The device layer passes up only whole blocks: 94 bytes and the text.
        applySystemBlock(record);
    } else if (module <= kChannelCount) {
        applyChannelRecord(module, record);
        On_chButsChanged();
    }
}

void TQ817_MainWindow::onNoiseThresholdReply(const RequestData& reply)
{
    title->on_action_11SetUIValue(floatAt(reply.payload));
}

void TQ817_MainWindow::onStatusReply(const RequestData& reply)
{
    applyStatusReply(reply.payload, !requestOrder.volumeIsOlder(orderStamp(reply)));
}

void TQ817_MainWindow::onSourcePickReply(const RequestData& reply)
{
    title->setSourcePickAnswered(reply.attrId == ATTR_LOW_SOURCE ? 0 : 1, reply.payload[0]);
}

void TQ817_MainWindow::onNoiseAutoReply(const RequestData&)
{
    title->setNoiseAutoDone(1);
}

void TQ817_MainWindow::onDspEnableReply(const RequestData& reply)
{
    on_DSPSwitch(reply.payload[0]);
}

void TQ817_MainWindow::onDeviceConfigReply(const RequestData& reply)
{
    if (const unsigned char* record = recordOfReply(reply))
        applyDeviceConfigBlock(record, kDeviceConfigBlockBytes);
}

void TQ817_MainWindow::applyChannelRecord(int channel, const unsigned char* record)
{
    if (channel < 1 || channel > kChannelCount)
        return;
    // A page not built yet costs a read-all nothing: its channel's model
    // takes the record, and the page shows the model when it is built.
    WidgetTop_2* page = builtPage(channel);
    const ChannelRecord values = decodeChannelRecord(record);
    WidgetChannel_2* strips = bottom->channelPanel();
    if (page) {
        page->curveConfig()->applyBandRecords(
            record + kRecordBandsOffset, kEqBandCount * kBandRecordBytes, values.peqPass);
    } else {
        WidgetCurveConfig::applyBandRecordsToModel(
            channel, kEqBandCount, record + kRecordBandsOffset, kEqBandCount * kBandRecordBytes);
        pendingPass[static_cast<std::size_t>(channel - 1)] = values.peqPass;
    }
    routePage->routeInput()->setChannelRoute(channel, values.route.data());
    strips->setChannelFreqType(channel, values.freqType);
    strips->setChannelMute(channel, values.mute);
    strips->setChannelPhase(channel, values.phase);
    strips->setChannelGain(channel, values.gainDb);
    bottom->carView()->setChannelDelay(channel, values.delay, false);
    if (page)
        page->passPanel()->applyCrossoverRecord(record + kRecordHpfOffset);
    else
        WidgetPass_2::applyCrossoverRecordToModel(channel, record + kRecordHpfOffset);
    // Their next view only shows what changed.
    if (page && page != currentPage)
        lateBuilder->paintAheadAgain(page);
    lateBuilder->paintAheadAgain(routePage);

    // The bands and corners reached the other members of the link group
    // through the model. A hidden page takes them when next shown; the one
    // in view must show them now, or its rows and points contradict its curve.
    if (currentPage != page
        && CurveDataManager::instance()->linkedChannels(channel).contains(currentPage->channel())) {
        currentPage->curveConfig()->refreshFromCurve();
        currentPage->passPanel()->reloadFromCurve();
    }
}

void TQ817_MainWindow::applySystemBlock(const unsigned char* block)
{
    const SystemBlock values = decodeSystemBlock(block);
    WidgetChannel_2* strips = bottom->channelPanel();
    WidgetMainValume_2* volume = bottom->volumeStrip();
    strips->resetLinks();
    strips->applyLinkMatrix(values.linkMatrix.data());
    strips->applyBridgeMatrix(values.bridgeMatrix.data());
    bottom->carView()->setDelayUnit(values.delayUnit);
    volume->setMute(values.mute);
    volume->setVolume(values.volumeDb);
    title->setSourceIndexes(values.sourceSwitch, values.highSource, values.lowSource);
    title->setCurrentMode(values.mode);
    qDebug() << "系统模块";
    title->updateModuleInfo(block);
    strips->refreshView();
}

void TQ817_MainWindow::applyStatusReply(const unsigned char* status, bool withVolume)
{
    const StatusReply reply = decodeStatusReply(status);
    setActiveSourceGroup(reply.sourceGroup);
    std::array<unsigned char, kStatusReplyBytes> bytes {};
    std::memcpy(bytes.data(), status, bytes.size());
    // The routing grid follows the source the title bar shows, which a reply
    // older than the user's pick does not move.
    routePage->routeInput()->setSourceMode(title->setPriority(bytes));
    if (withVolume)
        bottom->volumeStrip()->setVolume(reply.volumeDb);
}

// ---- System results ------------------------------------------------------

void TQ817_MainWindow::on_systemResult(SystemData* data)
{
    if (!data)
        return;
    qDebug() << "on_systemResult";
    switch (data->funcId) {
    case SYSTEM_RESULT_MODE_BLOCK: {
        const int channel = data->channelArg();
        qDebug() << "导入" << channel;
        const unsigned char* record = data->channelRecordArg();
        if (record && channel >= 1 && channel <= kChannelCount) {
            applyChannelRecord(channel, record);
            // The overlays show the loaded curves too.
            On_chButsChanged();
        }
        break;
    }
    case SYSTEM_RESULT_LINK_STATUS:
        switch (data->intArg()) {
        case LINK_STATUS_LINKED:
            title->setConnected(true);
            break;
        case LINK_STATUS_NO_ANSWER:
            title->setConnected(false);
            hideTransferNotice();
            if (!UIGlobalConfig::instance()->isUpgrading())
                showMessage(tr("连接超时!"));
            break;
        case LINK_STATUS_CONNECT_FAILED:
            title->setConnected(false);
            hideTransferNotice();
            if (!UIGlobalConfig::instance()->isUpgrading())
                showMessage(tr("连接设备失败!"));
            break;
        case LINK_STATUS_FIRMWARE_MISMATCH:
            title->setConnected(false);
            hideTransferNotice();
            if (!UIGlobalConfig::instance()->isUpgrading())
                showMessage(tr("固件版本不匹配!"));
            break;
        default:
            break;
        }
        break;
    case SYSTEM_RESULT_DISCONNECTED:
        title->setConnected(false);
        // A transfer cut by the link's end never sends its "done".
        hideTransferNotice();
        break;
    case SYSTEM_RESULT_TRANSFER_DONE:
        hideTransferNotice();
        break;
    case SYSTEM_RESULT_TRANSFER_BUSY:
        showTransferNotice();
        break;
    case SYSTEM_RESULT_SAVE_FAILED:
        // The tip of an earlier save must not stand beside the failure.
        title->clearTip();
        showMessage(tr("文件保存失败!"));
        break;
    case SYSTEM_RESULT_FILE_SAVED:
        title->showTip(kSavedTipMs, tr("已保存到 %1").arg(QFileInfo(requestPath(*data)).fileName()));
        break;
    case SYSTEM_RESULT_MODE_SAVED:
        title->showTip(kSavedTipMs, tr("已保存到 M%1").arg(data->intArg()));
        break;
    case SYSTEM_RESULT_MODE_SAVE_FAILED:
        title->clearTip();
        showMessage(tr("未能保存到 M%1!").arg(data->intArg()));
        break;
    case SYSTEM_RESULT_UPLOAD_FAILED:
        // Cut by a lost link: the link's own message is the one the user sees.
        if (data->intArg() != kTransferCutByLostLink)
            showMessage(tr("模式文件未写入设备!"));
        break;
    case SYSTEM_RESULT_READ_INCOMPLETE:
        showMessage(tr("部分参数未能读取!"));
        break;
    default:
        qDebug() << "不识别的属性ID";
        break;
    }
    freeResult(data);
}

void TQ817_MainWindow::showMessage(const QString& text)
{
    auto* box = DialogReset::textBox(this, text);
    if (box->exec() == QDialog::Accepted)
        qDebug() << "确定";
    else
        qDebug() << "取消";
    box->deleteLater();
}

void TQ817_MainWindow::showTransferNotice()
{
    if (!title->isConnected())
        return;
    if (notice) {
        notice->hide();
        notice->deleteLater();
    }
    notice = DialogReset::textBox(nullptr, tr("数据传输中..."));
    notice->closeButton()->hide();
    notice->setModal(true);
    notice->show();
    noticeTimer->start(uiTiming().noticeMs);
}

void TQ817_MainWindow::hideTransferNotice()
{
    noticeTimer->stop();
    if (notice)
        notice->hide();
}

void TQ817_MainWindow::on_timeout1()
{
    noticeTimer->stop();
    if (notice)
        notice->closeButton()->show();
}

// ---- Mode files ----------------------------------------------------------

int TQ817_MainWindow::fillChannelRecord(int channel, int passValue, unsigned char* out)
{
    const CurveData* curve = CurveDataManager::instance()->curveData(channel);
    if (!curve || !out)
        return 0;
    ChannelRecord record;
    WidgetChannel_2* strips = bottom->channelPanel();
    record.freqType = static_cast<std::uint8_t>(strips->channelFreqType(channel));
    record.mute = static_cast<std::uint8_t>(strips->channelMute(channel));
    record.phase = static_cast<std::uint8_t>(strips->channelPhase(channel));
    record.gainDb = strips->channelGain(channel);
    record.delay = bottom->carView()->delayForSave(channel);
    record.peqPass = static_cast<std::uint8_t>(passValue);
    if (channel >= 1 && channel <= kChannelCount)
        std::memcpy(record.route.data(), routingTable[channel - 1], kRoutingRowBytes);
    for (int band = 1; band <= kEqBandCount; ++band) {
        BandRecord& saved = record.bands[static_cast<std::size_t>(band - 1)];
        const EQPointInfo* point = curve->pointInfo(band);
        if (!point) {
            saved = BandRecord { 0.0f, 0, 0 }; // saved as zero bytes
            continue;
        }
        const CurveInfo& info = point->data();
        saved = encodeBand(info.freq, info.gain, info.q);
    }
    record.highPass = crossoverOf(curve, HPF_POINT_KEY);
    record.lowPass = crossoverOf(curve, LPF_POINT_KEY);
    encodeChannelRecord(record, out);
    return kChannelRecordBytes;
}

void TQ817_MainWindow::on_saveModeFile(QString str)
{
    qDebug() << "on_saveModeFile";
    QByteArray image(kModeFileBytes, '\0');
    std::memcpy(image.data(), modeFileTag().constData(), kModeFileTagBytes);
    auto* bytes = reinterpret_cast<unsigned char*>(image.data());
    // From the models: a page not built yet saves what it would show.
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        const WidgetTop_2* page = builtPage(channel);
        fillChannelRecord(channel,
            page ? page->curveConfig()->passValue() : pendingPass[static_cast<std::size_t>(channel - 1)],
            bytes + kModeFileTagBytes + kChannelRecordBytes * (channel - 1));
    }
    SystemData* request = makePathRequest(SYSTEM_FUNC_SAVE_MODE_FILE, str, image);
    request->kindTag = SYSTEM_TAG_SAVE_MODE_FILE;
    emit evt_systemFunc(request, false);
}

void TQ817_MainWindow::on_loadModeFile(QString str)
{
    // Checked whole before anything is reset: a file the device layer would
    // refuse must not cost the user the link groups.
    QFile file(str);
    QByteArray image;
    // A pipe or a device node would block the window until someone writes
    // to it; only a regular file is a mode file.
    bool readable = QFileInfo(str).isFile() && file.open(QIODevice::ReadOnly);
    if (readable) {
        image = file.read(kModeFileProbeBytes);
        readable = file.error() == QFileDevice::NoError;
        file.close();
    }
    if (!readable) {
        qDebug() << "on_loadModeFile" << str << "unreadable";
        showMessage(tr("文件无法读取!"));
        return;
    }
    if (!isModeFileImage(image)) {
        qDebug() << "on_loadModeFile" << str << "not a mode file";
        showMessage(tr("不是有效的模式文件!"));
        return;
    }
    on_resetUI();
    SystemData* request = makePathRequest(SYSTEM_FUNC_LOAD_MODE_FILE, str);
    request->kindTag = SYSTEM_TAG_LOAD_MODE_FILE;
    emit evt_systemFunc(request, false);
}

// ---- Attached devices ----------------------------------------------------

void TQ817_MainWindow::registerUsbNotification()
{
    qDebug() << "RegisterDevice";
    deviceChanges = platform::subscribeDeviceChanges(
        this, &TQ817_MainWindow::on_deviceArrival, &TQ817_MainWindow::on_deviceRemoveComplete);
}

void TQ817_MainWindow::scanUsbDevices()
{
    deviceCount = 0;
    // The link's own scan, so "USBn" in the list is the interface the link
    // opens; no other device of the user's is opened.
    const platform::ProcessorScan scan
        = platform::scanForProcessor(*hidBackend, kDeviceVendorId, kDeviceProductId);
    for (int i = 0; i < scan.openable.size(); ++i) {
        qDebug() << "find 8888 1234";
        title->setConnectEnabled(true);
        ++deviceCount;
        qDebug() << "connect success";
    }
    qDebug() << "m_index = " << deviceCount;
    openNotice.scanned(this, scan.refused);
    if (deviceCount >= 1) {
        title->fillUsbList(deviceCount);
    } else {
        title->setConnectEnabled(false);
        title->fillUsbList(0);
    }
}

void TQ817_MainWindow::on_deviceArrival(const platform::DeviceChangeEvent& event)
{
    handleDeviceChange(kDeviceArrival, event);
}

void TQ817_MainWindow::on_deviceRemoveComplete(const platform::DeviceChangeEvent& event)
{
    handleDeviceChange(kDeviceRemoveComplete, event);
}

bool TQ817_MainWindow::handleDeviceChange(std::uint32_t change, const platform::DeviceChangeEvent& event)
{
    qDebug() << "WM_DEVICECHANGE";
    const QString name = event.interfaceName.toUpper().replace(QLatin1Char('#'), QLatin1Char('\\'));
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    if (change == kDeviceArrival) {
        qDebug() << "设备插入，dbch_devicetype = " << event.deviceType;
        if (event.deviceType != platform::kDeviceTypeInterface)
            return false;
        qDebug() << "设备插入" << Qt::endl;
        if (!platform::parseInterfaceIds(name, &vendorId, &productId))
            return false;
        scanUsbDevices();
        qDebug().noquote() << QString::asprintf("in %04X %04X\n", vendorId, productId);
    } else if (change == kDeviceRemoveComplete) {
        qDebug() << "DBT_DEVICEREMOVECOMPLETE";
        qDebug() << "设备移除" << Qt::endl;
        scanUsbDevices();
        if (event.deviceType == platform::kDeviceTypeVolume) {
            if (event.volumeFlags != 0)
                return false;
            qDebug() << "USB_Removed";
        }
        if (event.deviceType != platform::kDeviceTypeInterface)
            return false;
        if (!platform::parseInterfaceIds(name, &vendorId, &productId))
            return false;
        qDebug().noquote() << QString::asprintf("out %04X %04X\n", vendorId, productId);
        scanUsbDevices();
    }
    return false;
}

bool TQ817_MainWindow::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    // Device changes come from the platform's change source, not from here;
    // nothing is consumed, so the framework's own processing still happens.
    Widget::nativeEvent(eventType, message, result);
    return false;
}

// ---- Language ------------------------------------------------------------

void TQ817_MainWindow::on_languageChanged(LANGUAGE_NUM language)
{
    if (language == LANGUAGE_CHINESE) {
        qDebug() << "LANGUAGE_CHINESE ";
        setWindowTitle(applicationName() + QStringLiteral(" 调音软件"));
    } else if (language == LANGUAGE_ENGLISH) {
        qDebug() << "LANGUAGE_ENGLISH ";
        windowTranslator.load(QStringLiteral(":/res/tr/english.qm"));
        QApplication::installTranslator(&windowTranslator);
        QApplication::removeTranslator(&qtTranslator);
        setWindowTitle(applicationName() + QStringLiteral(" Tuning software"));
    } else {
        qDebug() << "LANGUAGE_GERMAN ";
        QApplication::removeTranslator(&windowTranslator);
        QApplication::installTranslator(&qtTranslator);
        setWindowTitle(applicationName() + QStringLiteral(" 调音软件"));
    }
    // A page built later takes the language it is built in.
    title->retranslate(language);
    bottom->carView()->retranslate();
    bottom->channelPanel()->retranslate();
    bottom->volumeStrip()->retranslate();
    routePage->retranslate();
    for (WidgetTop_2* page : qAsConst(pages)) {
        // One not built yet takes the language it is built in.
        if (WidgetBalanceShow* balance = page->balanceShow())
            balance->retranslate();
        page->curveConfig()->retranslate();
        page->passPanel()->retranslate();
        PushButtonSwitchText* toggle = page->eqToggle();
        toggle->setValue(static_cast<std::uint8_t>(toggle->value()));
    }
}

// ---- View switches -------------------------------------------------------

void TQ817_MainWindow::on_channelChecked(int num)
{
    WidgetTop_2* next = buildPageIfMissing(num);
    if (!next)
        return;
    currentPage->hide();
    currentPage = next;
    // Shown, the page takes the band rows the pages share (typed text has
    // gone to the page left as the focus left), and their edits head its
    // focus list before it is selected.
    showPage(currentPage);
    UIGlobalConfig::instance()->selectFocusList(num);
    currentChannel = num;
    CurveDataManager::instance()->setCurrentChannel(num);
}

void TQ817_MainWindow::on_balanceClicked(bool flag)
{
    qDebug() << "on_balanceClicked" << flag;
    // A page built later takes the view then.
    graphicMode = flag;
    for (WidgetTop_2* page : qAsConst(pages))
        page->setGraphicMode(flag);
}

void TQ817_MainWindow::on_DSPSwitch(int value)
{
    qDebug() << "on_DSPSwitch" << value;
    if (value == 1) {
        currentPage->setEnabled(true);
        title->setInputsEnabled(true);
        title->setDSPSwitch(1);
        title->showTip(3000, tr("DSP音效已开启"));
        bottom->setPanelsEnabled(true);
    } else if (value == 0) {
        currentPage->setEnabled(false);
        title->showTip(0, tr("DSP音效已关闭"));
        title->setInputsEnabled(false);
        title->setDSPSwitch(0);
        bottom->setPanelsEnabled(false);
    }
}

void TQ817_MainWindow::on_routeSwitch(bool value)
{
    qDebug() << "on_routeSwitch" << value;
    for (PushButtonSwitch* button : qAsConst(channelButtons))
        button->setVisible(!value);
    routePage->setVisible(value);
    UIGlobalConfig::instance()->selectFocusList(value ? ROUTE_FOCUS_HIGH : currentChannel);
}

void TQ817_MainWindow::on_resetUI()
{
    qDebug() << "on_resetUI";
    WidgetChannel_2* strips = bottom->channelPanel();
    strips->resetLinks();
    strips->sendLinkMatrix();
}

void TQ817_MainWindow::on_soundSourceChanged(int value)
{
    routePage->routeInput()->setSourceMode(value);
}

void TQ817_MainWindow::On_chButsChanged()
{
    WidgetTop_2* page = currentPage;
    overlayChannels.clear();
    for (PushButtonSwitch* button : qAsConst(channelButtons))
        if (button->value() == 1)
            overlayChannels.append(button->attrId());
    page->curveFrame()->canvas()->update();
}

void TQ817_MainWindow::on_timeout()
{
    startupTimer->stop();
    title->showEmbeddedImage();
    for (WidgetTop_2* page : qAsConst(pages))
        page->curveFrame()->updateBackground();
    startupDone = true;
    startLateBuild();
}

void TQ817_MainWindow::startLateBuild()
{
    // Not before the first frame is out: the start-up timer can come due
    // while the window is still being shown.
    if (startupDone && framePainted && uiTiming().lateBuild)
        lateBuilder->start();
}

void TQ817_MainWindow::paintEvent(QPaintEvent* event)
{
    Widget::paintEvent(event);
    if (!framePainted && !frameTimerStarted) {
        frameTimerStarted = true;
        QTimer::singleShot(kLateBuildAfterFrameMs, this, [this] {
            framePainted = true;
            startLateBuild();
        });
    }
}

void TQ817_MainWindow::on_freqTypeChanged(int index, int value)
{
    // The channel's own page takes the presets of its speaker type; only
    // that page is needed, and it is built if it is not yet.
    buildPageIfMissing(index);
    for (WidgetTop_2* page : qAsConst(pages))
        emit page->evt_freqTypeChanged(index, value);
}

void TQ817_MainWindow::keyPressEvent(QKeyEvent* event)
{
    qDebug() << "keyPressEvent";
    Widget::keyPressEvent(event);
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_F1) {
        qDebug() << "ctrl + t";
        DialogLogger::openLogWindow();
    }
}

void TQ817_MainWindow::resizeEvent(QResizeEvent* event)
{
    Widget::resizeEvent(event);
    // The page in view has followed; a hidden one is laid out when next
    // shown. Every channel's curve geometry follows now, for the overlays.
    for (WidgetTop_2* page : qAsConst(pages)) {
        if (page->isHidden())
            pagesToLayOut.insert(page);
    }
    if (currentPage)
        currentPage->curveFrame()->canvas()->setupGeometry();
    fitCurvesToCanvas();
}
