#include "device/VirtualDeviceTQ815Executor.h"

#include "communication/CommunicationManager.h"
#include "communication/CommunicationTypes.h"
#include "config/GlobalXMLConfiguration.h"
#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/DeviceFrame.h"
#include "device/DeviceSharedState.h"
#include "device/DeviceTiming.h"
#include "device/ModeFileTransfer.h"
#include "device/ReplyDispatch.h"
#include "device/SystemMessages.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace
{

constexpr std::uint8_t kLinkCommand = 0x11;
constexpr std::uint8_t kUnlinkCommand = 0xAA;
// A device that refuses the link this often in a row will not link.
constexpr int kMaxLinkRefusals = 4;
const QString kDeviceName = QStringLiteral("460");

int channelCount()
{
    return xmlConfiguration.GetDevAttributes(kDeviceName).Channels;
}

bool isKaraoke(int attrId)
{
    return attrId >= kKaraokeFirstAttr && attrId <= kKaraokeLastAttr;
}

// A setting a control shows, as opposed to a command (link, module read,
// transfer, recall, reset) whose refusal its own path reports.
bool isShownSetting(int attrId)
{
    switch (attrId) {
    case ATTR_FACTORY_RESET:
    case ATTR_OUTPUT_RESET:
    case TQ815_System_Connect_Status:
    case ATTR_MODULE_INFO:
    case ATTR_MODE_FILE:
    case ATTR_MODE_SLOT:
    case ATTR_EQ_RESET:
    case ATTR_MASTER_MUTE:
    case ATTR_NOISE_AUTO:
    case ATTR_ARCHIVE_CHUNK:
        return false;
    default:
        return !isKaraoke(attrId);
    }
}

// A transfer's frame: a write that reached the device twice would be taken
// twice, and each copy of a read that a slow device is still answering
// costs a late answer to wait out, so none is sent again while a slow
// device may still answer it.
bool isTransferFrame(const RequestData& request)
{
    return request.attrId == ATTR_MODE_FILE || request.attrId == ATTR_ARCHIVE_CHUNK;
}

bool isHoldTimer(const QObject* child)
{
    return child->property("holdWindow").toBool();
}

} // namespace

VirtualDeviceTQ815Executor::VirtualDeviceTQ815Executor(QObject* parent)
    : VirtualDeviceExecutor(parent)
    , m_modeFiles(std::make_unique<ModeFileTransfer>(static_cast<ModeFileHost&>(*this)))
{
}

VirtualDeviceTQ815Executor::~VirtualDeviceTQ815Executor() = default;

void VirtualDeviceTQ815Executor::on_startThread()
{
    m_attributes.clear();
    initAttributes();
}

void VirtualDeviceTQ815Executor::initAttributes()
{
    const AttributeTable& table = attributeTable();
    m_attributes.reserve(kAttributeCount);
    for (int id = 0; id < kAttributeCount; ++id)
        m_attributes.push_back(std::make_unique<VxDeviceAttribute>(
            static_cast<std::uint16_t>(id), table[id].module, table[id].address));
}

VxDeviceAttribute* VirtualDeviceTQ815Executor::getAttribute(std::uint16_t id)
{
    for (const auto& attribute : m_attributes)
        if (attribute->id() == id)
            return attribute.get();
    return nullptr;
}

void VirtualDeviceTQ815Executor::emitResult(SystemData* result)
{
    emit evt_systemResult(result);
}

// ---- request path ----

void VirtualDeviceTQ815Executor::on_dataChanged(RequestData* data, bool limitFlag)
{
    Q_UNUSED(limitFlag)
    std::unique_ptr<RequestData> owned(data);
    if (!owned || m_stopped)
        return;
    VxDeviceAttribute* attribute
        = isValidAttrId(owned->attrId) ? getAttribute(static_cast<std::uint16_t>(owned->attrId)) : nullptr;
    if (!attribute) {
        qDebug() << "不识别的属性ID" << owned->attrId;
        return;
    }
    WriteCoalescer::Step step
        = m_coalescer.offer(std::move(owned), attribute->module(), attribute->address());
    for (auto& request : step.send)
        addRequest(request.release(), 0);
    if (step.startTimer)
        startHoldTimer();
}

