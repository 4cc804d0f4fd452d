/*
 * Drives one channel's crossover panel through keys, clicks, speaker-type presets and device
 * records, and checks that its two frequency groups, its combo boxes and the shared curve model
 * stay in step. A PanelFixture makes the channel in the model, builds the panel on it and then
 * logs requests and announced points in one timeline, so tests can compare their order as well as
 * their content. User actions must send a record; presets, records and reloads must not. The model
 * outlives each panel, so program state is reset before every test, and the limits that the two
 * corners set on each other are tested again after each way of changing them.
 */
#include "simulator/SimulatedDspState.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "tests/support/TextFit.h"
#include "ui/channels/WidgetPass_2.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/WidgetSliderGroup.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTranslator>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{

constexpr int kChannel = 3;
// For channel 3 these are 130 and 131. Each side of the crossover has its own id and sends its
// frequency, slope and family together.
constexpr int kHpfId = 40 * kChannel + 10;
constexpr int kLpfId = 40 * kChannel + 11;

// Copies the float's bytes as they lie in memory, the form in which the panel's records are
// compared: on a little-endian host 100 Hz gives 00 00 c8 42.
QByteArray floatBytes(float hz)
{
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &hz, 4);
    return bytes;
}

// The crossover record line the recorder gives for one request.
QString record(int attrId, float hz, int slope, int family)
{
    // Six bytes: the float, one byte of slope index and one of family index. record(130, 100, 3,
    // 0) ends in "00 00 c8 42 03 00".
    QByteArray payload = floatBytes(hz);
    payload.append(char(slope));
    payload.append(char(family));
    return QStringLiteral("13 %1 b7 %2").arg(attrId).arg(QString::fromLatin1(payload.toHex(' ')));
}

// Timeline entry for an announced crossover point. It can't be mistaken for a request, because
// those lines start with a number.
QString pf(int key)
{
    return QStringLiteral("pf %1").arg(key);
}

// Twelve bytes as the device reports them: frequency, slope and family of the HPF, then the same
// three of the LPF.
QByteArray crossoverBytes(float hpf, int hSlope, int hFamily, float lpf, int lSlope, int lFamily)
{
    QByteArray r = floatBytes(hpf);
    r.append(char(hSlope));
    r.append(char(hFamily));
    r.append(floatBytes(lpf));
    r.append(char(lSlope));
    r.append(char(lFamily));
    return r;
}

// Starts from a copy of the block now in force, so the bytes outside the nine floats stay valid,
// and overwrites bytes 8 to 43. The floats are lowest and highest frequency, high preset, its
// floor, both mid corners, then low, mid-high and mid-low.
QByteArray configBlock(const float floats[9])
{
    QByteArray block(reinterpret_cast<const char*>(deviceConfigBlock()), kDeviceConfigBytes);
    for (int i = 0; i < 9; ++i)
        std::memcpy(block.data() + 8 + 4 * i, &floats[i], 4);
    return block;
}

// One panel on its own channel model, with a timeline of the requests it
// sends and the crossover keys it announces, in the order they happen.
struct PanelFixture {
    // The channel has to be in the model before the panel is built, because the panel puts its two
    // crossover points there.
    explicit PanelFixture(int channel = kChannel)
    {
        CurveDataManager::instance()->createCurveData(channel);
        panel = std::make_unique<WidgetPass_2>(40 * channel + 10, channel, nullptr);
        recorder.watch(panel.get());
        // The recorder is connected to the same signal one line earlier, and Qt calls slots in the
        // order of connection. So when this one runs, the newest recorded line is the request just
        // sent.
        QObject::connect(panel.get(), &Widget::evt_dataChanged, panel.get(),
            [this](RequestData*) { timeline << recorder.lines().last(); });
        QObject::connect(panel.get(), &WidgetPass_2::evt_ConfigPFChanged, panel.get(),
            [this](int key) { timeline << pf(key); });
    }

    const CurveInfo* point(int key) const
    {
        return CurveDataManager::instance()->pointData(panel->channel(), key);
    }
    QString highText() const { return panel->highGroup()->edit()->text(); }
    QString lowText() const { return panel->lowGroup()->edit()->text(); }
    // Both logs are emptied together, so that later entries of the timeline and of the recorder
    // describe the same actions.
    void clear()
    {
        recorder.clear();
        timeline.clear();
    }

    RequestRecorder recorder;
    // Held by pointer so that a test can destroy the panel early while the recorder and the
    // timeline stay readable.
    std::unique_ptr<WidgetPass_2> panel;
    QStringList timeline;
};

// Sets the whole text at once instead of typing it key by key, which also works without a shown or
// focused window. Return then commits it.
void typeInto(LineEditNum* edit, const QString& text)
{
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Names the user's step in a data row, since a row can hold values but no code; userActions()
// turns the name into keys or clicks. The last two do the same click and differ only in the slope
// set beforehand.
enum Action {
    RaiseHpfAboveLpf,
    LowerLpfBelowHpf,
    HpfToLeftEnd,
    LpfToRightEnd,
    LpfFamilyChosen,
    HpfSlopeRightAt24,
    HpfSlopeRightAt48,
};

} // namespace

// Lets a data column hold an Action. The macro must stand outside the unnamed namespace and before
// the first column that uses the type.
Q_DECLARE_METATYPE(Action)

class TestCrossoverPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void construction();
    void userActions_data();
    void userActions();
    void arrowsDoNotWrap();
    void presets_data();
    void presets();
    void presetLimitsMoveNoValue();
    void tweeterFloorFollowsType();
    void heldCornerShownOnTweeter_data();
    void heldCornerShownOnTweeter();
    void leavingAnEditSendsNothingNew_data();
    void leavingAnEditSendsNothingNew();
    void destroyedWhileTyping();
    void crossoverRecord_data();
    void crossoverRecord();
    void recordRealignsStaleLimits();
    void recordOnLinkedChannel();
    void draggedCornerMovesPartnerOnce();
    void englishTextsFit();
};

void TestCrossoverPanel::initTestCase()
{
    loadStyleSheets();
}

// Resets tables, settings and model only. Each PanelFixture makes the channel it needs.
void TestCrossoverPanel::init()
{
    resetProgramState();
}

void TestCrossoverPanel::construction()
{
    PanelFixture f;
    QCOMPARE(f.recorder.count(), 0);
    const CurveInfo* lpf = f.point(LPF_POINT_KEY);
    const CurveInfo* hpf = f.point(HPF_POINT_KEY);
    QVERIFY(lpf && hpf);
    // The LPF point comes before the HPF point in the model, though the panel shows the HPF on
    // top.
    QCOMPARE(lpf->id, 1);
    QCOMPARE(hpf->id, 2);
    QCOMPARE(lpf->curveType, 5);
    QCOMPARE(hpf->curveType, 6);
    // The two ends of the range stand for "off": an LPF at 20600 Hz and an HPF at 19.6 Hz. The
    // edits therefore show OFF instead of a number.
    QCOMPARE(lpf->freq, 20600.0f);
    QCOMPARE(hpf->freq, 19.6f);
    QCOMPARE(hpf->q, 0.64f);
    // Slope indexes go in steps of 6 dB: index 1 is "12dB", 3 is "24dB" and the last of the eight,
    // 7, is "48dB".
    QCOMPARE(hpf->slopeIndex, 3);
    QCOMPARE(f.highText(), QStringLiteral("OFF"));
    QCOMPARE(f.lowText(), QStringLiteral("OFF"));
    QCOMPARE(f.panel->highFamilyCombo()->currentText(), QStringLiteral("宁克"));
    QCOMPARE(f.panel->highSlopeCombo()->count(), 8);
    QCOMPARE(f.panel->size(), QSize(167, 404));

    // The order is that of the Tab key: family then frequency, HPF before LPF. The slope boxes are
    // not among them.
    QList<QWidget*> focus;
    f.panel->appendFocusWidgets(focus);
    QCOMPARE(focus,
        (QList<QWidget*> { f.panel->highFamilyCombo(), f.panel->highGroup()->edit(),
            f.panel->lowFamilyCombo(), f.panel->lowGroup()->edit() }));
}

void TestCrossoverPanel::userActions_data()
{
    QTest::addColumn<Action>("action");
    // Requests and announced points in one list, so a row also pins how the two are interleaved.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("highShown");
    QTest::addColumn<QString>("lowShown");

    // Every row starts from the mid-range preset: HPF 300 Hz, LPF 2200 Hz,
    // HPF upper limit at the crossover maximum.
    QTest::newRow("HPF raised above the LPF")
        << RaiseHpfAboveLpf
        << QStringList { record(kHpfId, 5000, 3, 0), record(kLpfId, 5000, 3, 0), pf(LPF_POINT_KEY),
               pf(HPF_POINT_KEY) }
        << "5000.0Hz"
        << "5000.0Hz";
    // Here the HPF is pushed down and finished first, record and key, and then the LPF sends its
    // own. Raising the HPF goes otherwise: its own record leaves first, and both keys follow after
    // the pushed LPF.
    QTest::newRow("LPF lowered below the HPF") << LowerLpfBelowHpf
                                               << QStringList { record(kHpfId, 100, 3, 0), pf(HPF_POINT_KEY),
                                                      record(kLpfId, 100, 3, 0), pf(LPF_POINT_KEY) }
                                               << "100.0Hz"
                                               << "100.0Hz";
    // The left end is the "off" value of the HPF, so the record carries 19.6 while the edit shows
    // OFF. The LPF isn't touched and sends nothing.
    QTest::newRow("HPF to its left end")
        << HpfToLeftEnd << QStringList { record(kHpfId, 19.6f, 3, 0), pf(HPF_POINT_KEY) } << "OFF"
        << "2200.0Hz";
    QTest::newRow("LPF to its right end")
        << LpfToRightEnd << QStringList { record(kLpfId, 20600, 3, 0), pf(LPF_POINT_KEY) } << "300.0Hz"
        << "OFF";
    // The record always carries frequency and slope too, so choosing only a family sends 2200 Hz
    // and slope 3 again beside the new family 2.
    QTest::newRow("LPF family chosen")
        << LpfFamilyChosen << QStringList { record(kLpfId, 2200, 3, 2), pf(LPF_POINT_KEY) } << "300.0Hz"
        << "2200.0Hz";
    QTest::newRow("right arrow at 24dB")
        << HpfSlopeRightAt24 << QStringList { record(kHpfId, 300, 4, 0), pf(HPF_POINT_KEY) } << "300.0Hz"
        << "2200.0Hz";
    // 48dB is the last slope. The arrow neither wraps to the first nor sends the present value
    // again.
    QTest::newRow("right arrow at 48dB") << HpfSlopeRightAt48 << QStringList {} << "300.0Hz"
                                         << "2200.0Hz";
}

