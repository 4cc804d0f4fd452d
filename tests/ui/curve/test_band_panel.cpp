/*
 * Drives a channel's band panel with key presses, clicks and drags, and checks that a band's
 * controls, its entry in the curve model, the emitted signals and the recorded requests agree. An
 * edit in a row reaches the model and goes out as one request; a canvas drag changes the model
 * first, then the row follows and sends; records applied to the panel fill model and rows but send
 * nothing. Model and focus lists are singletons, so init resets the state before building a page,
 * and cleanup drops that page. Rows are built on demand and can move between panels.
 */
#include "tests/support/CurvePage.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "tests/support/TextFit.h"
#include "ui/curve/BandRecord.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/PushButtonEQ.h"
#include "ui/curve/WidgetCurve.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetCurveConfigItem.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <memory>

using curvepage::Drag;
using curvepage::PageStandIn;

namespace
{

// With channel 3 the ids expected below are 133 (band 1) to 163 (band 31). The literals "2 132
// ..." and "... 03" in the pass and reset tests are tied to this value too, so changing it means
// changing them.
constexpr int kChannel = 3;

// Each channel takes a block of 40 ids: channel 3, band 7 gives 40 * 3 + 12 + 7 = 139. Bands run
// from 1 to 31, so channel 3 ends at 163 and channel 4 starts at 173, and no two bands share an
// id.
int bandId(int channel, int band)
{
    return 40 * channel + 12 + band;
}

// "11 <id> b7 <freq> <gain code> <Q code> 00 x 8", as the recorder prints a band write.
QString bandLine(int channel, int band, float freq, int gainCode, int qCode)
{
    // Fourteen zero bytes: the float fills 0 to 3, the two codes 4 and 5, and the last eight stay
    // zero. Because the float's raw bytes end up in the text, comparing lines is a byte-for-byte
    // check, whereas QCOMPARE on two floats allows a tiny relative difference.
    QByteArray payload(14, '\0');
    std::memcpy(payload.data(), &freq, sizeof(freq));
    // Codes go up to 240, beyond a signed char, but the cast keeps the low eight bits and toHex
    // prints those, so 240 still comes out as f0.
    payload[4] = static_cast<char>(gainCode);
    payload[5] = static_cast<char>(qCode);
    return QStringLiteral("11 %1 b7 %2")
        .arg(bandId(channel, band))
        .arg(QString::fromLatin1(payload.toHex(' ')));
}

// The black fill is needed because a new QImage holds undefined pixels. It also makes places the
// widget leaves unpainted count as free of ink.
QImage render(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    widget->render(&image);
    return image;
}

// Columns that carry some of the edit's white text, and the last of them.
struct Ink {
    // An image without any ink keeps 0 and -1, so last is a valid column only when columns is
    // above 0.
    int columns = 0;
    int last = -1;
};

// Scans column by column and leaves a column at its first bright pixel. A pixel is ink when red
// and green both exceed 150, which drops the faint edges of smoothed glyphs; two images are
// therefore comparable only if their text has the same colour on a dark ground.
Ink inkOf(const QImage& image)
{
    Ink ink;
    for (int x = 0; x < image.width(); ++x) {
        bool any = false;
        for (int y = 0; y < image.height() && !any; ++y)
            any = qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) > 150;
        if (any) {
            ++ink.columns;
            ink.last = x;
        }
    }
    return ink;
}

// Selecting everything first makes the typed keys replace the old text instead of adding to it,
// and Return then enters the value. Tests that need text typed but not yet entered send the keys
// themselves.
void typeInto(LineEditNum* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Hands out a reference into the live model, so later edits show through it; take a copy of a
// field to compare before and after. The pointer is dereferenced unchecked, so the channel must
// already have a point under that key, which for bands is the band number.
const CurveInfo& point(int channel, int key)
{
    return *CurveDataManager::instance()->pointData(channel, key);
}

} // namespace

class TestBandPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<PageStandIn> m_page;
    // This class never deletes it. It is created anew for each page in init, so use it only
    // between init and cleanup.
    RequestRecorder* m_rec = nullptr;

    // Asking a page that was never shown is enough to get its rows built, which lets most tests
    // work without a visible window. The result is null once another panel holds the rows and this
    // page is hidden, as the shared rows test checks.
    WidgetCurveConfigItem* row(int band) const { return m_page->panel->row(band); }

