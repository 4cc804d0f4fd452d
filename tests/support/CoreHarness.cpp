/*
 * Runs the application core against a simulated device and records what passes on both sides of
 * it. CoreHarness takes the place of the window: it sends requests as signals and turns the
 * replies into timed events, while FrameWatch collects the frames that reach the device.
 * CoreFixture ties them together, and its startCore has to run before anything is sent. Replies
 * arrive through the event loop, so tests use the wait functions, which keep it turning, and then
 * search the recorded events. stopCore takes everything down in the reverse direction, core first.
 */
#include "tests/support/CoreHarness.h"

#include "app/CoreRuntime.h"
#include "device/AttributeTable.h"
#include "device/DeviceTiming.h"
#include "device/ModeFileLayout.h"
#include "device/ReplyDispatch.h"
#include "device/SystemMessages.h"
#include "device/SystemRecords.h"
#include "platform/DeviceChangeSource.h"
#include "simulator/SimulatedDeviceChangeSource.h"
#include "simulator/SimulatedDsp.h"
#include "simulator/SimulatedDspState.h"
#include "simulator/SimulatedHidBackend.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <cstring>

CoreHarness::CoreHarness()
{
    // Event times count from here, and startCore hands the same clock to the FrameWatch so that
    // frames and events can be compared.
    m_clock.start();
}

void CoreHarness::connectDevice(int index)
{
    emit evt_systemFunc(makeRequest(SYSTEM_FUNC_CONNECT, index), false);
}

void CoreHarness::disconnectDevice()
{
    emit evt_systemFunc(makeRequest(SYSTEM_FUNC_DISCONNECT), false);
}

void CoreHarness::readAll()
{
    SystemData* request = makeRequest(SYSTEM_FUNC_READ_ALL);
    request->kindTag = 2;
    emit evt_systemFunc(request, false);
}

void CoreHarness::writeFloat(int attrId, float value)
{
    auto* data = new RequestData;
    data->valueKind = VALUE_KIND_FLOAT;
    data->attrId = attrId;
    data->command = kCommandWrite;
    // The payload carries the float's raw bytes in the host's order.
    std::memcpy(data->payload, &value, sizeof(value));
    emit evt_dataChanged(data);
}

void CoreHarness::writeByte(int attrId, int valueKind, std::uint8_t value)
{
    auto* data = new RequestData;
    data->valueKind = valueKind;
    data->attrId = attrId;
    data->command = kCommandWrite;
    data->payload[0] = value;
    emit evt_dataChanged(data);
}

// Records a reply and then frees it. Whatever a test may need later has to be copied into the
// event before the free.
void CoreHarness::on_updateUi(RequestData* data)
{
    Event event;
    event.id = data->attrId;
    event.value = data->replyKind;
    event.atNs = m_clock.nsecsElapsed();
    event.atMs = event.atNs / 1000000;
    // Kept to tell one reply from another; the object is gone after freeUiReply, so the pointer
    // must not be followed.
    event.source = data;
    if (const unsigned char* record = recordOfReply(*data)) {
        event.module = data->payload[0];
        // The system block has a variable length: the last byte of its fixed part counts the bytes
        // that follow, so a 5 there gives the fixed size plus 5. The other two kinds have fixed
        // sizes.
        const int size = data->attrId == ATTR_DEVICE_CONFIG ? kDeviceConfigBlockBytes
            : event.module == 0 ? kSystemBlockFixedBytes + record[kSystemBlockFixedBytes - 1]
                                : kChannelRecordBytes;
        event.record = QByteArray(reinterpret_cast<const char*>(record), size);
    } else if (data->attrId == ATTR_STATUS && data->replyKind == kReplyStatus) {
        event.record = QByteArray(reinterpret_cast<const char*>(data->payload), kStatusReplyBytes);
    }
    m_events.push_back(event);
    freeUiReply(data);
}

namespace
{
// A system function the device thread does nothing with, echoed back; the
// tag tells the echo from a result.
constexpr int kEchoedFunc = 3;
constexpr std::int32_t kSettleTag = 0x5E77;
} // namespace

// Sends an echo request and waits until it is back, by which time the requests sent before it have
// gone through the same path. Echoes are counted, so a late one from a call that timed out cannot
// satisfy the next: the second call waits for two.
bool CoreHarness::settle(int timeoutMs)
{
    SystemData* echo = makeRequest(kEchoedFunc);
    echo->kindTag = kSettleTag;
    const int awaited = ++m_settlesSent;
    emit evt_systemFunc(echo, true);
    return waitForEvents([&] { return m_settlesBack >= awaited; }, timeoutMs);
}

// Counts from the replies already recorded, so only new ones satisfy the wait.
bool CoreHarness::waitForStatusReplies(int count, int timeoutMs)
{
    const int target = updates(ATTR_STATUS).size() + count;
    return waitForEvents([&] { return updates(ATTR_STATUS).size() >= target; }, timeoutMs);
}

void CoreHarness::on_systemResult(SystemData* data)
{
    // Echoes of settle() are counted and deleted here and never become events, which keeps them
    // out of the result searches.
    if (data->funcId == kEchoedFunc && data->kindTag == kSettleTag) {
        ++m_settlesBack;
        delete data;
        return;
    }
    Event event;
    event.isResult = true;
    event.id = data->funcId;
    event.value = data->intArg();
    event.atNs = m_clock.nsecsElapsed();
    event.atMs = event.atNs / 1000000;
    event.source = data;
    m_events.push_back(event);
    freeResult(data);
}

// Finds the earliest match. A negative value stands for any value, so a negative result cannot be
// looked for by itself.
int CoreHarness::indexOfResult(int id, int value) const
{
    for (int i = 0; i < m_events.size(); ++i)
        if (m_events[i].isResult && m_events[i].id == id && (value < 0 || m_events[i].value == value))
            return i;
    return -1;
}