void TestCrossoverPanel::userActions()
{
    QFETCH(Action, action);
    QFETCH(QStringList, expected);
    QFETCH(QString, highShown);
    QFETCH(QString, lowShown);

    PanelFixture f;
    f.panel->reloadFromCurve(); // as the page does when shown: slopes on "24dB"
    // Type 2 is the mid-range preset, which places both corners inside the range, so that either
    // can be moved in both directions.
    f.panel->on_freqTypeChanged(kChannel, 2);
    QCOMPARE(f.panel->highSlopeCombo()->currentText(), QStringLiteral("24dB"));
    // The slope is changed before the logs are cleared, since this change sends a record of its
    // own.
    if (action == HpfSlopeRightAt48) {
        f.panel->highSlopeCombo()->setCurrentIndex(7);
        QCOMPARE(f.panel->highSlopeCombo()->currentText(), QStringLiteral("48dB"));
    }
    f.clear();

    switch (action) {
    case RaiseHpfAboveLpf:
        typeInto(f.panel->highGroup()->edit(), "5000");
        break;
    case LowerLpfBelowHpf:
        typeInto(f.panel->lowGroup()->edit(), "100");
        break;
    case HpfToLeftEnd:
        // Home takes the slider to its lower limit, which for this speaker type is the "off" end.
        QTest::keyClick(f.panel->highGroup()->slider(), Qt::Key_Home);
        break;
    case LpfToRightEnd:
        QTest::keyClick(f.panel->lowGroup()->slider(), Qt::Key_End);
        break;
    case LpfFamilyChosen:
        QTest::keyClick(f.panel->lowFamilyCombo(), Qt::Key_End);
        break;
    case HpfSlopeRightAt24:
    case HpfSlopeRightAt48:
        // Arrow pair 2 belongs to the HPF slope, as pairs 0 and 1 belong to the HPF and LPF
        // family. The flag selects the right-hand arrow.
        QTest::mouseClick(f.panel->arrow(2, true), Qt::LeftButton);
        break;
    }

    // Joined into one string, so that a failure prints the whole sequence and not just the first
    // entry that differs.
    QCOMPARE(f.timeline.join(" | "), expected.join(" | "));
    QCOMPARE(f.highText(), highShown);
    QCOMPARE(f.lowText(), lowShown);
    // The model holds what the groups show.
    QCOMPARE(f.point(HPF_POINT_KEY)->freq, f.panel->highFrequency());
    QCOMPARE(f.point(LPF_POINT_KEY)->freq, f.panel->lowFrequency());
    // Only values that a row can change are compared, one side each: the slope of the HPF and the
    // family of the LPF.
    QCOMPARE(f.point(HPF_POINT_KEY)->slopeIndex, f.panel->highSlopeCombo()->currentIndex());
    QCOMPARE(f.point(LPF_POINT_KEY)->filterType, f.panel->lowFamilyCombo()->currentIndex());
}

void TestCrossoverPanel::arrowsDoNotWrap()
{
    PanelFixture f;
    // Family combos start on their first item: the left arrow does nothing,
    // the right one steps until the last item and then stops.
    QTest::mouseClick(f.panel->arrow(0, false), Qt::LeftButton);
    QCOMPARE(f.recorder.count(), 0);
    // Three clicks but two steps, from family 0 to 1 and 2. The third click finds the last item
    // and must not send family 2 again.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(f.panel->arrow(1, true), Qt::LeftButton);
    QCOMPARE(f.panel->lowFamilyCombo()->currentIndex(), 2);
    QCOMPARE(f.recorder.lines(), (QStringList { record(kLpfId, 20600, 3, 1), record(kLpfId, 20600, 3, 2) }));
    // The point's q follows the family: 0.64 for family 0, 0.72 for family 1 and 0.67 for family
    // 2.
    QCOMPARE(f.point(LPF_POINT_KEY)->q, 0.67f);
    QCOMPARE(f.point(LPF_POINT_KEY)->filterType, 2);
}

void TestCrossoverPanel::presets_data()
{
    // Without a custom block the defaults apply; with one, the same six speaker types take their
    // corners from the block.
    QTest::addColumn<bool>("customBlock");
    QTest::addColumn<int>("freqType");
    QTest::addColumn<float>("hpf");
    QTest::addColumn<float>("lpf");
    QTest::addColumn<QString>("highShown");
    QTest::addColumn<QString>("lowShown");

    // A high-range speaker gets only an HPF. The LPF goes to the top of the range, which is "off".
    QTest::newRow("default 1 high") << false << 1 << 2200.0f << 20600.0f << "2200.0Hz"
                                    << "OFF";
    QTest::newRow("default 2 mid") << false << 2 << 300.0f << 2200.0f << "300.0Hz"
                                   << "2200.0Hz";
    // The opposite case: the LPF at 300 Hz does the work and the HPF is at its "off" end, 19.6 Hz.
    QTest::newRow("default 3 low") << false << 3 << 19.6f << 300.0f << "OFF"
                                   << "300.0Hz";
    QTest::newRow("default 4 mid-high") << false << 4 << 600.0f << 20600.0f << "600.0Hz"
                                        << "OFF";
    QTest::newRow("default 5 mid-low") << false << 5 << 19.6f << 1600.0f << "OFF"
                                       << "1600.0Hz";
    QTest::newRow("default 6 full") << false << 6 << 19.6f << 20600.0f << "OFF"
                                    << "OFF";
    // Block: lowest 40, highest 18000, high 3000 (floor 1500), mid 250/3500,
    // low 120, mid-high 800, mid-low 1200.
    QTest::newRow("custom 1 high") << true << 1 << 3000.0f << 18000.0f << "3000.0Hz"
                                   << "18000Hz";
    QTest::newRow("custom 2 mid") << true << 2 << 250.0f << 3500.0f << "250.0Hz"
                                  << "3500.0Hz";
    // The block's lowest frequency, 40 Hz, is shown as a number. OFF belongs to 19.6 Hz itself,
    // not to the lower end of the block's range.
    QTest::newRow("custom 3 low") << true << 3 << 40.0f << 120.0f << "40.0Hz"
                                  << "120.0Hz";
    // From 10 kHz on the text has no decimals, so 18000 shows as "18000Hz" while 800 shows as
    // "800.0Hz".
    QTest::newRow("custom 4 mid-high") << true << 4 << 800.0f << 18000.0f << "800.0Hz"
                                       << "18000Hz";
    QTest::newRow("custom 5 mid-low") << true << 5 << 40.0f << 1200.0f << "40.0Hz"
                                      << "1200.0Hz";
    QTest::newRow("custom 6 full") << true << 6 << 40.0f << 18000.0f << "40.0Hz"
                                   << "18000Hz";
}