private slots:
    // Qt Test calls this once before the first test, while init and cleanup run around every data
    // row.
    void initTestCase() { curvepage::prepareResources(); }

    void init()
    {
        // The reset has to come before the page is built, because the page puts its channel's
        // points into the shared model and a later reset would act on the page's own state.
        resetProgramState();
        m_page = std::make_unique<PageStandIn>(kChannel);
        m_rec = new RequestRecorder(m_page.get());
        // Watching starts once the page stands, so each test begins with an empty list of requests
        // and can compare the whole list instead of a difference.
        m_rec->watch(m_page->panel);
    }

    void cleanup() { m_page.reset(); }

    // A row's codes are those of the values as its edits show them.
    void typedValue_sendsShownCode_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("gainCode");
        QTest::addColumn<int>("qCode");

        // The gain code is 120 plus ten times the shown gain: -8.1 dB gives 120 - 81 = 39. The Q
        // code is ten times Q, so the untouched Q of 1.0 gives 10.
        QTest::newRow("gain -8.1") << "gain"
                                   << "-8.1"
                                   << "-8.1" << 39 << 10;
        QTest::newRow("gain +12.0") << "gain"
                                    << "12"
                                    << "12.0" << 240 << 10;
        // The lower end of the code range, 120 - 120 = 0. With 240 for +12.0 dB, the two rows pin
        // both ends of the scale.
        QTest::newRow("gain -12.0") << "gain"
                                    << "-12"
                                    << "-12.0" << 0 << 10;
        // A value outside the range is pulled to the limit, not refused: 30 is shown and sent as
        // 12.0, which is code 240.
        QTest::newRow("gain above range") << "gain"
                                          << "30"
                                          << "12.0" << 240 << 10;
        // The float nearest to 2.35 is about 2.3499999, so one decimal gives 2.3, not 2.4. The
        // code has to follow the shown text: 120 + 23 = 143.
        QTest::newRow("gain 2.35 shown 2.3") << "gain"
                                             << "2.35"
                                             << "2.3" << 143 << 10;
        QTest::newRow("Q 0.4") << "q"
                               << "0.4"
                               << "0.4" << 120 << 4;
        QTest::newRow("Q 15") << "q"
                              << "15"
                              << "15.0" << 120 << 150;
        QTest::newRow("Q 0.7") << "q"
                               << "0.7"
                               << "0.7" << 120 << 7;
        // The lower Q limit is 0.4, so a typed 0.1 ends as code 4, the same request as for a typed
        // 0.4.
        QTest::newRow("Q below range") << "q"
                                       << "0.1"
                                       << "0.4" << 120 << 4;
    }

    void typedValue_sendsShownCode()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, gainCode);
        QFETCH(int, qCode);

        WidgetCurveConfigItem* item = row(7);
        LineEditNum* target = edit == "gain" ? item->gainEdit() : item->qEdit();
        typeInto(target, typed);

        QCOMPARE(target->text(), shown);
        // Comparing the complete list also proves that entering one value sends exactly one
        // request. 80 Hz is band 7's start frequency, which the edit of gain or Q must leave
        // alone.
        QCOMPARE(m_rec->lines(), QStringList { bandLine(kChannel, 7, 80.0f, gainCode, qCode) });
        // The model holds the edits' values; the curve drawn is the band sent.
        QCOMPARE(point(kChannel, 7).gain, item->gainEdit()->value());
        QCOMPARE(point(kChannel, 7).q, item->qEdit()->value());
    }

    void slider_storesShownValue()
    {
        WidgetCurveConfigItem* item = row(5);
        // Slider positions count hundredths of a decibel while the edit shows tenths, so 347 has
        // to be rounded before it is stored: 3.47 becomes 3.5, and the code is 120 + 35 = 155.
        // Keeping 3.47 in the model would make it disagree with the text on screen.
        item->gainSlider()->setValue(347); // the user's drag lands on 3.47 dB

        QCOMPARE(item->gainEdit()->text(), QStringLiteral("3.5"));
        QCOMPARE(point(kChannel, 5).gain, 3.5f);
        QCOMPARE(m_rec->lines(), QStringList { bandLine(kChannel, 5, 50.0f, 155, 10) });
    }

    void frequency_shownAndSentExactly_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<float>("hz");

        // The shown text has no decimals here, while the frequencies under 1 kHz further down keep
        // one.
        QTest::newRow("12500 without decimals") << 29 << "12500"
                                                << "12500" << 12500.0f;
        // An empty typed column means that Enter alone is pressed, so these rows check a band's
        // start frequency without any retyping.
        QTest::newRow("band 16 default 628.0") << 16 << ""
                                               << "628.0" << 628.0f;
        QTest::newRow("band 3 default 31.5") << 3 << ""
                                             << "31.5" << 31.5f;
        QTest::newRow("band 31 default 20000") << 31 << ""
                                               << "20000" << 20000.0f;
        // Frequencies are clamped at the bottom to 19.7 Hz, slightly under band 1's default of 20
        // Hz.
        QTest::newRow("below range") << 1 << "5"
                                     << "19.7" << 19.7f;
    }

    void frequency_shownAndSentExactly()
    {
        QFETCH(int, band);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(float, hz);

        LineEditNum* edit = row(band)->freqEdit();
        if (typed.isEmpty())
            QTest::keyClick(edit, Qt::Key_Return); // Enter sends the band as it stands
        else
            typeInto(edit, typed);

        QCOMPARE(edit->text(), shown);
        QCOMPARE(m_rec->count(), 1);
        // Refers into the recorder's own list, so nothing may be sent or cleared while it is in
        // use. The count check before it guarantees that there is a first entry.
        const RequestRecorder::Request& r = m_rec->requests().first();
        QCOMPARE(r.payload.size(), 14);
        QCOMPARE(r.floatAt(0), hz);
        // Bytes 0 to 3 are the frequency and 4 and 5 the two codes; from 6 on, the eight remaining
        // bytes must be zero.
        QCOMPARE(r.payload.mid(6), QByteArray(8, '\0'));
    }

    void muteFollowsGain_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("muted");

        // Flatness is decided on the value as shown, with one decimal. 0.04 shows as 0.0 and
        // counts as flat, while 0.05 rounds to 0.1 and acts; the negative rows check the same
        // border from the other side.
        QTest::newRow("0.04 is flat") << "0.04" << 1;
        QTest::newRow("-0.04 is flat") << "-0.04" << 1;
        QTest::newRow("0.05 acts") << "0.05" << 0;
        QTest::newRow("-0.05 acts") << "-0.05" << 0;
        QTest::newRow("3.0 acts") << "3" << 0;
    }

    void muteFollowsGain()
    {
        QFETCH(QString, typed);
        QFETCH(int, muted);

        WidgetCurveConfigItem* item = row(9);
        QCOMPARE(item->muteSwitch()->value(), 1); // a new band is flat
        typeInto(item->gainEdit(), typed);
        QCOMPARE(item->muteSwitch()->value(), muted);
        // The panel carries the flat dot's look for its rows; either way the
        // dot looks like one that set its state's sheet itself.
        QWidget holder;
        // The holder is declared first so that the button, its child, is destroyed before it; the
        // other way round the parent would delete a button that lives on the stack.
        PushButtonSwitch alone(&holder);
        alone.setObjectName(QStringLiteral("bandMute"));
        alone.resize(item->muteSwitch()->size());
        alone.setStyleSheet(
            styleSheetMap[muted ? QStringLiteral("WidgetNQGFDot_OFF") : QStringLiteral("WidgetNQGFDot_ON")]);
        // Comparing pixels proves that both ways of styling give the same picture, which needs
        // equal sizes; hence the resize above.
        QCOMPARE(item->muteSwitch()->grab().toImage(), alone.grab().toImage());
        QCOMPARE(item->muteSwitch()->lookSheet(), alone.styleSheet());
        QVERIFY(item->muteSwitch()->styleSheet().isEmpty()); // painted, not carried
    }

    void muteAndUnmute_restoreGain()
    {
        WidgetCurveConfigItem* item = row(12);
        typeInto(item->gainEdit(), "6");
        // Drops the request caused by typing 6, so that the list checked at the end holds the two
        // clicks alone.
        m_rec->clear();

        QTest::mouseClick(item->muteSwitch(), Qt::LeftButton);
        QCOMPARE(item->gainEdit()->text(), QStringLiteral("0.0"));
        QCOMPARE(item->gainSlider()->currentValue(), 0.0f);
        QCOMPARE(point(kChannel, 12).gain, 0.0f);
        // The model's gain is 0 by now, so the 6.0 that comes back must have been remembered
        // outside the model's gain field.
        QTest::mouseClick(item->muteSwitch(), Qt::LeftButton);
        QCOMPARE(item->gainEdit()->text(), QStringLiteral("6.0"));
        QCOMPARE(item->gainSlider()->currentValue(), 6.0f);
        QCOMPARE(point(kChannel, 12).gain, 6.0f);

        // Muting is sent as an ordinary band write with gain code 120, which is 0 dB, and unmuting
        // as another with 120 + 60 = 180. Frequency and Q codes are the same in both.
        QCOMPARE(m_rec->lines(),
            QStringList(
                { bandLine(kChannel, 12, 250.0f, 120, 10), bandLine(kChannel, 12, 250.0f, 180, 10) }));
    }

    void enter_resendsUnchanged()
    {
        LineEditNum* gain = row(2)->gainEdit();
        typeInto(gain, "-4.5");
        // Return on text that has not changed must still send, which gives the user a way to
        // repeat a write. Both lines carry code 120 - 45 = 75.
        QTest::keyClick(gain, Qt::Key_Return);
        const QString line = bandLine(kChannel, 2, 25.0f, 75, 10);
        QCOMPARE(m_rec->lines(), QStringList({ line, line }));
    }

    void building_sendsNothing()
    {
        // This row is made without a panel, so the test itself puts band 20's point into the model
        // first; the row's init stores its start values there.
        CurveDataManager::instance()->curveData(kChannel)->addPoint(20, kBandPointId);
        WidgetCurveConfigItem item(bandId(kChannel, 20), kChannel, nullptr);
        RequestRecorder rec;
        rec.watch(&item);
        // Recorder and spy are attached before init runs, otherwise anything sent or announced
        // while building would go unnoticed.
        QSignalSpy changed(&item, &WidgetCurveConfigItem::evt_ConfigChanged);

        item.init(20, 1600.0f, 1.0f, 0, 0, 30, 168, QString(), QString(), QString());

        QCOMPARE(rec.count(), 0);
        QCOMPARE(changed.count(), 0);
        // The row's start values are in the model all the same.
        QCOMPARE(point(kChannel, 20).freq, 1600.0f);
        QCOMPARE(point(kChannel, 20).q, 1.0f);
        QCOMPARE(point(kChannel, 20).gain, 0.0f);
        QCOMPARE(item.muteSwitch()->value(), 1);
    }

    void graphicMode_leavesOnlyGain()
    {
        m_page->panel->setGraphicMode(true);
        for (int band = 1; band <= 31; ++band) {
            QVERIFY(!row(band)->freqEdit()->isEnabled());
            QVERIFY(!row(band)->qEdit()->isEnabled());
            QVERIFY(row(band)->gainEdit()->isEnabled());
            QVERIFY(row(band)->gainSlider()->isEnabled());
        }
        // The band starts flat and therefore already muted, yet the click still has to produce one
        // request.
        QTest::mouseClick(row(4)->muteSwitch(), Qt::LeftButton); // still works and sends
        QCOMPARE(m_rec->count(), 1);
        m_page->panel->setGraphicMode(false);
        QVERIFY(row(4)->freqEdit()->isEnabled());
        QVERIFY(row(4)->qEdit()->isEnabled());
    }

    // A point dragged on the canvas: the row reloads from the model and sends
    // once per reported position, and announces no change of its own.
    void canvasDrag_rowFollowsModelAndSendsOnce()
    {
        WidgetCurveConfigItem* item = row(18);
        QSignalSpy rowChanged(item, &WidgetCurveConfigItem::evt_ConfigChanged);
        // Creating the drag presses the mouse button on the point, and each moveBy offset counts
        // from that press position, not from the step before.
        Drag drag(m_page->canvas->pointButton(18));
        QCOMPARE(m_rec->count(), 0); // the press selects, it does not send
        const QPoint steps[] = { { 0, -10 }, { 12, -20 }, { 30, -35 }, { 30, 25 } };
        int sent = 0;
        for (const QPoint& step : steps) {
            drag.moveBy(step.x(), step.y());
            // Checked after every step rather than once at the end, so a step that sends twice
            // cannot make up for one that sends nothing.
            QCOMPARE(m_rec->count(), ++sent);
            const CurveInfo& info = point(kChannel, 18);
            QCOMPARE(item->gainEdit()->value(), info.gain);
            QCOMPARE(item->freqEdit()->value(), info.freq);
            // The expected line is built from the model's values, because the pixel steps land on
            // whatever frequency and gain the canvas scale gives them.
            QCOMPARE(m_rec->lines().last(),
                bandLine(kChannel, 18, info.freq, bandGainCode(info.gain), bandQCode(info.q)));
        }
        drag.release();
        // Letting go adds no request, since the last move has already sent the final position.
        QCOMPARE(m_rec->count(), sent);
        QCOMPARE(rowChanged.count(), 0);
        // The last step lies 25 pixels below the press point of a band that started at 0 dB, and
        // downwards means less gain. This shows that the drag really moved the point, as the
        // comparisons above would also hold for one that stayed put.
        QVERIFY(point(kChannel, 18).gain < -1.0f);
    }

    void canvasDrag_linkGroupSendsForEditedChannelOnly()
    {
        // Building these pages is what gives channels 5 and 7 a band 10 to follow the drag. Each
        // has its own recorder, so a request from either can be told from the edited channel's.
        PageStandIn page5(5);
        PageStandIn page7(7);
        RequestRecorder rec5;
        RequestRecorder rec7;
        rec5.watch(page5.panel);
        rec7.watch(page7.panel);
        CurveDataManager* curves = CurveDataManager::instance();
        // The three channels form a group by naming the same channel as their link, and the edited
        // one names itself. The links have to be in place before the drag begins.
        curves->setLink(kChannel, kChannel);
        curves->setLink(5, kChannel);
        curves->setLink(7, kChannel);

        Drag drag(m_page->canvas->pointButton(10));
        drag.moveBy(20, -30);
        drag.release();

        const CurveInfo& edited = point(kChannel, 10);
        // Without this the linked channels would match trivially, all at their start gain of 0 dB.
        QVERIFY(edited.gain > 1.0f);
        for (int ch : { 5, 7 }) {
            QCOMPARE(point(ch, 10).gain, edited.gain);
            QCOMPARE(point(ch, 10).freq, edited.freq);
        }
        QCOMPARE(m_rec->count(), 1);
        // Band 10 of channel 3 has the id 40 * 3 + 12 + 10 = 142, so the single request belongs to
        // the channel that was dragged.
        QCOMPARE(m_rec->requests().first().attrId, bandId(kChannel, 10));
        QCOMPARE(rec5.count() + rec7.count(), 0);
    }

    // A click on a band's point focuses its gain edit without re-reading it
    // later; text the user is still typing there is not thrown away.
    void pointClick_keepsTextBeingTyped()
    {
        m_page->show();
        m_page->activateWindow();
        // Keyboard focus exists only in an active window, so the test has to wait for activation
        // before it can check hasFocus.
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        LineEditNum* gain = row(7)->gainEdit();

        curvepage::click(m_page->canvas->pointButton(7));
        QTRY_VERIFY(gain->hasFocus());
        gain->selectAll();
        QTest::keyClicks(gain, QStringLiteral("5"));
        curvepage::click(m_page->canvas->pointButton(7)); // again, while typing
        // No Return is pressed; moving the focus to another row is what enters the text.
        row(9)->gainEdit()->setFocus();
        QTRY_VERIFY(!gain->hasFocus());

        QCOMPARE(point(kChannel, 7).gain, 5.0f);
        // One request with code 120 + 50 = 170 shows two things: the second click kept the typed
        // 5, and neither click on the point sent anything.
        QCOMPARE(m_rec->lines(), QStringList { bandLine(kChannel, 7, 80.0f, 170, 10) });
    }

    void peqPass_sendsPassIdThenSignal()
    {
        QList<int> sentBeforeSignal;
        // Notes how many requests exist at the moment the signal arrives. The expected 1 and 2
        // mean that each request was out before its signal; with the order reversed the list would
        // read 0 and 1.
        connect(m_page->panel, &WidgetCurveConfig::evt_PEQPASSChanged, this,
            [&](int) { sentBeforeSignal << m_rec->count(); });
        QSignalSpy pass(m_page->panel, &WidgetCurveConfig::evt_PEQPASSChanged);

        QTest::mouseClick(m_page->panel->passSwitch(), Qt::LeftButton);
        QTest::mouseClick(m_page->panel->passSwitch(), Qt::LeftButton);

        // The pass id follows the band scheme with band 0: 40 * 3 + 12 = 132, just below band 1's
        // 133. The last byte is the new state, on and then off.
        QCOMPARE(m_rec->lines(), QStringList({ "2 132 b7 01", "2 132 b7 00" }));
        QCOMPARE(pass.count(), 2);
        QCOMPARE(pass.at(0).at(0).toInt(), 1);
        QCOMPARE(pass.at(1).at(0).toInt(), 0);
        QCOMPARE(sentBeforeSignal, QList<int>({ 1, 2 }));
        QVERIFY(m_page->canvas->passWatermark() == false);
    }

    void reset_choices_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("readAll");

        // The choices are the button texts in the source language, so this test relies on no
        // translator being installed. In the next row, the 03 ending both lines is the panel's
        // channel.
        QTest::newRow("all") << "所有" << QStringList { "2 7 b7 ff" } << 1;
        QTest::newRow("current") << "当前" << QStringList { "2 7 b7 03", "2 4 b0 03" } << 0;
        QTest::newRow("cancel") << "取消" << QStringList() << 0;
    }

    void reset_choices()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, lines);
        QFETCH(int, readAll);

        // Has to be set up before the click: the message box runs its own event loop inside the
        // click, which returns only after the box has been closed.
        closeNextModal(choice);
        QTest::mouseClick(m_page->panel->resetButton(), Qt::LeftButton);

        QCOMPARE(m_rec->lines(), lines);
        QCOMPARE(m_rec->systems().size(), readAll);
        // Only the choice that resets everything also asks for a full read, so there is no first
        // system request to look at in the other rows.
        if (readAll) {
            QCOMPARE(m_rec->systems().first().kindTag, 2);
            QCOMPARE(m_rec->systems().first().funcId, int(SYSTEM_FUNC_READ_ALL));
            QCOMPARE(m_rec->systems().first().isEmit, false);
        }
    }

    // Records from the device or a mode file go through the band record's
    // clamps, so the model, the rows and a later save agree; nothing is sent.
    void applyBandRecords_takesClampedRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<float>("freq");
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("q");

        // A record is six bytes: a little-endian float, the gain code and the Q code. 00 00 FA 43
        // is 500.0, 0x82 is 130 and gives (130 - 120) / 10 = +1.0 dB, and 0x0A gives Q 1.0.
        QTest::newRow("500 Hz +1.0 dB Q 1.0")
            << QByteArray::fromHex("0000FA43820A") << 500.0f << 1.0f << 1.0f;
        QTest::newRow("Q code 0") << QByteArray::fromHex("0000FA438200") << 500.0f << 1.0f << 0.4f;
        // Code 255 would mean (255 - 120) / 10 = 13.5 dB and is held at 12.0.
        QTest::newRow("gain code 255") << QByteArray::fromHex("0000FA43FF0A") << 500.0f << 12.0f << 1.0f;
        // 00 00 C0 7F is a float NaN, which clamping by comparison cannot catch. Band 1 keeps its
        // 20 Hz while the gain and Q of the same record are still taken.
        QTest::newRow("NaN keeps the band's frequency")
            << QByteArray::fromHex("0000C07F820A") << 20.0f << 1.0f << 1.0f;
        QTest::newRow("30000 Hz") << QByteArray::fromHex("0060EA46820A") << 20600.0f << 1.0f << 1.0f;
    }

    void applyBandRecords_takesClampedRecord()
    {
        QFETCH(QByteArray, record);
        QFETCH(float, freq);
        QFETCH(float, gain);
        QFETCH(float, q);

        QSignalSpy changed(m_page->panel, &WidgetCurveConfig::evt_ConfigChanged);
        QSignalSpy pass(m_page->panel, &WidgetCurveConfig::evt_PEQPASSChanged);
        m_page->panel->applyBandRecords(
            reinterpret_cast<const unsigned char*>(record.constData()), record.size(), 1);

        const CurveInfo& info = point(kChannel, 1);
        QCOMPARE(info.freq, freq);
        QCOMPARE(info.gain, gain);
        QCOMPARE(info.q, q);
        QCOMPARE(row(1)->freqEdit()->value(), info.freq);
        QCOMPARE(row(1)->gainEdit()->value(), info.gain);
        QCOMPARE(row(1)->qEdit()->value(), info.q);
        QCOMPARE(row(1)->gainSlider()->currentValue(), info.gain);
        QCOMPARE(m_rec->count(), 0);
        // One signal for the single band, then a closing one with 9999, so a listener can tell the
        // end of a batch from a change of one band.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);
        QCOMPARE(changed.at(1).at(0).toInt(), 9999);
        QCOMPARE(pass.count(), 1);
        QCOMPARE(pass.at(0).at(0).toInt(), 1);
        QCOMPARE(m_page->panel->passValue(), 1);
        QVERIFY(m_page->canvas->passWatermark());
    }

    void applyBandRecords_readsWholeRecordsOnly()
    {
        QByteArray bytes = QByteArray::fromHex("0000FA43820A") + QByteArray::fromHex("00007A44960F");
        // Copied into a float on purpose: a reference into the model would follow a change and
        // always equal itself.
        const float band2Before = point(kChannel, 2).freq;
        QSignalSpy changed(m_page->panel, &WidgetCurveConfig::evt_ConfigChanged);

        // Ten bytes: one whole record and four bytes of the next.
        m_page->panel->applyBandRecords(reinterpret_cast<const unsigned char*>(bytes.constData()), 10, 7);

        QCOMPARE(point(kChannel, 1).freq, 500.0f);
        QCOMPARE(point(kChannel, 2).freq, band2Before);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(m_page->panel->passValue(), 0); // a pass byte other than 0 and 1 changes nothing

        // A whole channel record's bands (186 bytes) reach all 31 rows.
        QByteArray all;
        for (int band = 1; band <= 31; ++band)
            all += QByteArray::fromHex("00007A44960F"); // 1000 Hz, +3.0 dB, Q 1.5
        changed.clear();
        m_page->panel->applyBandRecords(
            reinterpret_cast<const unsigned char*>(all.constData()), all.size(), 0);
        // One signal for each of the 31 bands and the closing 9999 make 32. Clearing the spy
        // beforehand keeps the first call's two signals out of the count.
        QCOMPARE(changed.count(), 32);
        QCOMPARE(point(kChannel, 31).gain, 3.0f);
        QCOMPARE(row(31)->qEdit()->text(), QStringLiteral("1.5"));
    }

    void otherRecordForms_floatCodesAndUnfrozen()
    {
        QSignalSpy pass(m_page->panel, &WidgetCurveConfig::evt_PEQPASSChanged);
        QSignalSpy changed(m_page->panel, &WidgetCurveConfig::evt_ConfigChanged);
        // This form uses 14 bytes a record: two leading bytes, left at zero here, then frequency,
        // gain code and Q code as three floats at offsets 2, 6 and 10. The codes keep their scale:
        // 90 gives (90 - 120) / 10 = -3.0 dB and 25 gives Q 2.5. The floats are not aligned, hence
        // memcpy.
        QByteArray floats(2 * 14, '\0');
        const float values[] = { 2000.0f, 90.0f, 25.0f }; // -3.0 dB, Q 2.5
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 3; ++i)
                std::memcpy(floats.data() + 14 * r + 2 + 4 * i, &values[i], 4);
        m_page->panel->applyFloatBandRecords(
            reinterpret_cast<const unsigned char*>(floats.constData()), floats.size(), 1);
        QCOMPARE(point(kChannel, 2).freq, 2000.0f);
        QCOMPARE(point(kChannel, 2).gain, -3.0f);
        QCOMPARE(row(2)->qEdit()->text(), QStringLiteral("2.5"));
        // No pass signal comes from this form, although the last argument was 1.
        QCOMPARE(pass.count(), 0);
        QCOMPARE(changed.last().at(0).toInt(), 9999);

        // A frozen point ignores a record; the unfreezing form takes it.
        CurveDataManager::instance()->freezePoint(kChannel, 4);
        // Three filler records of 20 Hz, 0 dB and Q 1.0 bring the fourth, 500 Hz with +3.0 dB and
        // Q 1.5, to the frozen band 4, because a record's position alone decides its band.
        const QByteArray record = QByteArray::fromHex("0000a041780a0000a041780a0000a041780a0000fa43960f");
        const auto* bytes = reinterpret_cast<const unsigned char*>(record.constData());
        m_page->panel->applyBandRecords(bytes, record.size(), 0);
        QCOMPARE(point(kChannel, 4).freq, 40.0f);
        m_page->panel->applyBandRecordsUnfrozen(bytes, record.size(), 0);
        QCOMPARE(point(kChannel, 4).freq, 500.0f);
        QCOMPARE(point(kChannel, 4).gain, 3.0f);
        QCOMPARE(row(4)->muteSwitch()->value(), 0);
        QCOMPARE(m_rec->count(), 0);
    }

    void focusList_holdsColumnsInOrder_data()
    {
        QTest::addColumn<QList<int>>("pieces");
        QTest::newRow("all at once") << QList<int> {};
        // The numbers are totals to reach, not amounts to add: the second 8 must leave eight rows,
        // and 32 must stop at 31.
        QTest::newRow("a few rows a turn") << QList<int> { 8, 8, 16, 24, 32 };
    }

    void focusList_holdsColumnsInOrder()
    {
        QFETCH(QList<int>, pieces);
        WidgetCurveConfig* panel = m_page->panel;
        for (int rows : qAsConst(pieces)) {
            panel->ensureRows(rows);
            QCOMPARE(m_page->findChildren<WidgetCurveConfigItem*>().size(), qMin(rows, 31));
            // Listed only once every row is there.
            QCOMPARE(panel->holdsRows(), rows >= 31);
        }
        // Without an argument all rows are built. For the data row with no pieces this is the only
        // call that builds them; after the pieces it must change nothing.
        panel->ensureRows();
        const QList<QWidget*> list = UIGlobalConfig::instance()->focusList(kChannel);
        QCOMPARE(list.size(), 93);
        // The list runs by column, 31 entries each: Q at 0 to 30, gain at 31 to 61, frequency at
        // 62 to 92. Band 1 is found at 0, 31 and 62.
        for (int band = 1; band <= 31; ++band) {
            QCOMPARE(list.at(band - 1), row(band)->qEdit());
            QCOMPARE(list.at(30 + band), row(band)->gainEdit());
            QCOMPARE(list.at(61 + band), row(band)->freqEdit());
        }
    }

    // Tab walks the row's edits only: a slider holds no focus mark, and its
    // edit already steps the same gain. A press on the slider still puts the
    // focus (and the slider's lit look) on the gain edit.
    void tab_walksTheEditsNotTheSliders()
    {
        m_page->show();
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        QList<QWidget*> edits;
        // Tab order goes across a row before moving to the next band, unlike the focus list, which
        // goes column by column.
        for (int band = 1; band <= 31; ++band)
            edits << row(band)->qEdit() << row(band)->gainEdit() << row(band)->freqEdit();
        edits.first()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), edits.first());
        for (int i = 1; i < edits.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            // The message names the class that got the focus, so a failing run shows at once
            // whether a slider or nothing at all was reached.
            QVERIFY2(focused == edits.at(i),
                qPrintable(QStringLiteral("Tab %1 went to a %2")
                               .arg(i)
                               .arg(focused ? QString::fromLatin1(focused->metaObject()->className())
                                            : QStringLiteral("nothing"))));
        }

        Slider* slider = row(12)->gainSlider();
        QTest::mouseClick(slider, Qt::LeftButton, {}, slider->rect().center());
        QTRY_VERIFY(row(12)->gainEdit()->hasFocus());
        QVERIFY(!slider->hasFocus());
    }

    // Rows are made at the panel's first show. Records and the view mode that
    // came before wait in the model and the panel; the rows made then show
    // them, send nothing, and head the channel's (selected) focus list.
    void rows_madeOnFirstShowFromTheModel()
    {
        WidgetCurveConfig* panel = m_page->panel;
        UIGlobalConfig* focus = UIGlobalConfig::instance();
        auto* later = new QWidget(m_page.get());
        // Put into the list before any row exists, so it can show that the rows' edits are placed
        // in front of what is already there. Selecting the channel as well lets the test check
        // that the current list is updated too.
        focus->appendToList(kChannel, { later });
        focus->selectFocusList(kChannel);
        const QByteArray record = QByteArray::fromHex("0000fa43960f0000a041780a"); // 500 Hz +3 dB, 20 Hz flat
        panel->applyBandRecords(reinterpret_cast<const unsigned char*>(record.constData()), record.size(), 0);
        panel->setGraphicMode(true);
        QVERIFY(!panel->holdsRows());

        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QVERIFY(panel->holdsRows());
        WidgetCurveConfigItem* first = row(1);
        QVERIFY(first->isVisible());
        QCOMPARE(first->freqEdit()->value(), 500.0f);
        QCOMPARE(first->gainEdit()->value(), 3.0f);
        QCOMPARE(first->gainSlider()->currentValue(), 3.0f);
        QCOMPARE(first->muteSwitch()->value(), 0);
        QCOMPARE(row(2)->muteSwitch()->value(), 1);
        QCOMPARE(row(3)->freqEdit()->value(), 31.5f); // its start value
        QVERIFY(!first->freqEdit()->isEnabled());
        QVERIFY(first->gainEdit()->isEnabled());
        const QList<QWidget*> list = focus->focusList(kChannel);
        // 93 edits from the rows plus the widget added earlier, which must have moved to the end.
        QCOMPARE(list.size(), 94);
        QCOMPARE(list.first(), first->qEdit());
        QCOMPARE(list.at(31), first->gainEdit());
        QCOMPARE(list.last(), later);
        QCOMPARE(focus->currentList(), list);
        QCOMPARE(point(kChannel, 1).freq, 500.0f); // building left the model as it was
        QCOMPARE(m_rec->count(), 0);
    }

    // One set of rows serves every panel: the panel shown takes it, and from
    // then on the rows show, edit and send its channel. Text typed and not
    // entered on the panel that held them goes to that panel's channel first;
    // the focus lists and the view mode follow the rows.
    void sharedRows_followThePanelShown()
    {
        constexpr int kOther = 8;
        UIGlobalConfig* focus = UIGlobalConfig::instance();
        PageStandIn other(kOther);
        RequestRecorder otherRec;
        otherRec.watch(other.panel);
        const QByteArray record = QByteArray::fromHex("0000fa43960f"); // band 1: 500 Hz +3 dB
        // The other panel receives a record and its view mode while it has no rows, so both must
        // be kept until the rows arrive.
        other.panel->applyBandRecords(reinterpret_cast<const unsigned char*>(record.constData()), 6, 0);
        other.panel->setGraphicMode(true);
        QVERIFY(!other.panel->holdsRows());

        m_page->show();
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        WidgetCurveConfigItem* sixth = row(6);
        LineEditNum* gain = sixth->gainEdit();
        gain->setFocus();
        QTRY_VERIFY(gain->hasFocus());
        gain->selectAll();
        QTest::keyClicks(gain, QStringLiteral("7"));
        // Typing alone sends nothing. The 7 exists only in the edit, so taking the rows away would
        // lose it unless it is entered first.
        QCOMPARE(m_rec->count(), 0);

        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // The typed 7 goes out as 120 + 70 = 190 under the first channel's id. Entered after the
        // move, it would have landed on the other channel's band 6.
        QCOMPARE(m_rec->lines(), QStringList { bandLine(kChannel, 6, 63.0f, 190, 10) });
        QCOMPARE(point(kChannel, 6).gain, 7.0f);
        QVERIFY(other.panel->holdsRows());
        QVERIFY(!m_page->panel->holdsRows());
        m_page->hide();
        QVERIFY(!m_page->panel->row(6)); // hidden: it takes nothing from the panel shown
        QCOMPARE(other.panel->row(6), sixth);
        QCOMPARE(sixth->window(), &other);
        QVERIFY(sixth->isVisible());
        QCOMPARE(sixth->attrId(), bandId(kOther, 6));
        // The two pages together have 31 rows, which proves that the rows were moved and not built
        // a second time.
        QCOMPARE(m_page->findChildren<WidgetCurveConfigItem*>().size()
                + other.findChildren<WidgetCurveConfigItem*>().size(),
            31);
        // The same edit object now shows the other channel's untouched band 6.
        QCOMPARE(gain->text(), QStringLiteral("0.0"));
        WidgetCurveConfigItem* first = other.panel->row(1);
        QCOMPARE(first->freqEdit()->value(), 500.0f);
        QCOMPARE(first->gainSlider()->currentValue(), 3.0f);
        QCOMPARE(first->muteSwitch()->value(), 0);
        QVERIFY(!first->freqEdit()->isEnabled());
        QCOMPARE(focus->focusList(kOther).size(), 93);
        QCOMPARE(focus->focusList(kOther).first(), first->qEdit());
        QVERIFY(focus->focusList(kChannel).isEmpty());

        // Gain stays editable in the graphic view. The write carries the new channel's id, 40 * 8
        // + 12 + 6 = 338, and code 120 - 20 = 100.
        typeInto(gain, "-2");
        QCOMPARE(otherRec.lines(), QStringList { bandLine(kOther, 6, 63.0f, 100, 10) });
        QCOMPARE(point(kOther, 6).gain, -2.0f);
        QCOMPARE(m_rec->count(), 1);

        // Back: the first panel's channel, in its own (parametric) view.
        other.hide();
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        QCOMPARE(row(6), sixth);
        QCOMPARE(gain->text(), QStringLiteral("7.0"));
        QVERIFY(row(1)->freqEdit()->isEnabled());
        // Channel 3's own 20 Hz must come back, not the 500 Hz the same edit showed for the other
        // channel.
        QCOMPARE(row(1)->freqEdit()->value(), 20.0f);
        QCOMPARE(focus->focusList(kChannel).size(), 93);
        QVERIFY(focus->focusList(kOther).isEmpty());
        QCOMPARE(otherRec.count(), 1);
        QCOMPARE(m_rec->count(), 1);
    }

    void layout_rowsAndDefaults()
    {
        for (int band = 1; band <= 31; ++band)
            QCOMPARE(row(band)->x(), 38 + (band - 1) * 31);
        // Row 31 starts at 38 + 30 * 31 = 968 and ends at 998, so a row is 30 wide and the pitch
        // of 31 leaves a gap of one pixel. QRect::right() is the last pixel inside, hence the + 1.
        QCOMPARE(row(31)->geometry().right() + 1, 998);
        QCOMPARE(row(16)->freqEdit()->value(), 628.0f);
        // Whole hertz from 1 kHz: the text fits the row, the cursor at its end.
        QCOMPARE(row(18)->freqEdit()->text(), QStringLiteral("1000"));
        QCOMPARE(row(18)->freqEdit()->cursorPosition(), 4);
        const QByteArray same = QByteArray::fromHex("00007a44780a"); // 1000 Hz again
        // Records count from band 1, so reaching band 18 takes 17 records before it, and its own
        // starts at byte 17 * 6 = 102. The loop fills those with 20 Hz and 0 dB; left as zero
        // bytes they would mean 0 Hz and the lowest gain.
        QByteArray bands(18 * 6, '\0');
        bands.replace(17 * 6, 6, same);
        for (int band = 1; band < 18; ++band)
            bands.replace((band - 1) * 6, 6, QByteArray::fromHex("0000a041780a"));
        m_page->panel->applyBandRecords(
            reinterpret_cast<const unsigned char*>(bands.constData()), bands.size(), 0);
        // Loading the value that is already shown must leave the cursor at the end too.
        QCOMPARE(row(18)->freqEdit()->cursorPosition(), 4);
        QCOMPARE(row(31)->freqEdit()->value(), 20000.0f);
        QCOMPARE(row(1)->qEdit()->value(), 1.0f); // the configuration's default Q
    }

    // Texts hold inside their controls in both languages.
    void texts_fitTheirControls_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("Chinese") << false;
        QTest::newRow("English") << true;
    }

    void texts_fitTheirControls()
    {
        QFETCH(bool, english);
        QTranslator translator;
        if (english) {
            QVERIFY(translator.load(QStringLiteral(":/res/tr/english.qm")));
            qApp->installTranslator(&translator);
        }
        // Has to follow the installation of the translator, since texts are looked up when this
        // runs. Without a translator it sets the source language texts.
        m_page->panel->retranslate();
        const auto fits = [](QWidget* w, const QString& text, int room) {
            // A style sheet's font takes effect only when the widget is polished. Measuring a
            // widget that was never shown without this could use the default font and give the
            // wrong width.
            w->ensurePolished();
            const int width = QFontMetrics(w->font()).horizontalAdvance(text);
            if (width > room)
                qWarning() << text << width << ">" << room;
            return width <= room;
        };
        // The two 37 x 25 buttons: the text may reach into the frame's
        // 4-pixel border image, not past the button.
        QVERIFY(fits(m_page->panel->passSwitch(), m_page->panel->passSwitch()->text(), 37 - 4));
        QVERIFY(fits(m_page->panel->resetButton(), m_page->panel->resetButton()->text(), 37 - 4));
        for (QLabel* caption : m_page->panel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY(fits(caption, caption->text(), caption->width()));
        // Where the ink falls, in height too, for every text of the panel.
        QStringList problems = textFitProblems(m_page->panel);
        // The band numbers the rows paint, in the font their sheet gives.
        for (int band = 1; band <= kEqBandCount; ++band) {
            WidgetCurveConfigItem* item = row(band);
            QCOMPARE(item->numberText(), QString::number(band));
            QCOMPARE(item->numberFont().pixelSize(), 10);
            // The paint rectangle may reach beyond the row, so only the part inside the row counts
            // as room for the digits.
            const QRect room = WidgetCurveConfigItem::numberRect() & item->rect();
            const QRect ink = inkRect(
                item->numberFont(), WidgetCurveConfigItem::numberRect(), Qt::AlignCenter, item->numberText());
            if (!room.contains(ink))
                problems << QStringLiteral("band number %1 ink outside its room").arg(band);
        }
        // Must be registered before the click, which does not return while the box is open. The
        // lambda adds the box's misfits to the same list.
        onNextModal([&problems](QWidget* box) { problems << textFitProblems(box); });
        QTest::mouseClick(m_page->panel->resetButton(), Qt::LeftButton);
        // Every band frequency shows whole inside its row, from the lowest to
        // the highest; whole hertz from 1 kHz.
        const struct {
            float hz;
            const char* shown;
        } frequencies[] = { { 20.0f, "20.0" }, { 999.9f, "999.9" }, { 1000.0f, "1000" }, { 8000.0f, "8000" },
            { 9999.4f, "9999" }, { 10000.0f, "10000" }, { 18888.0f, "18888" }, { 20000.0f, "20000" } };
        // The values sit on both sides of the change of format: 999.9 keeps its decimal, 1000 has
        // none, and 9999.4 shows as 9999.
        for (const auto& f : frequencies) {
            LineEditNum* edit = row(20)->freqEdit();
            edit->on_updateUi(f.hz);
            QCOMPARE(edit->text(), QString::fromLatin1(f.shown));
            problems << textFitProblemsOf(edit);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // The frequency edit is 33 wide inside a 30-pixel row, which clips
        // it: every digit must show whole inside the row.
        typeInto(row(29)->freqEdit(), "12500");
        for (int band : { 29, 16 }) {
            LineEditNum* edit = row(band)->freqEdit();
            // Cuts out only the part of the edit that lies inside the row, which is what the user
            // sees of it.
            const QImage shown = render(row(band)).copy(edit->geometry().intersected(row(band)->rect()));
            // A reference 80 pixels wide, where the same text has room to spare. It has no panel
            // above it, so it needs the sheet set directly to use the same font as the row's edit.
            LineEditNum wide;
            // The rows share their look through the panel.
            wide.setStyleSheet(styleSheetMap[QStringLiteral("WidgetNQGFLineEdit")]);
            wide.setAlignment(Qt::AlignCenter);
            wide.resize(80, edit->height());
            wide.setText(edit->text());
            const Ink inRow = inkOf(shown);
            QVERIFY2(inRow.last < shown.width() - 1, qPrintable(edit->text())); // not cut by the row
            // The check above covers only the right edge. The text is centred and can lose pixels
            // on the left as well, so its number of inked columns must also reach that of the
            // uncut reference.
            QVERIFY(inRow.columns >= inkOf(render(&wide)).columns);
        }
        if (english)
            qApp->removeTranslator(&translator);
    }
};

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBandPanel)
#include "test_band_panel.moc"
