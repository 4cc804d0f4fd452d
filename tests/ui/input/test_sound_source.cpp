// The input tone panel: band edits, presets, next preset and bypass.
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/Slider.h"
#include "ui/older/WidgetSoundSource.h"

#include <QtTest>

namespace
{

// The float of each band's frequency as the payload carries it.
const char* const kFreqHex[3] = { "9a 99 a0 42", "00 00 7a 44", "00 80 3b 46" };

// The twelve writes of a whole send: each band to its four modules.
QStringList allWrites(int bass, int mid, int treble)
{
    const int codes[3] = { bass, mid, treble };
    QStringList lines;
    // The bands come one after the other, each with its four groups: 525, 528, 531, 534, then 526
    // and so on up to 536. The tests compare the order too.
    for (int band = 0; band < 3; ++band) {
        for (int group = 0; group < 4; ++group)
            lines << QStringLiteral("12 %1 b7 %2 %3 0a")
                         .arg(525 + 3 * group + band)
                         .arg(QLatin1String(kFreqHex[band]))
                         .arg(codes[band], 2, 16, QLatin1Char('0'));
    }
    return lines;
}

QStringList bandWrites(int band, int code)
{
    QStringList lines;
    // Steps by 3, as the three bands of a group lie side by side: band 2 goes to 527, 530, 533 and
    // 536.
    for (int group = 0; group < 4; ++group)
        lines << QStringLiteral("12 %1 b7 %2 %3 0a")
                     .arg(525 + 3 * group + band)
                     .arg(QLatin1String(kFreqHex[band]))
                     .arg(code, 2, 16, QLatin1Char('0'));
    return lines;
}

void typeDb(WidgetSoundSource& panel, int band, int db)
{
    LineEditNum* edit = panel.edit(band);
    // Selected, so that the typed number replaces the shown one; Return makes the panel take it.
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(db));
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

// Tone codes are 120 + 10 * dB, so 120 is flat, 150 is +3 dB and 90 is -3 dB. A write names its
// band and module by the attribute 525 + 3 * group + band, and a change of one band goes out four
// times, once a group.
class TestSoundSource : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void presets_data();
    void presets();
    void bandEditSendsFourWrites();
    void handEditsMatchPreset();
    void customSendsNothing();
    void nextPresetWraps_data();
    void nextPresetWraps();
    void bypassFlattensAndRestores();
    void quietToneCode();
};

void TestSoundSource::init()
{
    resetProgramState();
}

void TestSoundSource::presets_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");

    QTest::newRow("jazz") << 1 << allWrites(150, 130, 130) << "爵士模式";
    QTest::newRow("rock") << 2 << allWrites(140, 130, 110) << "摇滚模式";
    QTest::newRow("pop") << 3 << allWrites(160, 140, 130) << "流行模式";
    QTest::newRow("classical") << 4 << allWrites(100, 110, 130) << "古典模式";
    QTest::newRow("DJ") << 5 << allWrites(170, 130, 150) << "DJ模式";
    QTest::newRow("bright") << 6 << allWrites(90, 130, 150) << "亮丽模式";
}

void TestSoundSource::presets()
{
    QFETCH(int, index);
    QFETCH(QStringList, lines);
    QFETCH(QString, text);

    WidgetSoundSource panel;
    RequestRecorder rec;
    rec.watch(&panel);
    panel.presetBox()->setCurrentIndex(index);
    QCOMPARE(rec.lines(), lines);
    QCOMPARE(panel.presetBox()->currentText(), text);
    for (int band = 0; band < 3; ++band) {
        // The preset codes are multiples of ten, so the division is exact: 90 gives -3.
        const int db = (panel.toneCode(band) - 120) / 10;
        QCOMPARE(panel.edit(band)->value(), float(db));
        QCOMPARE(panel.slider(band)->currentValue(), float(db));
    }
}

void TestSoundSource::bandEditSendsFourWrites()
{
    WidgetSoundSource panel;
    RequestRecorder rec;
    rec.watch(&panel);
    QCOMPARE(rec.count(), 0); // building sends nothing
    typeDb(panel, 0, 1);
    QCOMPARE(rec.lines(),
        QStringList({ "12 525 b7 9a 99 a0 42 82 0a", "12 528 b7 9a 99 a0 42 82 0a",
            "12 531 b7 9a 99 a0 42 82 0a", "12 534 b7 9a 99 a0 42 82 0a" }));
    QCOMPARE(panel.slider(0)->currentValue(), 1.0f);
    QCOMPARE(panel.toneCode(0), 130);
    // 130, 120, 120 fits no preset, so the box stays at custom.
    QCOMPARE(panel.presetBox()->currentIndex(), 0);
}