void TestCrossoverPanel::presets()
{
    QFETCH(bool, customBlock);
    QFETCH(int, freqType);
    QFETCH(float, hpf);
    QFETCH(float, lpf);
    QFETCH(QString, highShown);
    QFETCH(QString, lowShown);

    // The block goes in before the panels are built, so they start with its limits.
    if (customBlock) {
        const float floats[9] = { 40, 18000, 3000, 1500, 250, 3500, 120, 800, 1200 };
        const QByteArray block = configBlock(floats);
        QVERIFY(
            applyDeviceConfigBlock(reinterpret_cast<const unsigned char*>(block.constData()), block.size()));
    }
    PanelFixture f;
    // A second panel on channel 5, which gets the same call and must stay as it is.
    PanelFixture other(5);
    // Family and slope that the preset must keep.
    const QByteArray bytes = crossoverBytes(19.6f, 1, 2, 20600, 6, 1);
    f.panel->applyCrossoverRecord(reinterpret_cast<const unsigned char*>(bytes.constData()));
    f.clear();
    // Counts repaints: a preset changes two corners but must ask for only one drawing.
    QSignalSpy draws(f.panel.get(), &WidgetPass_2::evt_drawOnPainting);

    // The signal reaches every page; only the matching channel acts on it.
    f.panel->on_freqTypeChanged(kChannel, freqType);
    other.panel->on_freqTypeChanged(kChannel, freqType);

    QCOMPARE(f.recorder.count(), 0);
    // Both points are announced once, LPF first, although no request is sent: the curve has to
    // follow even where the device isn't told.
    QCOMPARE(f.timeline, (QStringList { pf(LPF_POINT_KEY), pf(HPF_POINT_KEY) }));
    QCOMPARE(draws.count(), 1);
    QCOMPARE(f.highText(), highShown);
    QCOMPARE(f.lowText(), lowShown);
    const CurveInfo* high = f.point(HPF_POINT_KEY);
    const CurveInfo* low = f.point(LPF_POINT_KEY);
    QCOMPARE(high->freq, hpf);
    QCOMPARE(low->freq, lpf);
    QCOMPARE(high->slopeIndex, 1);
    QCOMPARE(high->filterType, 2);
    // The curve type depends on side and family together. The default family gives 6 for the HPF
    // and 5 for the LPF, while family 2 gives the HPF 4 and family 1 gives the LPF 16.
    QCOMPARE(high->curveType, 4);
    QCOMPARE(low->slopeIndex, 6);
    QCOMPARE(low->filterType, 1);
    QCOMPARE(low->curveType, 16);
    QCOMPARE(low->q, 0.72f);

    // The channel argument alone keeps this panel out: no request, no announcement, and both
    // corners still at their "off" ends.
    QCOMPARE(other.recorder.count(), 0);
    QVERIFY(other.timeline.isEmpty());
    QCOMPARE(other.point(HPF_POINT_KEY)->freq, 19.6f);
    QCOMPARE(other.point(LPF_POINT_KEY)->freq, 20600.0f);
    QCOMPARE(other.highText(), QStringLiteral("OFF"));
}

void TestCrossoverPanel::presetLimitsMoveNoValue()
{
    const float floats[9] = { 40, 18000, 3000, 1500, 250, 3500, 120, 800, 1200 };
    const QByteArray block = configBlock(floats);
    // Now the range is 40 to 18000 Hz, and both corners of the record below lie above it.
    QVERIFY(applyDeviceConfigBlock(reinterpret_cast<const unsigned char*>(block.constData()), block.size()));
    PanelFixture f;
    // Corners outside the block's range: its limits must not clip and send
    // them on the way to the presets.
    const QByteArray bytes = crossoverBytes(19000, 3, 0, 19500, 3, 0);
    f.panel->applyCrossoverRecord(reinterpret_cast<const unsigned char*>(bytes.constData()));
    f.clear();

    // The preset brings new limits and new corners. If the limits were set first with signals on,
    // a slider would clip 19000 to 18000 and send that as if the user had moved it.
    f.panel->on_freqTypeChanged(kChannel, 2);
    QCOMPARE(f.recorder.count(), 0);
    QCOMPARE(f.highText(), QStringLiteral("250.0Hz"));
    QCOMPARE(f.lowText(), QStringLiteral("3500.0Hz"));
    QCOMPARE(f.point(HPF_POINT_KEY)->freq, 250.0f);
    QCOMPARE(f.point(LPF_POINT_KEY)->freq, 3500.0f);
}