void VirtualDeviceTQ815Executor::startHoldTimer()
{
    // One timer per hold, never restarted: the window throttles, so a timer
    // left from an earlier hold may end a later one early.
    auto* timer = new QTimer(this);
    timer->setProperty("holdWindow", true);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &VirtualDeviceTQ815Executor::on_limitTimeOut);
    connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
    timer->start(deviceTiming().coalesceMs.load());
}

void VirtualDeviceTQ815Executor::on_limitTimeOut()
{
    if (m_stopped)
        return;
    std::unique_ptr<RequestData> held = m_coalescer.expire();
    if (held)
        addRequest(held.release(), 0);
}

int VirtualDeviceTQ815Executor::addRequest(RequestData* data, int delayMs)
{
    std::unique_ptr<RequestData> owned(data);
    if (!owned || m_stopped)
        return 0;
    qDebug() << "addRequest cMoudle = " << owned->module << "addr = " << owned->address;
    auto job = std::make_unique<SystemRequest>();
    job->setDelayMs(std::max(delayMs, passPauseFor(*owned)));
    const int frameLen = buildFrame(job->txBuffer(), *owned);
    if (frameLen <= 0)
        return 0; // refused and logged by the encoder; nothing goes out
    job->setTxLen(frameLen);
    job->setLongReplyWindow(isTransferFrame(*owned));
    job->setRequest(owned.release());
    emit evt_sendMsg(job.release());
    return 0;
}

int VirtualDeviceTQ815Executor::passPauseFor(const RequestData& request)
{
    const std::optional<ChannelParam> param = channelParamOf(request.attrId);
    if (!param || param->param != ATTR_CH_PEQ_PASS || request.command != kCommandWrite)
        return 0;
    // A link group switches every member's pass in one go. The transport
    // sleeps the pause after the previous job was answered, so two pass
    // writes leave at least this far apart; an isolated one goes at once.
    if (!m_passClock.isValid())
        m_passClock.start();
    const qint64 now = m_passClock.elapsed();
    const bool follows = m_lastPassMs >= 0 && now - m_lastPassMs < kPassPauseMs;
    m_lastPassMs = now;
    return follows ? kPassPauseMs : 0;
}

// ---- link keeping ----

void VirtualDeviceTQ815Executor::connectToDevice(int index)
{
    qDebug() << "connectToDevice";
    // The link a transfer ran on goes now.
    m_modeFiles->endForLostLink(false);
    // Made for whichever link is selected; a worker frees it, or refuses one
    // that is not its own (and a missing one) with a failed connect.
    if (CommunicationManager* transport = m_transport) {
        // Emitted in the transport's threads, heard here in the device thread.
        connect(transport, &CommunicationManager::evt_linkOpened, this,
            &VirtualDeviceTQ815Executor::on_linkOpened, Qt::UniqueConnection);
        connect(transport, &CommunicationManager::evt_linkLost, this,
            &VirtualDeviceTQ815Executor::on_linkLost, Qt::UniqueConnection);
        transport->changeCommunicationInfo(QString(), transport->newConnectionInfo(index));
    }
    if (!m_heartbeatTimer) {
        m_heartbeatTimer = new QTimer(this);
        connect(m_heartbeatTimer, &QTimer::timeout, this, &VirtualDeviceTQ815Executor::on_heartTimeOut);
    }
    m_linkRequested = true;
    m_state = LinkState::Searching;
    m_versionReadPending = false;
    m_statusReadPending = false;
    m_deviceIndex = index;
    m_linkRefusals = 0;
    m_shortReadTold = false;
    m_readAllRunning = false;
    // A connect supersedes a disconnect whose unlink is still on its way.
    m_disconnectRequested = false;
    m_heartbeatTimer->start(deviceTiming().heartbeatMs.load());
}

int VirtualDeviceTQ815Executor::transportState() const
{
    return m_transport ? m_transport->connectState() : kTransportClosed;
}

