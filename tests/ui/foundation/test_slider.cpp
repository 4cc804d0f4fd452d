/*
 * Checks a slider that holds decimal values as whole positions, a hundred to the unit, and
 * announces changes by signals. The tests set it up through Slider::init() with a set of
 * attributes, drive it by setter, key, wheel or mouse, and then compare position, value and the
 * number of signals. Setters that carry a value in from outside must stay silent, while user
 * input, a new range and a clamping limit must announce. The painting tests render it beside a
 * QSlider with the same sheet and ask for equal pixels, also where several sliders look alike.
 * Tests that send input use a fixture with a shown window; the others work on a slider that is
 * never shown.
 */
#include "support_attributes.h"
#include "support_slider_drag.h"
#include "ui/foundation/Slider.h"

#include <QSignalSpy>
#include <QtTest>

namespace
{

// The band rows' look: a stretched groove picture and a handle picture.
const char* const kGrooveSheet
    = "Slider::groove:vertical { border-image: "
      "url(:/res/img/K905_R460_PC/groove_v_eq.png); border: none; }"
      "Slider::handle:vertical { image: url(:/res/img/K905_R460_PC/handle_v16.png);"
      " height: 9px; margin: 0px; }"
      "Slider::add-page:vertical, Slider::sub-page:vertical"
      " { background: transparent; }";

// What `slider` paints at `ratio` device pixels a pixel, `offset` logical
// pixels into a picture with a pattern under it, so the groove's blending
// and its place between device pixels both show.
QImage paintedAt(QWidget* slider, qreal ratio, const QPoint& offset)
{
    // The picture grows by the offset so that the shifted slider still fits. A 20 by 83 slider at
    // offset (1, 3) needs 21 by 86, which at 1.5 makes 32 by 129 device pixels.
    const QSize logical = slider->size() + QSize(offset.x(), offset.y());
    QImage image(QSize(qCeil(logical.width() * ratio), qCeil(logical.height() * ratio)),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // The loops run over device pixels, as setPixel() ignores the ratio. Red runs from 40 to 129
    // and green from 60 to 129, so neighbouring pixels differ and a groove blended one pixel off
    // gives other colours. All are opaque, so premultiplying changes nothing.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 + (x * 7) % 90, 60 + (y * 5) % 70, 90));
    // An empty region means the whole widget. The window background flag is left out, because that
    // background would cover the pattern.
    slider->render(&image, offset, QRegion(), QWidget::DrawChildren);
    return image;
}

// A slider in a shown window, for the tests that send keys, wheel or mouse. The slider is created
// as the window's child before the constructor's body runs, so the body can use it at once, and
// the window deletes it.
struct SliderFixture {
    explicit SliderFixture(const SliderAttributes& attributes)
    {
        window.resize(260, 60);
        // A QSlider is vertical unless told otherwise. The input tests lay theirs flat, 240 by 24,
        // so that a drag runs along x.
        slider->setOrientation(Qt::Horizontal);
        Slider::init(slider, 10, 10, 240, 24, QString(), &attributes, QString());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    Slider* slider = new Slider(&window);
};

} // namespace

// Qt Test runs the private slots in order of declaration. A slot whose name ends in _data fills
// the table for its namesake, which then runs once for each row on a slider of its own.
class TestSlider : public QObject
{
    Q_OBJECT
private slots:
    // As the program runs: an icon of a sheet then takes its pixels at the
    // scale it is painted at.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps); }
    void valueToPosition_data();
    void valueToPosition();
    void deviceValue_data();
    void deviceValue();
    void setValueRange_announcesOnce();
    void quietSetters_announceNothing();
    void limitClamp_announcedOnce_data();
    void limitClamp_announcedOnce();
    void keysAndWheel_stepAndAnnounceOnce();
    void drag_stopsAtLimitAndAnnouncesIt();
    void release_onlyLeftButtonAnnounces();
    void paintsAsTheFrameworkSlider_data();
    void paintsAsTheFrameworkSlider();
    void sharedHandle_followsEachValue();
    void sharedGroove_followsSheetChanges();
};

void TestSlider::valueToPosition_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<float>("shown");

    // As a float, 0.7 is slightly below 0.7. Multiplied by 100 in double and cut off, it would
    // give 69, so this row fails if the conversion stops rounding.
    QTest::newRow("0.7 stays 0.7") << 0.7f << 70 << 0.7f;
    QTest::newRow("-3.55") << -3.55f << -355 << -3.55f;
    QTest::newRow("max") << 6.0f << 600 << 6.0f;
    QTest::newRow("min") << -60.0f << -6000 << -60.0f;
    // A starting value past the end is held at the end, unlike a device value out of range, which
    // is ignored.
    QTest::newRow("above range held at max") << 9.0f << 600 << 6.0f;
}

void TestSlider::valueToPosition()
{
    QFETCH(float, value);
    QFETCH(int, position);
    QFETCH(float, shown);

    SliderAttributes attributes = gainAttributes();
    attributes.value = value;
    Slider slider;
    Slider::init(&slider, 0, 0, 100, 20, QString(), &attributes, QString());
    QCOMPARE(slider.position(), position);
    QCOMPARE(slider.value(), position);
    QCOMPARE(slider.currentValue(), shown);

    // Moves the slider to 0 first, so that the next update has a real change to make. Otherwise
    // the position left by init() would pass the check by itself. The row with 9.0 also shows that
    // an update is held at the maximum.
    slider.on_updateUi(0.0f);
    slider.on_updateUi(value);
    QCOMPARE(slider.position(), position);
}

void TestSlider::deviceValue_data()
{
    QTest::addColumn<float>("factor");
    QTest::addColumn<float>("offset");
    QTest::addColumn<float>("device");
    QTest::addColumn<int>("position");

    // The slider's value is the device's less the offset, divided by the factor: (565 - 600) / 10
    // = -3.5, which is position -350.
    QTest::newRow("scaled and offset") << 10.0f << 600.0f << 565.0f << -350;
    // (700 - 600) / 10 = 10 lies above the maximum of 6. The slider keeps its starting position 0
    // and isn't pushed to 600.
    QTest::newRow("above range ignored") << 10.0f << 600.0f << 700.0f << 0;
    QTest::newRow("below range ignored") << 1.0f << 0.0f << -61.0f << 0;
    // There is nothing to divide by, so the value is dropped and the position stays.
    QTest::newRow("zero factor ignored") << 0.0f << 0.0f << 3.0f << 0;
}

void TestSlider::deviceValue()
{
    QFETCH(float, factor);
    QFETCH(float, offset);
    QFETCH(float, device);
    QFETCH(int, position);

    SliderAttributes attributes = gainAttributes();
    attributes.factor = factor;
    attributes.offset = offset;
    Slider slider;
    Slider::init(&slider, 0, 0, 100, 20, QString(), &attributes, QString());
    // The spy is made after init(), so it counts only what the setter under test sends.
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);

