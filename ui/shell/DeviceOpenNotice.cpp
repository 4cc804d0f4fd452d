#include "ui/shell/DeviceOpenNotice.h"

#include "platform/HidOpenError.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"

#include <QDebug>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <utility>

namespace
{
// Wider and taller than the one-line message box: the remedy takes a few lines.
constexpr int kBoxWidthPx = 440;
constexpr int kBoxHeightPx = 190;
constexpr int kTextX = 20;
constexpr int kTextY = 50;
constexpr int kTextWidthPx = kBoxWidthPx - 2 * kTextX;
constexpr int kTextHeightPx = 120;

// Places box so that its centre is window's, inside the screen the window is on.
void centreOn(QWidget* box, const QWidget* window)
{
    QRect place(QPoint(), box->size());
    place.moveCenter(window->frameGeometry().center());
    if (const QScreen* screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        place.moveLeft(qBound(available.left(), place.left(), available.right() - place.width() + 1));
        place.moveTop(qBound(available.top(), place.top(), available.bottom() - place.height() + 1));
    }
    box->move(place.topLeft());
}
} // namespace

// Runs a call once the window it watches is exposed, then goes.
class DeviceOpenNotice::ExposeWatch : public QObject
{
public:
    ExposeWatch(QWindow* window, std::function<void()> exposed)
        : QObject(window)
        , m_exposed(std::move(exposed))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // After the expose is handled; the call may show windows.
            QTimer::singleShot(0, parent(), m_exposed);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_exposed;
};

DeviceOpenNotice::~DeviceOpenNotice()
{
    QObject::disconnect(upgradeEnds);
    delete exposeWatch.data();
}

void DeviceOpenNotice::scanned(QWidget* parent, const QVector<platform::RefusedInterface>& refused)
{
    QSet<QString> nowFailing;
    for (const platform::RefusedInterface& node : refused) {
        nowFailing.insert(node.path);
        if (failing.contains(node.path))
            continue;
        const QString message = text(node.path, node.error);
        qWarning().noquote()
            << message.simplified()
            << QStringLiteral("(errno %1: %2)").arg(node.error).arg(platform::systemErrorText(node.error));
        waiting.insert(node.path, message);
    }
    // A node that opens now or is gone has nothing left to tell.
    for (auto it = waiting.begin(); it != waiting.end();) {
        if (nowFailing.contains(it.key()))
            ++it;
        else
            it = waiting.erase(it);
    }
    failing = nowFailing;
    if (waiting.isEmpty())
        return;
    boxParent = parent;
    if (!upgradeEnds) {
        upgradeEnds = QObject::connect(UIGlobalConfig::instance(), &UIGlobalConfig::evt_upgradingChanged,
            parent, [this, parent](bool upgrading) {
                if (!upgrading)
                    QTimer::singleShot(0, parent, [this] { showWaiting(); });
            });
    }
    // After the current event: at start-up the window is shown first.
    QTimer::singleShot(0, parent, [this] { showWaiting(); });
}

void DeviceOpenNotice::showWaiting()
{
    if (!boxParent || UIGlobalConfig::instance()->isUpgrading())
        return;
    QWidget* window = boxParent->window();
    QWindow* handle = window->windowHandle();
    // A window on its way to the screen has no place yet (a window manager
    // places it when it maps it): its boxes wait until it is exposed.
    if (window->isVisible() && handle && !handle->isExposed()) {
        if (!exposeWatch) {
            exposeWatch = new ExposeWatch(handle, [this] { showWaiting(); });
            handle->installEventFilter(exposeWatch);
        }
        return;
    }
    const QMap<QString, QString> texts = std::exchange(waiting, {});
    for (const QString& message : texts) {
        QWidget* box = makeBox(boxParent, message);
        centreOn(box, window);
        box->show();
    }
}

QString DeviceOpenNotice::text(const QString& node, int error)
{
    // Broken into lines by hand, so that a file or folder name is never cut
    // at one of its hyphens or slashes.
    switch (platform::hidOpenFailure(error)) {
    case platform::HidOpenFailure::NotPermitted:
        return tr("处理器已连接（%1），但当前用户无权打开它。\n"
                  "请安装本软件的安装包，或将规则 70-dsp-tuner.rules\n"
                  "放入 /etc/udev/rules.d，然后拔下处理器再重新插上。")
            .arg(node);
    case platform::HidOpenFailure::Busy:
        return tr("处理器（%1）正被另一个程序占用。\n请关闭该程序，然后拔下处理器再重新插上。").arg(node);
    case platform::HidOpenFailure::Gone:
        return tr("处理器（%1）在打开前已被拔下。\n请重新插上处理器。").arg(node);
    case platform::HidOpenFailure::Other:
        break;
    }
    return tr("无法打开处理器（%1）：\n%2。\n请拔下处理器再重新插上。")
        .arg(node, platform::systemErrorText(error));
}

QWidget* DeviceOpenNotice::makeBox(QWidget* parent, const QString& text)
{
    auto* box = new DialogReset(parent);
    auto* label = new Label(box);
    Label::init(label, text, kTextX, kTextY, kTextWidthPx, kTextHeightPx,
        styleSheetMap[QStringLiteral("WidgetDlgResetLabel")]);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    box->init(DialogReset::tr("  提示"), 0, 0, kBoxWidthPx, kBoxHeightPx);
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    return box;
}