void VirtualDeviceTQ815Executor::closeTransport()
{
    if (m_transport)
        m_transport->closeCommunication();
}

void VirtualDeviceTQ815Executor::disconnectDevice()
{
    m_disconnectRequested = true;
    m_linkRequested = true;
    stopHeartbeat();
    m_state = LinkState::Idle;
    // Ended before the unlink, so an import's mute-off still reaches the
    // device; nothing else tells the user, so the upload's end is shown.
    m_modeFiles->endForLostLink(false);
    sendLinkCommand(kUnlinkCommand);
    closeTransport();
}

void VirtualDeviceTQ815Executor::stopHeartbeat()
{
    if (m_heartbeatTimer)
        m_heartbeatTimer->stop();
}

bool VirtualDeviceTQ815Executor::heartbeatActive() const
{
    return m_heartbeatTimer && m_heartbeatTimer->isActive();
}

void VirtualDeviceTQ815Executor::on_heartTimeOut()
{
    if (m_stopped)
        return;
    const int state = transportState();
    if (state == kTransportOpen) {
        if (m_state != LinkState::Linked) {
            startHandshake();
        } else if (!m_statusReadPending) {
            m_statusReadPending = true;
            sendRead(ATTR_STATUS);
        }
    } else if (state == kTransportNoDevice) {
        qDebug() << "初始化未发现设备";
        stopHeartbeat();
        m_state = LinkState::Idle;
        emitLinkStatus(LINK_STATUS_CONNECT_FAILED);
        closeTransport();
    } else {
        qDebug() << "初始化 略过";
        m_state = LinkState::Searching;
    }
}

void VirtualDeviceTQ815Executor::on_linkOpened()
{
    // Only the open a connect is waiting for: one that a beat or an earlier
    // open has already answered, or that comes after a disconnect, is left
    // to the heartbeat.
    if (m_stopped || m_state != LinkState::Searching || !heartbeatActive())
        return;
    if (transportState() == kTransportOpen)
        startHandshake();
}

void VirtualDeviceTQ815Executor::on_linkLost()
{
    // The device the link had open is gone: the link ends now, as a lost
    // link does, rather than when its reads have timed out.
    if (m_stopped || m_state == LinkState::Idle || !heartbeatActive())
        return;
    qDebug() << "linked device removed";
    m_state = LinkState::Idle;
    m_versionReadPending = false;
    stopHeartbeat();
    m_modeFiles->endForLostLink(true);
    emitLinkStatus(LINK_STATUS_NO_ANSWER);
}

bool VirtualDeviceTQ815Executor::probeLink()
{
    if (m_state != LinkState::Linked)
        return false;
    // The beat's own read, asked early; one that is on its way serves.
    if (!m_statusReadPending) {
        m_statusReadPending = true;
        sendRead(ATTR_STATUS);
    }
    return true;
}

void VirtualDeviceTQ815Executor::startHandshake()
{
    qDebug() << "发送链接指令";
    m_state = LinkState::Linking;
    sendLinkCommand(kLinkCommand);
}

void VirtualDeviceTQ815Executor::readAllModes() { }

void VirtualDeviceTQ815Executor::readAllModules()
{
    qDebug() << "readAllModules";
    m_readAllRunning = true;
    m_readAllShort = false;
    sendRead(ATTR_DEVICE_CONFIG);
    for (int module = 0; module <= kOutputChannelCount; ++module)
        sendModuleRead(module);
}

void VirtualDeviceTQ815Executor::sendLinkCommand(std::uint8_t value)
{
    on_dataChanged(makeByteRequest(TQ815_System_Connect_Status, value).release(), false);
}

void VirtualDeviceTQ815Executor::sendRead(int attrId)
{
    on_dataChanged(makeReadRequest(attrId).release(), false);
}

void VirtualDeviceTQ815Executor::sendModuleRead(int module)
{
    on_dataChanged(makeModuleInfoRead(module).release(), false);
}

