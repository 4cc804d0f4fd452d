/*
 * Builds the byte records and reply objects that main-window tests feed in, and captures the log
 * lines that come out. Record builders place fields at the header's offsets, and recordReply
 * passes its bytes through applyUiReply while valueReply fills the payload directly. Log capture
 * works through one global pointer, so one LogCapture should live at a time. The caller receives
 * both kinds of reply as a plain new object.
 */
#include "tests/support/MainWindowRecords.h"

#include "device/ReplyDispatch.h"

#include <cstring>

namespace mwtest
{

namespace
{
LogCapture* g_capture = nullptr;
}

float floatAt(const QByteArray& bytes, int offset)
{
    float v = 0;
    std::memcpy(&v, bytes.constData() + offset, sizeof(v));
    return v;
}

void putFloat(QByteArray& bytes, int offset, float value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

QByteArray distinctChannelRecord(int channel, float msStep)
{
    QByteArray r(kRecordBytes, '\0');
    // The low seven bits stay at 100 or below, leaving the top bit free as a flag. Channel 1, i =
    // 2 gives 13 with the flag set, 0x8D.
    for (int i = 0; i < 28; ++i)
        r[i] = char(((channel * 7 + i * 3) % 101) | ((i + channel) % 3 == 0 ? 0x80 : 0));
    r[kRecMute] = char(channel % 2);
    r[kRecPhase] = char((channel / 2) % 2);
    putFloat(r, kRecGain, -1.5f * channel);
    // 3 steps of 0.021 ms is 0.063 ms: a one-decimal rounding would move it.
    putFloat(r, kRecDelay, float(msStep * (3 * channel)));
    putFloat(r, kRecHighPass, 30.0f + 10.0f * channel);
    r[kRecHighPass + 4] = char(channel % 8);
    r[kRecHighPass + 5] = char(channel % 3);
    putFloat(r, kRecLowPass, 9000.0f + 500.0f * channel);
    r[kRecLowPass + 4] = char((channel + 3) % 8);
    r[kRecLowPass + 5] = char((channel + 1) % 3);
    r[kRecPass] = char(channel % 2);
    r[kRecFreqType] = char(2 + channel % 5);
    for (int n = 1; n <= 31; ++n) {
        // Six bytes per band: band 1 starts at 52 and band 31 at 232, so the last one ends exactly
        // at byte 237.
        const int at = kRecBands + 6 * (n - 1);
        putFloat(r, at, float(25 + 600 * (n - 1) + channel));
        // Ranges from 70 to 170 in steps of 5, so it has to be read back as an unsigned byte;
        // channel 0, band 1 gives 75.
        r[at + 4] = char(120 + ((channel + n) % 21 - 10) * 5);
        r[at + 5] = char(5 + (channel * 3 + n) % 40);
    }
    return r;
}

QByteArray systemBlock(const QByteArray& text)
{
    QByteArray b(94, '\0');
    // The last header byte holds the text length, so the text can be at most 255 bytes.
    b[93] = char(text.size());
    return b + text;
}

RequestData* recordReply(int attrId, int module, const QByteArray& record)
{
    auto* reply = new RequestData;
    reply->attrId = attrId;
    reply->command = kCommandRead;
    Reply up;
    up.kind = Reply::Kind::ModuleRecord;
    up.module = module;
    up.bytes = record;
    applyUiReply(*reply, up);
    return reply;
}

RequestData* valueReply(int attrId, int replyKind, const QByteArray& value)
{
    auto* reply = new RequestData;
    reply->attrId = attrId;
    reply->command = kCommandRead;
    reply->replyKind = replyKind;
    // All of value is copied, so it must not be longer than payload.
    std::memcpy(reply->payload, value.constData(), size_t(value.size()));
    return reply;
}

LogCapture::LogCapture()
{
    // Set before the handler is installed, so that the first message already finds its capture;
    // the destructor undoes the two in reverse.
    g_capture = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    g_capture = nullptr;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_capture) {
        g_capture->m_lines.append(message.simplified());
        // Messages of all types are recorded, but debug ones stop here and the rest also reach the
        // earlier handler.
        if (g_capture->m_previous && type != QtDebugMsg)
            g_capture->m_previous(type, context, message);
    }
}

int LogCapture::count(const QString& line) const
{
    return m_lines.count(line);
}

int LogCapture::indexOf(const QString& line, int from) const
{
    return m_lines.indexOf(line, from);
}

} // namespace mwtest
