// The twelve channel strips and their panel: strip requests, link groups
// (cases A to D), a group's gain, the PEQ pass copy, bridged pairs and the
// link and bridge matrices.
#include "device/AttributeTable.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "ui/channels/WidgetBottom_2.h"
#include "ui/channels/WidgetCar.h"
#include "ui/channels/WidgetChannelItem_2.h"
#include "ui/channels/WidgetChannel_2.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonChoose.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

namespace
{

// Link groups live in this one shared model and not in a panel, so a test may set links straight
// in it before or after it builds a panel, and the panel's own code then works on the same groups.
CurveDataManager* curves()
{
    return CurveDataManager::instance();
}

// Twelve 16-bit words, low byte first, in which word n holds only bit n-1: "01 00" is channel 1
// and the last pair "00 08" is 0x0800, channel 12. A matrix in this state links or bridges
// nothing.
const QString kIdentityHex
    = QStringLiteral("01 00 02 00 04 00 08 00 10 00 20 00 40 00 80 00 00 01 00 02 00 04 00 08");

// "7 <attr> b7 <hex>" of a matrix whose words are the identity plus, for each
// key, the bits of its members.
QString matrixLine(int attrId, const QMap<int, QList<int>>& groups)
{
    // Each word starts with its own channel's bit, because a channel outside any group is still
    // sent with that bit set.
    quint16 words[12];
    for (int k = 0; k < 12; ++k)
        words[k] = quint16(1u << k);
    // Keys and members are channel numbers from 1, hence the two subtractions. The bits are OR-ed
    // in, so naming the key among its members changes nothing: { 1, { 1, 3 } } gives word 1 the
    // value 0x0001 | 0x0001 | 0x0004 = 0x0005.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        for (int m : it.value())
            words[it.key() - 1] |= quint16(1u << (m - 1));
    }
    QByteArray bytes;
    // The low byte goes first whatever the host's byte order: 0x0015 becomes "15 00" and 0x0800
    // becomes "00 08".
    for (quint16 w : words) {
        bytes.append(char(w & 0xFF));
        bytes.append(char(w >> 8));
    }
    // The separator and the lower-case digits of toHex() must match the recorder's lines, since
    // the tests compare whole strings.
    return QStringLiteral("7 %1 b7 %2").arg(attrId).arg(QString::fromLatin1(bytes.toHex(' ')));
}

// Without an argument this is the identity matrix, the line expected when a group has been
// dissolved.
QString linkLine(const QMap<int, QList<int>>& groups = {})
{
    return matrixLine(ATTR_LINK_MATRIX, groups);
}

// "key:members" of every group, e.g. "1:1,3,5".
QString groupsText()
{
    // Members keep the order in which the model lists them and are not sorted, so the expected
    // texts also pin that order, as in "2:3,5,2". Without any group the result is an empty string.
    QStringList out;
    for (int k = 1; k <= 12; ++k) {
        const QList<int> members = curves()->groupMembers(k);
        if (members.isEmpty())
            continue;
        QStringList m;
        for (int ch : members)
            m << QString::number(ch);
        out << QStringLiteral("%1:%2").arg(k).arg(m.join(','));
    }
    return out.join(' ');
}

// One letter per strip: C current look, L linked, N normal; and whether the
// link switch shows on and the speaker-type box is enabled.
QString looksText(const WidgetChannel_2& panel)
{
    // Twelve letters, strip 1 first. The link state is read from the switch itself, so the text
    // tells what the user sees and not what the model holds; groupsText() covers the model.
    QString out;
    for (int ch = 1; ch <= 12; ++ch) {
        WidgetChannelItem_2* s = panel.strip(ch);
        const bool linkOn = s->linkSwitch()->isOn();
        // The current strip is tested first, since its link switch shows on even when it stands
        // alone: a fresh panel gives 'C' for strip 1. A small 'c' means that this switch has been
        // left showing off.
        if (s == panel.currentStrip())
            out += linkOn ? 'C' : 'c';
        else if (linkOn)
            out += 'L';
        else
            out += 'N';
    }
    return out;
}

// One digit per strip, 1 for an enabled speaker-type box. The boxes of linked strips are locked,
// so a group of 1 and 3 reads "010111111111".
QString combosText(const WidgetChannel_2& panel)
{
    QString out;
    for (int ch = 1; ch <= 12; ++ch)
        out += panel.strip(ch)->freqTypeCombo()->isEnabled() ? '1' : '0';
    return out;
}