void VirtualDeviceTQ815Executor::emitLinkStatus(int status)
{
    emit evt_systemResult(makeResult(SYSTEM_RESULT_LINK_STATUS, status));
}

// ---- reply dispatch ----

void VirtualDeviceTQ815Executor::on_recvMsg(SystemRequest* request)
{
    std::unique_ptr<SystemRequest> job(request);
    if (!job)
        return;
    std::unique_ptr<RequestData> data(job->request());
    if (!data || m_stopped)
        return;

    const int status = job->status();
    // However it ended (answered, timed out, flushed), the beat may ask again.
    if (data->attrId == ATTR_STATUS && data->command == kCommandRead) {
        m_statusReadPending = false;
        if (status == COMMUNICATION_OK && m_state == LinkState::Linked)
            m_modeFiles->onLinkConfirmed();
    }
    unsigned char reply[kRxBytes] = {};
    int len = 0;
    job->getRx(reply, &len);
    const bool wholeDeviceRead = data->attrId == ATTR_MODULE_INFO || data->attrId == ATTR_DEVICE_CONFIG;
    // A link that went away or a device gone quiet is told as a lost link;
    // a record the device refused or sent unusable is a short read.
    if (m_readAllRunning && wholeDeviceRead && status != COMMUNICATION_ERROR_FLUSHED
        && status != COMMUNICATION_ERROR_TIMEOUT
        && (status != COMMUNICATION_OK || !recordIsUsable(*data, reply, len)))
        m_readAllShort = true;

    // The busy notice waits for this result: it must come however the read
    // of the last module ended.
    if (data->attrId == ATTR_MODULE_INFO && data->payload[0] == channelCount()) {
        emit evt_systemResult(makeResult(SYSTEM_RESULT_TRANSFER_DONE));
        endReadAll();
    }

    // A transfer waits for each answer; one that never comes ends it.
    if (status != COMMUNICATION_OK && (data->attrId == ATTR_MODE_FILE || data->attrId == ATTR_ARCHIVE_CHUNK))
        m_modeFiles->onJobFailed(*data, status);
    if (status != COMMUNICATION_OK && data->attrId == ATTR_MASTER_MUTE)
        m_modeFiles->onMuteAnswered(*data, false);
    // A link command or status read whose reply cannot be read ends the
    // link as silence would; the link must not look up while nothing works.
    const bool linkAttr = data->attrId == TQ815_System_Connect_Status || data->attrId == ATTR_STATUS;
    if (status == COMMUNICATION_ERROR_TIMEOUT || (status == COMMUNICATION_ERROR_BAD_REPLY && linkAttr)) {
        handleTimeout(*data);
        return;
    }
    if (status == COMMUNICATION_ERROR_FLUSHED) {
        qDebug() << "清理垃圾消息";
        if (data->attrId == ATTR_FIRMWARE_VERSION)
            m_versionReadPending = false;
        // An unlink still queued when the close it came before was done:
        // the link is closed as the user asked all the same.
        if (data->attrId == TQ815_System_Connect_Status && data->payload[0] == kUnlinkCommand)
            endDisconnect();
        return;
    }
    if (status != COMMUNICATION_OK) {
        qDebug() << "reply dropped, status" << status << "attribute" << data->attrId;
        if (data->attrId == ATTR_FIRMWARE_VERSION)
            onFirmwareReply(nullptr, 0);
        return;
    }

    if (dispatchReply(*data, reply, len)) {
        emit evt_updateUi(data.release());
    }
}

bool VirtualDeviceTQ815Executor::recordIsUsable(
    const RequestData& request, const unsigned char* reply, int len) const
{
    if (request.attrId == ATTR_DEVICE_CONFIG)
        return parseDeviceConfigReply(reply, len).has_value();
    return parseModuleReply(reply, len).has_value();
}

void VirtualDeviceTQ815Executor::endReadAll()
{
    if (!m_readAllRunning)
        return;
    m_readAllRunning = false;
    // Once per link: the pages keep their earlier values for what is
    // missing, and the user should know that, but not at every re-read.
    if (!m_readAllShort || m_state != LinkState::Linked || m_shortReadTold)
        return;
    qDebug() << "read of the whole device came back short";
    m_shortReadTold = true;
    emit evt_systemResult(makeResult(SYSTEM_RESULT_READ_INCOMPLETE));
}

