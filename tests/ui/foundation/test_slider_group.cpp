/*
 * These tests drive a widget that pairs a slider with a numeric edit: changing one half must move
 * the other without a second announcement, and a change must leave as one write request with exact
 * payload bytes. GroupFixture shows the group in an active window beside a second edit that holds
 * the focus, so the interaction tests start with the group's own edit unfocused. The payload tests
 * need no window and call on_valueChanged() directly. Signal spies do the checking, and where a
 * test creates them decides which announcements it counts.
 */
#include "communication/RequestData.h"
#include "device/DeviceFrame.h"
#include "support_slider_drag.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/WidgetSliderGroup.h"

#include <QSignalSpy>
#include <QtTest>
#include <limits>
#include <memory>

Q_DECLARE_METATYPE(RequestData*)

namespace
{

// Baseline range of -10 to 10 dB in steps of 0.5. The tests expect slider positions of value times
// 100, so 3.5 sits at 350 and -2.5 at -250.
SliderAttributes cornerAttributes()
{
    SliderAttributes a;
    a.unit = QStringLiteral("dB");
    a.max = 10.0f;
    a.min = -10.0f;
    a.value = 0.0f;
    a.step = 0.5f;
    a.decimals = 1;
    a.attrId = 130;
    a.valueKind = 3;
    return a;
}

struct GroupFixture {
    explicit GroupFixture(const SliderAttributes& attributes = cornerAttributes())
    {
        window.resize(300, 100);
        WidgetSliderGroup::init(
            group, QStringLiteral("Gain"), 10, 10, 200, 44, QString(), QString(), &attributes, QString());
        other->move(220, 10);
        window.show();
        window.activateWindow();
        // Focus events need an active window, hence the wait before setFocus(). On failure QVERIFY
        // returns from this constructor only: the test is marked failed, but its body still runs.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }

    // Must stay the first member, because the initialisers below pass its address as parent. It
    // owns both children and deletes them with itself.
    QWidget window;
    WidgetSliderGroup* group = new WidgetSliderGroup(&window);
    LineEditNum* other = new LineEditNum(&window);
};

// The signal carries a raw pointer, and the returned unique_ptr becomes its owner. Take each index
// once, since a second take would delete the same request twice.
std::unique_ptr<RequestData> takeRequest(const QSignalSpy& spy, int index)
{
    return std::unique_ptr<RequestData>(spy.at(index).at(0).value<RequestData*>());
}

} // namespace

class TestSliderGroup : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy stores arguments by their meta type, so the pointer type is registered before the
    // first spy on evt_dataChanged exists.
    void initTestCase() { qRegisterMetaType<RequestData*>(); }
    void init_placesChildrenAndAnnouncesNothing();
    void drag_editFollowsQuietly();
    void editCommit_sliderFollowsQuietly();
    void quietSetters_sendNothing();
    void sliderPress_focusesEditWithoutCommit();
    void raisedLowerLimit_movesBothHalves();
    void writeRequest_payload_data();
    void writeRequest_payload();
    void writeRequest_nonFiniteFloat_sendsNothing_data();
    void writeRequest_nonFiniteFloat_sendsNothing();
};

void TestSliderGroup::init_placesChildrenAndAnnouncesNothing()
{
    WidgetSliderGroup group;
    // Created before init() so that an announcement made during set-up would be counted.
    QSignalSpy changed(&group, &WidgetSliderGroup::evt_valueChanged);
    const SliderAttributes attributes = cornerAttributes();
    WidgetSliderGroup::init(
        &group, QStringLiteral("Gain"), 5, 6, 200, 44, QString(), QString(), &attributes, QString());

    QCOMPARE(group.geometry(), QRect(5, 6, 200, 44));
    // Child rectangles are relative to the group, so its own offset of 5, 6 does not show in them.
    QCOMPARE(group.edit()->geometry(), QRect(84, 21, 51, 17));
    QCOMPARE(group.slider()->geometry(), QRect(0, 22, 77, 20));
    QCOMPARE(group.slider()->orientation(), Qt::Horizontal);
    QCOMPARE(group.edit()->text(), QStringLiteral("0.0dB"));
    QCOMPARE(changed.count(), 0);
    QList<QWidget*> focus;
    group.appendFocusWidgets(focus);
    QCOMPARE(focus, QList<QWidget*> { group.edit() });
}