    slider.setDeviceValue(device);

    QCOMPARE(slider.position(), position);
    QCOMPARE(slider.value(), position);
    QCOMPARE(changed.count(), 0);
}

void TestSlider::setValueRange_announcesOnce()
{
    Slider slider;
    const SliderAttributes attributes = gainAttributes();
    Slider::init(&slider, 0, 0, 100, 20, QString(), &attributes, QString());
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);

    // The upper end comes first, then the lower, then the value. Range and value both change here,
    // yet listeners must hear of it once, with the final value.
    slider.setValueRange(12.0, -12.0, 4.25);

    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toFloat(), 4.25f);
    QCOMPARE(slider.minimum(), -1200);
    QCOMPARE(slider.maximum(), 1200);
    QCOMPARE(slider.position(), 425);
}

void TestSlider::quietSetters_announceNothing()
{
    SliderFixture f(gainAttributes());
    QSignalSpy changed(f.slider, &Slider::evt_valueChanged);

    // This setter takes the slider's own units, while setDeviceValue() takes the device's. Both
    // move the handle without a signal, so a value that came from outside isn't sent back out.
    f.slider->on_updateUi(3.0f);
    f.slider->on_updateUi(3.0f); // same value: no echo left armed
    f.slider->setDeviceValue(-1.0f);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(f.slider->position(), -100);

    // The next user change is announced normally.
    f.slider->setFocus();
    // One key step is 0.5, so -1.0 becomes -0.5. Had a quiet setter left the slider muted, this
    // signal would be swallowed; the count of 1 also shows that none came before.
    QTest::keyClick(f.slider, Qt::Key_Up);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toFloat(), -0.5f);
}

