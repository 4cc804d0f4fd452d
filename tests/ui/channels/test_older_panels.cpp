// The older connection panel and the older seven-channel strip panel.
#include "device/AttributeTable.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/older/WidgetChannel.h"
#include "ui/older/WidgetChannelItem.h"
#include "ui/older/WidgetConnect.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>
#include <cmath>

namespace
{

CurveDataManager* curves()
{
    return CurveDataManager::instance();
}

// Selecting the old text first makes the typed characters replace it, and the closing Return
// commits the edit; in olderStrip the two keystrokes of "-9" therefore give a single
// evt_valueChanged.
void typeInto(LineEditNum* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Builds the expected gain request in the recorder's text form. Channel numbers are 40 apart with
// gain at offset 8, so channel 2 gives 40 * 2 + 8 = 88 and channel 5 gives 208. The value goes
// through floatHex, so callers can state gains in dB.
QString gainLine(int channel, float dB)
{
    return QStringLiteral("3 %1 b7 %2").arg(40 * channel + 8).arg(floatHex(dB));
}

// Lists the channels in ascending order, so expected lists must be ascending too, whichever
// channel is the link reference. A NaN gain fails the tolerance test and is left out.
QList<int> gainsShowing(const WidgetChannel& panel, float dB)
{
    QList<int> out;
    for (int ch = 1; ch <= 7; ++ch) {
        if (std::fabs(panel.channelGain(ch) - dB) < 0.001f)
            out << ch;
    }
    return out;
}

} // namespace

// Drives both panels through their real child widgets and checks three results side by side: the
// requests a RequestRecorder collects, the state in UIGlobalConfig and CurveDataManager, and what
// the widgets show. Those two managers are shared by the whole process, so init() rebuilds them
// before every test function and data row. Setup that may itself send requests is done before the
// recorder starts watching, or is followed by clear(), so that the compared lines belong to the
// action under test.
class TestOlderPanels : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of all tests: olderStrip reads styleSheetMap, and englishFits measures text
    // in the fonts the sheets set.
    void initTestCase() { loadStyleSheets(); }

    // The reset has to come first, as the curve data, current channel and ready flag set after it
    // are the baseline the tests count on. With the ready flag off, a combo change writes nothing,
    // as notReady shows.
    void init()
    {
        resetProgramState();
        for (int ch = 1; ch <= 12; ++ch)
            curves()->createCurveData(ch);
        curves()->setCurrentChannel(1);
        UIGlobalConfig::instance()->setUiReady(true);
    }

    // Contrasts a choice made in the combo with a mode set from code. The first stores the mode,
    // emits the signal and sends one request; the second updates the combo and the config
    // silently.
    void connectPanel()
    {
        WidgetConnect panel;
        QCOMPARE(panel.size(), QSize(127, 233));
        QCOMPARE(panel.linkCombo()->count(), 5);
        RequestRecorder rec;
        rec.watch(&panel);
        QList<CONFIG_LINK_DEBUG> whole;
        connect(&panel, &WidgetConnect::evt_linkWholeChanged, this, [&](CONFIG_LINK_DEBUG v) { whole << v; });
        // Index 4 appears in three forms: as LINK_DEBUG_REAR_RIGHT in the signal, as 4 in the
        // config and as 04 in the request.
        panel.linkCombo()->setCurrentIndex(4);
        QCOMPARE(rec.lines(), QStringList { "2 32 b7 04" });
        QCOMPARE(whole, QList<CONFIG_LINK_DEBUG> { LINK_DEBUG_REAR_RIGHT });
        QCOMPARE(UIGlobalConfig::instance()->linkMode(), 4);

        panel.setLinkMode(2);
        QCOMPARE(panel.linkCombo()->currentIndex(), 2);
        QCOMPARE(UIGlobalConfig::instance()->linkMode(), 2);
        // Still the one request from the combo choice, so setLinkMode() neither wrote nor set off
        // the combo's own handler.
        QCOMPARE(rec.count(), 1);

        panel.fillUsbList(0);
        QCOMPARE(panel.usbCombo()->count(), 0);
        panel.fillUsbList(2);
        QCOMPARE(panel.usbCombo()->count(), 2);
        QCOMPARE(panel.usbCombo()->itemText(0), QStringLiteral("USB1"));
        QCOMPARE(panel.usbCombo()->itemText(1), QStringLiteral("USB2"));
        // The USB choice is kept in the config only; the request count below stays at 1.
        panel.usbCombo()->setCurrentIndex(1);
        QCOMPARE(UIGlobalConfig::instance()->usbIndex(), 1);
        QCOMPARE(rec.count(), 1);
    }