void TestSoundSource::handEditsMatchPreset()
{
    WidgetSoundSource panel;
    RequestRecorder rec;
    rec.watch(&panel);
    // 150, 130, 120 after both edits: one step short of jazz, so only the two edited bands are
    // sent.
    typeDb(panel, 0, 3);
    typeDb(panel, 1, 1);
    QCOMPARE(rec.lines(), bandWrites(0, 150) + bandWrites(1, 130));
    rec.clear();
    // The treble makes it jazz: its four writes, then the preset's twelve.
    panel.slider(2)->setValue(100); // hundredths: +1 dB, as a drag leaves it
    // The edited band goes out first and again as part of the preset: 4 + 12 = 16 writes.
    QCOMPARE(rec.lines(), bandWrites(2, 130) + allWrites(150, 130, 130));
    QCOMPARE(panel.presetBox()->currentText(), QStringLiteral("爵士模式"));
    QCOMPARE(panel.edit(2)->value(), 1.0f);
}

void TestSoundSource::customSendsNothing()
{
    WidgetSoundSource panel;
    RequestRecorder rec;
    rec.watch(&panel);
    panel.presetBox()->setCurrentIndex(3);
    rec.clear();
    // Custom has no tone of its own: the panel keeps pop's 160, 140, 130 and has nothing to send.
    panel.presetBox()->setCurrentIndex(0);
    QCOMPARE(rec.count(), 0);
    QCOMPARE(panel.toneCode(0), 160);
    QCOMPARE(panel.edit(1)->value(), 2.0f);
}

void TestSoundSource::nextPresetWraps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("custom to jazz") << 0 << 1;
    QTest::newRow("rock to pop") << 2 << 3;
    // Next goes from the last preset to 1, not to 0, because custom is not one to step to.
    QTest::newRow("bright wraps to jazz") << 6 << 1;
}

void TestSoundSource::nextPresetWraps()
{
    QFETCH(int, from);
    QFETCH(int, to);
    WidgetSoundSource panel;
    RequestRecorder rec;
    rec.watch(&panel);
    panel.presetBox()->setCurrentIndex(from);
    // Drops the writes that choosing a starting preset sent, so that the twelve below are the
    // button's alone.
    rec.clear();
    QTest::mouseClick(panel.nextButton(), Qt::LeftButton);
    QCOMPARE(panel.presetBox()->currentIndex(), to);
    QCOMPARE(rec.count(), 12);
}

void TestSoundSource::bypassFlattensAndRestores()
{
    WidgetSoundSource panel;
    RequestRecorder rec;
    rec.watch(&panel);
    // +4 dB is code 160; with the other bands flat it fits no preset, so the release cannot get
    // this tone back from the box.
    typeDb(panel, 0, 4);
    rec.clear();
    const QString boxText = panel.presetBox()->currentText();

    QTest::mouseClick(panel.bypassSwitch(), Qt::LeftButton);
    QCOMPARE(rec.lines(), allWrites(120, 120, 120));
    QVERIFY(!panel.presetBox()->isEnabled());
    QVERIFY(!panel.nextButton()->isEnabled());
    // The box is greyed but not moved, though the bands are flat now.
    QCOMPARE(panel.presetBox()->currentText(), boxText);
    QCOMPARE(panel.edit(0)->value(), 0.0f);

    // An edit while bypassed is sent; the release restores what was saved.
    rec.clear();
    typeDb(panel, 2, -5);
    QCOMPARE(rec.lines(), bandWrites(2, 70));
    rec.clear();
    QTest::mouseClick(panel.bypassSwitch(), Qt::LeftButton);
    // The saved 160, 120, 120 comes back whole; the -5 dB typed meanwhile is lost, as the saved
    // tone is the one from before the bypass.
    QCOMPARE(rec.lines(), allWrites(160, 120, 120));
    QVERIFY(panel.presetBox()->isEnabled());
    QVERIFY(panel.nextButton()->isEnabled());
    QCOMPARE(panel.slider(0)->currentValue(), 4.0f);
    QCOMPARE(panel.edit(2)->value(), 0.0f);
}

void TestSoundSource::quietToneCode()
{
    WidgetSoundSource panel;
    RequestRecorder rec;
    rec.watch(&panel);
    // The way in for values that must show without being sent: edit and slider follow, the count
    // at the end stays 0.
    panel.setToneCode(1, 140);
    QCOMPARE(panel.toneCode(1), 140);
    QCOMPARE(panel.edit(1)->text(), QStringLiteral("2dB"));
    QCOMPARE(panel.slider(1)->currentValue(), 2.0f);
    // Bands run from 0 to 2; these others are ignored when set, and band 5 reads as 0. That 0 is
    // no flat band, which would be 120.
    panel.setToneCode(3, 200);
    panel.setToneCode(-1, 200);
    QCOMPARE(panel.toneCode(5), 0);
    QCOMPARE(panel.toneCode(0), 120);
    QCOMPARE(panel.presetBox()->currentIndex(), 0);
    QCOMPARE(rec.count(), 0);
}

QTEST_MAIN(TestSoundSource)
#include "test_sound_source.moc"
