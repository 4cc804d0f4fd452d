// The bottom panel as the main window shows it, fed with the simulated
// device's records; and the older panels no window builds.
#include "simulator/SimulatedDspState.h"
#include "tests/gallery/GalleryPages.h"
#include "ui/channels/WidgetBottom_2.h"
#include "ui/channels/WidgetCar.h"
#include "ui/channels/WidgetChannelItem_2.h"
#include "ui/channels/WidgetChannel_2.h"
#include "ui/channels/WidgetMainValume_2.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/older/WidgetChannel.h"
#include "ui/older/WidgetConnect.h"
#include "ui/older/WidgetDelayPic.h"
#include "ui/older/WidgetPF.h"

#include <QLabel>
#include <cstring>

namespace
{

// Copies the bytes because an offset such as 30 is not aligned for a float. Nothing checks the
// range: offset + 4 must lie within the array, and the bytes must be in the host's order.
float floatAt(const QByteArray& bytes, int offset)
{
    float v = 0.0f;
    std::memcpy(&v, bytes.constData() + offset, sizeof(v));
    return v;
}

// The pointer holds only as long as the array lives and is not changed.
const unsigned char* at(const QByteArray& bytes, int offset)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData()) + offset;
}

// The curve manager is shared by the whole program, so a channel that already has curve data is
// left as it is. Both windows call this before they build their panels.
void registerCurves()
{
    for (int ch = 1; ch <= 12; ++ch) {
        if (!CurveDataManager::instance()->curveData(ch))
            CurveDataManager::instance()->createCurveData(ch);
    }
}

class GalleryBottomWindow : public QWidget
{
public:
    GalleryBottomWindow()
    {
        setObjectName(QStringLiteral("GalleryBottomWindow"));
        setAttribute(Qt::WA_StyledBackground);
        setWindowFlags(Qt::FramelessWindowHint);
        // Selects by object name, so the string must match setObjectName() above; the background
        // then does not spread to child widgets.
        setStyleSheet(galleryBackgroundSheet(QStringLiteral("QWidget#GalleryBottomWindow")));
        resize(1200, 700);
        registerCurves();
        auto* bottom = new WidgetBottom_2(this);
        bottom->move(0, 463);
        // Connected ahead of the clicks below, so a channel they check also becomes the curve
        // manager's current one.
        connect(bottom, &WidgetBottom_2::evt_channelChecked, CurveDataManager::instance(),
            &CurveDataManager::setCurrentChannel);

        // What the main window does with a device read.
        const platform::SimulatedDspState device;
        WidgetChannel_2* strips = bottom->channelPanel();
        for (int ch = 1; ch <= 12; ++ch) {
            const QByteArray record = device.moduleRecord(ch);
            // Goes through an unsigned type because char may be signed: a byte of 0xFF would
            // otherwise arrive as -1.
            strips->setChannelFreqType(ch, std::uint8_t(record.at(51)));
            strips->setChannelMute(ch, std::uint8_t(record.at(28)));
            strips->setChannelPhase(ch, std::uint8_t(record.at(29)));
            strips->setChannelGain(ch, floatAt(record, 30));
            bottom->carView()->setChannelDelay(ch, floatAt(record, 34), false);
        }
        QByteArray system = device.moduleRecord(0);
        // Writing through [] changes this copy alone; the const device keeps its record. It must
        // come before the matrices are read from the array below.
        system[69] = 0x03; // CH1/CH2 bridged
        // Clears the links first, so that what the two matrices set does not mix with earlier
        // ones.
        strips->resetLinks();
        strips->applyLinkMatrix(at(system, 36));
        strips->applyBridgeMatrix(at(system, 69));
        bottom->carView()->setDelayUnit(UNIT_CM);
        bottom->volumeStrip()->setMute(std::uint8_t(system.at(12)));
        bottom->volumeStrip()->setVolume(floatAt(system, 8));
        strips->refreshView();

        // A user's group CH3 + CH5, a muted strip and a few delays.
        strips->setChannelGain(3, -8.5f);
        // CH3 is clicked before the link switch of CH5, so that it is the current channel when CH5
        // joins it.
        strips->strip(3)->channelButton()->click();
        strips->strip(5)->linkSwitch()->click();
        strips->setChannelMute(7, 1);
        strips->setChannelPhase(4, 1);
        strips->setChannelFreqType(9, 3);
        // Replaces the delays from the records with a rising series, from 0.75 for CH1 to 9.0 for
        // CH12, so the strips can be told apart in the car view.
        for (int ch = 1; ch <= 12; ++ch)
            bottom->carView()->setChannelDelay(ch, 0.75f * ch, false);
    }
};

// Shows the older panels with a few values set by hand; unlike the bottom panel's window it reads
// no device record.
class GalleryOlderWindow : public QWidget
{
public:
    GalleryOlderWindow()
    {
        setObjectName(QStringLiteral("GalleryOlderWindow"));
        setAttribute(Qt::WA_StyledBackground);
        setWindowFlags(Qt::FramelessWindowHint);
        setStyleSheet(galleryBackgroundSheet(QStringLiteral("QWidget#GalleryOlderWindow")));
        resize(1200, 700);
        registerCurves();
        auto* connectPanel = new WidgetConnect(this);
        connectPanel->move(20, 40);
        connectPanel->fillUsbList(2);
        auto* older = new WidgetChannel(this);
        older->move(180, 40);
        older->setFrontLink(2);
        older->setFrontIndex(2);
        older->setChannelPhase(3, 1);
        auto* pic = new WidgetDelayPic(this);
        pic->move(900, 60);
        auto* pf = new WidgetPF(this);
        pf->setGeometry(1020, 60, 40, 40);
    }
};

} // namespace

// The factory returns a new window without a parent, and the caller takes ownership.
GALLERY_PAGE("channels", [] { return new GalleryBottomWindow; });
GALLERY_PAGE("older-channels", [] { return new GalleryOlderWindow; });
