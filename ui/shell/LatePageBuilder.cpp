#include "ui/shell/LatePageBuilder.h"

#include "ui/channels/WidgetTop_2.h"
#include "ui/input/RoutingTable.h"
#include "ui/input/WidgetRouteInput.h"
#include "ui/input/WidgetRouteSetting.h"

#include <QImage>
#include <QTimer>

LatePageBuilder::LatePageBuilder(
    QWidget* window, WidgetRouteSetting* routing, int channels, PageMaker makePage)
    : QObject(window)
    , m_window(window)
    , m_routing(routing)
    , m_makePage(std::move(makePage))
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &LatePageBuilder::buildNextPiece);
    queuePieces(channels);
}

void LatePageBuilder::start()
{
    if (started())
        return;
    m_running = true;
    m_timer->start();
}

void LatePageBuilder::queuePieces(int channels)
{
    // Each piece a few milliseconds; the widgets a piece makes are polished
    // by the events Qt posts for them, before the next piece. A first view
    // then only shows. The channel pages first, as the buttons of the
    // bottom panel are what a user reaches for first.
    // The pages share one set of band rows, which the page in view holds.
    for (int channel = 2; channel <= channels; ++channel)
        m_pieces.append([this, channel] { m_makePage(channel); });
    m_pieces.append([this] { m_routing->ensureStyled(); });
    for (int rows = kCellRowsAPiece; rows <= kRouteRows; rows += kCellRowsAPiece)
        m_pieces.append([this, rows] { m_routing->routeInput()->ensureCellRows(rows); });
    for (int part = 0; part < kPaintPartsAPage; ++part)
        m_pieces.append([this, part] { paintAhead(m_routing, part); });
    for (int channel = 2; channel <= channels; ++channel) {
        for (int part = 0; part < kPaintPartsAPage; ++part)
            m_pieces.append([this, channel, part] { paintAhead(m_makePage(channel), part); });
    }
}

void LatePageBuilder::paintAheadAgain(QWidget* hidden)
{
    if (!hidden || hidden->isVisible() || m_repaints.contains(hidden))
        return;
    m_repaints.append(hidden);
    // During the build the page's own paint pieces come later anyway.
    if (finished() && !m_running)
        queueRepaints();
}

void LatePageBuilder::queueRepaints()
{
    // Queued a turn later: a read of the whole device brings twelve records
    // in a row, and each page is painted once, after its record.
    QTimer::singleShot(0, this, [this] {
        const QVector<QWidget*> pages = m_repaints;
        m_repaints.clear();
        for (QWidget* page : pages) {
            const QPointer<QWidget> alive(page);
            for (int part = 0; part < kPaintPartsAPage; ++part)
                m_pieces.append([this, alive, part] { paintAhead(alive.data(), part); });
        }
        if (!finished() && !m_running) {
            m_running = true;
            m_timer->start();
        }
    });
}

void LatePageBuilder::paintAhead(QWidget* hidden, int part)
{
    // A widget's first paint computes what later ones reuse (the style
    // sheet's rules for each sub-control and state, the canvas's frame);
    // painting a hidden page off screen, a band of it a turn, spares its
    // first view that work. A page already shown has had its first paint.
    if (!hidden || hidden->isVisible())
        return;
    const int width = hidden->width();
    const int left = width * part / kPaintPartsAPage;
    const QRect band(left, 0, width * (part + 1) / kPaintPartsAPage - left, hidden->height());
    const qreal ratio = m_window->devicePixelRatioF();
    QImage scratch(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(ratio);
    hidden->render(&scratch, QPoint(), QRegion(band));
}

void LatePageBuilder::buildNextPiece()
{
    if (finished()) {
        m_running = false;
        return;
    }
    m_pieces.at(m_next++)();
    if (!finished()) {
        m_timer->start();
        return;
    }
    m_running = false;
    if (!m_repaints.isEmpty())
        queueRepaints();
}
