/*
 * Plays the device side of a firmware upgrade. Each output report is logged, then read as a
 * command or as page data depending on the current mode. The query must come first, because its
 * lengths set how many bytes a later "codedata" or "constdat" part takes before command mode
 * returns. Public members take the one mutex, and the Locked helpers expect it to be held already.
 */
#include "simulator/SimulatedUpgradeInterface.h"

#include "simulator/SimulatedDsp.h"

#include <QMutexLocker>

namespace platform
{

namespace
{
// Least significant byte first: 00 10 00 00 gives 4096. The caller ensures that offset + 3 lies
// inside bytes.
std::uint32_t le32At(const QByteArray& bytes, int offset)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(bytes.at(offset + i));
    return v;
}

// Parts travel in whole pages; the last one is padded by the host.
std::uint32_t wholePages(std::uint32_t bytes)
{
    constexpr std::uint32_t page = SimulatedUpgradeInterface::kPageBytes;
    // 4097 bytes become 8192, while 0 and 4096 stay as they are.
    return std::uint32_t((std::uint64_t(bytes) + page - 1) / page * page);
}
} // namespace

HidDeviceInfo SimulatedUpgradeInterface::defaultInfo()
{
    HidDeviceInfo info = SimulatedDsp::defaultInfo();
    info.usage = kUsage;
    info.featureReportLength = kFeatureReportLength;
    return info;
}

SimulatedUpgradeInterface::SimulatedUpgradeInterface()
    : SimulatedUpgradeInterface(defaultInfo())
{
}

SimulatedUpgradeInterface::SimulatedUpgradeInterface(HidDeviceInfo info)
    : SimulatedHidInterface(std::move(info))
{
}

void SimulatedUpgradeInterface::installModeSwitch(
    SimulatedDsp& dsp, std::shared_ptr<SimulatedUpgradeInterface> upgrade)
{
    // The handler's copy of the pointer keeps upgrade alive until the switch happens.
    dsp.setFeatureReportHandler([upgrade](SimulatedDsp& device, const QByteArray& report) {
        if (report == QByteArray::fromHex("0055"))
            device.requestReplacement(upgrade);
        return true;
    });
}

bool SimulatedUpgradeInterface::onOutputReport(const QByteArray& report)
{
    if (report.size() < 2)
        return false;
    // Drops the report id and zero-fills to 256 bytes, so the fixed offsets read later always
    // exist.
    QByteArray data = report.mid(1, kDataBytes);
    data.append(QByteArray(kDataBytes - data.size(), '\0'));

    QMutexLocker lock(&m_mutex);
    m_reports.append(data);
    if (m_mode == Mode::Command)
        takeCommandLocked(data);
    else
        takeDataLocked(data);
    return true;
}

void SimulatedUpgradeInterface::takeCommandLocked(const QByteArray& data)
{
    if (data.startsWith("cxxx")) {
        m_query.received = true;
        m_query.codeLength = le32At(data, 8);
        m_query.constLength = le32At(data, 12);
        m_query.constWord = le32At(data, 16);
        m_query.codeTag = std::uint8_t(data.at(20));
        QByteArray answer(kDataBytes, '\0');
        answer[8] = char(m_wantCode ? kYes : 0);
        answer[9] = char(m_wantConst ? kYes : 0);
        answerLocked(answer);
    } else if (data.startsWith("codedata")) {
        m_mode = Mode::Code;
        // Without an earlier query the length is 0 and the part ends at once.
        m_partRemaining = wholePages(m_query.codeLength);
    } else if (data.startsWith("constdat")) {
        m_mode = Mode::Const;
        m_partRemaining = wholePages(m_query.constLength);
    } else if (data.startsWith("upinfo")) {
        m_endReport = data;
        ++m_endReports;
    }
    // An empty part has no page to end it; staying in its mode would take the next command as
    // data.
    if (m_mode != Mode::Command && m_partRemaining == 0)
        m_mode = Mode::Command;
}

void SimulatedUpgradeInterface::takeDataLocked(const QByteArray& data)
{
    // Nothing here is matched against command names, so payload may begin with any bytes.
    m_page.append(data);
    if (m_page.size() < kPageBytes)
        return;
    (m_mode == Mode::Code ? m_code : m_const).append(m_page);
    m_page.clear();
    // Numbered from 0. Refused and unanswered pages are stored and counted too, so a page sent
    // again gets the next number.
    const int page = m_pagesReceived++;
    m_partRemaining -= kPageBytes;
    // Reaches exactly 0 because the part was rounded up to whole pages.
    if (m_partRemaining == 0)
        m_mode = Mode::Command;
    if (silentLocked())
        return;
    QByteArray ack(kDataBytes, '\0');
    ack[8] = char(m_refusedPages.contains(page) ? 0x00 : kYes);
    // Counted before answering, so the query's answer carries 1 and the first page's 2.
    ++m_pagesAnswered;
    answerLocked(ack);
}

void SimulatedUpgradeInterface::answerLocked(const QByteArray& data)
{
    if (m_silent)
        return;
    // Bytes 6..7 number the answers, so a test can see which one the host echoes.
    static_assert(SimulatedDsp::kReportLength == kDataBytes + 1, "report id then data");
    QByteArray report(1, '\0');
    report.append(data);
    const int sequence = m_pagesAnswered + 1;
    // Low byte first, shifted by one for the report id: 300 goes out as 2C 01.
    report[1 + 6] = char(sequence & 0xFF);
    report[1 + 7] = char((sequence >> 8) & 0xFF);
    queueInputReport(report);
}

bool SimulatedUpgradeInterface::silentLocked() const
{
    // With a limit of 2, pages 0 and 1 are answered; the count then stays at 2, so later pages get
    // nothing.
    return m_silent || (m_stallAfterPages >= 0 && m_pagesAnswered >= m_stallAfterPages);
}

void SimulatedUpgradeInterface::setWanted(bool code, bool constData)
{
    QMutexLocker lock(&m_mutex);
    m_wantCode = code;
    m_wantConst = constData;
}

void SimulatedUpgradeInterface::refusePage(int page)
{
    QMutexLocker lock(&m_mutex);
    m_refusedPages.insert(page);
}

void SimulatedUpgradeInterface::stallAfterPages(int pages)
{
    QMutexLocker lock(&m_mutex);
    m_stallAfterPages = pages;
}

void SimulatedUpgradeInterface::setSilent(bool silent)
{
    QMutexLocker lock(&m_mutex);
    m_silent = silent;
}

QVector<QByteArray> SimulatedUpgradeInterface::outputReports() const
{
    QMutexLocker lock(&m_mutex);
    return m_reports;
}

SimulatedUpgradeInterface::Query SimulatedUpgradeInterface::query() const
{
    QMutexLocker lock(&m_mutex);
    return m_query;
}

QByteArray SimulatedUpgradeInterface::receivedCode() const
{
    // Holds completed pages only; a part announced as 5000 bytes ends up as 8192.
    QMutexLocker lock(&m_mutex);
    return m_code;
}

QByteArray SimulatedUpgradeInterface::receivedConst() const
{
    QMutexLocker lock(&m_mutex);
    return m_const;
}

int SimulatedUpgradeInterface::pagesReceived() const
{
    QMutexLocker lock(&m_mutex);
    return m_pagesReceived;
}

QByteArray SimulatedUpgradeInterface::endReport() const
{
    // A later "upinfo" report replaces the earlier one.
    QMutexLocker lock(&m_mutex);
    return m_endReport;
}

int SimulatedUpgradeInterface::endReportCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_endReports;
}

} // namespace platform