void TestCrossoverPanel::tweeterFloorFollowsType()
{
    PanelFixture f;
    // Type 1 is the high-range speaker, the only one whose HPF has a floor.
    f.panel->on_freqTypeChanged(kChannel, 1);
    QCOMPARE(f.recorder.count(), 0);
    // Home stops at the default floor of 1000 Hz, not at "off": a tweeter's HPF can't be switched
    // off by the slider.
    QTest::keyClick(f.panel->highGroup()->slider(), Qt::Key_Home);
    QCOMPARE(f.recorder.lines(), QStringList { record(kHpfId, 1000, 3, 0) });
    QCOMPARE(f.highText(), QStringLiteral("1000.0Hz"));

    f.panel->on_freqTypeChanged(kChannel, 6);
    f.clear();
    // 500 Hz lies under the floor just tested. That it is taken as typed shows that the full-range
    // type has lifted the limit.
    typeInto(f.panel->highGroup()->edit(), "500");
    QTest::keyClick(f.panel->highGroup()->slider(), Qt::Key_Home);
    QCOMPARE(f.recorder.lines(), (QStringList { record(kHpfId, 500, 3, 0), record(kHpfId, 19.6f, 3, 0) }));
    QCOMPARE(f.highText(), QStringLiteral("OFF"));

    // A block whose tweeter preset lies below its floor: the preset shows
    // as the model holds it, not as the floor.
    const float floats[9] = { 19.6f, 20600, 800, 1000, 300, 2200, 300, 600, 1600 };
    // The third and fourth floats are the preset, 800 Hz, and the floor, 1000 Hz, so applying the
    // preset by way of the limited slider would give 1000.
    const QByteArray block = configBlock(floats);
    QVERIFY(applyDeviceConfigBlock(reinterpret_cast<const unsigned char*>(block.constData()), block.size()));
    f.clear();
    f.panel->on_freqTypeChanged(kChannel, 1);
    QCOMPARE(f.recorder.count(), 0);
    QCOMPARE(f.point(HPF_POINT_KEY)->freq, 800.0f);
    QCOMPARE(f.highText(), QStringLiteral("800.0Hz"));
}

// The floor of a tweeter's HPF stops the user, but a corner the device
// already holds below it is shown as held, and Enter sends it unchanged.
void TestCrossoverPanel::heldCornerShownOnTweeter_data()
{
    QTest::addColumn<int>("typeIndex"); // freqType - 1
    QTest::addColumn<float>("held");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("home"); // requests of a Home on the slider
    QTest::addColumn<QString>("homeShown");

    // The corner is already under the floor of 1000 Hz, so Home has nowhere to go: it must not
    // raise the corner to 1000, nor send anything.
    QTest::newRow("tweeter, below the floor") << 0 << 60.0f << "60.0Hz" << QStringList() << "60.0Hz";
    // From above the floor Home stops at 1000 Hz, as on a fresh panel.
    QTest::newRow("tweeter, above the floor")
        << 0 << 2500.0f << "2500.0Hz" << QStringList { record(kHpfId, 1000, 3, 0) } << "1000.0Hz";
    // The same held 60 Hz on a speaker without a floor: Home reaches the "off" end.
    QTest::newRow("full range") << 5 << 60.0f << "60.0Hz" << QStringList { record(kHpfId, 19.6f, 3, 0) }
                                << "OFF";
}

void TestCrossoverPanel::heldCornerShownOnTweeter()
{
    QFETCH(int, typeIndex);
    QFETCH(float, held);
    QFETCH(QString, shown);
    QFETCH(QStringList, home);
    QFETCH(QString, homeShown);

    // The table is set before the panel is built, so no preset is applied that would replace the
    // corner under test. It counts from 0, so type 1 is entry 0.
    freqTypeTable[kChannel - 1] = typeIndex;
    PanelFixture f;
    const QByteArray bytes = crossoverBytes(held, 3, 0, 20600, 3, 0);
    f.panel->applyCrossoverRecord(reinterpret_cast<const unsigned char*>(bytes.constData()));
    QCOMPARE(f.highText(), shown);
    QCOMPARE(f.point(HPF_POINT_KEY)->freq, held);
    // The slider must hold the real corner too. If it were clipped to the floor, the next commit
    // would send 1000 instead of 60.
    QCOMPARE(f.panel->highGroup()->slider()->currentValue(), held);

    // A reload (the page shown again) keeps it too.
    f.panel->reloadFromCurve();
    QCOMPARE(f.highText(), shown);
    QCOMPARE(f.recorder.count(), 0);

    // Return without any typing commits the edit as it stands, which must send the held value and
    // not lift it to the floor.
    QTest::keyClick(f.panel->highGroup()->edit(), Qt::Key_Return);
    QCOMPARE(f.recorder.lines(), QStringList { record(kHpfId, held, 3, 0) });
    QCOMPARE(f.highText(), shown);

    f.clear();
    QTest::keyClick(f.panel->highGroup()->slider(), Qt::Key_Home);
    QCOMPARE(f.recorder.lines(), home);
    QCOMPARE(f.highText(), homeShown);
}

// Typed, committed with Enter, then left: leaving sends nothing, although
// the edit shows the value rounded.
void TestCrossoverPanel::leavingAnEditSendsNothingNew_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("sent");
    QTest::addColumn<QString>("shown");

    // From 10 kHz the text is rounded to whole hertz. If leaving the edit read that text back,
    // 12346 would be sent although the device holds 12345.6.
    QTest::newRow("whole hertz shown from 10 kHz") << "12345.6" << 12345.6f << "12346Hz";
    // The text rounds to the same number as the maximum, yet the corner is still 0.4 Hz below it
    // and so is not "off".
    QTest::newRow("shown as the maximum, not OFF") << "20599.6" << 20599.6f << "20600Hz";
    QTest::newRow("two decimals typed") << "1234.56" << 1234.56f << "1234.6Hz";
}

