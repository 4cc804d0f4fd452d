/*
 * Checks the interface state kept for the current device: filter types, bridge flags, active
 * source group, configuration block and delay step. That state is global, so it is reset before
 * each test and each data row. Blocks are built as raw bytes, passed to applyDeviceConfigBlock()
 * and compared with what is held afterwards. The main rule is that the floats are taken all
 * together or not at all, while the delay selector of a full-length block is handled on its own.
 */
#include "ui/foundation/DeviceUiState.h"

#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

using Block = QByteArray;

// Copies the bytes in the host's order, with no demand on alignment; offset + 4 must lie within
// the block. data() detaches a shared QByteArray, so patching a copy leaves the original as it
// was.
void putFloat(Block& block, int offset, float value)
{
    std::memcpy(block.data() + offset, &value, sizeof(value));
}

float floatOf(const Block& block, int offset)
{
    float value;
    std::memcpy(&value, block.constData() + offset, sizeof(value));
    return value;
}

// Returns a deep copy of the block held at this moment, which is the built-in one only after a
// reset. Later changes to the state do not reach the copy.
Block defaults()
{
    return Block(reinterpret_cast<const char*>(deviceConfigBlock()), kDeviceConfigBytes);
}

// A plausible block of another device: narrower range, other presets,
// delay selector 3.
Block customBlock()
{
    // Eight header bytes, with the selector 03 at index 2. The nine floats follow from offset 8
    // and fill the remaining 36 bytes, 44 in all.
    Block block = QByteArray::fromHex("000A0306AA011700");
    block.resize(kDeviceConfigBytes);
    const float floats[9] = { 20.0f, 20000.0f, 2500.0f, 1200.0f, 350.0f, 2400.0f, 250.0f, 700.0f, 1500.0f };
    std::memcpy(block.data() + 8, floats, sizeof(floats));
    return block;
}

} // namespace

class TestDeviceUiState : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and before each data row, so no row sees the
    // block or step of the one before.
    void init() { resetDeviceUiState(); }
    void startValues();
    void blocks_data();
    void blocks();
    void stepKeptForOtherSelector();
    void resetRestoresStart();
};

void TestDeviceUiState::startValues()
{
    for (int type : freqTypeTable)
        QCOMPARE(type, 5);
    for (int flag : bridgeFlags)
        QCOMPARE(flag, 0);
    QCOMPARE(activeSourceGroup(), 2);
    QCOMPARE(defaults().left(8).toHex(), QByteArray("000a0206aa011700"));
    QCOMPARE(deviceConfigFloat(CONFIG_LOWEST_CROSSOVER), 19.6f);
    QCOMPARE(deviceConfigFloat(CONFIG_HIGHEST_CROSSOVER), 20600.0f);
    QCOMPARE(deviceConfigFloat(CONFIG_HIGH_HPF), 2200.0f);
    QCOMPARE(deviceConfigFloat(CONFIG_HIGH_HPF_FLOOR), 1000.0f);
    QCOMPARE(deviceConfigFloat(CONFIG_MID_HPF), 300.0f);
    QCOMPARE(deviceConfigFloat(CONFIG_MID_LPF), 2200.0f);
    QCOMPARE(deviceConfigFloat(CONFIG_LOW_LPF), 300.0f);
    QCOMPARE(deviceConfigFloat(CONFIG_MID_HIGH_HPF), 600.0f);
    QCOMPARE(deviceConfigFloat(CONFIG_MID_LOW_LPF), 1600.0f);
    // Before any block: the first row of the step table, not the row the
    // built-in selector (2) names.
    QCOMPARE(delayStep().ms, 0.023f);
    QCOMPARE(delayStep().cm, 0.78f);
    QCOMPARE(delayStep().inch, 0.31f);
}