    // Clear and defaults differ only in the last byte of the request, and each is followed by one
    // read-all. Cancelling and closing the box must both leave the device untouched.
    void resetDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<int>("readAlls");
        QTest::newRow("clear") << QString::fromUtf8("清空") << QStringList { "2 2 b7 c0" } << 1;
        QTest::newRow("defaults") << QString::fromUtf8("默认") << QStringList { "2 2 b7 c1" } << 1;
        QTest::newRow("cancel") << QString::fromUtf8("取消") << QStringList {} << 0;
        QTest::newRow("closed") << QString() << QStringList {} << 0;
    }

    void resetDialog()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, requests);
        QFETCH(int, readAlls);
        WidgetConnect panel;
        RequestRecorder rec;
        rec.watch(&panel);
        QString message;
        // The handler must be registered before on_resetButtonClick(), which opens the modal box;
        // it fills message while the box is up, and message is compared once the call has
        // returned.
        onNextModal([&](QWidget* box) {
            // The message label is recognised by its exact geometry, so moving it in the dialog
            // leaves message empty and fails the comparison below.
            for (Label* label : box->findChildren<Label*>()) {
                if (label->geometry() == QRect(0, 90, 315, 15))
                    message = label->text();
            }
            if (button.isEmpty()) {
                box->close();
                return;
            }
            for (QPushButton* b : box->findChildren<QPushButton*>()) {
                if (b->text() == button)
                    b->click();
            }
        });
        panel.on_resetButtonClick();
        QCOMPARE(message, QString::fromUtf8("输出配置清空或恢复默认"));
        QCOMPARE(rec.lines(), requests);
        QCOMPARE(rec.systems().size(), readAlls);
        // Guards the at(0) calls, which would be out of range for the cancel and closed rows.
        if (readAlls) {
            QCOMPARE(rec.systems().at(0).kindTag, 2);
            QCOMPARE(rec.systems().at(0).funcId, int(SYSTEM_FUNC_READ_ALL));
            QVERIFY(!rec.systems().at(0).isEmit);
        }
    }

    void olderStrip()
    {
        // Declared before the strip so that it is destroyed after it. In the reverse order the
        // host would delete its child, which lives on the stack.
        QWidget host;
        WidgetChannelItem strip(channelAttrId(3, 0), &host);
        strip.buildStrip({}, 3, 0.0f, 242, 30, 87, 203, styleSheetMap["WidgetChannelSlider"],
            styleSheetMap["WidgetChannelSlider_ON"]);
        QCOMPARE(strip.channel(), 3);
        QCOMPARE(strip.geometry(), QRect(242, 30, 87, 203));
        // QRect::bottom() is top + height - 1, so the last row the edit may occupy is 202 in a
        // strip 203 high.
        QVERIFY(strip.gainEdit()->geometry().bottom() < 203);
        QCOMPARE(strip.channelButton()->text(), QStringLiteral("CH3"));
        QSignalSpy gains(&strip, &WidgetChannelItem::evt_valueChanged);
        QSignalSpy checked(&strip, &WidgetChannelItem::evt_channelChecked);
        RequestRecorder rec;
        rec.watch(&strip);
        // A lone strip only signals a gain edit. The request list further down holds just the mute
        // and phase writes; sending gain is left to the panel, as gainRouting shows.
        typeInto(strip.gainEdit(), "-9");
        QCOMPARE(gains.count(), 1);
        QCOMPARE(gains.at(0).at(0).toFloat(), -9.0f);
        QTest::mouseClick(strip.channelButton(), Qt::LeftButton);
        QCOMPARE(checked.count(), 1);
        QCOMPARE(checked.at(0).at(0).toInt(), 3);
        // For channel 3 the two clicks write 40 * 3 + 6 = 126 and 40 * 3 + 7 = 127, in click
        // order.
        QTest::mouseClick(strip.muteSwitch(), Qt::LeftButton);
        QTest::mouseClick(strip.phaseSwitch(), Qt::LeftButton);
        // The one-byte routing form is never written.
        strip.on_ComboboxIndexChanged(3);
        QCOMPARE(rec.lines(), (QStringList { "2 126 b7 01", "2 127 b7 01" }));
        // Gain is clamped at a floor of -60 dB rather than rejected.
        strip.setGain(-70.0f);
        QCOMPARE(strip.gain(), -60.0f);
    }

    void olderPanelLayout()
    {
        WidgetChannel panel;
        QCOMPARE(panel.size(), QSize(692, 233));
        // Strips repeat every 121 pixels: strip 3 starts at 242 and strip 6 at 605, whose right
        // edge, 605 + 87 = 692, is the panel width.
        for (int k = 1; k <= 6; ++k) {
            QCOMPARE(panel.strip(k)->geometry(), QRect(121 * (k - 1), 30, 87, 203));
            QCOMPARE(panel.strip(k)->channel(), k);
        }
        // isVisibleTo() asks whether the strip would show if the panel did. Plain isVisible()
        // would be false for every strip here, since the panel itself is never shown.
        QVERIFY(!panel.strip(7)->isVisibleTo(&panel));
        QCOMPARE(panel.currentStrip(), panel.strip(1));
        QCOMPARE(panel.frontCombo()->currentIndex(), 0);
        // A channel outside the seven yields NaN instead of a usable gain.
        QVERIFY(std::isnan(panel.channelGain(8)));
        QList<QWidget*> focus;
        panel.appendFocusWidgets(focus);
        QCOMPARE(focus.size(), 7);
    }

    // Each row edits one strip and names the single channel that is written. In a linked group
    // that is the reference, not the edited strip: with front index 2, an edit on channel 1 is
    // sent for channel 2 while both strips show the value. Channel 7 belongs to no group, so mode
    // 2 leaves it alone.
    void gainRouting_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("front"); // setFrontLink index
        QTest::addColumn<int>("bass");
        QTest::addColumn<int>("edited");
        QTest::addColumn<int>("written"); // 0: nothing
        QTest::addColumn<QList<int>>("showing");
        QTest::newRow("unlinked") << 0 << 0 << 0 << 1 << 1 << QList<int> { 1 };
        QTest::newRow("front reference CH2") << 0 << 2 << 0 << 1 << 2 << QList<int> { 1, 2 };
        QTest::newRow("whole car 3") << 3 << 0 << 0 << 1 << 3 << QList<int> { 1, 2, 3, 4 };
        QTest::newRow("whole car 3 leaves the bass pair") << 3 << 0 << 1 << 6 << 5 << QList<int> { 5, 6 };
        // Only modes 1..4 exist; any other counts as off.
        QTest::newRow("mode 6 counts as off") << 6 << 0 << 0 << 1 << 1 << QList<int> { 1 };
        QTest::newRow("channel 7") << 2 << 0 << 0 << 7 << 7 << QList<int> { 7 };
    }

    void gainRouting()
    {
        QFETCH(int, mode);
        QFETCH(int, front);
        QFETCH(int, bass);
        QFETCH(int, edited);
        QFETCH(int, written);
        QFETCH(QList<int>, showing);
        WidgetChannel panel;
        // A common start value other than -6 ensures that only strips reached by the edit are
        // counted afterwards.
        for (int ch = 1; ch <= 7; ++ch)
            panel.setChannelGain(ch, -1.0f);
        panel.setFrontLink(front);
        panel.setBassLink(bass);
        // The whole-car mode is set after the pair links and before the edit, without calling
        // on_linkWholeChanged().
        UIGlobalConfig::instance()->setLinkMode(mode);
        RequestRecorder rec;
        rec.watch(&panel);
        panel.strip(7)->show();
        typeInto(panel.strip(edited)->gainEdit(), "-6");
        QStringList expected;
        if (written)
            expected << gainLine(written, -6.0f);
        QCOMPARE(rec.lines(), expected);
        QCOMPARE(gainsShowing(panel, -6.0f), showing);
    }

    void pairLink()
    {
        WidgetChannel panel;
        panel.setChannelGain(2, -3.0f);
        RequestRecorder rec;
        rec.watch(&panel);
        QSignalSpy checked(&panel, &WidgetChannel::evt_channelChecked);
        // Choosing index 2 makes channel 2 the reference: it leads the group, becomes the current
        // strip and passes its -3 dB to channel 1. The gain request goes out before the link
        // attribute, and only for the reference.
        panel.frontCombo()->setCurrentIndex(2);
        QCOMPARE(curves()->groupMembers(2), (QList<int> { 2, 1 }));
        QCOMPARE(panel.currentStrip(), panel.strip(2));
        QCOMPARE(checked.count(), 1);
        QCOMPARE(checked.at(0).at(0).toInt(), 2);
        QCOMPARE(panel.channelGain(1), -3.0f);
        QCOMPARE(rec.lines(), (QStringList { gainLine(2, -3.0f), "2 29 b7 02" }));

        // While a whole-car link runs, the front combo only records.
        rec.clear();
        UIGlobalConfig::instance()->setLinkMode(1);
        panel.frontCombo()->setCurrentIndex(0);
        QCOMPARE(rec.lines(), QStringList { "2 29 b7 00" });
        QCOMPARE(panel.frontReference(), 0);
        QCOMPARE(curves()->groupMembers(2), (QList<int> { 2, 1 }));
        // The bass pair regroups whatever the whole-car mode.
        rec.clear();
        panel.bassCombo()->setCurrentIndex(1);
        QCOMPARE(curves()->groupMembers(5), (QList<int> { 5, 6 }));
        // Only the last request is compared, as regrouping may send a gain line ahead of the link
        // attribute, as the front pair did.
        QCOMPARE(rec.lines().last(), QStringLiteral("2 31 b7 01"));

        // An index that is no choice: nothing recorded, nothing written.
        rec.clear();
        panel.on_currentIndexMiddle(5);
        QCOMPARE(panel.rearReference(), 0);
        QCOMPARE(rec.count(), 0);
    }

    // With the UI not ready, a combo change is ignored entirely: no request, no stored reference
    // and no group.
    void notReady()
    {
        UIGlobalConfig::instance()->setUiReady(false);
        WidgetChannel panel;
        RequestRecorder rec;
        rec.watch(&panel);
        panel.frontCombo()->setCurrentIndex(1);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(panel.frontReference(), 0);
        QVERIFY(curves()->linkedChannels(1).isEmpty());
    }

    // Takes the panel into a whole-car link and out again. The pair references set beforehand must
    // survive it, because they decide how the pairs re-form.
    void wholeCar()
    {
        WidgetChannel panel;
        panel.setChannelGain(3, -4.0f);
        panel.setFrontLink(1);
        panel.setRearLink(2);
        RequestRecorder rec;
        rec.watch(&panel);
        // The config is updated before the slot is called, here and when switching off, so both
        // agree on the mode while the panel regroups.
        UIGlobalConfig::instance()->setLinkMode(3);
        panel.on_linkWholeChanged(LINK_DEBUG_REAR_LEFT);
        QCOMPARE(curves()->linkedChannels(1), (QList<int> { 1, 2, 3, 4 }));
        QCOMPARE(panel.currentStrip(), panel.strip(3));
        QCOMPARE(gainsShowing(panel, -4.0f), (QList<int> { 1, 2, 3, 4 }));
        // Four strips take over -4 dB, yet only reference channel 3 is written, at 40 * 3 + 8 =
        // 128.
        QCOMPARE(rec.lines(), QStringList { gainLine(3, -4.0f) });

        // Off again: the pairs re-form from their references, no gain.
        rec.clear();
        UIGlobalConfig::instance()->setLinkMode(0);
        panel.on_linkWholeChanged(LINK_DEBUG_OFF);
        QCOMPARE(curves()->groupMembers(1), (QList<int> { 1, 2 }));
        // Rear index 2 means channel 4 is the reference, so it comes first in the group and its
        // strip ends up as the current one.
        QCOMPARE(curves()->groupMembers(4), (QList<int> { 4, 3 }));
        QCOMPARE(panel.currentStrip(), panel.strip(4));
        QCOMPARE(rec.count(), 0);

        panel.clearLinkAttributes();
        QCOMPARE(rec.lines(), (QStringList { "2 29 b7 00", "2 30 b7 00", "2 31 b7 00", "2 32 b7 00" }));
    }

    // A click on channel 1's page switch reaches on_passChanged(), which carries the state to the
    // partner's switch. The recorder watches the band pages, so each write comes from that
    // channel's own page: 40 * 1 + 12 = 52, then 40 * 2 + 12 = 92.
    void passCopy()
    {
        WidgetChannel panel;
        QWidget pages;
        QMap<int, WidgetCurveConfig*> bands;
        for (int ch : { 1, 2 }) {
            // The pages widget owns the band widgets and deletes them at the end of the test; the
            // map and the strips hold plain pointers.
            bands[ch] = new WidgetCurveConfig(channelAttrId(ch, ATTR_CH_EQ_BAND), ch, 31, &pages);
            panel.strip(ch)->setPassSwitch(bands[ch]->passSwitch());
            connect(bands[ch]->passSwitch(), &PushButtonSwitch::evt_valueChanged, &panel,
                &WidgetChannel::on_passChanged);
        }
        panel.setFrontLink(1);
        RequestRecorder rec;
        for (WidgetCurveConfig* b : bands)
            rec.watch(b);
        QTest::mouseClick(bands[1]->passSwitch(), Qt::LeftButton);
        QCOMPARE(rec.lines(), (QStringList { "2 52 b7 01", "2 92 b7 01" }));

        // A partner without a page switch is skipped; the own write has left
        // by the time the click returns (the device layer does the spacing,
        // the panel waits for nothing).
        panel.strip(2)->setPassSwitch(nullptr);
        rec.clear();
        // This second click toggles the switch back off, hence 00 instead of 01.
        QTest::mouseClick(bands[1]->passSwitch(), Qt::LeftButton);
        QCOMPARE(rec.lines(), QStringList { "2 52 b7 00" });
    }

    // Checks that the English strings fit the fixed widget widths. Both panels are retranslated
    // explicitly after the translator is installed, and widths are measured with each widget's own
    // font.
    void englishFits()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/res/tr/english.qm")));
        QCoreApplication::installTranslator(&english);
        WidgetConnect connectPanel;
        connectPanel.retranslate();
        QCOMPARE(connectPanel.caption()->text(), QStringLiteral("FL-FR-RL-RR:"));
        // The sheets' fonts apply once the widgets are polished.
        connectPanel.caption()->ensurePolished();
        connectPanel.linkCombo()->ensurePolished();
        const QFontMetrics caption(connectPanel.caption()->font());
        QVERIFY(caption.horizontalAdvance(connectPanel.caption()->text()) <= connectPanel.caption()->width());
        QCOMPARE(connectPanel.linkCombo()->itemText(4), QStringLiteral(" RR ref"));
        const QFontMetrics box(connectPanel.linkCombo()->font());
        // Each entry must leave 20 pixels of the combo's width beyond its text.
        for (int i = 0; i < 5; ++i)
            QVERIFY(box.horizontalAdvance(connectPanel.linkCombo()->itemText(i)) + 20
                <= connectPanel.linkCombo()->width());

        WidgetChannel older;
        older.retranslate();
        for (Label* label : { older.frontLabel(), older.rearLabel(), older.bassLabel() }) {
            label->ensurePolished();
            const QFontMetrics m(label->font());
            QVERIFY2(m.horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
        }
        QCOMPARE(older.frontCombo()->itemText(2), QStringLiteral(" CH2 ref"));
        // The translator is application-wide, so it is removed before other tests run;
        // resetDialog, for one, finds its buttons by their Chinese text.
        QCoreApplication::removeTranslator(&english);
    }
};

// Supplies main() and runs the private slots. The moc output is included after it because a
// Q_OBJECT class declared in a .cpp needs its meta-object code compiled in the same unit.
QTEST_MAIN(TestOlderPanels)
#include "test_older_panels.moc"
