// The rules the simulated device keeps as the real one does: link groups,
// speaker-type presets, the status reply's playing source, EQ reset and the
// current mode. Every case drives it with frames and reads it back with
// frames.
#include "platform/HidBackend.h"
#include "simulator/SimulatedBackends.h"
#include "simulator/SimulatedFrame.h"
#include "support_sim.h"

#include <QtTest>
#include <cstring>

using platform::SimulatedDspState;
namespace simframe = platform::simframe;

namespace
{

// Channels are modules 1..12 in the frames and module 0 is the system block, so the loops below
// start at 1 and index vectors with c - 1.
constexpr int kChannels = 12;
// Channel record offsets.
constexpr int kRoute = 0;
constexpr int kMute = 28;
constexpr int kPhase = 29;
constexpr int kGain = 30;
constexpr int kDelay = 34;
// A crossover takes six bytes: a float corner, then one byte each at +4 and +5. The high pass
// fills 38..43 and the low pass follows at 44, so both can be copied as one run of 12 bytes.
constexpr int kHighPass = 38;
constexpr int kLowPass = 44;
constexpr int kPass = 50;
constexpr int kFreqType = 51;
// Each of the 31 bands takes six bytes, a float frequency and two single bytes, so band index b
// starts at 52 + 6 * b and the last one ends at byte 237.
constexpr int kBands = 52;

using Channels = QVector<int>;
using Words = QVector<int>; // link words 1..12; missing ones are the identity

QByteArray write(int module, int address, const QByteArray& payload)
{
    return simframe::buildFrame(
        simframe::kCommandWrite, std::uint8_t(module), std::uint8_t(address), payload);
}

// Builds the write of all twelve link words, 24 payload bytes with the low byte first. Bit n - 1
// of word k puts channel n into the group keyed by channel k; 0x0818 goes out as 18 08.
QByteArray linkMatrix(const Words& words)
{
    QByteArray payload;
    for (int k = 1; k <= kChannels; ++k) {
        // Words may be shorter than twelve: with one word given, k = 3 falls back to 1 << 2 =
        // 0x0004, a channel linked to itself alone. An empty list therefore unlinks everything.
        const int word = k <= words.size() ? words[k - 1] : 1 << (k - 1);
        payload.append(char(word & 0xFF));
        payload.append(char(word >> 8));
    }
    return write(0, 33, payload);
}

// A record whose every field differs from every other channel's.
QByteArray distinctRecord(int c)
{
    // Starting from the default record keeps valid content in the bytes that are not overwritten
    // below.
    QByteArray r = SimulatedDspState::defaultChannelRecord(c);
    // Gives 0x8B for channel 1 up to 0x96 for channel 12, so a routing row copied between channels
    // would show.
    r[kRoute + 3] = char(0x80 | (10 + c));
    r[kMute] = char(c % 2);
    r[kPhase] = char((c / 2) % 2);
    // GCC 12 takes a detached QByteArray's buffer for the shared empty one and sees no room.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
    // data() detaches the array before the copy, and the temporary from floatBytes lives until the
    // statement ends, so both pointers hold during the memcpy.
    std::memcpy(r.data() + kGain, floatBytes(-1.5f * c).constData(), 4);
    std::memcpy(r.data() + kDelay, floatBytes(0.25f * c).constData(), 4);
    std::memcpy(r.data() + kHighPass, floatBytes(40.0f + c).constData(), 4);
    r[kHighPass + 4] = char(c % 8);
    std::memcpy(r.data() + kLowPass, floatBytes(9000.0f + c).constData(), 4);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    r[kLowPass + 5] = char(c % 3);
    r[kPass] = char(c % 2);
    for (int b = 0; b < 31; ++b) {
        const int at = kBands + 6 * b;
        // The step of 30 is larger than the highest channel number, so no two bands of any
        // channels share a frequency: channel 2 has 32, 62, 92 and so on.
        std::memcpy(r.data() + at, floatBytes(30.0f * (b + 1) + c).constData(), 4);
        // Runs up to 100 + 12 + 30 = 142, beyond a signed char, so this byte has to be read back
        // as unsigned.
        r[at + 4] = char(100 + c + b);
        r[at + 5] = char(5 + c);
    }
    return r;
}

// A simulated device whose channels start with the distinct records, set straight into the state
// rather than by frames. Each test row that builds its own Rig starts from the same state,
// whatever earlier rows wrote.
struct Rig : DspFixture {
    Rig()
    {
        dsp->editState([](SimulatedDspState& s) {
            for (int c = 1; c <= kChannels; ++c)
                s.setModuleRecord(c, distinctRecord(c));
        });
    }
    // Sends the frame and checks that the reply begins with EE BB. It tells nothing about the
    // effect of the write, which the tests read back separately.
    bool accepted(const QByteArray& frame) { return exchange(frame).left(2) == QByteArray::fromHex("EEBB"); }
    // Reads a whole module record; 0 gives the system block and 1..12 a channel. The module wanted
    // travels as the payload byte, while the request itself is addressed to module 0.
    QByteArray record(int module)
    {
        const QByteArray reply
            = exchange(simframe::buildFrame(simframe::kCommandRead, 0, 4, QByteArray(1, char(module))));
        // Drops the seven bytes before the payload and the single byte after it, hence size - 8.
        return reply.mid(7, reply.size() - 8);
    }
    // Returns the seven payload bytes of the status reply: the playing group is at 1, the source
    // index at 2 and the master volume, a float, at 3..6.
    QByteArray status()
    {
        return exchange(simframe::buildFrame(simframe::kCommandRead, 0, 21, QByteArray())).mid(7, 7);
    }
};

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row. A failed
// QVERIFY or QCOMPARE leaves the slot at once, so later steps can rely on the earlier ones.
class TestSimulatedDspRules : public QObject
{
    Q_OBJECT

private slots:
    void groupWritesReachEveryMember_data();
    void groupWritesReachEveryMember();
    void joiningMembersTakeTheKeysValues_data();
    void joiningMembersTakeTheKeysValues();
    void speakerTypeTakesThePresets_data();
    void speakerTypeTakesThePresets();
    void statusNamesThePlayingSource_data();
    void statusNamesThePlayingSource();
    void playingGroupFromTheEnvironment_data();
    void playingGroupFromTheEnvironment();
    void eqResetRestoresBandDefaults_data();
    void eqResetRestoresBandDefaults();
    void modeSaveMakesTheSlotCurrent();
};

// Each row links the channels, sends one write to a channel and lists in "changed" the channels
// whose record must then hold the payload at "offset". Channels not listed must stay byte for byte
// the same.
void TestSimulatedDspRules::groupWritesReachEveryMember_data()
{
    QTest::addColumn<Words>("words");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("offset");
    QTest::addColumn<Channels>("changed");

    const QByteArray gain = floatBytes(-12.5f);
    const QByteArray crossover = floatBytes(150.0f) + QByteArray::fromHex("0602");
    // A band write carries 14 bytes, of which the first six belong in the record. The eight zeros
    // only fill the payload and must not spill into the next band.
    const QByteArray band = floatBytes(777.0f) + QByteArray::fromHex("8C0F") + QByteArray(8, '\0');
    const Words pair12 { 0x0003 };
    // 0x0015 has bits 0, 2 and 4 set, which makes channel 1 the key of channels 1, 3 and 5. The
    // words after it name just their own channel.
    const Words triple135 { 0x0015, 0x0002, 0x0004, 0x0008, 0x0010 };
    // A vector made with a size holds zeros, and linkMatrix fills in only words past the end, so
    // the identity has to be written out here before word 4 is replaced.
    Words keyed4(12);
    for (int k = 1; k <= kChannels; ++k)
        keyed4[k - 1] = 1 << (k - 1);
    keyed4[3] = 0x0818; // 4, 5 and 12

    QTest::newRow("gain to the key") << pair12 << 1 << 3 << gain << kGain << Channels { 1, 2 };
    QTest::newRow("gain to a member") << pair12 << 2 << 3 << gain << kGain << Channels { 1, 2 };
    QTest::newRow("gain outside the group") << pair12 << 3 << 3 << gain << kGain << Channels { 3 };
    // Band writes use addresses 8..38, so address 17 is band index 9 and address 38 below is index
    // 30, the last one.
    QTest::newRow("band to a member of three")
        << triple135 << 5 << 17 << band << kBands + 6 * 9 << Channels { 1, 3, 5 };
    QTest::newRow("last band to the key")
        << triple135 << 1 << 38 << band << kBands + 6 * 30 << Channels { 1, 3, 5 };
    QTest::newRow("high pass, group keyed by 4")
        << keyed4 << 12 << 5 << crossover << kHighPass << Channels { 4, 5, 12 };
    QTest::newRow("low pass, group keyed by 4")
        << keyed4 << 5 << 6 << crossover << kLowPass << Channels { 4, 5, 12 };
    QTest::newRow("gain, group of twelve")
        << Words { 0x0FFF } << 7 << 3 << gain << kGain << Channels { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    QTest::newRow("bits 12..15 name no channel")
        << Words { 0xF001 } << 1 << 3 << gain << kGain << Channels { 1 };
    QTest::newRow("no group") << Words {} << 6 << 3 << gain << kGain << Channels { 6 };
    // What stays per channel.
    QTest::newRow("mute") << pair12 << 1 << 1 << QByteArray::fromHex("01") << kMute << Channels { 1 };
    QTest::newRow("phase") << pair12 << 2 << 2 << QByteArray::fromHex("01") << kPhase << Channels { 2 };
    QTest::newRow("delay") << pair12 << 1 << 4 << floatBytes(3.5f) << kDelay << Channels { 1 };
    QTest::newRow("PEQ pass") << pair12 << 1 << 7 << QByteArray::fromHex("01") << kPass << Channels { 1 };
    // 28 bytes fill the routing row exactly, from offset 0 up to the mute byte at 28.
    QTest::newRow("routing row") << pair12 << 2 << 0 << QByteArray(28, '\x85') << kRoute << Channels { 2 };
}

// Expects a linked write to land in the whole group, whichever member it was sent to, and compares
// all twelve full records so that a stray change anywhere fails.
void TestSimulatedDspRules::groupWritesReachEveryMember()
{
    QFETCH(Words, words);
    QFETCH(int, channel);
    QFETCH(int, address);
    QFETCH(QByteArray, payload);
    QFETCH(int, offset);
    QFETCH(Channels, changed);

    Rig rig;
    QVERIFY(rig.accepted(linkMatrix(words)));
    // The snapshot comes after the link write because joining a group already changes the members'
    // records. Taken earlier, it would blame those changes on the write under test.
    QVector<QByteArray> before;
    for (int c = 1; c <= kChannels; ++c)
        before.append(rig.record(c));
    QVERIFY(rig.accepted(write(channel, address, payload)));

    // For a band address just six of the payload bytes are expected in the record; other payloads
    // are stored whole.
    const int size = address >= 8 && address <= 38 ? 6 : payload.size();
    for (int c = 1; c <= kChannels; ++c) {
        QByteArray expected = before[c - 1];
        if (changed.contains(c))
            expected.replace(offset, size, payload.left(size));
        QCOMPARE(rig.record(c).toHex(), expected.toHex());
    }
}

// The key is not always the lowest channel: 0x0016 in word 2 joins 2, 3 and 5, and the row with
// 0x0FFF in word 12 makes the last channel the key of all the others.
void TestSimulatedDspRules::joiningMembersTakeTheKeysValues_data()
{
    QTest::addColumn<Words>("words");
    QTest::addColumn<int>("key");
    QTest::addColumn<Channels>("members"); // without the key

    QTest::newRow("CH1 and CH2") << Words { 0x0003 } << 1 << Channels { 2 };
    QTest::newRow("key 2 with 3 and 5") << Words { 0x0001, 0x0016 } << 2 << Channels { 3, 5 };
    QTest::newRow("all twelve under 12") << Words { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 0x0FFF }
                                         << 12 << Channels { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    QTest::newRow("own bit only") << Words { 0x0001, 0x0002 } << 2 << Channels {};
}

// On linking, members take over the key's gain, both crossovers and all bands, and keep their own
// routing, mute, phase, delay and PEQ pass. The expectation is built from distinctRecord, not from
// a read, so it does not depend on the device's answer.
void TestSimulatedDspRules::joiningMembersTakeTheKeysValues()
{
    QFETCH(Words, words);
    QFETCH(int, key);
    QFETCH(Channels, members);

    Rig rig;
    QVERIFY(rig.accepted(linkMatrix(words)));
    const QByteArray keyRecord = distinctRecord(key);
    for (int c = 1; c <= kChannels; ++c) {
        QByteArray expected = distinctRecord(c);
        if (members.contains(c)) {
            expected.replace(kGain, 4, keyRecord.mid(kGain, 4));
            // Twelve bytes from the high pass on cover the low pass as well, including the two
            // single bytes of each.
            expected.replace(kHighPass, 12, keyRecord.mid(kHighPass, 12));
            expected.replace(kBands, 31 * 6, keyRecord.mid(kBands, 31 * 6));
        }
        QCOMPARE(rig.record(c).toHex(), expected.toHex());
    }
    // The system block reports the matrix as written.
    QCOMPARE(rig.record(0).mid(36, 24), linkMatrix(words).mid(7, 24));
}

// Each row pairs a config block and a speaker type with the two corner frequencies that channel 3
// must end up with.
void TestSimulatedDspRules::speakerTypeTakesThePresets_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("freqType");
    QTest::addColumn<float>("highPass");
    QTest::addColumn<float>("lowPass");

    const QByteArray defaults = SimulatedDspState::defaultConfigBlock();
    QTest::newRow("1 high") << defaults << 1 << 2200.0f << 20600.0f;
    QTest::newRow("2 mid") << defaults << 2 << 300.0f << 2200.0f;
    QTest::newRow("3 low") << defaults << 3 << 19.6f << 300.0f;
    QTest::newRow("4 mid-high") << defaults << 4 << 600.0f << 20600.0f;
    QTest::newRow("5 mid-low") << defaults << 5 << 19.6f << 1600.0f;
    QTest::newRow("6 full range") << defaults << 6 << 19.6f << 20600.0f;

    // A block of the device's own: every float differs from the defaults.
    QByteArray own = defaults;
    // These floats fill the block from byte 8 on. Type 1 takes its high pass from index 2 and its
    // low pass from index 1, type 2 uses 4 and 5, type 3 uses 0 and 6. No row expects index 3,
    // 1200, so a preset read from there would show.
    const float floats[9] = { 25.0f, 18000.0f, 3000.0f, 1200.0f, 250.0f, 2500.0f, 350.0f, 700.0f, 1800.0f };
    for (int i = 0; i < 9; ++i)
        own.replace(8 + 4 * i, 4, floatBytes(floats[i]));
    QTest::newRow("1 high, own block") << own << 1 << 3000.0f << 18000.0f;
    QTest::newRow("2 mid, own block") << own << 2 << 250.0f << 2500.0f;
    QTest::newRow("3 low, own block") << own << 3 << 25.0f << 350.0f;
    QTest::newRow("4 mid-high, own block") << own << 4 << 700.0f << 18000.0f;
    QTest::newRow("5 mid-low, own block") << own << 5 << 25.0f << 1800.0f;
    // No speaker type: the corners stay.
    QTest::newRow("0") << defaults << 0 << 40.0f + 3 << 9000.0f + 3;
    // Channel 3 is the one written to, and distinctRecord gives it corners of 43 and 9003.
    QTest::newRow("7") << defaults << 7 << 40.0f + 3 << 9000.0f + 3;
}

// The config block has to be in place before the speaker type is written, since the presets are
// expected to come from it at that moment.
void TestSimulatedDspRules::speakerTypeTakesThePresets()
{
    QFETCH(QByteArray, config);
    QFETCH(int, freqType);
    QFETCH(float, highPass);
    QFETCH(float, lowPass);

    Rig rig;
    rig.dsp->editState([&](SimulatedDspState& s) { s.setConfigBlock(config); });
    QVERIFY(rig.accepted(linkMatrix(Words { 0x0001, 0x0002, 0x000C }))); // CH3 keys a group with CH4
    // Both records are read after linking, when channel 4 already holds channel 3's crossovers, so
    // a later difference can come only from the speaker type write.
    const QByteArray before = rig.record(3);
    const QByteArray memberBefore = rig.record(4);
    QVERIFY(rig.accepted(write(3, 48, QByteArray(1, char(freqType)))));

    QByteArray expected = before;
    // The type byte is expected as sent even for 0 and 7, which move no corner.
    expected[kFreqType] = char(freqType);
    // Only the four frequency bytes of each crossover are replaced.
    expected.replace(kHighPass, 4, floatBytes(highPass));
    expected.replace(kLowPass, 4, floatBytes(lowPass));
    QCOMPARE(rig.record(3).toHex(), expected.toHex()); // family and slope kept
    // The speaker type and its presets are the channel's own, group or not.
    QCOMPARE(rig.record(4).toHex(), memberBefore.toHex());
}

// Group 1 is the low inputs and 2 the high ones, the default. Both sources are stored side by
// side, so the rows that write both show that the status picks the one of the playing group.
void TestSimulatedDspRules::statusNamesThePlayingSource_data()
{
    QTest::addColumn<int>("group"); // 0: left at the default
    QTest::addColumn<int>("highSource"); // -1: not written
    QTest::addColumn<int>("lowSource");
    QTest::addColumn<int>("shownGroup");
    QTest::addColumn<int>("shownIndex");

    QTest::newRow("default: high plays its first source") << 0 << -1 << -1 << 2 << 0;
    QTest::newRow("high, USB disk picked") << 0 << 1 << 3 << 2 << 1;
    QTest::newRow("low, factory source") << 1 << -1 << -1 << 1 << 1;
    QTest::newRow("low, optical picked") << 1 << 1 << 2 << 1 << 2;
    QTest::newRow("low, USB sound card picked") << 1 << -1 << 3 << 1 << 3;
    QTest::newRow("high set explicitly") << 2 << 1 << 2 << 2 << 1;
}

// Sets the group directly on the device, since no frame here does so, then picks sources by
// frames: address 14 of the system block for the high source, 38 for the low one.
void TestSimulatedDspRules::statusNamesThePlayingSource()
{
    QFETCH(int, group);
    QFETCH(int, highSource);
    QFETCH(int, lowSource);
    QFETCH(int, shownGroup);
    QFETCH(int, shownIndex);

    Rig rig;
    if (group != 0)
        rig.dsp->setPlayingGroup(std::uint8_t(group));
    if (highSource >= 0)
        QVERIFY(rig.accepted(write(0, 14, QByteArray(1, char(highSource)))));
    if (lowSource >= 0)
        QVERIFY(rig.accepted(write(0, 38, QByteArray(1, char(lowSource)))));
    QByteArray status = rig.status();
    QCOMPARE(int(status.at(1)), shownGroup);
    QCOMPARE(int(status.at(2)), shownIndex);
    QCOMPARE(status.mid(3, 4), rig.record(0).mid(8, 4)); // the master volume

    // The group is where the device sits, not what it stores: a factory
    // reset keeps it and the status shows the factory source of that group.
    QVERIFY(rig.accepted(write(0, 1, QByteArray::fromHex("CC"))));
    // The first reply is a copy from before the reset, so the status has to be read again.
    status = rig.status();
    QCOMPARE(int(status.at(1)), shownGroup);
    // The factory source is index 1 in the low group and index 0 in the high one.
    QCOMPARE(int(status.at(2)), shownGroup == 1 ? 1 : 0);
}

// Group 2 is the answer both without the variable and for a word that is not known.
void TestSimulatedDspRules::playingGroupFromTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("value"); // empty: unset
    QTest::addColumn<int>("group");
    QTest::newRow("unset") << QByteArray() << 2;
    QTest::newRow("low") << QByteArray("low") << 1;
    QTest::newRow("High") << QByteArray("High") << 2;
    QTest::newRow("unknown word") << QByteArray("optical") << 2;
}

// The variable is set first and the current backend dropped, so that the one hidBackend() then
// returns is made with the new value.
void TestSimulatedDspRules::playingGroupFromTheEnvironment()
{
    QFETCH(QByteArray, value);
    QFETCH(int, group);

    if (value.isEmpty())
        qunsetenv("DSP_SIM_PLAYING_GROUP");
    else
        qputenv("DSP_SIM_PLAYING_GROUP", value);
    platform::useSimulatedDevice();
    platform::setHidBackend(nullptr);
    // The cast gives null for any other kind of backend, and the check after it stops the test
    // before the pointer is used.
    auto backend = std::dynamic_pointer_cast<platform::SimulatedHidBackend>(platform::hidBackend());
    QVERIFY(backend);
    QCOMPARE(int(backend->dsp()->state().playingGroup()), group);
    // Drops the backend made for this row, so that neither it nor the variable carries over to the
    // next one.
    platform::setHidBackend(nullptr);
    qunsetenv("DSP_SIM_PLAYING_GROUP");
}

void TestSimulatedDspRules::eqResetRestoresBandDefaults_data()
{
    QTest::addColumn<Words>("words");
    QTest::addColumn<int>("code");
    QTest::addColumn<Channels>("reset");

    QTest::newRow("one channel") << Words {} << 4 << Channels { 4 };
    QTest::newRow("every channel") << Words {} << 0xFF << Channels { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    // 0x0026 joins channels 2, 3 and 6 under key 2. The code names 3, a plain member, and the key
    // and the other member must be reset as well.
    QTest::newRow("a member resets its group") << Words { 0x0001, 0x0026 } << 3 << Channels { 2, 3, 6 };
    // The frame is still accepted, but no record may change.
    QTest::newRow("no such channel") << Words {} << 13 << Channels {};
}

// Only the 186 band bytes may return to their defaults; gain, crossovers and the rest of a reset
// channel must survive.
void TestSimulatedDspRules::eqResetRestoresBandDefaults()
{
    QFETCH(Words, words);
    QFETCH(int, code);
    QFETCH(Channels, reset);

    Rig rig;
    QVERIFY(rig.accepted(linkMatrix(words)));
    QVector<QByteArray> before;
    for (int c = 1; c <= kChannels; ++c)
        before.append(rig.record(c));
    // Address 7 of module 0 is the EQ reset, with the channel as its payload. The same address on
    // a channel module is the PEQ pass.
    QVERIFY(rig.accepted(write(0, 7, QByteArray(1, char(code)))));

    for (int c = 1; c <= kChannels; ++c) {
        QByteArray expected = before[c - 1];
        if (reset.contains(c))
            expected.replace(kBands, 31 * 6, SimulatedDspState::defaultChannelRecord(c).mid(kBands, 31 * 6));
        const QByteArray held = rig.record(c);
        QCOMPARE(held.toHex(), expected.toHex());
        if (reset.contains(c)) {
            // The band panel's own defaults: flat, Q 1.0, band 16 at 628 Hz.
            QCOMPARE(floatAt(held, kBands + 6 * 15), 628.0f);
            QCOMPARE(floatAt(held, kBands + 6 * 30), 20000.0f);
            for (int b = 0; b < 31; ++b) {
                // Checked against literal values as well, so that a wrong default record cannot
                // pass by matching itself. 120 is the flat level and 10 a Q of 1.0.
                QCOMPARE(int(quint8(held.at(kBands + 6 * b + 4))), 120);
                QCOMPARE(int(quint8(held.at(kBands + 6 * b + 5))), 10);
            }
        }
    }
}

// Steps through saves and recalls on one device, so each check depends on the mode left by the
// step before.
void TestSimulatedDspRules::modeSaveMakesTheSlotCurrent()
{
    Rig rig;
    // The low bits name the slot and 0x80 marks a save: 0x82 saves slot 2, while 0x02 recalls it.
    const auto slot = [](int code) { return write(0, 6, QByteArray(1, char(code)) + QByteArray(3, '\0')); };
    const auto currentMode = [&rig] { return int(rig.record(0).at(6)); };
    QCOMPARE(currentMode(), 1);
    QVERIFY(rig.accepted(slot(0x82)));
    QCOMPARE(currentMode(), 2);
    QVERIFY(rig.accepted(slot(0x05)));
    QCOMPARE(currentMode(), 5);
    QVERIFY(rig.accepted(slot(0x86)));
    QCOMPARE(currentMode(), 6);
    // Recalling a slot makes it current whatever was current when it was saved.
    QVERIFY(rig.accepted(slot(0x02)));
    QCOMPARE(currentMode(), 2);
}

// Supplies a main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSimulatedDspRules)
#include "test_simulated_dsp_rules.moc"