void VirtualDeviceTQ815Executor::readBackRefusedWrite(const RequestData& request)
{
    qDebug() << "write refused: attribute" << request.attrId << "module" << request.module << "address"
             << request.address;
    // The control shows the refused value; the module's record puts back
    // what the device kept.
    if (request.module <= kOutputChannelCount)
        sendModuleRead(request.module);
}

void VirtualDeviceTQ815Executor::handleTimeout(const RequestData& request)
{
    if (request.attrId == ATTR_FIRMWARE_VERSION) {
        // A version that cannot be read cannot be checked: the attempt ends
        // as a mismatch would, rather than linking again and again.
        if (m_versionReadPending && m_state == LinkState::Linking) {
            qDebug() << "firmware version read timed out";
            onFirmwareReply(nullptr, 0);
            return;
        }
        m_versionReadPending = false;
    }
    if (request.attrId != TQ815_System_Connect_Status && request.attrId != ATTR_STATUS) {
        qDebug() << "";
        return;
    }
    const bool unlink = request.attrId == TQ815_System_Connect_Status && request.payload[0] == kUnlinkCommand;
    // Only the request the current state sent ends the link: a status read
    // while linked, a link command while linking, an unlink after a
    // disconnect. One left over from an earlier link (its time-out can come
    // in just after a new connect) is not this link's, and a link that
    // already ended is reported once.
    const bool current = unlink         ? m_disconnectRequested
        : request.attrId == ATTR_STATUS ? m_state == LinkState::Linked
                                        : m_state == LinkState::Linking;
    if (!current) {
        qDebug() << "";
        return;
    }
    if (unlink)
        m_disconnectRequested = false;
    m_state = LinkState::Idle;
    m_modeFiles->endForLostLink(true);
    emitLinkStatus(LINK_STATUS_NO_ANSWER);
    stopHeartbeat();
}

bool VirtualDeviceTQ815Executor::dispatchReply(RequestData& request, const unsigned char* reply, int len)
{
    const int attrId = request.attrId;
    if (request.command == kCommandWrite && isShownSetting(attrId)
        && checkReply(request, reply, len) == ReplyCheck::Refused)
        readBackRefusedWrite(request);
    switch (attrId) {
    case TQ815_System_Connect_Status:
        onLinkReply(request, reply, len);
        return false;
    case ATTR_MODULE_INFO:
        storeModuleRecord(reply, len);
        break;
    case ATTR_MASTER_MUTE:
        m_modeFiles->onMuteAnswered(request, checkReply(request, reply, len) == ReplyCheck::Acknowledged);
        return false;
    case ATTR_MODE_FILE:
        m_modeFiles->onModeFileReply(request, reply, len);
        return false;
    case ATTR_MODE_SLOT:
        reportModeSave(request, checkReply(request, reply, len));
        return false;
    case ATTR_FIRMWARE_VERSION:
        onFirmwareReply(reply, len);
        return false;
    case ATTR_NOISE_THRESHOLD:
    case ATTR_NOISE_AUTO:
        if (checkReply(request, reply, len) == ReplyCheck::Acknowledged)
            qDebug() << "噪声设置成功";
        break;
    case TQ815_System_DSPEnable:
        if (checkReply(request, reply, len) == ReplyCheck::Acknowledged)
            qDebug() << "TQ815_System_DSPEnable";
        break;
    case ATTR_DEVICE_TEXT:
        if (const std::optional<QString> text = parseDeviceText(reply, len))
            DeviceSharedState::instance().setDeviceText(*text);
        else
            qDebug() << "reply dropped: attribute" << attrId << "length" << len;
        return false;
    case ATTR_DEVICE_CONFIG:
        storeDeviceConfig(reply, len);
        break;
    case ATTR_ARCHIVE_CHUNK:
        m_modeFiles->onArchiveReply(request, reply, len);
        return false;
    default:
        if (isKaraoke(attrId)) {
            // The device took the value only if it acknowledged it.
            if (checkReply(request, reply, len) == ReplyCheck::Acknowledged)
                DeviceSharedState::instance().storeKaraokeValue(attrId, request.payload);
            return false;
        }
        break;
    }
    const std::optional<UiReply> up = replyForUi(request, reply, len);
    if (!up) {
        if (request.command == kCommandRead)
            qDebug() << "reply dropped: attribute" << attrId << "length" << len;
        return false;
    }
    applyUiReply(request, *up);
    return true;
}