void TestCrossoverPanel::leavingAnEditSendsNothingNew()
{
    QFETCH(QString, typed);
    QFETCH(float, sent);
    QFETCH(QString, shown);

    PanelFixture f;
    // Focus moves only in an active window, so this test has to show the panel and wait, unlike
    // those that send keys straight to a widget.
    f.panel->show();
    f.panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.panel.get()));
    LineEditNum* low = f.panel->lowGroup()->edit();
    QTest::mouseClick(low, Qt::LeftButton);
    QTRY_VERIFY(low->hasFocus());
    // The click leaves the old text in place, so it is selected for the typed keys to replace it.
    low->selectAll();
    QTest::keyClicks(low, typed);
    QTest::keyClick(low, Qt::Key_Return);
    QCOMPARE(f.recorder.lines(), QStringList { record(kLpfId, sent, 3, 0) });
    QCOMPARE(f.lowText(), shown);

    LineEditNum* high = f.panel->highGroup()->edit();
    QTest::mouseClick(high, Qt::LeftButton);
    QTRY_VERIFY(high->hasFocus());
    // The list is still the one line from Return: losing the focus has added no second record.
    QCOMPARE(f.recorder.lines(), QStringList { record(kLpfId, sent, 3, 0) });
    QCOMPARE(f.lowText(), shown);
    // The model keeps the typed value in full precision; only the text is rounded.
    QCOMPARE(f.point(LPF_POINT_KEY)->freq, sent);

    // Enter on the text as shown sends what is held, not its rounding.
    QTest::mouseClick(low, Qt::LeftButton);
    QTRY_VERIFY(low->hasFocus());
    QTest::keyClick(low, Qt::Key_Return);
    QCOMPARE(f.recorder.lines().last(), record(kLpfId, sent, 3, 0));
}

// The edit loses the focus in the panel's destructor: that must neither
// reach the half-gone panel nor send what was typed.
void TestCrossoverPanel::destroyedWhileTyping()
{
    PanelFixture f;
    f.panel->show();
    f.panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.panel.get()));
    LineEditNum* low = f.panel->lowGroup()->edit();
    QTest::mouseClick(low, Qt::LeftButton);
    QTRY_VERIFY(low->hasFocus());
    low->selectAll();
    QTest::keyClicks(low, QStringLiteral("5000"));
    // Still the bare text without "Hz", which shows that nothing has been committed when the panel
    // is destroyed.
    QCOMPARE(f.lowText(), QStringLiteral("5000"));

    f.panel.reset();
    // Recorder and timeline belong to the fixture and not to the panel, so they can still be read.
    // An entry here would mean that the destructor had committed the edit.
    QVERIFY(f.recorder.lines().isEmpty());
    QVERIFY(f.timeline.isEmpty());
}

void TestCrossoverPanel::crossoverRecord_data()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The crossover is 12 bytes from offset 38 of a channel's record. Taking it from the simulator
    // keeps this row in step with the defaults it reports.
    const QByteArray simulated = platform::SimulatedDspState::defaultChannelRecord(kChannel).mid(38, 12);

    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<float>("hpf");
    QTest::addColumn<float>("lpf");
    QTest::addColumn<QString>("highShown");
    QTest::addColumn<QString>("lowShown");
    QTest::addColumn<int>("highSlope");
    QTest::addColumn<int>("highFamily");
    QTest::addColumn<int>("lowSlope");
    QTest::addColumn<int>("lowFamily");

    QTest::newRow("simulated device default") << simulated << 20.0f << 20000.0f << "20.0Hz"
                                              << "20000Hz" << 1 << 2 << 1 << 2;
    // Written out by hand, so that the layout is checked apart from crossoverBytes(): 00 00 c8 42
    // is 100.0 and 00 00 fa 44 is 2000.0, low byte first, each followed by its slope and family.
    QTest::newRow("fixture hex") << QByteArray::fromHex("0000c8420401"
                                                        "0000fa44 0702")
                                 << 100.0f << 2000.0f << "100.0Hz"
                                 << "2000.0Hz" << 4 << 1 << 7 << 2;
    // 10 Hz is below the range and is taken as its lower end, 19.6 Hz, which is "off".
    QTest::newRow("HPF 10 Hz") << crossoverBytes(10, 3, 0, 5000, 3, 0) << 19.6f << 5000.0f << "OFF"
                               << "5000.0Hz" << 3 << 0 << 3 << 0;
    QTest::newRow("LPF 22000 Hz") << crossoverBytes(100, 3, 0, 22000, 3, 0) << 100.0f << 20600.0f << "100.0Hz"
                                  << "OFF" << 3 << 0 << 3 << 0;
    // NaN compares false with every bound, so a plain clamp might let it through. Each point falls
    // back to its own "off" value.
    QTest::newRow("NaN both") << crossoverBytes(nan, 3, 0, nan, 3, 0) << 19.6f << 20600.0f << "OFF"
                              << "OFF" << 3 << 0 << 3 << 0;
    // A non-finite corner is that point switched off, not the nearest bound.
    QTest::newRow("infinite HPF, -infinite LPF")
        << crossoverBytes(inf, 3, 0, -inf, 3, 0) << 19.6f << 20600.0f << "OFF"
        << "OFF" << 3 << 0 << 3 << 0;
    // Slope indexes end at 7 and families at 2. A byte beyond them selects the default, slope 3
    // and family 0, and not the last valid item.
    QTest::newRow("slope byte 9, family byte 3")
        << crossoverBytes(100, 9, 3, 5000, 9, 255) << 100.0f << 5000.0f << "100.0Hz"
        << "5000.0Hz" << 3 << 0 << 3 << 0;
    // The device may hold an HPF above its LPF. Such corners are shown as reported; only a user's
    // move makes one push the other.
    QTest::newRow("crossed corners") << crossoverBytes(5000, 3, 0, 1000, 3, 0) << 5000.0f << 1000.0f
                                     << "5000.0Hz"
                                     << "1000.0Hz" << 3 << 0 << 3 << 0;
}

