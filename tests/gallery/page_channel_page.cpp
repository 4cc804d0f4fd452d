// Channel pages as the main window places them: one as built and one after
// the simulated device's default channel record, and a page in graphic view.
#include "device/ChannelParameterBlock.h"
#include "simulator/SimulatedDspState.h"
#include "tests/gallery/GalleryPages.h"
#include "ui/channels/WidgetPass_2.h"
#include "ui/channels/WidgetTop_2.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/WidgetCurveConfig.h"

#include <QWidget>

namespace
{

constexpr int kPageWidth = 1200;
constexpr int kPageHeight = 404;
constexpr int kRecordBandsBytes = kEqBandCount * kBandRecordBytes;

// Shows either one page in graphic view or two pages stacked, where the upper one keeps its state
// as built and the lower one gets the default record.
class GalleryChannelPages : public QWidget
{
public:
    explicit GalleryChannelPages(bool graphic)
    {
        setStyleSheet(galleryBackgroundSheet(QStringLiteral("GalleryChannelPages")));
        if (graphic) {
            resize(kPageWidth, kPageHeight);
            auto* page = addPage(1, 0);
            applyDefaultRecord(page);
            page->setGraphicMode(true);
        } else {
            // Two pages and a gap of 8 make 816 pixels; the second page starts at 412.
            resize(kPageWidth, 2 * kPageHeight + 8);
            addPage(1, 0);
            applyDefaultRecord(addPage(2, kPageHeight + 8));
        }
    }

private:
    WidgetTop_2* addPage(int channel, int y)
    {
        // The first argument is 45 for channel 1 and 85 for channel 2. The window owns the page as
        // its parent.
        auto* page = new WidgetTop_2(40 * channel + 5, channel, 31, this);
        page->move(0, y);
        return page;
    }

    static void applyDefaultRecord(WidgetTop_2* page)
    {
        // bytes points into this array, so it must stay alive and unchanged until both calls below
        // return.
        const QByteArray record = platform::SimulatedDspState::defaultChannelRecord(page->channel());
        const auto* bytes = reinterpret_cast<const unsigned char*>(record.constData());
        page->curveConfig()->applyBandRecords(
            bytes + kRecordBandsOffset, kRecordBandsBytes, bytes[kRecordPeqPassOffset]);
        // Passes no length, so the record must reach far enough beyond this offset.
        page->passPanel()->applyCrossoverRecord(bytes + kRecordHpfOffset);
    }
};

} // namespace

GALLERY_PAGE("channel-page", [] { return new GalleryChannelPages(false); });
GALLERY_PAGE("channel-page-graphic", [] { return new GalleryChannelPages(true); });