void TestSlider::limitClamp_announcedOnce_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<float>("expected");

    // Each row starts from 1.5, which the new limit shuts out: an upper limit of 0.7 pulls it down
    // to 0.7, a lower one of 2.5 pulls it up to 2.5.
    QTest::newRow("setLimits upper") << "limits-upper" << 0.7f;
    QTest::newRow("setLimits lower") << "limits-lower" << 2.5f;
    QTest::newRow("setUpperLimit") << "upper" << 0.7f;
    QTest::newRow("setLowerLimit") << "lower" << 2.5f;
}

void TestSlider::limitClamp_announcedOnce()
{
    QFETCH(QString, setter);
    QFETCH(float, expected);

    SliderAttributes attributes = gainAttributes();
    attributes.value = 1.5f;
    Slider slider;
    Slider::init(&slider, 0, 0, 100, 20, QString(), &attributes, QString());
    QSignalSpy changed(&slider, &Slider::evt_valueChanged);

    // setLimits() takes the lower limit first, the reverse of setValueRange(). The other limit in
    // each call lies well away from 1.5, so just one of the two acts.
    if (setter == "limits-upper")
        slider.setLimits(-10.0f, 0.7f);
    else if (setter == "limits-lower")
        slider.setLimits(2.5f, 6.0f);
    else if (setter == "upper")
        slider.setUpperLimit(0.7f);
    else
        slider.setLowerLimit(2.5f);

    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toFloat(), expected);
    QCOMPARE(slider.currentValue(), expected);
    // The handle's position and the slider's value must move together when a limit clamps.
    QCOMPARE(slider.value(), slider.position());

    // The new limit is far below the current value, so a clamp would have to announce. The count
    // staying at 1 shows that this setter leaves the value alone.
    slider.setUpperLimitUnclamped(-50.0f); // stores only
    QCOMPARE(changed.count(), 1);
}

void TestSlider::keysAndWheel_stepAndAnnounceOnce()
{
    SliderAttributes attributes = gainAttributes();
    // Less than a step from the end: 5.7 + 0.5 would be 6.2, so the first key is held at 6.0 and
    // the second has nowhere to go.
    attributes.value = 5.7f;
    SliderFixture f(attributes);
    f.slider->setFocus();
    QSignalSpy changed(f.slider, &Slider::evt_valueChanged);

    QTest::keyClick(f.slider, Qt::Key_Up);
    // QSlider's own valueChanged() stays silent when the value is the same, so this announcement
    // can't rest on that signal alone.
    QTest::keyClick(f.slider, Qt::Key_Up); // at the end: unchanged, still announced once
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toFloat(), 6.0f);
    QCOMPARE(changed.at(1).at(0).toFloat(), 6.0f);

    const QPoint at(20, 12);
    // An angle of -120 is one wheel notch down. The event needs the point both in the slider's
    // coordinates and on the screen.
    QWheelEvent wheel(at, f.slider->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // sendEvent() delivers before it returns, so the step is done when the key follows: 6.0 goes
    // to 5.5 by the wheel and to 5.0 by the key, four announcements in all.
    QApplication::sendEvent(f.slider, &wheel);
    QTest::keyClick(f.slider, Qt::Key_Down);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.at(3).at(0).toFloat(), 5.0f);
    QCOMPARE(f.slider->position(), 500);
}

void TestSlider::drag_stopsAtLimitAndAnnouncesIt()
{
    SliderAttributes attributes = gainAttributes();
    attributes.value = -30.0f;
    // The limits, -40 to 0, are narrower than the slider's range of -60 to 6, so the drag can meet
    // the limit before the end of the groove.
    attributes.limitsOn = 1;
    attributes.limitMax = 0.0f;
    attributes.limitMin = -40.0f;
    SliderFixture f(attributes);
    QSignalSpy changed(f.slider, &Slider::evt_valueChanged);
    QSignalSpy activated(f.slider, &Slider::evt_itemActivate);

    // Aims at the last pixel of the groove, which stands for about 6.0. Only the limit can stop
    // the handle at 0.
    dragSliderHandle(f.slider, f.slider->width() - 1, 12);

    QCOMPARE(f.slider->position(), 0);
    QCOMPARE(f.slider->value(), 0);
    // How many moves a drag reports isn't fixed, so this asks for two or more; the last one must
    // be the limit.
    QVERIFY(changed.count() >= 2);
    QCOMPARE(changed.last().at(0).toFloat(), 0.0f);
    // Not only the final value counts: a single announcement above the limit on the way would
    // already have reached the listeners.
    for (const QList<QVariant>& announced : changed)
        QVERIFY(announced.at(0).toFloat() <= 0.0f);
    QVERIFY(!activated.isEmpty());
}