// The old text is selected first so that the keys replace it instead of adding to it. The text
// goes in key by key, as from a user, and Return commits it.
void typeInto(LineEditNum* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The band panels of the channel pages, each handing its PEQ pass switch to
// the strip the way the main window does.
struct BandPanels {
    // Parent of every band panel, so the panels are deleted together with this struct. A test
    // declares it after the strip panel, which makes the pages go first.
    QWidget host;
    QMap<int, WidgetCurveConfig*> panels;

    void build(WidgetChannel_2& strips, const QList<int>& channels)
    {
        // Both steps are needed for a page: setPassSwitch() lets the strip panel write this
        // channel's pass when another member changes, and the connection tells the strip panel
        // when this page's own switch changes.
        for (int ch : channels) {
            auto* panel = new WidgetCurveConfig(channelAttrId(ch, ATTR_CH_EQ_BAND), ch, 31, &host);
            panels.insert(ch, panel);
            strips.setPassSwitch(ch, panel->passSwitch());
            QObject::connect(panel->passSwitch(), &PushButtonSwitch::evt_valueChanged, &strips,
                &WidgetChannel_2::on_passChanged);
        }
    }
};

// The panel at rest, with every widget under the mouse, and with every button
// held down as well.
QList<QImage> paintStates(QWidget& panel)
{
    // The images come in a fixed order, rest, hover, then hover with pressed, so that two calls
    // can be compared index by index.
    QList<QImage> states { panel.grab().toImage() };
    const QList<QWidget*> widgets = panel.findChildren<QWidget*>();
    // The attribute is what a style reads for its hover state. Setting it by hand puts all widgets
    // under the mouse at once, which no real pointer could do.
    for (QWidget* w : widgets)
        w->setAttribute(Qt::WA_UnderMouse, true);
    states.append(panel.grab().toImage());
    // The hover attribute stays set here, so the third image shows the pressed look as it appears
    // during a real click.
    const QList<QAbstractButton*> buttons = panel.findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons)
        b->setDown(true);
    states.append(panel.grab().toImage());
    // Everything is put back, because the same panel is painted a second time and must start from
    // rest again.
    for (QAbstractButton* b : buttons)
        b->setDown(false);
    for (QWidget* w : widgets)
        w->setAttribute(Qt::WA_UnderMouse, false);
    return states;
}

// Paints the panel, then takes its shared looks away and gives each child
// whose class has one of the looks that look as its own sheet, and paints it
// again. Fails unless the two paint alike; returns how many children it gave
// a sheet.
int paintsAsOwnSheets(QWidget& panel, const QHash<QString, QString>& lookOfClass)
{
    // This must come before the panel's sheet is cleared on the next line, or there would be
    // nothing left to compare with.
    const QList<QImage> shared = paintStates(panel);
    panel.setStyleSheet(QString());
    int carried = 0;
    // The class name is matched exactly, so a subclass needs an entry of its own in the table.
    // Children without an entry, and those that already have their own sheet, are left alone and
    // not counted.
    for (QWidget* w : panel.findChildren<QWidget*>()) {
        const QString key = lookOfClass.value(QString::fromLatin1(w->metaObject()->className()));
        if (key.isEmpty() || !w->styleSheet().isEmpty())
            continue;
        // An own button carries none of its looks: it is given the one it shows.
        const auto* button = qobject_cast<const PushButton*>(w);
        w->setStyleSheet(button ? button->lookSheet() : styleSheetMap[key]);
        ++carried;
    }
    // The same three states again, now with the looks on the children. An image differing in a
    // single pixel counts as a difference.
    const QList<QImage> own = paintStates(panel);
    for (int state = 0; state < own.size(); ++state) {
        if (own[state] != shared[state]) {
            // The QFAIL macro returns without a value, which a function returning int can't do. So
            // the failure is recorded directly and -1 returned, a count that no caller accepts.
            QTest::qFail(
                qPrintable(QStringLiteral("paints otherwise in state %1").arg(state)), __FILE__, __LINE__);
            return -1;
        }
    }
    return carried;
}

} // namespace

// Tests of the twelve strips, driven through real clicks and keys and read back from four sides:
// the requests sent, the groups in the model, the switches shown and the shared tables. Model and
// tables outlive a panel, so init() resets them before each test, and each test then builds its
// own panel. A recorder is attached only after the quiet preparation, so that its lines hold just
// what the tested step sent.
class TestChannelStrips : public QObject
{
    Q_OBJECT

private slots:
    // Once is enough, since the sheets don't change between tests. Some tests read styleSheetMap
    // directly and need it filled.
    void initTestCase() { loadStyleSheets(); }

    // The order matters: the reset comes first, then the twelve channels are made in the model,
    // then channel 1 becomes current. The link tests count on that start, as a click on strip 3
    // founds the group "1:1,3" with the current channel as its key.
    void init()
    {
        resetProgramState();
        for (int ch = 1; ch <= 12; ++ch)
            curves()->createCurveData(ch);
        curves()->setCurrentChannel(1);
    }

    // The state of a fresh panel, which the other tests take as their starting point.
    void construction()
    {
        WidgetChannel_2 panel;
        QCOMPARE(panel.size(), QSize(910, 240));
        for (int ch = 1; ch <= 12; ++ch) {
            WidgetChannelItem_2* s = panel.strip(ch);
            // Strips are 69 wide at a pitch of 75, which leaves 6 pixels between them. Strip 12
            // starts at 15 + 75 * 11 = 840 and ends at 909, just inside the panel's 910.
            QCOMPARE(s->geometry(), QRect(15 + 75 * (ch - 1), 6, 69, 234));
            // Start of the strip's attribute ids, from which the ids in the request lines below
            // follow: mute is base + 1, phase base + 2, gain base + 3. For strip 12 the base is
            // 485, so its mute is 486.
            QCOMPARE(s->blockBase(), 40 * ch + 5);
            QCOMPARE(s->channelButton()->text(), QStringLiteral("CH%1").arg(ch));
            QCOMPARE(s->freqType(), 6);
            // isVisibleTo() tells whether the switch would show if the panel did. A plain
            // isVisible() would be false for every child here, because the panel is never shown.
            QVERIFY(!s->soloSwitch()->isVisibleTo(&panel));
            QCOMPARE(s->phaseSwitch()->text(), QString::fromUtf8("正相"));
            QCOMPARE(s->gainEdit()->text(), QStringLiteral("0.0"));
        }
        QCOMPARE(looksText(panel), QStringLiteral("CNNNNNNNNNNN"));
        // The last word with only its own bit, 1 << 11: unlinked strips are still present in the
        // matrix.
        QCOMPARE(panel.linkMatrix()[11], quint16(0x0800));
    }