void TestSliderGroup::drag_editFollowsQuietly()
{
    GroupFixture f;
    QSignalSpy groupChanged(f.group, &WidgetSliderGroup::evt_valueChanged);
    QSignalSpy sliderChanged(f.group->slider(), &Slider::evt_valueChanged);
    QSignalSpy editChanged(f.group->edit(), &LineEditNum::evt_valueChanged);

    // Ending on the last pixel column must give the maximum, whatever the exact mapping from
    // pixels to values.
    dragSliderHandle(f.group->slider(), f.group->slider()->width() - 1, 6);

    QVERIFY(sliderChanged.count() >= 1);
    QCOMPARE(groupChanged.count(), sliderChanged.count()); // once per change, no echo
    QCOMPARE(editChanged.count(), 0);
    QCOMPARE(f.group->slider()->currentValue(), 10.0f);
    QCOMPARE(f.group->edit()->text(), QStringLiteral("10.0dB"));
    QCOMPARE(f.group->edit()->value(), 10.0f);
}

void TestSliderGroup::editCommit_sliderFollowsQuietly()
{
    GroupFixture f;
    LineEditNum* edit = f.group->edit();
    edit->setFocus();
    QCoreApplication::processEvents();
    // Selecting everything makes the typed digits replace "0.0dB" instead of being inserted into
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("3.5"));
    // The spies start after the typing, so the counts below cover the commit by Return alone.
    QSignalSpy groupChanged(f.group, &WidgetSliderGroup::evt_valueChanged);
    QSignalSpy sliderChanged(f.group->slider(), &Slider::evt_valueChanged);

    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(groupChanged.count(), 1);
    QCOMPARE(groupChanged.at(0).at(0).toFloat(), 3.5f);
    QCOMPARE(sliderChanged.count(), 0);
    QCOMPARE(f.group->slider()->position(), 350);

    // Up adds one step and announces it at once, without Return: 3.5 + 0.5 = 4.0, position 400.
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(groupChanged.count(), 2);
    QCOMPARE(f.group->slider()->position(), 400);
    QCOMPARE(sliderChanged.count(), 0);
}

void TestSliderGroup::quietSetters_sendNothing()
{
    SliderAttributes attributes = cornerAttributes();
    attributes.factor = 10.0f;
    attributes.offset = 100.0f;
    GroupFixture f(attributes);
    QSignalSpy groupChanged(f.group, &WidgetSliderGroup::evt_valueChanged);
    QSignalSpy requests(f.group, &Widget::evt_dataChanged);

    // A device value is converted with offset and factor: (75 - 100) / 10 = -2.5. Reading it back
    // reverses this: -2.5 * 10 + 100 = 75.
    f.group->setDeviceValue(75.0f);
    QCOMPARE(f.group->slider()->position(), -250);
    QCOMPARE(f.group->edit()->text(), QStringLiteral("-2.5dB"));
    QCOMPARE(f.group->deviceValue(), 75.0f);

    // This value is already in display units, so factor and offset are not applied. It also lies
    // between two 0.5 steps and must be kept as it is, not rounded.
    f.group->on_curveChanged(1.25f);
    QCOMPARE(f.group->slider()->position(), 125);
    QCOMPARE(f.group->edit()->value(), 1.25f);

    QCOMPARE(groupChanged.count(), 0);
    QCOMPARE(requests.count(), 0);
}

void TestSliderGroup::sliderPress_focusesEditWithoutCommit()
{
    GroupFixture f;
    f.group->edit()->setText(QStringLiteral("7")); // stale text must not be committed
    QSignalSpy lights(f.group, &WidgetSliderGroup::evt_ConfigLightChanged);
    QSignalSpy groupChanged(f.group, &WidgetSliderGroup::evt_valueChanged);
    const QPoint handle = sliderHandleCenter(f.group->slider());

    // A click on the centre of the handle leaves the value alone, so any announcement would have
    // to come from the edit.
    QTest::mouseClick(f.group->slider(), Qt::LeftButton, Qt::NoModifier, handle);
    QTRY_VERIFY(f.group->edit()->hasFocus());
    QCOMPARE(lights.count(), 1);
    QCOMPARE(lights.at(0).at(0).toBool(), true);

    f.other->setFocus();
    QTRY_VERIFY(!f.group->edit()->hasFocus());
    // Losing the focus discards the typed 7: nothing is announced and the value stays 0.0.
    QCOMPARE(groupChanged.count(), 0);
    QCOMPARE(lights.count(), 2);
    QCOMPARE(lights.at(1).at(0).toBool(), false);
    QCOMPARE(f.group->edit()->value(), 0.0f);
}