void TestDeviceUiState::blocks_data()
{
    QTest::addColumn<Block>("block");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<float>("lowest");
    QTest::addColumn<float>("floor");
    QTest::addColumn<float>("stepMs");
    QTest::addColumn<int>("selector"); // byte 2 held afterwards

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // QtTest runs a _data function before init(), so without this reset base could hold a block
    // left by an earlier test.
    resetDeviceUiState();
    const Block base = defaults();

    // A whole block whose floats are refused still sets the delay step:
    // the selector is not among the values checked.
    QTest::newRow("defaults, selector 2") << base << true << 19.6f << 1000.0f << 0.021f << 2;
    // The floats are accepted and selector 3 picks the 0.01 ms step.
    QTest::newRow("custom, selector 3") << customBlock() << true << 20.0f << 1200.0f << 0.01f << 3;
    Block b = base;
    // From here on each refused row changes as little as possible in a valid block, so that one
    // rule alone explains the refusal.
    putFloat(b, CONFIG_LOWEST_CROSSOVER, nan);
    QTest::newRow("NaN lowest") << b << false << 19.6f << 1000.0f << 0.021f << 2;
    b = base;
    putFloat(b, CONFIG_MID_LOW_LPF, inf);
    QTest::newRow("infinite preset") << b << false << 19.6f << 1000.0f << 0.021f << 2;
    b = base;
    putFloat(b, CONFIG_LOWEST_CROSSOVER, 0.0f);
    QTest::newRow("zero lowest") << b << false << 19.6f << 1000.0f << 0.021f << 2;
    b = base;
    // Both ends are changed so that only their order is wrong: 21000 lies above 20000.
    putFloat(b, CONFIG_LOWEST_CROSSOVER, 21000.0f);
    putFloat(b, CONFIG_HIGHEST_CROSSOVER, 20000.0f);
    QTest::newRow("lowest above highest") << b << false << 19.6f << 1000.0f << 0.021f << 2;
    b = base;
    putFloat(b, CONFIG_HIGHEST_CROSSOVER, 22000.0f);
    QTest::newRow("highest beyond range") << b << false << 19.6f << 1000.0f << 0.021f << 2;
    b = base;
    // 10 lies under the block's own lowest crossover of 19.6.
    putFloat(b, CONFIG_MID_HPF, 10.0f);
    QTest::newRow("preset below lowest") << b << false << 19.6f << 1000.0f << 0.021f << 2;
    b = base;
    // 20700 lies above the block's highest crossover of 20600.
    putFloat(b, CONFIG_HIGH_HPF_FLOOR, 20700.0f);
    QTest::newRow("floor above highest") << b << false << 19.6f << 1000.0f << 0.021f << 2;
    // The float is refused but selector 3 is kept: byte 2 becomes 3 and the step 0.01, while
    // lowest stays at 19.6 instead of 20.
    b = customBlock();
    putFloat(b, CONFIG_LOW_LPF, nan);
    QTest::newRow("custom with NaN preset keeps selector 3") << b << false << 19.6f << 1000.0f << 0.01f << 3;
    b = customBlock();
    // Selector 7 names no step, so byte 2 stays 2 and the step remains at its start value of
    // 0.023.
    b[2] = 7;
    putFloat(b, CONFIG_LOW_LPF, nan);
    QTest::newRow("refused, selector 7 ignored") << b << false << 19.6f << 1000.0f << 0.023f << 2;
    // One byte short and, in the next row, one too long: with a wrong length even the valid
    // selector 3 is ignored, so the step stays 0.023.
    Block shortBlock = customBlock().left(43);
    QTest::newRow("43 bytes") << shortBlock << false << 19.6f << 1000.0f << 0.023f << 2;
    QTest::newRow("45 bytes") << (customBlock() + '\0') << false << 19.6f << 1000.0f << 0.023f << 2;
}

void TestDeviceUiState::blocks()
{
    QFETCH(Block, block);
    QFETCH(bool, taken);
    QFETCH(float, lowest);
    QFETCH(float, floor);
    QFETCH(float, stepMs);
    QFETCH(int, selector);

    // Read before the block is applied, so this is the built-in block with only the selector
    // replaced: all that a refused block may change.
    Block expected = defaults();
    expected[2] = char(selector);
    QCOMPARE(applyDeviceConfigBlock(reinterpret_cast<const unsigned char*>(block.constData()), block.size()),
        taken);
    // Compares every byte: an accepted block is held whole, and a refused one leaves no trace
    // beyond byte 2.
    QCOMPARE(defaults(), taken ? block : expected);
    QCOMPARE(deviceConfigFloat(CONFIG_LOWEST_CROSSOVER), lowest);
    QCOMPARE(deviceConfigFloat(CONFIG_HIGH_HPF_FLOOR), floor);
    QCOMPARE(delayStep().ms, stepMs);
    if (taken)
        QCOMPARE(deviceConfigFloat(CONFIG_MID_LOW_LPF), floatOf(block, CONFIG_MID_LOW_LPF));
}

// Selector 3, then a block with selector 0: the block is taken, the step of
// the earlier block stays.
void TestDeviceUiState::stepKeptForOtherSelector()
{
    Block block = customBlock();
    QVERIFY(applyDeviceConfigBlock(reinterpret_cast<const unsigned char*>(block.constData()), block.size()));
    QCOMPARE(delayStep().cm, 0.34f);
    block[2] = 0;
    // Changes one float from 2500 to 3000, so that its arrival proves the second block was taken.
    putFloat(block, CONFIG_HIGH_HPF, 3000.0f);
    QVERIFY(applyDeviceConfigBlock(reinterpret_cast<const unsigned char*>(block.constData()), block.size()));
    QCOMPARE(deviceConfigFloat(CONFIG_HIGH_HPF), 3000.0f);
    QCOMPARE(delayStep().ms, 0.01f);
    QCOMPARE(delayStep().inch, 0.13f);
    // A null pointer is refused even when the length given is right.
    QVERIFY(!applyDeviceConfigBlock(nullptr, kDeviceConfigBytes));
}

void TestDeviceUiState::resetRestoresStart()
{
    const Block start = defaults();
    const Block block = customBlock();
    QVERIFY(applyDeviceConfigBlock(reinterpret_cast<const unsigned char*>(block.constData()), block.size()));
    // Moves each kind of state off its start value, 5 to 0, 0 to 1 and 2 to 1, so that a reset
    // that skipped one would be noticed.
    freqTypeTable[3] = 0;
    bridgeFlags[1] = 1;
    setActiveSourceGroup(1);
    resetDeviceUiState();
    QCOMPARE(defaults(), start);
    QCOMPARE(freqTypeTable[3], 5);
    QCOMPARE(bridgeFlags[1], 0);
    QCOMPARE(activeSourceGroup(), 2);
    // The custom block had set 0.01; the reset returns to the value from before any block, not to
    // the 0.021 of selector 2.
    QCOMPARE(delayStep().ms, 0.023f);
}

QTEST_MAIN(TestDeviceUiState)
#include "test_device_ui_state.moc"