    // A panel carries the looks its children have in common once; it must
    // paint as if each child carried its own, in every look the children
    // take (for the strips: current, linked, phase inverted, muted,
    // disabled), at rest, under the mouse and pressed.
    void sharedLooksPaintAsOwnSheets()
    {
        // The strips are put into different states first, since a look that no child takes at the
        // moment would not be compared at all.
        WidgetChannel_2 panel;
        RequestRecorder rec; // takes the request the phase click sends
        rec.watch(&panel);
        panel.strip(3)->showAsLinked();
        QTest::mouseClick(panel.strip(2)->phaseSwitch(), Qt::LeftButton);
        panel.strip(4)->setMuted(1);
        panel.strip(5)->setEnabled(false);
        // The lower bound guards the test itself. If class names and table stopped matching, few
        // or no children would get a sheet and the two paintings would agree without proving
        // anything. A difference gives -1 and fails here too.
        QVERIFY(paintsAsOwnSheets(panel,
                    { { "Combobox", "QComboBoxUniversal" }, { "Label", "WidgetChannelLabelText" },
                        { "LineEditNum", "WidgetChannelLineEdit" },
                        { "PushButtonChannel", "WidgetChannelButton_OFF" },
                        { "PushButtonSwitchText", "WidgetChannelButtondB_OFF" },
                        { "Slider", "WidgetChannelSlider" } })
            > 60);

        WidgetCar car;
        // One edit is disabled so that this look is compared as well. The count of 12 includes it.
        car.findChildren<LineEditNum*>().first()->setEnabled(false);
        QCOMPARE(paintsAsOwnSheets(car, { { "LineEditNum", "WidgetCarLineEdit" } }), 12);
    }

    // A user's change must reach the wire, the shared table and the model together, each in its
    // own numbering.
    void stripRequests()
    {
        WidgetChannel_2 panel;
        RequestRecorder rec;
        rec.watch(&panel);
        QSignalSpy freqTypes(&panel, &WidgetChannel_2::evt_freqTypeChanged);

        // The box counts from 0 and the speaker type from 1: index 1 is kept as 1 in
        // freqTypeTable, while the model, the signal and the request carry type 2.
        panel.strip(3)->freqTypeCombo()->setCurrentIndex(1);
        QCOMPARE(freqTypeTable[2], 1);
        QCOMPARE(curves()->freqTypeOf(3), 2);
        QCOMPARE(freqTypes.count(), 1);
        QCOMPARE(freqTypes.at(0), (QList<QVariant> { 3, 2 }));

        // Two clicks give 01 and then 00, so a mute request carries the new state and not a toggle
        // command.
        QTest::mouseClick(panel.strip(12)->muteSwitch(), Qt::LeftButton);
        QTest::mouseClick(panel.strip(12)->muteSwitch(), Qt::LeftButton);
        QTest::mouseClick(panel.strip(1)->phaseSwitch(), Qt::LeftButton);
        QCOMPARE(panel.strip(1)->phaseSwitch()->text(), QString::fromUtf8("反相"));
        QCOMPARE(panel.strip(1)->phaseSwitch()->lookSheet(), styleSheetMap["WidgetChannelButtondB_ON"]);
        // The lines also pin the sending order. The ids come from the strips' blocks: 164 = 40 * 3
        // + 44 for the speaker type of strip 3, 486 = 40 * 12 + 6 for a mute and 47 = 40 * 1 + 7
        // for a phase.
        QCOMPARE(rec.lines(), (QStringList { "2 164 b7 02", "2 486 b7 01", "2 486 b7 00", "2 47 b7 01" }));

        // Link and solo switches carry ids and never send themselves.
        rec.clear();
        // The strip is watched directly, apart from the panel, because the panel does answer these
        // clicks, with a link matrix or with mutes.
        WidgetChannelItem_2* lone = panel.strip(7);
        RequestRecorder own;
        own.watch(lone);
        lone->soloSwitch()->click();
        QTest::mouseClick(lone->linkSwitch(), Qt::LeftButton);
        QCOMPARE(own.count(), 0);
        QCOMPARE(lone->linkSwitch()->attrId(), qint16(ATTR_LINK_MATRIX));
        // Solo has the same id as the strip's mute, 286 for strip 7. If the solo switch sent
        // itself, the device would take it for a mute.
        QCOMPARE(lone->soloSwitch()->attrId(), qint16(40 * 7 + 6));
    }