void VirtualDeviceTQ815Executor::reportModeSave(const RequestData& request, ReplyCheck check)
{
    const std::uint8_t slot = request.payload[0];
    if (request.command != kCommandWrite || !(slot & kModeSaveFlag))
        return;
    // Only the device's answer says the mode is stored; the user is told either way.
    const int mode = slot & 0x7F;
    if (check == ReplyCheck::Acknowledged)
        emit evt_systemResult(makeResult(SYSTEM_RESULT_MODE_SAVED, mode));
    else if (check == ReplyCheck::Refused)
        emit evt_systemResult(makeResult(SYSTEM_RESULT_MODE_SAVE_FAILED, mode));
}

void VirtualDeviceTQ815Executor::onLinkReply(const RequestData& request, const unsigned char* reply, int len)
{
    const ReplyCheck check = checkReply(request, reply, len);
    if (check == ReplyCheck::Refused && request.payload[0] == kLinkCommand && m_state == LinkState::Linking) {
        if (++m_linkRefusals < kMaxLinkRefusals)
            return;
        qDebug() << "link command refused" << m_linkRefusals << "times";
        m_state = LinkState::Idle;
        m_linkRefusals = 0;
        stopHeartbeat();
        emitLinkStatus(LINK_STATUS_CONNECT_FAILED);
        closeTransport();
        return;
    }
    if (check != ReplyCheck::Acknowledged)
        return;
    if (request.payload[0] == kLinkCommand) {
        m_linkRefusals = 0;
        // One version read per handshake; a late acknowledge of an earlier
        // link command, or one after the link ended, starts nothing.
        if (m_state == LinkState::Linking && !m_versionReadPending) {
            m_versionReadPending = true;
            sendRead(ATTR_FIRMWARE_VERSION);
        }
        return;
    }
    if (request.payload[0] == kUnlinkCommand)
        endDisconnect();
}

void VirtualDeviceTQ815Executor::endDisconnect()
{
    if (heartbeatActive() || !m_disconnectRequested)
        return;
    m_disconnectRequested = false;
    emit evt_systemResult(makeResult(SYSTEM_RESULT_DISCONNECTED));
}

void VirtualDeviceTQ815Executor::onFirmwareReply(const unsigned char* reply, int len)
{
    m_versionReadPending = false;
    if (m_state != LinkState::Linking) {
        qDebug() << "version reply outside a handshake dropped";
        return;
    }
    const QString text = reply ? parseFirmwareText(reply, len) : QString();
    const QString firmware = xmlConfiguration.GetDevAttributes(kDeviceName).FirmwareVersion;
    if (firmwareMatches(text, firmware)) {
        qDebug() << "版本号检验通过,成功建立连接";
        m_state = LinkState::Linked;
        m_statusReadPending = false;
        emitLinkStatus(LINK_STATUS_LINKED);
        emit evt_systemResult(makeResult(SYSTEM_RESULT_TRANSFER_BUSY));
        // An import cut short left the device muted; unmute it before the
        // read shows what it holds.
        m_modeFiles->sendOwedMuteOff(m_deviceIndex);
        readAllModules();
        return;
    }
    m_state = LinkState::Idle;
    qDebug() << "版本号" << text;
    emitLinkStatus(LINK_STATUS_FIRMWARE_MISMATCH);
    stopHeartbeat();
    closeTransport();
}

