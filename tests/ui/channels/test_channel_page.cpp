/*
 * Drives channel pages with real clicks, drags and typed values, and checks that the curve model,
 * the crossover panel's texts and the recorded requests agree. The pages share one
 * CurveDataManager and one UIGlobalConfig, so program state is reset before each test and every
 * page is owned by the test that builds it. A drag or a typed frequency travels from the widget to
 * the model and out as a request, while building, showing or switching a page must send nothing.
 * Recorders are attached after the set-up whose requests don't matter, or before show() where
 * silence is the point.
 */
#include "tests/support/ProgramState.h"
#include "tests/support/RequestRecorder.h"
#include "ui/channels/WidgetBalanceShow.h"
#include "ui/channels/WidgetPass_2.h"
#include "ui/channels/WidgetTop_2.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/PushButtonEQ.h"
#include "ui/curve/WidgetCurve.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetCurveConfigItem.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/foundation/WidgetSliderGroup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTranslator>
#include <QtTest>
#include <cstring>
#include <memory>

namespace
{

constexpr int kChannel = 3;
// Ids advance by 40 per channel, so channel 3 has its high-pass point at 130 and its low-pass
// point at 131.
constexpr int kHpfId = 40 * kChannel + 10;
constexpr int kLpfId = 40 * kChannel + 11;

std::unique_ptr<WidgetTop_2> makePage(int channel)
{
    // The first argument is the page's own id, at offset 5 in the channel's block of 40. With no
    // parent given, the unique_ptr is the sole owner and the page is gone when the test returns.
    return std::make_unique<WidgetTop_2>(40 * channel + 5, channel, 31, nullptr);
}

const CurveInfo* point(int channel, int key)
{
    // Reads the shared model rather than a widget, so a test can tell a changed model from a
    // changed display. The pointer belongs to the manager and must not be deleted.
    return CurveDataManager::instance()->pointData(channel, key);
}

QString shownHz(float hz)
{
    // Mirrors the text the crossover edits show, with one decimal and no space: 1000 gives
    // "1000.0Hz". It doesn't cover the edits' "OFF" text.
    return QString::number(double(hz), 'f', 1) + QStringLiteral("Hz");
}

// A real drag: press on the button's centre, one move with the left button
// held, release. The buttons follow the global cursor position.
void dragButton(QWidget* button, int dx)
{
    const QPoint centre = button->rect().center();
    // The start is taken in global coordinates before the press, because the button moves during
    // the drag and its local coordinates move with it.
    const QPoint start = button->mapToGlobal(centre);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, centre);
    const QPoint target = start + QPoint(dx, 0);
    // For a move event the changed button is NoButton, and the held one is passed in the buttons
    // argument.
    QMouseEvent move(QEvent::MouseMove, button->mapFromGlobal(target), target, Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    // The button has moved by now, so the same global target is mapped again; the local point from
    // before the move would release somewhere else.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->mapFromGlobal(target));
}

QByteArray crossoverBytes(float hpf, float lpf)
{
    // Two 6-byte halves: a float at offsets 0 and 6, a byte of 3 after each at 4 and 10, and zeros
    // at 5 and 11. memcpy is used because offset 6 isn't aligned for a float.
    QByteArray r(12, '\0');
    std::memcpy(r.data(), &hpf, 4);
    r[4] = 3;
    std::memcpy(r.data() + 6, &lpf, 4);
    r[10] = 3;
    return r;
}

} // namespace

class TestChannelPage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the tests and init() before each of them; the others run
    // in the order declared here.
    void initTestCase();
    void init();
    void construction();
    void hpfDragSendsThePoint();
    void crossedLpfDrag();
    void showReloadsLinkedChannel();
    void toggleOnlyAsks();
    void freqTypeReachesOnlyItsChannel();
    void englishTextsFit();
};

void TestChannelPage::initTestCase()
{
    loadStyleSheets();
}

void TestChannelPage::init()
{
    // The pages of the previous test are already destroyed at this point, as each test holds them
    // in local pointers. Pages must be built after this call, since they take their starting
    // values from the shared state.
    resetProgramState();
}