    // These setters show values that come from the device or a file. They must update strip, table
    // and model without a request or a signal, or a report would be echoed back.
    void quietSetters()
    {
        WidgetChannel_2 panel;
        RequestRecorder rec;
        rec.watch(&panel);
        QSignalSpy freqTypes(&panel, &WidgetChannel_2::evt_freqTypeChanged);
        // Type 3 here, index 2 in freqTypeTable: the setter takes the type counted from 1, as the
        // model does.
        panel.setChannelFreqType(4, 3);
        panel.setChannelMute(4, 1);
        panel.setChannelPhase(4, 1);
        panel.setChannelGain(4, -12.5f);
        QCOMPARE(panel.channelFreqType(4), 3);
        QCOMPARE(freqTypeTable[3], 2);
        QCOMPARE(curves()->freqTypeOf(4), 3);
        QVERIFY(panel.channelMute(4));
        QVERIFY(panel.channelPhase(4));
        QCOMPARE(panel.channelGain(4), -12.5f);
        QCOMPARE(panel.strip(4)->gainEdit()->text(), QStringLiteral("-12.5"));
        // Bytes that are neither state change nothing.
        panel.setChannelMute(4, 7);
        // Mute and phase are both on when the odd bytes arrive, so reading such a byte as "off"
        // would show up in the checks below.
        panel.setChannelPhase(4, 2);
        QVERIFY(panel.channelMute(4));
        QVERIFY(panel.channelPhase(4));
        // Channels without a strip.
        panel.setChannelGain(13, -3.0f);
        // 13 and 0 lie just outside the channels 1 to 12. Both calls must be ignored without
        // touching a neighbouring table entry or sending a request.
        panel.setChannelFreqType(0, 2);
        QCOMPARE(rec.count(), 0);
        QCOMPARE(freqTypes.count(), 0);
    }

    // The gain runs from -60 to 0 dB. Values outside are pulled to the nearer end, while NaN has
    // no nearer end and leaves the gain as it was.
    void deviceGain_data()
    {
        QTest::addColumn<float>("given");
        QTest::addColumn<float>("shown");
        QTest::newRow("below the range") << -70.0f << -60.0f;
        QTest::newRow("above the range") << 3.0f << 0.0f;
        QTest::newRow("NaN keeps the gain") << std::numeric_limits<float>::quiet_NaN() << -5.0f;
        QTest::newRow("inside") << -33.3f << -33.3f;
    }

    void deviceGain()
    {
        QFETCH(float, given);
        QFETCH(float, shown);
        WidgetChannel_2 panel;
        // A known gain goes in first, so that the NaN row can tell "kept" from "reset to 0".
        panel.setChannelGain(2, -5.0f);
        panel.setChannelGain(2, given);
        // Slider, edit and what a mode file saves agree.
        QVERIFY(std::fabs(panel.channelGain(2) - shown) < 0.006f);
        QVERIFY(std::fabs(panel.strip(2)->gainEdit()->value() - shown) < 0.006f);
        // The text has one decimal, so it is compared exactly, while the two numbers above get a
        // small tolerance: -33.3 has no exact float value.
        QCOMPARE(panel.strip(2)->gainEdit()->text(), QString::number(double(shown), 'f', 1));
    }

    // A row starts with channel 1 current and all strips of one speaker type. It gives the clicks,
    // then what must follow: the requests in order, the groups in the model, the switches shown
    // and the unlocked type boxes.
    void linkCases_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("looks");
        QTest::addColumn<QString>("combos");