int CoreHarness::countResults(int id, int value) const
{
    int n = 0;
    for (const Event& e : m_events)
        n += e.isResult && e.id == id && (value < 0 || e.value == value);
    return n;
}

// Looks through the whole history, so a matching result from an earlier step ends the wait at
// once.
bool CoreHarness::waitForResult(int id, int value, int timeoutMs)
{
    return QTest::qWaitFor([&] { return indexOfResult(id, value) >= 0; }, timeoutMs);
}

QVector<CoreHarness::Event> CoreHarness::updates(int attrId) const
{
    QVector<Event> out;
    for (const Event& e : m_events)
        if (!e.isResult && e.id == attrId)
            out.push_back(e);
    return out;
}

FrameWatch::FrameWatch(std::shared_ptr<platform::SimulatedDsp> dsp, const QElapsedTimer& clock)
    : m_dsp(std::move(dsp))
    , m_clock(clock)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &FrameWatch::poll);
    m_timer->start(1);
}

// Appends just the frames not seen before. The clock reading is the time of this poll, up to a
// timer tick or more after arrival; the device's own time is stored beside it.
void FrameWatch::poll()
{
    const QVector<QByteArray> all = m_dsp->receivedFrames();
    // Taken after the frames, so there is a time for each of them.
    const QVector<qint64> times = m_dsp->receivedFrameTimesUs();
    for (int i = m_frames.size(); i < all.size(); ++i)
        m_frames.push_back({ all[i], m_clock.elapsed(), times.value(i) });
}

// Polls first, so frames since the last tick are included. Bytes 4, 5 and 6 hold command, module
// and address; the casts keep values above 0x7F from comparing as negative.
QVector<FrameWatch::Frame> FrameWatch::framesFor(int command, int module, int address)
{
    poll();
    QVector<Frame> out;
    for (const Frame& f : m_frames)
        if (f.bytes.size() >= 7 && static_cast<unsigned char>(f.bytes[4]) == command
            && static_cast<unsigned char>(f.bytes[5]) == module
            && static_cast<unsigned char>(f.bytes[6]) == address)
            out.push_back(f);
    return out;
}

// "from" is an index into all collected frames, not into the matching ones; passing the current
// count skips everything older.
bool FrameWatch::waitFor(int command, int module, int address, int from, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            poll();
            for (int i = from; i < m_frames.size(); ++i) {
                const QByteArray& b = m_frames[i].bytes;
                if (b.size() >= 7 && static_cast<unsigned char>(b[4]) == command
                    && static_cast<unsigned char>(b[5]) == module
                    && static_cast<unsigned char>(b[6]) == address)
                    return true;
            }
            return false;
        },
        timeoutMs);
}

// Builds a mode file from the tag, one default record per output channel and two zero bytes. The
// first byte of each record is marked, 0x41 for channel 1, so swapped channels can be noticed.
QByteArray sampleModeFile()
{
    QByteArray image = modeFileTag();
    for (int c = 1; c <= kOutputChannelCount; ++c)
        image += platform::SimulatedDspState::defaultChannelRecord(c).replace(
            0, 1, QByteArray(1, char(0x40 + c)));
    image += QByteArray(2, '\0');
    return image;
}

// Fills the data with a pattern that shifts by one every "wrap" bytes: with step 1 and wrap 256,
// byte 0 is 0 but byte 256 is 1, so misplaced blocks differ. wrap must not be zero.
QByteArray sampleArchiveFile(int step, int wrap)
{
    QByteArray file(kArchiveFileHeaderBytes, '\0');
    for (int i = 0; i < kArchiveDataBytes; ++i)
        file += char((i * step + i / wrap) & 0xFF);
    return file;
}

// Reads the count from Linux's /proc and returns -1 where that is not available.
int threadCount()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

// The payload starts at byte 7, so the frame must hold at least 11 bytes.
float framePayloadFloat(const QByteArray& frame)
{
    float v = 0;
    std::memcpy(&v, frame.constData() + 7, sizeof(v));
    return v;
}

CoreFixture::CoreFixture() = default;
CoreFixture::~CoreFixture() = default;

// The timing and the backend are set before the core starts, so that it runs with them from the
// beginning.
void CoreFixture::startCore(std::shared_ptr<platform::SimulatedDsp> dsp, int beatMs, int holdMs)
{
    deviceTiming().heartbeatMs = beatMs;
    deviceTiming().coalesceMs = holdMs;
    // Taken before the core starts its threads, as the base for a later comparison.
    m_threadsBefore = threadCount();
    // Plug events go through the process source, as in the application,
    // so the link hears of an unplugged device.
    m_backend = std::make_shared<platform::SimulatedHidBackend>(
        std::dynamic_pointer_cast<platform::SimulatedDeviceChangeSource>(platform::deviceChangeSource()));
    m_dsp = std::move(dsp);
    m_backend->addInterface(m_dsp);
    platform::setHidBackend(m_backend);
    m_harness = std::make_unique<CoreHarness>();
    m_core = std::make_unique<CoreRuntime>();
    m_core->start();
    m_core->connectWindow(m_harness.get());
    m_watch = std::make_unique<FrameWatch>(m_dsp, m_harness->clock());
}

// Does nothing when no core is running, so it may be called twice.
void CoreFixture::stopCore()
{
    if (!m_core)
        return;
    m_core->shutdown();
    m_core.reset();
    // Delivers the signals still queued for the harness, whose slots free their data; destroying
    // the harness first would discard those calls.
    QCoreApplication::sendPostedEvents(m_harness.get(), QEvent::MetaCall);
    m_watch.reset();
    m_harness.reset();
}