void TestChannelPage::construction()
{
    auto page = makePage(kChannel);
    RequestRecorder recorder;
    // Watched before show(), unlike in the drag tests, because this test must also catch anything
    // that showing the page would send.
    recorder.watch(page.get());
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    QCOMPARE(page->size(), QSize(1200, 404));
    QCOMPARE(page->passPanel()->pos(), QPoint(1025, 0));
    QCOMPARE(page->curveConfig()->pos(), QPoint(10, 227));
    QCOMPARE(page->curveFrame()->pos(), QPoint(13, 10));
    QCOMPARE(page->eqToggle()->geometry(), QRect(11, 187, 37, 36));
    QCOMPARE(page->eqToggle()->text(), QStringLiteral("参数\n均衡"));
    QVERIFY(page->balanceLine()->isVisible());
    // The graphic view's names are built when that view is first shown.
    QVERIFY(!page->balanceShow());
    WidgetBalanceShow* balance = page->ensureBalanceShow();
    // Asking for the graphic view builds it but leaves it hidden; setGraphicMode(true) is what
    // brings it into view.
    QVERIFY(!balance->isVisible());
    QCOMPARE(balance->geometry(), QRect(48, 192, 961, 26));
    QCOMPARE(balance->names().size(), 7);
    // Stacked as when every page had one: under the line it takes turns with.
    const QObjectList& children = page->children();
    QCOMPARE(children.indexOf(balance) + 1, children.indexOf(page->balanceLine()));

    // Both panels exist before the canvas: it has a button for every point.
    WidgetOnPainting* canvas = page->curveFrame()->canvas();
    // 33 is the 31 points asked for in makePage plus the low-pass and high-pass points, which have
    // keys of their own.
    QCOMPARE(CurveDataManager::instance()->curveData(kChannel)->pointCount(), 33);
    QVERIFY(canvas->pointButton(1) && canvas->pointButton(31));
    QCOMPARE(canvas->pointButton(LPF_POINT_KEY)->text(), QStringLiteral("L"));
    QCOMPARE(canvas->pointButton(HPF_POINT_KEY)->text(), QStringLiteral("H"));

    // The crossover panel's edits follow the band panel's in the channel's list.
    const QList<QWidget*> focus = UIGlobalConfig::instance()->focusList(kChannel);
    // The list must be longer than the crossover panel's four edits, or comparing its last four
    // would not show that the band panel's edits come before them.
    QVERIFY(focus.size() > 4);
    QList<QWidget*> tail;
    page->passPanel()->appendFocusWidgets(tail);
    QCOMPARE(focus.mid(focus.size() - 4), tail);

    // Building and showing the page sends nothing; the show put the slopes
    // on the model's "24dB".
    QCOMPARE(recorder.count(), 0);
    QCOMPARE(recorder.systems().size(), 0);
    QCOMPARE(page->passPanel()->highSlopeCombo()->currentText(), QStringLiteral("24dB"));
}

void TestChannelPage::hpfDragSendsThePoint()
{
    auto page = makePage(kChannel);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    RequestRecorder recorder;
    recorder.watch(page.get());

    PushButtonEQ* h = page->curveFrame()->canvas()->pointButton(HPF_POINT_KEY);
    dragButton(h, 120);

    const float hz = point(kChannel, HPF_POINT_KEY)->freq;
    // An untouched high-pass point stands at 19.6 Hz, so anything above 19.7 proves that the drag
    // moved it.
    QVERIFY(hz > 19.7f);
    // Press, move and release together make one request. The value sent, the model, the edit's
    // text and the panel's own frequency must then be the same number.
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.requests()[0].attrId, kHpfId);
    QCOMPARE(recorder.requests()[0].floatAt(0), hz);
    QCOMPARE(page->passPanel()->highGroup()->edit()->text(), shownHz(hz));
    QCOMPARE(page->passPanel()->highFrequency(), hz);
}

