#pragma once

#include "communication/RequestData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtMessageHandler>

// Records as the device layer hands them to the main window, and a log
// capture, for the main-window tests.
namespace mwtest
{

constexpr int kChannels = 12;
constexpr int kRecordBytes = 238;
// Offsets of a channel record.
constexpr int kRecMute = 28;
constexpr int kRecPhase = 29;
constexpr int kRecGain = 30;
constexpr int kRecDelay = 34;
constexpr int kRecHighPass = 38;
constexpr int kRecLowPass = 44;
constexpr int kRecPass = 50;
constexpr int kRecFreqType = 51;
constexpr int kRecBands = 52;

// A channel record whose every field differs from channel to channel: route
// cells, mute, phase, gain, a delay of whole msStep steps that is not a
// one-decimal number, both crossover records, pass, freqType 2..6 and 31 bands.
QByteArray distinctChannelRecord(int channel, float msStep);

// A system module block: 94 bytes and the device text.
QByteArray systemBlock(const QByteArray& text);

float floatAt(const QByteArray& bytes, int offset);
void putFloat(QByteArray& bytes, int offset, float value);

// A kind-25 reply owning a copy of record, as the device layer builds it.
RequestData* recordReply(int attrId, int module, const QByteArray& record);
// A reply carrying value bytes at the start of its payload.
RequestData* valueReply(int attrId, int replyKind, const QByteArray& value);

// Every debug line while it lives, whitespace simplified
// ("m_index =  2" reads "m_index = 2").
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const { return m_lines; }
    int count(const QString& line) const;
    bool contains(const QString& line) const { return count(line) > 0; }
    int indexOf(const QString& line, int from = 0) const;
    void clear() { m_lines.clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace mwtest