void TestCrossoverPanel::crossoverRecord()
{
    QFETCH(QByteArray, bytes);
    QFETCH(float, hpf);
    QFETCH(float, lpf);
    QFETCH(QString, highShown);
    QFETCH(QString, lowShown);
    QFETCH(int, highSlope);
    QFETCH(int, highFamily);
    QFETCH(int, lowSlope);
    QFETCH(int, lowFamily);
    // applyCrossoverRecord() gets a bare pointer without a length, so the size must be checked
    // before the bytes are handed over.
    QCOMPARE(bytes.size(), 12);

    PanelFixture f;
    QSignalSpy draws(f.panel.get(), &WidgetPass_2::evt_drawOnPainting);
    f.panel->applyCrossoverRecord(reinterpret_cast<const unsigned char*>(bytes.constData()));

    QCOMPARE(f.recorder.count(), 0);
    // Twelve bytes set six values, yet each point is announced just once, after which one drawing
    // is enough for both.
    QCOMPARE(f.timeline, (QStringList { pf(LPF_POINT_KEY), pf(HPF_POINT_KEY) }));
    QCOMPARE(draws.count(), 1);
    const CurveInfo* high = f.point(HPF_POINT_KEY);
    const CurveInfo* low = f.point(LPF_POINT_KEY);
    QCOMPARE(high->freq, hpf);
    QCOMPARE(low->freq, lpf);
    QCOMPARE(f.highText(), highShown);
    QCOMPARE(f.lowText(), lowShown);
    QCOMPARE(high->slopeIndex, highSlope);
    QCOMPARE(high->filterType, highFamily);
    QCOMPARE(low->slopeIndex, lowSlope);
    QCOMPARE(low->filterType, lowFamily);
    // Model, combos and the slider halves agree.
    QCOMPARE(f.panel->highSlopeCombo()->currentIndex(), highSlope);
    QCOMPARE(f.panel->highFamilyCombo()->currentIndex(), highFamily);
    QCOMPARE(f.panel->lowSlopeCombo()->currentIndex(), lowSlope);
    QCOMPARE(f.panel->lowFamilyCombo()->currentIndex(), lowFamily);
    // The slider is compared with the frequency as well, because a limit left from before could
    // clip it while the text looks right.
    QCOMPARE(f.panel->highGroup()->slider()->currentValue(), hpf);
    QCOMPARE(f.panel->lowGroup()->slider()->currentValue(), lpf);
    // q is worked out from the family, so this also covers the rows with odd family bytes and
    // non-finite corners.
    QVERIFY(std::isfinite(high->q) && std::isfinite(low->q));
}

void TestCrossoverPanel::recordRealignsStaleLimits()
{
    PanelFixture f;
    // The typed LPF also becomes the upper limit of the HPF slider. That limit of 1000 Hz is what
    // the record has to replace.
    typeInto(f.panel->lowGroup()->edit(), "1000");
    QCOMPARE(f.recorder.lines(), QStringList { record(kLpfId, 1000, 3, 0) });
    f.clear();

    const QByteArray bytes = crossoverBytes(100, 3, 0, 5000, 3, 0);
    f.panel->applyCrossoverRecord(reinterpret_cast<const unsigned char*>(bytes.constData()));
    QCOMPARE(f.recorder.count(), 0);
    QCOMPARE(f.highText(), QStringLiteral("100.0Hz"));
    QCOMPARE(f.lowText(), QStringLiteral("5000.0Hz"));

    // The HPF now stops at the LPF the device holds, not at the 1000 Hz of
    // the edit before the record.
    f.clear();
    QTest::keyClick(f.panel->highGroup()->slider(), Qt::Key_End);
    // The HPF stops exactly on the LPF. They meet without crossing, so the LPF isn't pushed and no
    // second record follows.
    QCOMPARE(f.timeline, (QStringList { record(kHpfId, 5000, 3, 0), pf(HPF_POINT_KEY) }));
    QCOMPARE(f.highText(), QStringLiteral("5000.0Hz"));

    // The LPF already sits on its lower limit, the HPF it just met.
    f.clear();
    // Home leads to the lower limit, which is now the HPF at 5000 Hz. The slider is there already,
    // so there is no change to send.
    QTest::keyClick(f.panel->lowGroup()->slider(), Qt::Key_Home);
    QCOMPARE(f.recorder.count(), 0);
    QCOMPARE(f.lowText(), QStringLiteral("5000.0Hz"));
}