void TestChannelPage::crossedLpfDrag()
{
    auto page = makePage(kChannel);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    const QByteArray bytes = crossoverBytes(2000, 5000);
    // The record puts the high-pass point at 2000 Hz and the low-pass point at 5000 Hz. It is
    // applied before the recorder is attached, so the counts below cover the drags alone.
    page->passPanel()->applyCrossoverRecord(reinterpret_cast<const unsigned char*>(bytes.constData()));
    RequestRecorder recorder;
    recorder.watch(page.get());

    // The first drag of "L" frees its left limit; the second takes it below
    // the high-pass point, which the crossover panel moves down first.
    PushButtonEQ* l = page->curveFrame()->canvas()->pointButton(LPF_POINT_KEY);
    dragButton(l, 10);
    QCOMPARE(recorder.count(), 1);
    recorder.clear();
    dragButton(l, -300);

    const float lpf = point(kChannel, LPF_POINT_KEY)->freq;
    const float hpf = point(kChannel, HPF_POINT_KEY)->freq;
    QVERIFY(lpf < 2000.0f);
    // The high-pass point is pulled down to the very frequency where the low-pass point ends, so
    // the two meet and never cross.
    QCOMPARE(hpf, lpf);
    QCOMPARE(recorder.count(), 2);
    // The order matters: high-pass goes out first. If the drag ended at 1500 Hz, high-pass would
    // drop from 2000 to 1500 while low-pass is still higher, and low-pass would follow to 1500, so
    // no request puts low-pass below high-pass.
    QCOMPARE(recorder.requests()[0].attrId, kHpfId);
    QCOMPARE(recorder.requests()[0].floatAt(0), hpf);
    QCOMPARE(recorder.requests()[1].attrId, kLpfId);
    QCOMPARE(recorder.requests()[1].floatAt(0), lpf);
    QCOMPARE(page->passPanel()->lowGroup()->edit()->text(), shownHz(lpf));
    QCOMPARE(page->passPanel()->highGroup()->edit()->text(), shownHz(hpf));
}

void TestChannelPage::showReloadsLinkedChannel()
{
    auto page3 = makePage(3);
    auto page5 = makePage(5);
    CurveDataManager* curves = CurveDataManager::instance();
    // Giving both channels the same second argument links them, so an edit on channel 3 also
    // changes channel 5 in the model.
    curves->setLink(3, 3);
    curves->setLink(5, 3);
    page3->show();
    QVERIFY(QTest::qWaitForWindowExposed(page3.get()));

    RequestRecorder recorder3;
    recorder3.watch(page3.get());
    LineEditNum* lowEdit = page3->passPanel()->lowGroup()->edit();
    lowEdit->setText("1000");
    // Setting the text alone isn't the commit; Return is what makes the edit pass its value on.
    QTest::keyClick(lowEdit, Qt::Key_Return);
    QCOMPARE(recorder3.lines().size(), 1);
    // The model of the linked channel changes at once, but page 5 is still hidden and its panel
    // keeps "OFF" until the page is shown. One request went out, from the page that was edited.
    QCOMPARE(point(5, LPF_POINT_KEY)->freq, 1000.0f);
    QCOMPARE(page5->passPanel()->lowGroup()->edit()->text(), QStringLiteral("OFF"));

    RequestRecorder recorder5;
    recorder5.watch(page5.get());
    page5->show();
    QVERIFY(QTest::qWaitForWindowExposed(page5.get()));
    QCOMPARE(page5->passPanel()->lowGroup()->edit()->text(), QStringLiteral("1000.0Hz"));
    QCOMPARE(page5->passPanel()->lowFrequency(), 1000.0f);
    // Catching up with the model on show is a display matter: the page must not send the value it
    // has just read.
    QCOMPARE(recorder5.count(), 0);
    QCOMPARE(recorder5.systems().size(), 0);
    // The links live in the shared manager, which outlasts both pages, so they are taken back
    // here.
    curves->clearGroups();
}

