// The title bar in a window standing where the main window will, and each
// of its boxes opened over it through the bar's own slots.
#include "config/GlobalXMLConfiguration.h"
#include "tests/gallery/GalleryPages.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/older/DialogNoise.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QMenu>
#include <QTimer>
#include <functional>

namespace
{
constexpr int kOpenDelayMs = 300;
} // namespace

// Named for the background sheet, which selects the window by class name.
class GalleryShell : public Widget
{
    Q_OBJECT
public:
    // Without a function only the bar is shown. Otherwise the function gets the bar 300 ms later,
    // from the event loop and not from inside the constructor, and not at all if the window is
    // gone by then.
    explicit GalleryShell(std::function<void(WidgetTitle_2*)> open = {})
    {
        xmlConfiguration.XMLInit1(QStringLiteral(":/res/xml/K905_460.xml"));
        setStyleSheet(galleryBackgroundSheet(QStringLiteral("GalleryShell")));
        resize(1200, 420);
        bar = new WidgetTitle_2(this);
        bar->fillUsbList(2);
        // A module info block with its name: 94 zero bytes, of which the last, at index 93, is set
        // to the name's length, then the name itself from index 94. The 12 characters here make
        // 106 bytes.
        QByteArray block(94, '\0');
        const QByteArray name("DSP-460 V1.0");
        block[93] = char(name.size());
        block.append(name);
        bar->updateModuleInfo(reinterpret_cast<const unsigned char*>(block.constData()));
        if (open)
            QTimer::singleShot(kOpenDelayMs, this, [this, open] { open(bar); });
    }

    WidgetTitle_2* bar = nullptr;
};

namespace
{

GALLERY_PAGE("title", [] { return new GalleryShell; });
GALLERY_PAGE("title-options",
    [] { return new GalleryShell([](WidgetTitle_2* bar) { bar->optionsButtonWidget()->showMenu(); }); });
GALLERY_PAGE(
    "title-save", [] { return new GalleryShell([](WidgetTitle_2* bar) { bar->on_pushbuttonSaveClick(); }); });
GALLERY_PAGE(
    "title-call", [] { return new GalleryShell([](WidgetTitle_2* bar) { bar->on_pushbuttonCallClick(); }); });
GALLERY_PAGE("title-noise", [] { return new GalleryShell([](WidgetTitle_2* bar) { bar->on_action_11(); }); });
GALLERY_PAGE("title-noise-warning", [] {
    return new GalleryShell([](WidgetTitle_2* bar) {
        // Takes the same action as the page before; only these priorities differ, so they must be
        // set first.
        bar->setPriority({ 0, 2, 0, 0, 0, 0, 0 });
        bar->on_action_11();
    });
});
GALLERY_PAGE("title-reset", [] { return new GalleryShell([](WidgetTitle_2* bar) { bar->on_action_2(); }); });
GALLERY_PAGE("title-bridge",
    [] { return new GalleryShell([](WidgetTitle_2* bar) { bar->on_pushbuttonBridgeClick(); }); });
// The dialog lives on the stack because exec() runs its own event loop and returns only once the
// dialog is closed. The label has to be shown before that call, as nothing after it runs while the
// dialog is open.
GALLERY_PAGE("title-noise-dialog", [] {
    return new GalleryShell([](WidgetTitle_2* bar) {
        DialogNoise dialog(0, bar);
        dialog.failureLabel()->show();
        dialog.exec();
    });
});

} // namespace

#include "page_shell.moc"