void VirtualDeviceTQ815Executor::storeModuleRecord(const unsigned char* reply, int len)
{
    const std::optional<ModuleRecord> record = parseModuleReply(reply, len);
    if (!record)
        return;
    const int module = record->module;
    if (module >= 0 && module <= kOutputChannelCount) {
        // Each module has its own 256-byte slot; a long system block is cut
        // to it here (the copy sent up keeps it whole).
        const int bytes = qMin(record->bytes.size(), kModuleSlotBytes);
        std::memcpy(m_moduleImage.get() + kModuleImageOffset + kModuleSlotBytes * module,
            record->bytes.constData(), static_cast<size_t>(bytes));
    } else if (module == kEchoModule || module == kReverbModule || module == kDirectModule) {
        DeviceSharedState::instance().storeKaraokeModule(
            module, reinterpret_cast<const unsigned char*>(record->bytes.constData()));
    } else {
        qDebug() << "不识别的模块ID" << module;
    }
}

void VirtualDeviceTQ815Executor::storeDeviceConfig(const unsigned char* reply, int len)
{
    const std::optional<DeviceConfigReply> config = parseDeviceConfigReply(reply, len);
    if (!config)
        return;
    std::memcpy(m_configBuffer.get(), config->stored.constData(), static_cast<size_t>(config->stored.size()));
}

// ---- system functions ----

bool VirtualDeviceTQ815Executor::on_systemFunc(SystemData* data, bool isEmit)
{
    if (!data)
        return false;
    qDebug() << "on_systemFunc";
    const int funcId = data->funcId;
    if (m_stopped) {
        freeRequestArgs(*data, funcId);
        delete data;
        return false;
    }
    switch (funcId) {
    case SYSTEM_FUNC_SAVE_MODE_FILE: {
        const QString path = requestPath(*data);
        qDebug() << "save path" << path;
        m_modeFiles->saveModeFile(path, data->bufferArg());
        break;
    }
    case SYSTEM_FUNC_LOAD_MODE_FILE:
        m_modeFiles->loadModeFile(requestPath(*data));
        break;
    case 3:
    case 6:
        break;
    case SYSTEM_FUNC_CONNECT:
        qDebug() << "开始连接" << data->intArg();
        connectToDevice(data->intArg());
        break;
    case SYSTEM_FUNC_DISCONNECT:
        disconnectDevice();
        break;
    case SYSTEM_FUNC_READ_ALL:
        readAllModules();
        break;
    case SYSTEM_FUNC_IMPORT_ARCHIVE:
        m_modeFiles->importArchive(requestPath(*data));
        break;
    case SYSTEM_FUNC_EXPORT_ARCHIVE:
        m_modeFiles->exportArchive(requestPath(*data));
        break;
    default:
        qDebug() << "不识别的功能ID" << funcId;
        break;
    }
    // The request owns its path and buffer; they go here, once, and an
    // echoed record carries null pointers instead of freed ones.
    freeRequestArgs(*data, funcId);
    if (isEmit)
        emit evt_systemResult(data);
    else
        delete data;
    return false;
}

// ---- files ----

bool VirtualDeviceTQ815Executor::writeFile(const QString& path, const unsigned char* data, int length)
{
    // Written beside the target and renamed over it once every byte is on
    // disk: a save that fails (a full disk) leaves no new file, and an
    // earlier file of that name as it was.
    QSaveFile file(path);
    // Unbuffered, so a short write (the disk filled up) shows here: a
    // buffered one is flushed by commit(), which does not see it cut short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(reinterpret_cast<const char*>(data), length) != length) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool VirtualDeviceTQ815Executor::readFile(
    const QString& path, unsigned char* buffer, int capacity, int* length)
{
    *length = 0;
    // A pipe would hold the device thread until someone writes to it.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(capacity);
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    *length = bytes.size();
    return true;
}

// ---- stop ----

void VirtualDeviceTQ815Executor::stopInThread(QThread* home)
{
    stopHeartbeat();
    const QObjectList children = this->children();
    for (QObject* child : children)
        if (isHoldTimer(child))
            delete child;
    m_stopped = true;
    moveToThread(home);
}