void TestChannelPage::toggleOnlyAsks()
{
    auto page = makePage(kChannel);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    RequestRecorder recorder;
    recorder.watch(page.get());
    QSignalSpy clicked(page.get(), &WidgetTop_2::evt_balanceClicked);

    QTest::mouseClick(page->eqToggle(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // The argument is the mode being asked for, the opposite of the present one: true from the
    // parametric view, and false in the second click below.
    QCOMPARE(clicked.at(0).at(0).toBool(), true);
    // The view waits for the main window's answer.
    QVERIFY(page->balanceLine()->isVisible());
    // The graphic view is built on demand, so before the first switch there may be no object at
    // all, and a null pointer counts as not visible.
    QVERIFY(!page->balanceShow() || !page->balanceShow()->isVisible());

    // This call plays the main window's answer. It swaps the two views and the toggle's text but
    // emits no click signal, so the count stays at 2 to the end and a programmatic switch can't
    // trigger another request for one.
    page->setGraphicMode(true);
    QCOMPARE(page->eqToggle()->text(), QStringLiteral("图示\n均衡"));
    QVERIFY(!page->balanceLine()->isVisible());
    QVERIFY(page->balanceShow()->isVisible());
    // Canvas and band panel follow: bands move only in gain.
    QVERIFY(page->curveFrame()->canvas()->pointButton(5)->isXLocked());
    QVERIFY(!page->curveConfig()->row(5)->freqEdit()->isEnabled());

    QTest::mouseClick(page->eqToggle(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(1).at(0).toBool(), false);
    QVERIFY(page->balanceShow()->isVisible());

    page->setGraphicMode(false);
    QCOMPARE(page->eqToggle()->text(), QStringLiteral("参数\n均衡"));
    QVERIFY(page->balanceLine()->isVisible());
    QVERIFY(!page->balanceShow()->isVisible());
    QVERIFY(!page->curveFrame()->canvas()->pointButton(5)->isXLocked());
    QVERIFY(page->curveConfig()->row(5)->freqEdit()->isEnabled());
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(recorder.count(), 0);
}

void TestChannelPage::freqTypeReachesOnlyItsChannel()
{
    auto page3 = makePage(3);
    auto page4 = makePage(4);
    RequestRecorder recorder;
    recorder.watch(page3.get());
    recorder.watch(page4.get());

    // The main window feeds the same signal to every page.
    emit page3->evt_freqTypeChanged(4, 2);
    emit page4->evt_freqTypeChanged(4, 2);

    QCOMPARE(recorder.count(), 0);
    // Both pages receive channel 4 with type 2, and page 4 alone acts on it, moving its points to
    // 300 and 2200 Hz. Page 3 compares the channel, ignores the signal and keeps its 19.6 Hz
    // start, shown as "OFF".
    QCOMPARE(page4->passPanel()->highGroup()->edit()->text(), QStringLiteral("300.0Hz"));
    QCOMPARE(page4->passPanel()->lowGroup()->edit()->text(), QStringLiteral("2200.0Hz"));
    QCOMPARE(point(4, HPF_POINT_KEY)->freq, 300.0f);
    QCOMPARE(page3->passPanel()->highGroup()->edit()->text(), QStringLiteral("OFF"));
    QCOMPARE(point(3, HPF_POINT_KEY)->freq, 19.6f);
}

void TestChannelPage::englishTextsFit()
{
    auto page = makePage(kChannel);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    // Chinese: both lines of the toggle inside its frame.
    PushButtonSwitchText* toggle = page->eqToggle();
    auto toggleFits = [toggle] {
        // The style sheet's font takes effect when the widget is polished; measuring before that
        // could use the default font and give the wrong size.
        toggle->ensurePolished();
        // Noto's tall line spacing puts the two lines over the sheet's 4 px
        // border image; they must stay inside the button itself.
        const QRect room = toggle->rect();
        // The text is measured centred in the button, so one that is too large sticks out on both
        // sides and contains() fails.
        const QRect text = QFontMetrics(toggle->font()).boundingRect(room, Qt::AlignCenter, toggle->text());
        if (!room.contains(text))
            qWarning() << toggle->text() << text << "in" << room;
        return room.contains(text);
    };
    QVERIFY(toggleFits());

    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/res/tr/english.qm")));
    QCoreApplication::installTranslator(&english);
    // Not built yet: built with the first graphic view, it takes English.
    QVERIFY(!page->balanceShow());
    // The page is in this mode already, so what differs afterwards is the language: the two
    // Chinese lines give way to "PEQ".
    page->setGraphicMode(false);
    QCOMPARE(toggle->text(), QStringLiteral("PEQ"));
    QVERIFY(toggleFits());
    page->setGraphicMode(true);
    QCOMPARE(toggle->text(), QStringLiteral("GEQ"));
    QVERIFY(toggleFits());

    WidgetBalanceShow* balance = page->balanceShow();
    for (Label* name : balance->names()) {
        name->ensurePolished();
        // The last name starts 50 px before the picture's right edge.
        const int room = qMin(name->width(), balance->width() - name->x());
        const int width = QFontMetrics(name->font()).horizontalAdvance(name->text());
        QVERIFY2(width <= room,
            qPrintable(QStringLiteral("%1: %2 px in %3").arg(name->text()).arg(width).arg(room)));
        // Noto's line height exceeds the 16 px label; the ink must not.
        QVERIFY(QFontMetrics(name->font()).tightBoundingRect(name->text()).height() <= name->height());
    }
    // Without this check the loop above could pass on names still in Chinese; the first name
    // proves that the late-built view took the translation.
    QCOMPARE(balance->names().first()->text(), QStringLiteral("Sub-Bass"));
    // The translator is a local object installed application-wide, so it is taken out before it
    // goes out of scope, and later texts are Chinese again.
    QCoreApplication::removeTranslator(&english);
}

QTEST_MAIN(TestChannelPage)
#include "test_channel_page.moc"