void TestSliderGroup::raisedLowerLimit_movesBothHalves()
{
    GroupFixture f;
    QSignalSpy groupChanged(f.group, &WidgetSliderGroup::evt_valueChanged);

    // The current value 0.0 falls below the new limit and is pulled up to 2.0. Unlike the quiet
    // setters this is announced, possibly more than once, but each announcement must carry 2.0.
    f.group->setLowerLimit(2.0f);

    QVERIFY(groupChanged.count() >= 1);
    for (const QList<QVariant>& announced : groupChanged)
        QCOMPARE(announced.at(0).toFloat(), 2.0f);
    QCOMPARE(f.group->slider()->position(), 200);
    QCOMPARE(f.group->edit()->text(), QStringLiteral("2.0dB"));
}

// In the byte row 300.7 is cut to 300, of which the low byte remains: 300 - 256 = 44, or 0x2c.
void TestSliderGroup::writeRequest_payload_data()
{
    QTest::addColumn<int>("valueKind");
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("framed");

    // The bytes the device frame takes from the payload, little-endian.
    QTest::newRow("byte") << 2 << 300.7f << QByteArray::fromHex("2c");
    QTest::newRow("float") << 3 << 3.5f << QByteArray::fromHex("00006040");
    QTest::newRow("float negative") << 3 << -12.25f << QByteArray::fromHex("000044c1");
    QTest::newRow("double") << 4 << 3.5f << QByteArray::fromHex("0000000000000c40");
    // The fraction is cut towards zero: -2.9 becomes -2, which is 0xfffe.
    QTest::newRow("int16") << 5 << -2.9f << QByteArray::fromHex("feff");
    QTest::newRow("int16 saturates") << 5 << 1.0e6f << QByteArray::fromHex("ff7f");
    QTest::newRow("block kind without a length frames nothing") << 7 << 1.0e6f << QByteArray();
    // -1.0e6 saturates to -32768, or 0x8000, whose low byte is 00.
    QTest::newRow("low byte of the saturated int16") << 8 << -1.0e6f << QByteArray::fromHex("00");
    // 258 is 02 01 00 00 in little-endian order; with byte 0 cleared, 00 01 00 00 remains.
    QTest::newRow("other kind clears byte 0") << 6 << 258.0f << QByteArray::fromHex("00010000");
    QTest::newRow("kind without payload") << 9 << 258.0f << QByteArray();
}

void TestSliderGroup::writeRequest_payload()
{
    QFETCH(int, valueKind);
    QFETCH(float, value);
    QFETCH(QByteArray, framed);

    SliderAttributes attributes = cornerAttributes();
    attributes.valueKind = valueKind;
    WidgetSliderGroup group;
    WidgetSliderGroup::init(&group, QString(), 0, 0, 200, 44, QString(), QString(), &attributes, QString());
    QSignalSpy requests(&group, &Widget::evt_dataChanged);

    group.on_valueChanged(value);

    // A request is sent even for the kinds that frame no payload.
    QCOMPARE(requests.count(), 1);
    const std::unique_ptr<RequestData> data = takeRequest(requests, 0);
    QCOMPARE(data->attrId, 130);
    QCOMPARE(data->valueKind, valueKind);
    QCOMPARE(data->command, kCommandWrite);
    const int length = framePayloadLength(*data);
    // QByteArray treats a negative length as "read up to the terminating zero", so qMax() turns it
    // into an empty array.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(data->payload), qMax(length, 0)), framed);
}

void TestSliderGroup::writeRequest_nonFiniteFloat_sendsNothing_data()
{
    QTest::addColumn<int>("valueKind");
    QTest::addColumn<float>("value");
    QTest::newRow("float nan") << 3 << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("float +inf") << 3 << std::numeric_limits<float>::infinity();
    QTest::newRow("double -inf") << 4 << -std::numeric_limits<float>::infinity();
}

void TestSliderGroup::writeRequest_nonFiniteFloat_sendsNothing()
{
    QFETCH(int, valueKind);
    QFETCH(float, value);

    SliderAttributes attributes = cornerAttributes();
    attributes.valueKind = valueKind;
    WidgetSliderGroup group;
    WidgetSliderGroup::init(&group, QString(), 0, 0, 200, 44, QString(), QString(), &attributes, QString());
    QSignalSpy requests(&group, &Widget::evt_dataChanged);

    // Has to come before the call. It also makes the test fail if the warning never appears, so
    // the value cannot be dropped silently.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not sent, value is not finite")));
    group.on_valueChanged(value);

    QCOMPARE(requests.count(), 0);
}

QTEST_MAIN(TestSliderGroup)
#include "test_slider_group.moc"
