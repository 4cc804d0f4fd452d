/*
 * Plays the device's side of the HID exchange. Each output report is logged, passed through the
 * configured faults and the strict table check, and then either refused or answered by the
 * SimulatedDspState; the reply is queued as an input report with the set latency. One mutex guards
 * the memory, the fault settings and the logs, so a test may change them while another thread
 * talks to the device. Getters return copies, which later frames do not change.
 */
#include "simulator/SimulatedDsp.h"

#include "simulator/SimulatedDspTable.h"

#include <chrono>
#include <cstring>
#include <mutex>

namespace platform
{

namespace
{
// Unique for each pair because an address is below 256: module 1, address 3 gives 259.
int addressKey(int module, int address)
{
    return module * 256 + address;
}

// Bytes of a received frame as its length field delimits them.
QByteArray delimitFrame(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return bytes;
    // The length field is little-endian and leaves out the first four bytes: a field of 4 means an
    // 8-byte frame, the shortest accepted. The rest of the report is padding. A length that does
    // not fit returns all the bytes, so a broken frame is logged whole.
    const int lengthField = std::uint8_t(bytes.at(2)) | (std::uint8_t(bytes.at(3)) << 8);
    const int total = lengthField + 4;
    return total >= 8 && total <= bytes.size() ? bytes.left(total) : bytes;
}

qint64 steadyMicroseconds()
{
    using namespace std::chrono;
    // The steady clock never jumps back, so differences between logged times are usable as
    // intervals.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

HidDeviceInfo SimulatedDsp::defaultInfo()
{
    HidDeviceInfo info;
    info.vendorId = kVendorId;
    info.productId = kProductId;
    info.usagePage = kUsagePage;
    info.usage = kUsage;
    info.inputReportLength = kReportLength;
    info.outputReportLength = kReportLength;
    info.featureReportLength = 3; // a 2-byte feature report after its id
    return info;
}

SimulatedDsp::SimulatedDsp()
    : SimulatedDsp(defaultInfo())
{
}

SimulatedDsp::SimulatedDsp(HidDeviceInfo info)
    : SimulatedHidInterface(std::move(info))
{
}

bool SimulatedDsp::onOutputReport(const QByteArray& report)
{
    // Byte 0 is the report id; a report without at least one byte after it fails the write itself.
    if (report.size() < 2)
        return false;
    const QByteArray bytes = report.mid(1);
    const int configuredLength = info().inputReportLength;
    const int inputLength = configuredLength > 3 ? configuredLength : kReportLength;

    std::lock_guard<std::mutex> lock(m_mutex);
    const QByteArray frameBytes = delimitFrame(bytes);
    m_frames.append(frameBytes);
    m_frameTimesUs.append(steadyMicroseconds());
    // A silent device still logs the frame and lets the write succeed; only the reply is missing,
    // and the repeat count does not move.
    if (m_silent)
        return true;

    // With a value of 3, the first two identical frames go unanswered and the third is answered. A
    // different frame in between starts the count again at 1.
    if (m_answerOnSend > 1) {
        if (frameBytes == m_lastFrame) {
            ++m_repeatCount;
        } else {
            m_lastFrame = frameBytes;
            m_repeatCount = 1;
        }
        if (m_repeatCount < m_answerOnSend)
            return true;
        // The next identical frame is a new request and needs k sends again.
        m_lastFrame.clear();
        m_repeatCount = 0;
    }

    simframe::Frame frame;
    const simframe::FrameError error = simframe::parseFrame(bytes, &frame);
    QByteArray reply;
    if (error != simframe::FrameError::None) {
        ++m_badFrames;
        simframe::Frame echo;
        // The refusal names the command, module and address of the broken frame where the report
        // is long enough to hold them; otherwise it carries the frame's default values.
        if (bytes.size() >= 7) {
            echo.command = std::uint8_t(bytes.at(4));
            echo.module = std::uint8_t(bytes.at(5));
            echo.address = std::uint8_t(bytes.at(6));
        }
        reply = simframe::buildRefusal(echo);
    } else if (m_refusing || m_refusedAddresses.contains(addressKey(frame.module, frame.address))) {
        reply = simframe::buildRefusal(frame);
    } else if (const simtable::Verdict verdict = m_strict
                   ? simtable::check(frame.command, frame.module, frame.address, frame.payload)
                   : simtable::Verdict::Accepted;
               verdict != simtable::Verdict::Accepted) {
        // Only refusals by the table are recorded here; those asked for through setRefusing() or
        // refuseAt() come first and are not counted as strict.
        m_strictRefusals.append({ frameBytes, QString::fromLatin1(simtable::verdictText(verdict)) });
        reply = simframe::buildRefusal(frame);
    } else {
        reply = m_state.answer(frame);
    }
    // A frame that did not parse has no reliable address, so only the general claimed length
    // applies to its reply.
    const int claimed = error == simframe::FrameError::None
        ? m_claimedLengthAt.value(addressKey(frame.module, frame.address), m_claimedLength)
        : m_claimedLength;
    if (!reply.isEmpty())
        queueInputReport(simframe::inputReport(reply, inputLength, claimed), m_latencyMs);
    return true;
}

bool SimulatedDsp::onSetFeatureReport(const QByteArray& report)
{
    std::function<bool(SimulatedDsp&, const QByteArray&)> handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_featureReports.append(report);
        // Copied so that it can run after the lock is gone: the handler gets this object and may
        // call its methods, which take the same non-recursive mutex.
        handler = m_featureHandler;
    }
    return handler ? handler(*this, report) : true;
}

int SimulatedDsp::onGetFeatureReport(std::uint8_t*, int)
{
    return -1;
}

SimulatedDspState SimulatedDsp::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

void SimulatedDsp::setState(const SimulatedDspState& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = state;
}

void SimulatedDsp::editState(const std::function<void(SimulatedDspState&)>& fn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // fn must work on the state it is given and not call this object's locking methods, which
    // would wait for the mutex held here.
    fn(m_state);
}

void SimulatedDsp::setFirmwareVersion(const QString& version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.setFirmwareVersion(version);
}

QString SimulatedDsp::firmwareVersion() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state.firmwareVersion();
}

void SimulatedDsp::setPlayingGroup(std::uint8_t group)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.setPlayingGroup(group);
}