void TestSlider::release_onlyLeftButtonAnnounces()
{
    SliderFixture f(gainAttributes());
    QSignalSpy last(f.slider, &Slider::evt_lastValueChanged);
    const QPoint handle = sliderHandleCenter(f.slider);

    // Clicked first, while the spy is still empty, so a signal from the right button can't hide
    // behind the left one's.
    QTest::mouseClick(f.slider, Qt::RightButton, Qt::NoModifier, handle);
    QCOMPARE(last.count(), 0);

    // Pressed and released on the handle without moving it. The release still reports the value,
    // 0.0, though nothing changed.
    QTest::mouseClick(f.slider, Qt::LeftButton, Qt::NoModifier, handle);
    QCOMPARE(last.count(), 1);
    QCOMPARE(last.at(0).at(0).toFloat(), 0.0f);
}

void TestSlider::paintsAsTheFrameworkSlider_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("state");

    struct Scale {
        const char* name;
        qreal ratio;
        QPoint offset;
        QSize size;
    };
    // The offsets put the slider off the device pixel grid: 3 logical pixels at 1.097 are about
    // 3.29, and 1 at 1.5 is 1.5. The sizes differ so that the groove picture is stretched by
    // different amounts.
    QVector<Scale> scales {
        { "1x", 1, QPoint(0, 0), QSize(20, 83) },
        { "1.04x", 1.04, QPoint(1, 2), QSize(21, 86) },
        { "1.097x, between device pixels", 1.0971428571428572, QPoint(3, 7), QSize(22, 91) },
        { "1.5x, half a pixel off", 1.5, QPoint(1, 3), QSize(30, 125) },
        { "2x, stretched", 2, QPoint(2, 1), QSize(40, 166) },
    };
    // Run at a scale, the sheet engine takes its icons' pixels at the
    // screen's: the slider is painted as a window there shows it.
    const qreal screen = qApp->devicePixelRatio();
    // These scales replace the list rather than add to it, so a run at another screen ratio has 6
    // rows instead of 15.
    if (screen != 1) {
        scales = {
            { "the screen's scale", screen, QPoint(0, 0), QSize(20, 83) },
            { "the screen's scale, moved", screen, QPoint(1, 3), QSize(30, 125) },
        };
    }
    for (const Scale& scale : qAsConst(scales)) {
        for (const char* state : { "rest", "pressed", "disabled" })
            QTest::addRow("%s, %s", scale.name, state)
                << scale.ratio << scale.offset << scale.size << QString::fromLatin1(state);
    }
}

// The groove and the handle come from pictures shared by the sliders that
// look alike; they must give the pixels the sheet itself draws, at any
// scale, place and state.
void TestSlider::paintsAsTheFrameworkSlider()
{
    QFETCH(qreal, ratio);
    QFETCH(QPoint, offset);
    QFETCH(QSize, size);
    QFETCH(QString, state);

    SliderAttributes attributes = gainAttributes();
    attributes.value = -12.0f;
    Slider slider;
    Slider::init(&slider, 0, 0, size.width(), size.height(), QString::fromLatin1(kGrooveSheet), &attributes,
        QString());
    // The framework's slider is the reference. It gets the same sheet under its own class name,
    // since a rule for Slider wouldn't match it.
    QSlider plain(Qt::Vertical);
    plain.setStyleSheet(
        QString::fromLatin1(kGrooveSheet).replace(QLatin1String("Slider::"), QLatin1String("QSlider::")));
    plain.resize(size);
    // The range must be set before the value. A fresh QSlider runs from 0 to 99 and would turn
    // -1200 into 0.
    plain.setRange(slider.minimum(), slider.maximum());
    plain.setValue(slider.value());
    for (QSlider* s : { static_cast<QSlider*>(&slider), &plain }) {
        s->setEnabled(state != QLatin1String("disabled"));
        // Gives the pressed look without a mouse, and to both sliders alike.
        s->setSliderDown(state == QLatin1String("pressed"));
    }

    const QImage expected = paintedAt(&plain, ratio, offset);
    // Twice: drawn into the shared pictures, then taken from them.
    QCOMPARE(paintedAt(&slider, ratio, offset), expected);
    QCOMPARE(paintedAt(&slider, ratio, offset), expected);
}