        // Strip 3 joins the current strip 1, which becomes the key: word 1 turns into 0x0005 and
        // the other words keep their own bit. The type boxes of both are locked.
        QTest::newRow("A founds a group") << ""
                                          << "L3" << QStringList { linkLine({ { 1, { 1, 3 } } }) } << "1:1,3"
                                          << "CNLNNNNNNNNN"
                                          << "010111111111";
        // Each joining click sends the whole matrix again, so the second line holds all three
        // members: word 1 is 0x0015.
        QTest::newRow("A a third member")
            << ""
            << "L3 L5" << QStringList { linkLine({ { 1, { 1, 3 } } }), linkLine({ { 1, { 1, 3, 5 } } }) }
            << "1:1,3,5"
            << "CNLNLNNNNNNN"
            << "010101111111";
        QTest::newRow("B current switch shown off")
            << "off1"
            << "L3 X1 L1" << QStringList { linkLine({ { 1, { 1, 3 } } }), linkLine() } << ""
            << "CNNNNNNNNNNN"
            << "111111111111";
        // A click on a member that is not current takes out just that one. Strips 1 and 5 stay
        // linked, word 1 is 0x0011, and the type box of strip 3 is free again.
        QTest::newRow("C a member leaves")
            << ""
            << "L3 L5 L3"
            << QStringList { linkLine({ { 1, { 1, 3 } } }), linkLine({ { 1, { 1, 3, 5 } } }),
                   linkLine({ { 1, { 1, 5 } } }) }
            << "1:1,5"
            << "CNNNLNNNNNNN"
            << "011101111111";
        // A click on the current strip's own link switch ends the whole group, not just its own
        // membership, so the last matrix is the identity.
        QTest::newRow("D dissolves") << ""
                                     << "L3 L5 L1"
                                     << QStringList { linkLine({ { 1, { 1, 3 } } }),
                                            linkLine({ { 1, { 1, 3, 5 } } }), linkLine() }
                                     << ""
                                     << "CNNNNNNNNNNN"
                                     << "111111111111";
        // After the marker click strip 5 is current while the key is still 1. Its link switch must
        // dissolve the group all the same: what counts is the current strip, not the key.
        QTest::newRow("D after a car-view selection")
            << ""
            << "L3 L5 M5 L5"
            << QStringList { linkLine({ { 1, { 1, 3 } } }), linkLine({ { 1, { 1, 3, 5 } } }), linkLine() }
            << ""
            << "NNNNCNNNNNNN"
            << "111111111111";
        // Choosing a member by its channel button makes it the key. That sends nothing by itself;
        // the next matrix carries the group in word 3, while word 1 falls back to its own bit.
        QTest::newRow("strip selection makes the key")
            << ""
            << "L3 S3 L5" << QStringList { linkLine({ { 1, { 1, 3 } } }), linkLine({ { 3, { 1, 3, 5 } } }) }
            << "3:1,3,5"
            << "LNCNLNNNNNNN"
            << "010101111111";
        // The same steps through the car view leave the key at 1, so the bits stay in word 1. The
        // looks equal those of the row above and only the matrix differs.
        QTest::newRow("car selection keeps the key")
            << ""
            << "L3 M3 L5" << QStringList { linkLine({ { 1, { 1, 3 } } }), linkLine({ { 1, { 1, 3, 5 } } }) }
            << "1:1,3,5"
            << "LNCNLNNNNNNN"
            << "010101111111";
        // Strip 4 has type 2 and strip 1 type 6. The click is undone: nothing is sent, no group is
        // made and the switch shows off again.
        QTest::newRow("refused across speaker types") << "ft4=2"
                                                      << "L4" << QStringList {} << ""
                                                      << "CNNNNNNNNNNN"
                                                      << "111111111111";
    }

    // Clicks: Ln link switch of strip n, Sn its channel button, Mn the car
    // view's marker n, Xn the link switch of strip n shown off quietly.
    void linkCases()
    {
        QFETCH(QString, setup);
        QFETCH(QString, clicks);
        QFETCH(QStringList, requests);
        QFETCH(QString, groups);
        QFETCH(QString, looks);
        QFETCH(QString, combos);
        // The strip panel is taken from the bottom widget, because the marker clicks need the car
        // view beside it and the wiring between the two.
        WidgetBottom_2 bottom;
        WidgetChannel_2& panel = *bottom.channelPanel();
        if (setup == "ft4=2")
            panel.setChannelFreqType(4, 2);
        // The main window makes the chosen channel the model's current one.
        connect(&bottom, &WidgetBottom_2::evt_channelChecked, curves(), &CurveDataManager::setCurrentChannel);
        // Attached after the setup, so only the clicks are recorded.
        RequestRecorder rec;
        rec.watch(&bottom);
        for (const QString& click : clicks.split(' ', Qt::SkipEmptyParts)) {
            const int ch = click.mid(1).toInt();
            switch (click.at(0).toLatin1()) {
            case 'L':
                QTest::mouseClick(panel.strip(ch)->linkSwitch(), Qt::LeftButton);
                break;
            case 'S':
                QTest::mouseClick(panel.strip(ch)->channelButton(), Qt::LeftButton);
                break;
            case 'M':
                QTest::mouseClick(bottom.carView()->marker(ch), Qt::LeftButton);
                break;
            case 'X':
                panel.strip(ch)->linkSwitch()->setValue(0);
                break;
            }
        }
        // The lines must match exactly, so a click that should send nothing, such as a selection,
        // would show as an extra line.
        QCOMPARE(rec.lines(), requests);
        QCOMPARE(groupsText(), groups);
        QCOMPARE(looksText(panel), looks);
        QCOMPARE(combosText(panel), combos);
    }

    // Editing one member's gain must move all of them but send a single request, addressed to the
    // first channel in the group's list.
    void groupGain()
    {
        WidgetChannel_2 panel;
        curves()->setLink(3, 3);
        curves()->setLink(1, 3);
        curves()->setLink(5, 3);
        // The list's first channel (3) is also its key here; move it away.
        curves()->makeReference(5);
        // Making 5 the key leaves the list order alone. First member (3), key (5) and edited strip
        // (1) are now three different channels, so the request below shows which of them is used.
        QCOMPARE(curves()->linkedChannels(5), (QList<int> { 3, 1, 5 }));
        RequestRecorder rec;
        rec.watch(&panel);
        typeInto(panel.strip(1)->gainEdit(), "-6");
        // Id 128 is 40 * 3 + 8, the gain of channel 3, although the text was typed into strip 1.
        QCOMPARE(rec.lines(), QStringList { QStringLiteral("3 128 b7 %1").arg(floatHex(-6.0f)) });
        for (int ch : { 1, 3, 5 })
            QCOMPARE(panel.channelGain(ch), -6.0f);
        QCOMPARE(panel.channelGain(2), 0.0f);

        // An unlinked strip sends its own gain, once per value.
        rec.clear();
        // Each key press lowers the gain by 0.1, so the second request carries -0.2 under the
        // strip's own id, 88 = 40 * 2 + 8. The sum is not exact in binary, hence the tolerance.
        QTest::keyClick(panel.strip(2)->gainSlider(), Qt::Key_Down);
        QTest::keyClick(panel.strip(2)->gainSlider(), Qt::Key_Down);
        QCOMPARE(rec.count(), 2);
        QCOMPARE(rec.requests().at(1).attrId, 88);
        QVERIFY(std::fabs(rec.requests().at(1).floatAt(0) + 0.2f) < 1e-5f);
    }

    void joiningMemberTakesGainAndPass_data()
    {
        QTest::addColumn<bool>("passDiffers");
        QTest::newRow("pass differs") << true;
        QTest::newRow("pass equal") << false;
    }

    void joiningMemberTakesGainAndPass()
    {
        QFETCH(bool, passDiffers);
        WidgetChannel_2 panel;
        BandPanels pages;
        pages.build(panel, { 1, 3 });
        // The two gains differ, so the check after the click shows which strip gave way: the
        // joining one takes the value of the current one.
        panel.setChannelGain(1, -4.0f);
        panel.setChannelGain(3, -10.0f);
        if (passDiffers)
            pages.panels[1]->passSwitch()->setValue(1);
        RequestRecorder rec;
        rec.watch(&panel);
        // The pass request leaves through the page's switch and not through the strip panel, so
        // both are watched with one recorder, which also keeps their order.
        rec.watch(pages.panels[3]);

        QTest::mouseClick(panel.strip(3)->linkSwitch(), Qt::LeftButton);
        QCOMPARE(panel.channelGain(3), -4.0f);
        QCOMPARE(panel.strip(3)->gainEdit()->text(), QStringLiteral("-4.0"));
        // The pass goes out before the matrix, and only when it differs. The gain taken over makes
        // no request of its own. Id 132 is 40 * 3 + 12.
        QStringList expected;
        if (passDiffers)
            expected << "2 132 b7 01";
        expected << linkLine({ { 1, { 1, 3 } } });
        QCOMPARE(rec.lines(), expected);
        QCOMPARE(pages.panels[3]->passValue(), pages.panels[1]->passValue());
    }

    void passCopy()
    {
        WidgetChannel_2 panel;
        BandPanels pages;
        pages.build(panel, { 1, 2, 3, 4 });
        // Channel 1 is linked last, so the clicked page is not the first of the group's list.
        for (int ch : { 2, 3, 4 })
            curves()->setLink(ch, 1);
        curves()->setLink(1, 1);
        QCOMPARE(curves()->linkedChannels(1), (QList<int> { 2, 3, 4, 1 }));

        // The panel sends every member's pass in the one click; the device
        // layer spaces them on the wire.
        RequestRecorder rec;
        // One recorder for all pages gives one common order: the clicked page first, then the
        // others as the group lists them.
        for (WidgetCurveConfig* page : pages.panels)
            rec.watch(page);
        QTest::mouseClick(pages.panels[1]->passSwitch(), Qt::LeftButton);
        QCOMPARE(rec.lines(), (QStringList { "2 52 b7 01", "2 92 b7 01", "2 132 b7 01", "2 172 b7 01" }));
        for (int ch : { 2, 3, 4 })
            QCOMPARE(pages.panels[ch]->passValue(), 1);

        // A member without a page switch is skipped.
        panel.setPassSwitch(3, nullptr);
        rec.clear();
        QTest::mouseClick(pages.panels[1]->passSwitch(), Qt::LeftButton);
        QCOMPARE(rec.lines(), (QStringList { "2 52 b7 00", "2 92 b7 00", "2 172 b7 00" }));
        QCOMPARE(pages.panels[3]->passValue(), 1);
    }

    void matrixEncode_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("identity after resetLinks")
            << "reset" << QStringList { QStringLiteral("7 33 b7 ") + kIdentityHex };
        // Members 1, 3 and 5 set bits 0, 2 and 4, which makes 0x15 in the key's word. The members'
        // own words are not changed.
        QTest::newRow("group 1, 3, 5")
            << "group135"
            << QStringList { QStringLiteral(
                   "7 33 b7 15 00 02 00 04 00 08 00 10 00 20 00 40 00 80 00 00 01 00 02 00 04 00 08") };
        // A bridge change sends both matrices, links first. The pair stands in its odd channel's
        // word: 0x03 in word 1 for CH1/CH2, 0xC0 in word 7 for CH7/CH8.
        QTest::newRow("bridges CH1/CH2 and CH7/CH8")
            << "bridge1278"
            << QStringList { QStringLiteral("7 33 b7 ") + kIdentityHex,
                   QStringLiteral(
                       "7 40 b7 03 00 02 00 04 00 08 00 10 00 20 00 c0 00 80 00 00 01 00 02 00 04 00 08") };
    }

    void matrixEncode()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, requests);
        WidgetBottom_2 bottom;
        WidgetChannel_2& panel = *bottom.channelPanel();
        RequestRecorder rec;
        rec.watch(&bottom);
        if (setup == "reset") {
            // A group must exist before the reset, or an identity matrix afterwards would prove
            // nothing. The reset itself is quiet; sending is a separate call.
            curves()->setLink(2, 2);
            curves()->setLink(6, 2);
            panel.resetLinks();
            QCOMPARE(rec.count(), 0);
            panel.sendLinkMatrix();
        } else if (setup == "group135") {
            curves()->setLink(1, 1);
            curves()->setLink(3, 1);
            curves()->setLink(5, 1);
            panel.sendLinkMatrix();
        } else {
            // Flags count pairs from 0: index 0 is CH1/CH2 and index 3 is CH7/CH8. They are set
            // before the signal, since the panel reads them when it is told of the change.
            bridgeFlags[0] = 1;
            bridgeFlags[3] = 1;
            emit bottom.evt_bridgeChanged();
            QVERIFY(!panel.strip(2)->isEnabled());
            QVERIFY(!panel.strip(8)->isEnabled());
            QVERIFY(panel.strip(1)->isEnabled());
        }
        QCOMPARE(rec.lines(), requests);
        // Twelve words of two bytes, whatever the matrix holds.
        for (const RequestRecorder::Request& r : rec.requests())
            QCOMPARE(r.payload.size(), 24);
    }

    // A row replaces one word of an otherwise neutral matrix. Words count from 1, like the
    // channels.
    void matrixDecode_data()
    {
        QTest::addColumn<int>("which"); // 33 link, 40 bridge
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("flags");
        // 0x0016 has bits 1, 2 and 4, channels 2, 3 and 5. The key's own channel is linked last,
        // so it ends the list.
        QTest::newRow("link word 2 = 0x0016") << 33 << 2 << 0x0016 << "2:3,5,2"
                                              << "0000";
        QTest::newRow("link word 4 = own bit") << 33 << 4 << 0x0008 << ""
                                               << "0000";
        // Bit 4 alone is channel 5. The group is taken as reported: key 3 has a member but is not
        // one itself.
        QTest::newRow("link word 3 = foreign bit only") << 33 << 3 << 0x0010 << "3:5"
                                                        << "0000";
        // There are twelve channels, so the four upper bits are dropped and 0x0003 is left:
        // channels 1 and 2.
        QTest::newRow("link bits 12..15 ignored") << 33 << 1 << 0xF003 << "1:2,1"
                                                  << "0000";
        // The pair may also be reported in the even channel's word: 0x0003 in word 2 bridges
        // CH1/CH2 just as it would in word 1.
        QTest::newRow("bridge word 2 = 0x0003") << 40 << 2 << 0x0003 << ""
                                                << "1000";
        QTest::newRow("bridge word 7 = 0x00C0") << 40 << 7 << 0x00C0 << ""
                                                << "0001";
        // 0x0300 is CH9/CH10. Only the first eight channels have bridge flags, so no flag changes.
        QTest::newRow("bridge word 9 = 0x0300") << 40 << 9 << 0x0300 << ""
                                                << "0000";
        QTest::newRow("bridge word 3 = 0x0004") << 40 << 3 << 0x0004 << ""
                                                << "0000";
    }

    void matrixDecode()
    {
        QFETCH(int, which);
        QFETCH(int, word);
        QFETCH(int, value);
        QFETCH(QString, groups);
        QFETCH(QString, flags);
        WidgetChannel_2 panel;
        RequestRecorder rec;
        rec.watch(&panel);
        bridgeFlags[2] = 1; // a report replaces every flag
        QByteArray identity = QByteArray::fromHex(kIdentityHex.toLatin1().replace(" ", ""));
        QByteArray bytes = identity;
        // Low byte first, at offset 2 * (word - 1): word 2 fills bytes 2 and 3.
        bytes[2 * (word - 1)] = char(value & 0xFF);
        bytes[2 * (word - 1) + 1] = char(value >> 8);
        panel.resetLinks();
        // The other matrix is applied as the identity, so links and bridges seen below can come
        // only from the row's word.
        if (which == 33) {
            panel.applyLinkMatrix(reinterpret_cast<const unsigned char*>(bytes.constData()));
            panel.applyBridgeMatrix(reinterpret_cast<const unsigned char*>(identity.constData()));
        } else {
            panel.applyLinkMatrix(reinterpret_cast<const unsigned char*>(identity.constData()));
            panel.applyBridgeMatrix(reinterpret_cast<const unsigned char*>(bytes.constData()));
        }
        QCOMPARE(rec.count(), 0);
        QCOMPARE(groupsText(), groups);
        QString f;
        for (int p = 0; p < 4; ++p)
            f += QString::number(bridgeFlags[p]);
        QCOMPARE(f, flags);
        // The even channel of a bridged pair has no use of its own and is disabled: pair 0
        // disables strip 2, pair 3 strip 8.
        for (int p = 0; p < 4; ++p)
            QCOMPARE(panel.strip(2 * p + 2)->isEnabled(), bridgeFlags[p] == 0);
    }

    void bridgeReportTakesPairOutOfGroups()
    {
        WidgetChannel_2 panel;
        for (int ch : { 1, 3, 4, 5 })
            curves()->setLink(ch, 1);
        // The links were set behind the panel's back, so it has to be told to show them before its
        // looks can be tested.
        panel.refreshView();
        RequestRecorder rec;
        rec.watch(&panel);
        QByteArray bytes = QByteArray::fromHex(kIdentityHex.toLatin1().replace(" ", ""));
        // Byte 4 is the low byte of word 3, and 0x0C has bits 2 and 3: channels 3 and 4 are
        // reported as bridged.
        bytes[4] = 0x0C;
        panel.applyBridgeMatrix(reinterpret_cast<const unsigned char*>(bytes.constData()));
        QCOMPARE(rec.count(), 0);
        QVERIFY(!panel.strip(4)->isEnabled());
        QVERIFY(!panel.strip(4)->linkSwitch()->isOn());
        QVERIFY(panel.strip(3)->isEnabled());
        // Both channels of the pair leave the group, also strip 3, which stays enabled. The rest
        // of the group goes on with 1 and 5.
        QCOMPARE(groupsText(), QStringLiteral("1:1,5"));
        QCOMPARE(bridgeFlags[1], 1);
        QCOMPARE(looksText(panel), QStringLiteral("CNNNLNNNNNNN"));

        // Unbridged by the title bar: both strips usable again, both
        // matrices sent, groups gone.
        bridgeFlags[1] = 0;
        // The flag is cleared first, as the slot works from the flags. The rest group of 1 and 5
        // is dissolved too, so both matrices go out as the identity.
        panel.on_bridgeChanged();
        QVERIFY(panel.strip(4)->isEnabled());
        QCOMPARE(rec.lines(),
            (QStringList {
                QStringLiteral("7 33 b7 ") + kIdentityHex, QStringLiteral("7 40 b7 ") + kIdentityHex }));
        QCOMPARE(groupsText(), QString());
    }

    void solo()
    {
        WidgetChannel_2 panel;
        // The strip that will be soloed is muted beforehand, so turning solo on has to unmute it
        // as well as mute the other eleven.
        panel.setChannelMute(2, 1);
        RequestRecorder rec;
        rec.watch(&panel);
        panel.strip(2)->soloSwitch()->click();
        // Strip 2 unmutes, every other strip mutes.
        QCOMPARE(rec.count(), 12);
        // The soloed strip comes first: id 86 = 40 * 2 + 6 with value 0, ahead of the eleven
        // mutes.
        QCOMPARE(rec.requests().at(0).line(), QStringLiteral("2 86 b7 00"));
        for (int ch = 1; ch <= 12; ++ch)
            QCOMPARE(panel.channelMute(ch), ch != 2);
        rec.clear();
        panel.strip(2)->soloSwitch()->click();
        // One fewer than before, because strip 2 is already unmuted and gets no request. Its mute
        // from before the solo is not brought back.
        QCOMPARE(rec.count(), 11);
        for (int ch = 1; ch <= 12; ++ch)
            QVERIFY(!panel.channelMute(ch));
        // resetLinks turns solo off quietly.
        panel.strip(5)->soloSwitch()->setValue(1);
        rec.clear();
        panel.resetLinks();
        QVERIFY(!panel.strip(5)->soloSwitch()->isOn());
        QCOMPARE(rec.count(), 0);
    }

    void selectionOrder()
    {
        WidgetBottom_2 bottom;
        QList<int> seen;
        PushButtonChoose* markerWhenRelayed = nullptr;
        // The marker is read inside the handler, because the test is about what the car view shows
        // at the moment the signal passes, not afterwards.
        connect(&bottom, &WidgetBottom_2::evt_channelChecked, this, [&](int num) {
            seen << num;
            markerWhenRelayed = bottom.carView()->currentMarker();
        });
        QTest::mouseClick(bottom.channelPanel()->strip(6)->channelButton(), Qt::LeftButton);
        QCOMPARE(seen, QList<int> { 6 });
        // The page switched while the car still marked the old channel.
        QCOMPARE(markerWhenRelayed, bottom.carView()->marker(1));
        QCOMPARE(bottom.carView()->currentMarker(), bottom.carView()->marker(6));
        // The same strip again: nothing.
        QTest::mouseClick(bottom.channelPanel()->strip(6)->channelButton(), Qt::LeftButton);
        QCOMPARE(seen.size(), 1);
        // A marker selects the strip.
        QTest::mouseClick(bottom.carView()->marker(9), Qt::LeftButton);
        QCOMPARE(seen, (QList<int> { 6, 9 }));
        QCOMPARE(bottom.channelPanel()->currentChannel(), 9);
        QTest::mouseClick(bottom.carView()->marker(9), Qt::LeftButton);
        // Choosing the marker that is already current announces nothing, as with the strip above.
        QCOMPARE(seen.size(), 2);
    }

    void retranslateSendsNothing()
    {
        WidgetChannel_2 panel;
        // Values other than the defaults are set first, so a rebuilt box falling back to its first
        // item, or a phase text reset to normal, would be noticed.
        panel.setChannelFreqType(5, 2);
        panel.setChannelPhase(5, 1);
        RequestRecorder rec;
        rec.watch(&panel);
        QSignalSpy freqTypes(&panel, &WidgetChannel_2::evt_freqTypeChanged);
        panel.retranslate();
        QCOMPARE(rec.count(), 0);
        QCOMPARE(freqTypes.count(), 0);
        QCOMPARE(panel.channelFreqType(5), 2);
        QCOMPARE(panel.strip(5)->phaseSwitch()->text(), QString::fromUtf8("反相"));
    }
};

// The test class is declared in a .cpp file, so the output of moc for it has to be included at the
// end.
QTEST_MAIN(TestChannelStrips)
#include "test_channel_strips.moc"