void SimulatedDsp::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

void SimulatedDsp::setAnswerOnSend(int k)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerOnSend = k < 1 ? 1 : k;
    // Sends counted under the old setting must not count towards the new one.
    m_lastFrame.clear();
    m_repeatCount = 0;
}

void SimulatedDsp::setLatencyMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_latencyMs = ms < 0 ? 0 : ms;
}

void SimulatedDsp::setRefusing(bool refusing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusing = refusing;
}

void SimulatedDsp::refuseAt(std::uint8_t module, std::uint8_t address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusedAddresses.insert(addressKey(module, address));
}

void SimulatedDsp::clearRefusals()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Strict checking is a separate setting and stays as it is.
    m_refusing = false;
    m_refusedAddresses.clear();
}

void SimulatedDsp::setClaimedLength(int length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_claimedLength = length;
}

void SimulatedDsp::setClaimedLengthAt(std::uint8_t module, std::uint8_t address, int length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A negative length drops the entry, so that the general claimed length applies again; 0 is a
    // claim like any other.
    if (length < 0)
        m_claimedLengthAt.remove(addressKey(module, address));
    else
        m_claimedLengthAt.insert(addressKey(module, address), length);
}

void SimulatedDsp::setStrict(bool strict)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strict = strict;
}

bool SimulatedDsp::isStrict() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strict;
}

QVector<SimulatedDsp::StrictRefusal> SimulatedDsp::strictRefusals() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strictRefusals;
}

int SimulatedDsp::strictRefusalCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strictRefusals.size();
}

void SimulatedDsp::injectUnsolicitedReply(const QByteArray& reply, int delayMs)
{
    int claimed = -1;
    {
        // The lock covers only the copy and is released before the reply is queued.
        std::lock_guard<std::mutex> lock(m_mutex);
        claimed = m_claimedLength;
    }
    const int configuredLength = info().inputReportLength;
    queueInputReport(
        simframe::inputReport(reply, configuredLength > 3 ? configuredLength : kReportLength, claimed),
        delayMs);
}

void SimulatedDsp::setFeatureReportHandler(std::function<bool(SimulatedDsp&, const QByteArray&)> handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_featureHandler = std::move(handler);
}

QVector<QByteArray> SimulatedDsp::receivedFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

QVector<qint64> SimulatedDsp::receivedFrameTimesUs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frameTimesUs;
}

QVector<QByteArray> SimulatedDsp::featureReports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_featureReports;
}

int SimulatedDsp::badFrameCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_badFrames;
}

void SimulatedDsp::clearLog()
{
    // Empties the logs and counters only; the device's memory, the faults and the running repeat
    // count are kept.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.clear();
    m_frameTimesUs.clear();
    m_featureReports.clear();
    m_badFrames = 0;
    m_strictRefusals.clear();
}

} // namespace platform
