// The karaoke effects dialog as the title bar's action builds it, with a
// device text and a few karaoke values the device layer might hold.
#include "app/CoreRuntime.h"
#include "communication/RequestData.h"
#include "device/AttributeTable.h"
#include "device/DeviceSharedState.h"
#include "tests/gallery/GalleryPages.h"
#include "ui/input/DialogKGB.h"

#include <cstring>

namespace
{

QWidget* buildKaraoke()
{
    CoreRuntime::readConfiguration(); // caption fonts and colours
    DeviceSharedState& shared = DeviceSharedState::instance();
    shared.setDeviceText(QStringLiteral("W357-A-MV372"));
    const float echoVolume = -12.3f;
    unsigned char bytes[4];
    std::memcpy(bytes, &echoVolume, sizeof bytes);
    shared.storeKaraokeValue(ATTR_ECHO_VOLUME, bytes);
    const unsigned char delay[2] = { 120, 0 };
    shared.storeKaraokeValue(ATTR_ECHO_DELAY, delay);
    const unsigned char off[1] = { 0 };
    shared.storeKaraokeValue(ATTR_REVERB_SWITCH, off);
    auto* dialog = new DialogKGB;
    // No device here: the writes are dropped.
    QObject::connect(dialog, &DialogKGB::dataChanged, dialog, [](RequestData* data) { delete data; });
    return dialog;
}

} // namespace

GALLERY_PAGE("karaoke", buildKaraoke);