void TestCrossoverPanel::recordOnLinkedChannel()
{
    PanelFixture f;
    PanelFixture other(5);
    CurveDataManager* curves = CurveDataManager::instance();
    // Both channels are linked under key 3, so what is written for channel 3 in the model is
    // written for channel 5 too.
    curves->setLink(kChannel, kChannel);
    curves->setLink(5, kChannel);

    const QByteArray bytes = crossoverBytes(80, 1, 2, 3000, 5, 1);
    f.panel->applyCrossoverRecord(reinterpret_cast<const unsigned char*>(bytes.constData()));
    QCOMPARE(f.recorder.count() + other.recorder.count(), 0);

    // The member's model follows; its panel shows it only when reloaded.
    QCOMPARE(other.point(HPF_POINT_KEY)->freq, 80.0f);
    QCOMPARE(other.point(LPF_POINT_KEY)->freq, 3000.0f);
    QCOMPARE(other.point(LPF_POINT_KEY)->slopeIndex, 5);
    QCOMPARE(other.highText(), QStringLiteral("OFF"));
    // A panel reads its model only when told to. The pages of a group are reloaded when they are
    // shown, so a stale one is harmless until then.
    other.panel->reloadFromCurve();
    QCOMPARE(other.highText(), QStringLiteral("80.0Hz"));
    QCOMPARE(other.lowText(), QStringLiteral("3000.0Hz"));
    // Slope index 1 of the record's HPF, now seen in the other channel's box.
    QCOMPARE(other.panel->highSlopeCombo()->currentText(), QStringLiteral("12dB"));
    QCOMPARE(other.panel->lowFamilyCombo()->currentIndex(), 1);
    QCOMPARE(other.recorder.count(), 0);
    // The model is shared and outlives both panels, so the group is removed again.
    curves->clearGroups();
}

void TestCrossoverPanel::draggedCornerMovesPartnerOnce()
{
    PanelFixture f;
    const QByteArray bytes = crossoverBytes(2000, 3, 0, 5000, 3, 0);
    f.panel->applyCrossoverRecord(reinterpret_cast<const unsigned char*>(bytes.constData()));
    f.clear();

    // The canvas writes a dragged corner into the model, then tells the
    // panel. A frequency between two slider steps must still move the
    // partner once, to exactly that frequency.
    const float dragged = 1234.567f;
    // 1234.567 Hz is under the HPF at 2000 Hz, so the two corners are crossed in the model until
    // the panel has been told.
    CurveDataManager::instance()->updatePoint(kChannel, LPF_POINT_KEY, 0, 5, 0.64f, 0, dragged, 0, 0, 3);
    f.panel->on_CurvePFChanged(LPF_POINT_KEY);

    // The pushed HPF goes first with record and key, then the dragged LPF sends its record. No key
    // follows for the LPF, since the news of that point came from the canvas. Rounding to a slider
    // step would show as another frequency or a second HPF record.
    QCOMPARE(f.timeline.join(" | "),
        QStringList({ record(kHpfId, dragged, 3, 0), pf(HPF_POINT_KEY), record(kLpfId, dragged, 3, 0) })
            .join(" | "));
    QCOMPARE(f.point(HPF_POINT_KEY)->freq, dragged);
    QCOMPARE(f.highText(), QStringLiteral("1234.6Hz"));
    QCOMPARE(f.lowText(), QStringLiteral("1234.6Hz"));
}

void TestCrossoverPanel::englishTextsFit()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/res/tr/english.qm")));
    // The translator must be installed before retranslate(), which looks the texts up at the time
    // of the call.
    QCoreApplication::installTranslator(&english);
    PanelFixture f;
    f.panel->retranslate();
    // Items are renamed in place: no index change, so no record.
    QCOMPARE(f.recorder.count(), 0);
    QCOMPARE(f.panel->lowFamilyCombo()->currentIndex(), 0);
    f.panel->show();

    // Polishing applies the style sheet, and with it the font. Without that the text would be
    // measured in the default font of a widget not yet shown. The warning prints the numbers,
    // which a plain failure would not.
    auto fits = [](QWidget* widget, const QString& text, int room) {
        widget->ensurePolished();
        const int width = QFontMetrics(widget->font()).horizontalAdvance(text);
        if (width > room)
            qWarning() << text << width << "px in" << room;
        return width <= room;
    };
    for (Label* label : f.panel->labels()) {
        QVERIFY(!label->text().contains(QChar(0x901a))); // no "通" left
        QVERIFY2(fits(label, label->text(), label->width()), qPrintable(label->text()));
    }
    Label* caption = f.panel->highGroup()->label();
    QCOMPARE(caption->text(), QStringLiteral("Freq"));
    QVERIFY(fits(caption, caption->text(), caption->width()));
    // Where the glyphs' ink falls, descenders included, for every text.
    const QStringList problems = textFitProblems(f.panel.get());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    // Both family boxes are measured for all their items, not just the chosen one, since the
    // longest name may be selected later.
    for (Combobox* combo : { f.panel->highFamilyCombo(), f.panel->lowFamilyCombo() }) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // initFrom() fills in only what all widgets share. Whether the box is editable has to be
        // set by hand, because the style lays out the field by it.
        option.editable = false;
        // The text has only the edit field to itself: the drop-down arrow and the frame take the
        // rest, so the width of the whole box would be too generous.
        const QRect field = combo->style()->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        QCOMPARE(combo->itemText(2), QStringLiteral("Butterworth"));
        for (int i = 0; i < combo->count(); ++i)
            QVERIFY2(fits(combo, combo->itemText(i), field.width()), qPrintable(combo->itemText(i)));
    }
    // Taken out again so that panels built later have their source texts.
    QCoreApplication::removeTranslator(&english);
}

QTEST_MAIN(TestCrossoverPanel)
#include "test_crossover_panel.moc"
