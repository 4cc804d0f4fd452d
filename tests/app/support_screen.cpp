/*
 * Reads the main window back through its widgets, drives it with mouse and key events, and counts
 * the device messages it has handled. A reading goes from the widgets into a Shown and from there
 * through describe into text lines. It works on the live window: channels are selected one after
 * another and the starting one is selected again at the end, so the reading itself raises
 * selection events. WindowFeed pairs two connections per signal through id queues shared by the
 * emitting thread and its own, under one mutex.
 */
#include "support_screen.h"

#include "communication/RequestData.h"
#include "device/AttributeTable.h"
#include "device/SystemData.h"
#include "device/VirtualDeviceManager.h"
#include "tests/support/CurvePage.h"
#include "ui/channels/WidgetBottom_2.h"
#include "ui/channels/WidgetCar.h"
#include "ui/channels/WidgetChannelItem_2.h"
#include "ui/channels/WidgetChannel_2.h"
#include "ui/channels/WidgetMainValume_2.h"
#include "ui/channels/WidgetPass_2.h"
#include "ui/channels/WidgetTop_2.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetCurveConfigItem.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/WidgetSliderGroup.h"
#include "ui/input/WidgetRouteInput.h"
#include "ui/input/WidgetRouteInputItem.h"
#include "ui/input/WidgetRouteSetting.h"
#include "ui/shell/TQ817_MainWindow.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <cmath>

namespace screen
{

using curvepage::sendMouse;

namespace
{
constexpr int kChannels = 12;
constexpr int kBands = 31;

// Takes channel c as 1..12 and gathers its values from four places: the strip, the car view, the
// channel's own page and the routing page. It does not select the channel; readScreen does that
// first where needed.
ShownChannel readChannel(TQ817_MainWindow* window, int c)
{
    ShownChannel shown;
    WidgetChannelItem_2* strip = window->bottomPanel()->channelPanel()->strip(c);
    shown.gain = strip->gainEdit()->text();
    shown.muted = strip->isMuted();
    shown.inverted = strip->isInverted();
    // Combo indexes 0..5 become types 1..6; a combo with nothing selected (-1) reads as 0.
    shown.freqType = strip->freqTypeCombo()->currentIndex() + 1;

    WidgetCar* car = window->bottomPanel()->carView();
    shown.delay = car->delayEdit(c)->text();
    shown.delayUnit = car->delayUnit();

    WidgetTop_2* page = window->buildPageIfMissing(c);
    WidgetPass_2* pass = page->passPanel();
    shown.highPass = pass->highGroup()->edit()->text();
    shown.lowPass = pass->lowGroup()->edit()->text();
    shown.highSlope = pass->highSlopeCombo()->currentIndex();
    shown.highFamily = pass->highFamilyCombo()->currentIndex();
    shown.lowSlope = pass->lowSlopeCombo()->currentIndex();
    shown.lowFamily = pass->lowFamilyCombo()->currentIndex();

    WidgetCurveConfig* bands = page->curveConfig();
    shown.pass = bands->passSwitch()->value();
    // Rows are numbered from 1 but stored from 0, so band 7 ends up in bands[6]; describe adds the
    // 1 back.
    for (int b = 1; b <= kBands; ++b) {
        WidgetCurveConfigItem* row = bands->row(b);
        shown.bands.append({ row->freqEdit()->text(), row->gainEdit()->text(), row->qEdit()->text() });
    }

    // Routing rows count from 0, unlike the strips and pages: channel 1 reads row 0 and channel 12
    // reads row 11.
    for (WidgetRouteInputItem* cell : window->routingPage()->routeInput()->rowCells(c - 1))
        shown.cells.append({ cell->rowByte(), cell->lineEdit()->text(), cell->lineEdit()->isEnabled() });
    return shown;
}

} // namespace

Shown readScreen(TQ817_MainWindow* window)
{
    Shown shown;
    shown.channels.resize(kChannels);
    // The page on screen as it is; every other one as it shows when the user
    // picks it (on the car view, which leaves the link groups' keys alone).
    WidgetChannel_2* strips = window->bottomPanel()->channelPanel();
    // Must be taken before the loop changes the selection. It has to be 1..12, since current - 1
    // indexes the vector directly.
    const int current = window->selectedChannel();
    shown.channels[current - 1] = readChannel(window, current);
    for (int c = 1; c <= kChannels; ++c) {
        if (c == current)
            continue;
        strips->on_carChecked(c);
        shown.channels[c - 1] = readChannel(window, c);
    }
    // Puts the starting selection back, so that gestures made after a reading act on the same page
    // as before it.
    strips->on_carChecked(current);
    WidgetMainValume_2* volume = window->bottomPanel()->volumeStrip();
    shown.masterVolume = volume->volumeEdit()->text();
    shown.masterMuted = volume->isMuted();
    shown.highSource = window->titleBar()->highSourceComboWidget()->currentIndex();
    shown.lowSource = window->titleBar()->lowSourceComboWidget()->currentIndex();
    shown.currentMode = window->titleBar()->currentModeSlot();
    return shown;
}

// Each channel gives ten lines, then one per band and one per routing cell; the master values
// close the list. With equal band and cell counts, two readings line up index by index, so a
// difference names the value that changed.
QStringList describe(const Shown& shown)
{
    QStringList out;
    for (int c = 1; c <= shown.channels.size(); ++c) {
        const ShownChannel& s = shown.channels[c - 1];
        const QString ch = QStringLiteral("CH%1 ").arg(c);
        out << ch + "gain " + s.gain << ch + QStringLiteral("mute %1").arg(s.muted)
            << ch + QStringLiteral("phase %1").arg(s.inverted)
            << ch + QStringLiteral("speaker type %1").arg(s.freqType) << ch + "delay " + s.delay
            << ch + "high pass " + s.highPass
            << ch + QStringLiteral("high-pass slope %1 family %2").arg(s.highSlope).arg(s.highFamily)
            << ch + "low pass " + s.lowPass
            << ch + QStringLiteral("low-pass slope %1 family %2").arg(s.lowSlope).arg(s.lowFamily)
            << ch + QStringLiteral("PEQ pass %1").arg(s.pass);
        for (int b = 0; b < s.bands.size(); ++b)
            out << ch + QStringLiteral("band %1 ").arg(b + 1) + s.bands[b].freq + ' ' + s.bands[b].gain
                    + " Q " + s.bands[b].q;
        for (const ShownCell& cell : s.cells)
            out << ch
                    + QStringLiteral("route byte %1 %2 %3")
                          .arg(cell.rowByte)
                          .arg(cell.level)
                          .arg(cell.editable);
    }
    out << "master volume " + shown.masterVolume << QStringLiteral("master mute %1").arg(shown.masterMuted)
        << QStringLiteral("sources %1 %2").arg(shown.highSource).arg(shown.lowSource)
        << QStringLiteral("mode %1").arg(shown.currentMode);
    return out;
}

// On false neither output is touched, so the caller must not use them. halfDigit may be null.
bool shownNumber(const QString& text, double* value, double* halfDigit)
{
    // Anchored at the start only, so a unit after the number is ignored. At least one digit must
    // come before the point: ".5" does not match.
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d+)(\\.(\\d+))?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return false;
    *value = match.captured(0).toDouble();
    // Group 3 holds the decimals, and its length sets the precision: "-7.5dB" has one, giving 0.5
    // * 0.1 = 0.05; "12346Hz" has none, giving 0.5 * 1.
    if (halfDigit)
        *halfDigit = 0.5 * std::pow(10.0, -match.captured(3).size());
    return true;
}

