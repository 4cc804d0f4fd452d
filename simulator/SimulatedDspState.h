#pragma once

#include "simulator/SimulatedFrame.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <map>

namespace platform
{

// What the simulated device remembers and how it answers one valid frame.
// A plain value type: no locking, no timing, no faults.
class SimulatedDspState
{
public:
    static constexpr int kChannels = 12;
    static constexpr int kChannelRecordBytes = 238;
    static constexpr int kSystemBlockFixedBytes = 94;
    static constexpr int kConfigBlockBytes = 44;
    static constexpr int kModes = 6;
    static constexpr int kArchiveImageBytes = 6187;
    static constexpr int kArchiveHeaderBytes = 128;
    static constexpr int kArchiveBytes = kArchiveHeaderBytes + kModes * kArchiveImageBytes; // 37250
    static constexpr int kArchiveChunkMaxBytes = 240;
    static constexpr int kModeFileBytes = 2863;
    static constexpr int kModeFileChunkMaxBytes = 128;
    static constexpr int kModeFileMaxBytes = 12800;

    SimulatedDspState();

    // The reply to a valid frame (empty: the device does not answer).
    QByteArray answer(const simframe::Frame& frame);

    // Factory state: every record at its default.
    void reset();

    // Bytes last written to (module, address); empty when never written.
    QByteArray value(int module, int address) const;
    bool hasValue(int module, int address) const;

    // Module 0: the system block; 1..12: channel records; 192..194: karaoke records.
    QByteArray moduleRecord(int module) const;
    void setModuleRecord(int module, const QByteArray& record);

    QByteArray configBlock() const { return m_configBlock; }
    void setConfigBlock(const QByteArray& block); // cut or zero-padded to 44 bytes
    // Bytes sent between the count byte and the block in a configuration reply.
    void setConfigPrefix(const QByteArray& prefix) { m_configPrefix = prefix.left(255); }

    QString firmwareVersion() const { return m_firmwareVersion; }
    void setFirmwareVersion(const QString& version) { m_firmwareVersion = version; }
    void setDeviceName(const QString& name);

    // The source group the status reply reports as playing: 1 the
    // low-priority group, any other value the high-priority group. The
    // reply's source index is the last one written for that group. Not part
    // of the device's memory: a factory reset keeps it.
    static constexpr std::uint8_t kLowGroupPlaying = 1;
    static constexpr std::uint8_t kHighGroupPlaying = 2;
    void setPlayingGroup(std::uint8_t group) { m_playingGroup = group; }
    std::uint8_t playingGroup() const { return m_playingGroup; }

    bool isLinked() const { return m_linked; }

    // The records mode slot n (1..6) holds: channel records 1..12 and the
    // system block (whose device name and current-mode byte are not part of
    // a mode). Empty for other modules or slots.
    QByteArray modeSlotRecord(int slot, int module) const;

    QByteArray archiveImage(int mode) const; // mode 1..6
    void setArchiveImage(int mode, const QByteArray& image);
    QByteArray archive() const; // zero header, then the six images

    // Mode-file reassembly.
    bool modeFileInProgress() const { return m_modeFileExpected >= 0; }
    int modeFileUploads() const { return m_modeFileUploads; }
    QByteArray lastModeFile() const { return m_lastModeFile; }

    static QByteArray defaultChannelRecord(int channel);
    // The channels that share channel's gain, crossover and bands under the
    // link matrix last written (the channel alone when it is in no group).
    QVector<int> linkGroup(int channel) const;
    static QByteArray defaultConfigBlock();
    static QString defaultFirmwareVersion();

private:
    QByteArray answerWrite(const simframe::Frame& frame);
    QByteArray answerRead(const simframe::Frame& frame);
    QByteArray answerModeFile(const simframe::Frame& frame);
    QByteArray answerArchiveWrite(const simframe::Frame& frame);
    QByteArray answerArchiveRead(const simframe::Frame& frame);
    void applyToRecords(int module, int address, const QByteArray& payload);
    void copyGroupsFromKeys();
    void applySpeakerPresets(int channel);
    void resetBands(int channel);
    void applyModeFile(const QByteArray& file);
    QByteArray statusData() const;
    void saveModeSlot(int slot);
    void recallModeSlot(int slot);
    void clearModeSlots();

    std::map<int, QByteArray> m_values; // key module * 256 + address
    QByteArray m_systemBlock;
    std::array<QByteArray, kChannels> m_channels;
    QByteArray m_echo;
    QByteArray m_reverb;
    QByteArray m_direct;
    QByteArray m_configBlock;
    QByteArray m_configPrefix;
    QString m_firmwareVersion;
    std::uint8_t m_playingGroup = kHighGroupPlaying;
    bool m_linked = false;
    std::array<QByteArray, kModes> m_archiveImages;
    struct ModeSlot {
        std::array<QByteArray, kChannels> channels;
        QByteArray system;
    };
    std::array<ModeSlot, kModes> m_modeSlots;

    int m_modeFileExpected = -1; // -1: no upload running
    QByteArray m_modeFileBuffer;
    QByteArray m_lastModeFile;
    int m_modeFileUploads = 0;
};

} // namespace platform