// Sliders of one look share the handle's picture only where the handle
// stands at the same place: each shows its own value, and one that moves
// shows the handle where it went.
void TestSlider::sharedHandle_followsEachValue()
{
    const qreal screen = qApp->devicePixelRatio();
    const QString sheet = QString::fromLatin1(kGrooveSheet);
    const QString plainSheet = QString(sheet).replace(QLatin1String("Slider::"), QLatin1String("QSlider::"));
    QWidget panel;
    Slider* sliders[3];
    for (int i = 0; i < 3; ++i) {
        SliderAttributes attributes = gainAttributes();
        // The values are 0, -6 and 0, so the first and third have the handle at the same place and
        // the second has it elsewhere.
        attributes.value = i == 2 ? 0.0f : -6.0f * i;
        sliders[i] = new Slider(&panel);
        Slider::init(sliders[i], 30 * i, 0, 20, 83, sheet, &attributes, QString());
    }
    // Builds a new reference from the slider's present size, range and value on each call, so it
    // also fits after the slider has moved.
    const auto asPlain = [&](const Slider* slider) {
        QSlider plain(Qt::Vertical);
        plain.setStyleSheet(plainSheet);
        plain.resize(slider->size());
        plain.setRange(slider->minimum(), slider->maximum());
        plain.setValue(slider->value());
        return paintedAt(&plain, screen, QPoint());
    };
    for (Slider* slider : sliders)
        QCOMPARE(paintedAt(slider, screen, QPoint()), asPlain(slider));
    // Guards the comparisons: if the handle weren't visible in the pictures, those of 0 and -6
    // would be equal.
    QVERIFY(paintedAt(sliders[0], screen, QPoint()) != paintedAt(sliders[1], screen, QPoint()));
    QCOMPARE(paintedAt(sliders[2], screen, QPoint()), paintedAt(sliders[0], screen, QPoint()));

    // Takes the third slider away from the place it shared with the first. It must neither keep
    // showing the old handle picture nor disturb the first slider's.
    sliders[2]->on_updateUi(-20.0f);
    QCOMPARE(paintedAt(sliders[2], screen, QPoint()), asPlain(sliders[2]));
    QVERIFY(paintedAt(sliders[2], screen, QPoint()) != paintedAt(sliders[0], screen, QPoint()));
}

// A slider whose sheet (or its panel's) changes shows the new groove, and
// one of the old look beside it keeps the old.
void TestSlider::sharedGroove_followsSheetChanges()
{
    const QString sheet = QString::fromLatin1(kGrooveSheet);
    const SliderAttributes attributes = gainAttributes();
    QWidget panel;
    Slider* restyled = new Slider(&panel);
    Slider* kept = new Slider(&panel);
    Slider::init(restyled, 0, 0, 20, 83, sheet, &attributes, QString());
    Slider::init(kept, 30, 0, 20, 83, sheet, &attributes, QString());
    // Painted before any change, so that a shared groove picture would already be in use when the
    // other slider's sheet changes.
    const QImage before = paintedAt(kept, 1, QPoint());
    QCOMPARE(paintedAt(restyled, 1, QPoint()), before);

    // The replaced text spans two declarations and must match the sheet's literal letter for
    // letter. If it didn't, the sheet would stay the same and the check for a different picture
    // would fail.
    restyled->setStyleSheet(QString(sheet).replace(
        QLatin1String("groove_v_eq.png); border: none;"), QLatin1String("none); background: #ff0000;")));
    const QImage red = paintedAt(restyled, 1, QPoint());
    QVERIFY(red != before);
    // The point lies midway across the 20 pixels and above the handle, which for 0 in a range of
    // -60 to 6 starts about 7 pixels down, so the groove's own colour is read.
    QCOMPARE(red.pixelColor(10, 2), QColor(Qt::red));
    // Painting the red groove must not have replaced the picture that the old look still uses.
    QCOMPARE(paintedAt(kept, 1, QPoint()), before);

    // A rule of the panel's reaches the slider without a sheet of its own.
    kept->setStyleSheet(QString());
    // The slider's own sheet is cleared first, or its groove picture would still be part of the
    // look. No setter of the slider is called here, so it has to notice the change through its
    // parent.
    panel.setStyleSheet(QStringLiteral("Slider::groove:vertical { background: #0000ff; }"));
    QCOMPARE(paintedAt(kept, 1, QPoint()).pixelColor(10, 2), QColor(Qt::blue));
}

// Supplies main() with a QApplication, which widgets need before the first one is made.
QTEST_MAIN(TestSlider)
#include "test_slider.moc"
