/*
 * Plays the host's side for the simulator tests: a frame is packed into a fixed-size output report
 * and written to the fixture's handle, and the answer is read back and cut to the length it
 * claims. Further helpers convert floats to and from raw bytes and read a thread's state from
 * /proc, which ties them to Linux.
 */
#include "support_sim.h"

#include <QFile>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

QByteArray outputReport(const QByteArray& frame, char fill)
{
    QByteArray report(platform::SimulatedDsp::kReportLength, fill);
    report[0] = 0;
    report.replace(1, frame.size(), frame);
    // A frame longer than the room after the report id makes replace grow the array, so the
    // surplus is cut off here.
    return report.left(platform::SimulatedDsp::kReportLength);
}

bool DspFixture::send(const QByteArray& frame)
{
    const QByteArray report = outputReport(frame);
    return backend->setOutputReport(
        handle, reinterpret_cast<const std::uint8_t*>(report.constData()), int(report.size()));
}

QByteArray DspFixture::readReport(int timeoutMs)
{
    QByteArray buf(platform::SimulatedDsp::kReportLength, '\0');
    const int n = backend->getInputReport(
        handle, reinterpret_cast<std::uint8_t*>(buf.data()), int(buf.size()), timeoutMs);
    return n > 0 ? buf.left(n) : QByteArray();
}

QByteArray DspFixture::readReply(int timeoutMs)
{
    const QByteArray report = readReport(timeoutMs);
    if (report.size() < 3)
        return QByteArray();
    // Low byte first: 2C 01 is 300. A claim beyond the report yields just the bytes that came,
    // since mid stops at the end.
    const int length = std::uint8_t(report.at(1)) | (std::uint8_t(report.at(2)) << 8);
    return report.mid(3, length);
}

QByteArray DspFixture::exchange(const QByteArray& frame, int timeoutMs)
{
    if (!send(frame))
        return QByteArray();
    return readReply(timeoutMs);
}

float floatAt(const QByteArray& bytes, int offset)
{
    float v = 0;
    std::memcpy(&v, bytes.constData() + offset, sizeof v);
    return v;
}

QByteArray floatBytes(float v)
{
    QByteArray b(4, '\0');
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

bool threadSleeps(long tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The thread name in parentheses may itself hold a parenthesis, so the last one is taken as
    // its end.
    const int end = line.lastIndexOf(')');
    return end >= 0 && line.mid(end + 2, 1) == "S";
}

long currentThreadId()
{
    return long(::syscall(SYS_gettid));
}