void drag(QWidget* widget, const QPoint& by)
{
    const QPoint press = widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2));
    sendMouse(widget, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // In steps, as a hand moves.
    constexpr int kSteps = 4;
    // Each point is computed from the press position, so rounding does not add up and the last
    // move lands exactly where the button is released. For by = (40, -20) the offsets are (10,
    // -5), (20, -10), (30, -15) and (40, -20).
    for (int i = 1; i <= kSteps; ++i)
        sendMouse(widget, QEvent::MouseMove, press + by * i / kSteps, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, press + by, Qt::LeftButton, Qt::NoButton);
}

// Returns without a pick if the list is not visible within 2 seconds, and reports nothing.
void pickItem(Combobox* combo, int index)
{
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }, 2000))
        return;
    // With the keys: the list takes no click that soon after it opened.
    const int from = combo->currentIndex();
    // At most one of the two loops runs: from 2 to 5 sends three Downs, from 5 to 2 three Ups. If
    // the item is already current, Return alone closes the list.
    for (int i = from; i < index; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    for (int i = from; i > index; --i)
        QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    // The caller checks the pick itself; a list still open shows there.
    static_cast<void>(QTest::qWaitFor([view] { return !view->isVisible(); }, 2000));
}

// The lambdas run inside the emit, while the message still exists, and copy out what follow will
// need later. No message may be emitted between attach and follow: its id would stay queued with
// no delivery to take it, and every later count would go to the message before.
void WindowFeed::attach(VirtualDeviceManager* device)
{
    connect(
        device, &VirtualDeviceManager::evt_systemResult, this,
        [this](SystemData* data) {
            QMutexLocker lock(&m_mutex);
            m_resultIds.enqueue(data->funcId);
        },
        Qt::DirectConnection);
    connect(
        device, &VirtualDeviceManager::evt_updateUi, this,
        [this](RequestData* data) {
            QMutexLocker lock(&m_mutex);
            // The first payload byte is read for module records alone; other updates carry -1, as
            // 0 is a valid module.
            m_updateIds.enqueue({ data->attrId, data->attrId == ATTR_MODULE_INFO ? data->payload[0] : -1 });
        },
        Qt::DirectConnection);
}

// Relies on first in, first out: each emit queues one id and posts one delivery, so the id at the
// head belongs to the delivery now running. The pointer must not be dereferenced here, hence the
// unnamed parameters.
void WindowFeed::follow(VirtualDeviceManager* device)
{
    // The window has freed the message by now: only the count is taken.
    connect(
        device, &VirtualDeviceManager::evt_systemResult, this,
        [this](SystemData*) {
            QMutexLocker lock(&m_mutex);
            // A delivery with no id noted for it is skipped, as dequeue needs a non-empty queue.
            if (!m_resultIds.isEmpty())
                ++m_results[m_resultIds.dequeue()];
        },
        Qt::QueuedConnection);
    connect(
        device, &VirtualDeviceManager::evt_updateUi, this,
        [this](RequestData*) {
            QMutexLocker lock(&m_mutex);
            if (m_updateIds.isEmpty())
                return;
            const Update update = m_updateIds.dequeue();
            ++m_updates[update.attrId];
            // Module 0 counts as well; only the -1 of other updates is left out.
            if (update.module >= 0)
                ++m_moduleRecords[update.module];
        },
        Qt::QueuedConnection);
}

} // namespace screen
