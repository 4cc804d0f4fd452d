#include "ui/curve/WidgetOnPainting.h"

#include "ui/curve/BandRecord.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/InfoShowGroup.h"
#include "ui/curve/PushButtonEQ.h"
#include "ui/foundation/DeviceUiState.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

QList<int> overlayChannels;

const QRgb curveColors[13] = {
    qRgb(0x00, 0x00, 0x00),
    qRgb(0xDC, 0xAE, 0x4C),
    qRgb(0x5F, 0xC9, 0x00),
    qRgb(0x10, 0xA5, 0x95),
    qRgb(0x2E, 0x64, 0xE0),
    qRgb(0xA3, 0x2E, 0xE0),
    qRgb(0xD2, 0x28, 0x74),
    qRgb(0x6F, 0x65, 0xF5),
    qRgb(0x18, 0xD8, 0xDB),
    qRgb(0xFF, 0x84, 0x00),
    qRgb(0x44, 0xAA, 0xFA),
    qRgb(0x17, 0x83, 0x20),
    qRgb(0x6B, 0x27, 0x0D),
};

namespace
{

constexpr int kWidthPx = 970;
constexpr int kHeightPx = 173;
constexpr int kDesignWidth = 996; // the fonts scale with the canvas width
constexpr int kHideInfoNum = 9999;
constexpr float kCrossoverRowDb = -3.0f;
constexpr float kQMin = 0.4f;
constexpr float kQMax = 15.0f;

bool isBandKey(int key)
{
    return key >= kFirstBandKey && key < LPF_POINT_KEY;
}

} // namespace

WidgetOnPainting::WidgetOnPainting(int channel, QWidget* parent)
    : Widget(parent)
    , m_channel(channel)
{
    resize(kWidthPx, kHeightPx);
    // The page registers the channel's model and its points before it builds
    // the canvas.
    m_curve = CurveDataManager::instance()->curveData(channel);
    if (!m_curve) {
        qWarning() << "WidgetOnPainting: no curve model for channel" << channel;
        return;
    }
    setupGeometry();

    m_pointCount = m_curve->pointCount();
    for (int key = 1; key <= m_pointCount - 2; ++key)
        addButton(key, false);
    addButton(LPF_POINT_KEY, true);
    addButton(HPF_POINT_KEY, true);

    m_infoGroup.reset(m_curve->createInfoGroup(this));
    connect(m_infoGroup.get(), &InfoShowGroup::evt_QButtonMoved, this, &WidgetOnPainting::on_QButtonMoved);
    connect(m_infoGroup.get(), &InfoShowGroup::evt_QButtonClick, this, &WidgetOnPainting::on_QButtonClick);
    m_infoGroup->hide();

    setupGeometry();
}

namespace
{
// The canvas that holds a frame; one page shows at a time, so one frame
// serves them all. GUI thread only.
WidgetOnPainting* g_frameHolder = nullptr;
} // namespace

WidgetOnPainting::~WidgetOnPainting()
{
    if (g_frameHolder == this)
        g_frameHolder = nullptr;
}

void WidgetOnPainting::takeFrame()
{
    if (g_frameHolder == this)
        return;
    if (g_frameHolder)
        g_frameHolder->releaseFrame();
    g_frameHolder = this;
}

void WidgetOnPainting::releaseFrame()
{
    m_frame = QImage();
    m_frameStore.reset();
    m_frameStoreBytes = 0;
    m_below = QImage();
    m_above = QImage();
    m_layerFirst = m_layerLast = -1;
    m_frameChannels.clear();
    m_framePolygons.clear();
    m_frameRevisions.clear();
}

void WidgetOnPainting::addButton(int key, bool crossover)
{
    PushButtonEQ* button = m_curve->createPointButton(key, this);
    if (!button)
        return;
    if (crossover)
        connect(button, &PushButtonEQ::evt_buttonMoved, this, &WidgetOnPainting::on_buttonPFMoved);
    else
        connect(button, &PushButtonEQ::evt_buttonMoved, this, &WidgetOnPainting::on_buttonMoved);
    connect(button, &PushButtonEQ::evt_buttonClicked, this, &WidgetOnPainting::on_buttonClick);
    m_buttons.insert(key, button);
}

void WidgetOnPainting::setupGeometry()
{
    if (!m_curve)
        return;
    ++m_setupCount;
    // Set up for this size: the paint that follows a resize (which sets up
    // the page in view at once) need not do it again.
    m_paintedWidth = width();
    m_paintedHeight = height();
    m_curve->setupGeometry(width(), height());
    m_curve->initButtonLimits();
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (isBandKey(it.key()))
            placeBandButton(it.value());
        else
            placeCrossoverButton(it.value());
    }
    stackCrossoverButtons();
    if (m_infoGroup)
        m_infoGroup->setLabelArea(plotRect(), axisLabelRects());
    if (m_infoGroup && m_selected) {
        m_selected->setFocus(Qt::OtherFocusReason);
        if (isBandKey(m_selected->key()))
            m_infoGroup->updateFromButton();
    }
}

QRect WidgetOnPainting::plotRect() const
{
    // The grid's lines run from left to left + plot width inclusive.
    return QRect(m_curve->left(), m_curve->top(), m_curve->plotWidth() + 1, m_curve->plotHeight() + 1);
}

std::vector<QRect> WidgetOnPainting::axisLabelRects() const
{
    const QFontMetrics metrics(labelFont(), this);
    std::vector<QRect> rects;
    for (const AxisLabel& label : m_curve->axisLabels(metrics))
        rects.push_back(metrics.boundingRect(label.text).translated(label.origin));
    return rects;
}

void WidgetOnPainting::placeBandButton(PushButtonEQ* button)
{
    const CurveInfo* info = CurveDataManager::instance()->pointData(m_channel, button->key());
    if (!info)
        return;
    button->move(static_cast<int>(m_curve->freqToX(info->freq) - button->width() / 2),
        static_cast<int>(m_curve->gainToY(info->gain) - button->height() / 2));
}

void WidgetOnPainting::placeCrossoverButton(PushButtonEQ* button)
{
    const CurveInfo* info = CurveDataManager::instance()->pointData(m_channel, button->key());
    if (!info)
        return;
    button->move(static_cast<int>(m_curve->freqToX(info->freq) - button->width() / 2),
        static_cast<int>(m_curve->gainToY(kCrossoverRowDb) - button->height() / 2));
}

void WidgetOnPainting::stackCrossoverButtons()
{
    PushButtonEQ* high = m_buttons.value(HPF_POINT_KEY);
    PushButtonEQ* low = m_buttons.value(LPF_POINT_KEY);
    if (!high || !low)
        return;
    // Both sit on the -3 dB row; where the corners meet they would cover
    // each other's letter, so the low-pass point steps one row down. Its
    // height carries no value, so a drag of either keeps its frequency.
    const int row = static_cast<int>(m_curve->gainToY(kCrossoverRowDb) - low->height() / 2);
    const int y
        = std::abs(low->x() - high->x()) < qMax(low->width(), high->width()) ? row + low->height() : row;
    low->setLimits(low->minX(), low->maxX(), y, y);
    if (low->y() != y)
        low->move(low->x(), y);
}

void WidgetOnPainting::setGraphicMode(bool on)
{
    if (m_curve)
        m_curve->setXLocked(on);
    if (m_infoGroup)
        m_infoGroup->setHandlesDisabled(on);
}

void WidgetOnPainting::setGridColour(const QColor& colour)
{
    m_gridColour = colour;
    update();
}

void WidgetOnPainting::setPassWatermark(int value)
{
    m_passWatermark = value != 0;
    update();
}

void WidgetOnPainting::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    if (w != m_paintedWidth || h != m_paintedHeight)
        setupGeometry();
    m_paintedWidth = w;
    m_paintedHeight = h;

    updateFrame();
    QPainter painter(this);
    // The frame has the device's pixels. Where they lie one to one on the
    // screen's (a whole scale, a whole offset), it is laid on them as they
    // are: through the painter's scale the engine would resample every pixel
    // to the same values, some seven times slower.
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = m_frame.devicePixelRatio();
    const bool oneToOne = toDevice.type() <= QTransform::TxScale && toDevice.m11() == ratio
        && toDevice.m22() == ratio && ratio == std::floor(ratio) && toDevice.dx() == std::floor(toDevice.dx())
        && toDevice.dy() == std::floor(toDevice.dy());
    if (!oneToOne) {
        painter.drawImage(QPoint(0, 0), m_frame);
        return;
    }
    painter.setWorldTransform(QTransform::fromTranslate(toDevice.dx(), toDevice.dy()) * toDevice.inverted()
        * painter.worldTransform());
    // In device pixels: the point form would take the frame's scale again.
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(m_frame.size())), m_frame, QRectF(m_frame.rect()));
}

void WidgetOnPainting::changeEvent(QEvent* event)
{
    Widget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        update();
}

void WidgetOnPainting::updateFrame()
{
    CurveDataManager* curves = CurveDataManager::instance();
    std::vector<int>& channels = m_paintChannels;
    channels.clear();
    if (m_channel >= 1 && m_channel <= kDeviceUiChannels)
        channels.push_back(m_channel);
    for (int c : qAsConst(overlayChannels)) {
        if (c >= 1 && c <= kDeviceUiChannels)
            channels.push_back(c);
    }
    const int count = static_cast<int>(channels.size());
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    // The text, not only the switch: a language change must repaint it.
    const QString watermark = m_passWatermark ? tr("直通") : QString();
    const bool sameScene = !m_frame.isNull() && m_frame.size() == pixels && m_frameChannels == channels
        && m_frameWatermark == watermark && m_frameGridColour == m_gridColour;
    m_framePolygons.resize(std::size_t(count));
    m_frameRevisions.resize(std::size_t(count), 0);
    int firstChanged = -1;
    int lastChanged = -1;
    for (int i = 0; i < count; ++i) {
        CurveData* curve = curves->curveData(channels[std::size_t(i)]);
        if (!curve)
            continue;
        // An unchanged revision is the same model in the same state; a new
        // one may still draw the same curve (a write of equal values).
        const quint64 revision = curve->revision();
        if (revision == m_frameRevisions[std::size_t(i)])
            continue;
        m_frameRevisions[std::size_t(i)] = revision;
        // A copy of our own: sharing the model's polygon would make it
        // reallocate on its next recomputation.
        const QPolygonF& polygon = curve->curvePolygon();
        std::vector<QPointF>& drawn = m_framePolygons[std::size_t(i)];
        if (!std::equal(polygon.cbegin(), polygon.cend(), drawn.cbegin(), drawn.cend())) {
            drawn.assign(polygon.cbegin(), polygon.cend());
            if (firstChanged < 0)
                firstChanged = i;
            lastChanged = i;
        }
    }
    // A curve equal to one painted after it lies under it: the members of a
    // link group draw one curve, and with every channel overlaid it would
    // be stroked thirteen times a step. Whether a curve is hidden changes
    // with the curves after it, so a change of that counts as its own.
    m_frameHidden.resize(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        const std::vector<QPointF>& drawn = m_framePolygons[std::size_t(i)];
        char hidden = 0;
        for (int j = i + 1; j < count && !hidden && !drawn.empty(); ++j)
            hidden = drawn == m_framePolygons[std::size_t(j)] ? 1 : 0;
        if (hidden != m_frameHidden[std::size_t(i)]) {
            m_frameHidden[std::size_t(i)] = hidden;
            firstChanged = firstChanged < 0 ? i : std::min(firstChanged, i);
            lastChanged = std::max(lastChanged, i);
        }
    }
    if (sameScene && firstChanged < 0)
        return;

    ++m_frameRenders;
    if (!sameScene) {
        m_frameChannels = channels;
        m_frameWatermark = watermark;
        m_frameGridColour = m_gridColour;
        m_layerFirst = m_layerLast = -1;
        takeFrame();
        prepareFrame();
        // The canvas fills no background: between the lines the frame shows.
        m_frame.fill(Qt::transparent);
        paintBackground(&m_frame);
        paintCurves(&m_frame, 0, count);
        return;
    }

    if (m_layerFirst < 0 || firstChanged < m_layerFirst || lastChanged > m_layerLast)
        buildLayers(firstChanged, lastChanged);
    std::memcpy(m_frame.bits(), m_below.constBits(), std::size_t(m_below.sizeInBytes()));
    paintCurves(&m_frame, m_layerFirst, m_layerLast + 1);
    if (m_layerLast + 1 < count) {
        QPainter painter(&m_frame);
        painter.drawImage(QPoint(0, 0), m_above);
    }
}

void WidgetOnPainting::prepareImage(QImage* image) const
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (image->size() == pixels && image->devicePixelRatio() == dpr)
        return;
    *image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image->setDevicePixelRatio(dpr);
    // Text sizes in points come out as on the screen.
    image->setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    image->setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
}

void WidgetOnPainting::prepareFrame()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (m_frame.size() == pixels && m_frame.devicePixelRatio() == dpr)
        return;
    m_frame = QImage();
    if (pixels.isEmpty())
        return;
    // Laid out as an image of its own would be, so the layers copy into it.
    const int bytesPerLine = pixels.width() * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(pixels.height());
    if (bytes > m_frameStoreBytes) {
        m_frameStore.reset();
        m_frameStore.reset(new uchar[bytes]);
        m_frameStoreBytes = bytes;
    }
    m_frame = QImage(m_frameStore.get(), pixels.width(), pixels.height(), bytesPerLine,
        QImage::Format_ARGB32_Premultiplied);
    m_frame.setDevicePixelRatio(dpr);
    // Text sizes in points come out as on the screen.
    m_frame.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    m_frame.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
}

void WidgetOnPainting::buildLayers(int first, int last)
{
    prepareImage(&m_below);
    prepareImage(&m_above);
    m_below.fill(Qt::transparent);
    paintBackground(&m_below);
    paintCurves(&m_below, 0, first);
    m_above.fill(Qt::transparent);
    paintCurves(&m_above, last + 1, static_cast<int>(m_frameChannels.size()));
    m_layerFirst = first;
    m_layerLast = last;
}

void WidgetOnPainting::paintBackground(QImage* target)
{
    if (!m_frameWatermark.isEmpty())
        paintWatermark(target, m_frameWatermark);
    CurveDataManager::instance()->drawGrid(
        target, m_channel, m_gridColour, labelFont(), QColor(201, 201, 201));
}

QFont WidgetOnPainting::labelFont() const
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(qMax(1, 8 * width() / kDesignWidth));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

void WidgetOnPainting::paintCurves(QImage* target, int from, int to)
{
    CurveDataManager* curves = CurveDataManager::instance();
    for (int i = from; i < to; ++i) {
        if (m_frameHidden[std::size_t(i)])
            continue;
        const int c = m_frameChannels[std::size_t(i)];
        curves->drawCurve(target, c, QColor(curveColors[c]), m_fillColour, false);
    }
}

void WidgetOnPainting::paintWatermark(QPaintDevice* target, const QString& text)
{
    const int w = width();
    const int h = height();
    qDebug() << "wid" << w;
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(qMax(1, w * 70 / kDesignWidth));
    font.setWeight(QFont::Bold);
    font.setItalic(false);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    const int x = static_cast<int>(w * m_leftRatio + w * (1.0 - m_leftRatio) * 0.5);
    const int y = static_cast<int>(h * m_topRatio + h * (1.0 - m_bottomRatio - m_topRatio) * 0.5);
    drawCentredText(target, font, QColor(255, 0, 0), x, y, text);
}

void WidgetOnPainting::on_buttonClick()
{
    qDebug() << "on_buttonClick";
    auto* button = qobject_cast<PushButtonEQ*>(sender());
    if (!button)
        return;
    emit evt_EQButtonClick(button->key());
    if (isBandKey(button->key()) && m_infoGroup) {
        m_infoGroup->showForPoint(button, true);
        m_selected = button;
    }
}

bool WidgetOnPainting::movedPoint(PushButtonEQ*& button, CurveInfo& info) const
{
    button = qobject_cast<PushButtonEQ*>(sender());
    if (!button)
        return false;
    const CurveInfo* current = CurveDataManager::instance()->pointData(m_channel, button->key());
    if (!current)
        return false;
    info = *current;
    return true;
}

void WidgetOnPainting::on_buttonMoved(int x, int y)
{
    PushButtonEQ* button = nullptr;
    CurveInfo info;
    if (!movedPoint(button, info))
        return;
    CurveDataManager* curves = CurveDataManager::instance();
    // The mappings give NaN off the plot, and after a re-layout a button may
    // sit off it until the next set-up: keep the centre on the plot and the
    // values inside what a band can hold.
    const int cx = qBound(m_curve->left(), x, m_curve->left() + m_curve->plotWidth());
    const int cy = qBound(m_curve->top(), y, m_curve->top() + m_curve->plotHeight());
    float freq = static_cast<float>(m_curve->xToFreq(cx));
    float gain = static_cast<float>(m_curve->yToGain(cy));
    freq = std::isfinite(freq) ? qBound(kBandFreqMinHz, freq, kBandFreqMaxHz) : info.freq;
    gain
        = std::isfinite(gain) ? qBound(CurveData::kLowestGainDb, gain, CurveData::kHighestGainDb) : info.gain;
    curves->updatePoint(m_channel, button->key(), info.id, info.curveType, info.q, gain, freq, info.reserved,
        info.filterType, info.slopeIndex);
    emit evt_CurveChanged(button->key());
    update();
    if (m_infoGroup)
        m_infoGroup->showForPoint(button, true);
}

void WidgetOnPainting::on_buttonPFMoved(int x, int y)
{
    Q_UNUSED(y)
    PushButtonEQ* button = nullptr;
    CurveInfo info;
    if (!movedPoint(button, info))
        return;
    CurveDataManager* curves = CurveDataManager::instance();
    const int cx = qBound(m_curve->left(), x, m_curve->left() + m_curve->plotWidth());
    float freq = static_cast<float>(m_curve->xToFreq(cx));
    freq = std::isfinite(freq) ? qBound(kCrossoverMinHz, freq, kCrossoverMaxHz) : info.freq;
    curves->updatePoint(m_channel, button->key(), info.id, info.curveType, info.q, 0.0f, freq, info.reserved,
        info.filterType, info.slopeIndex);
    m_curve->updatePassButtonLimits();
    applySpeakerTypeLimits(button);
    stackCrossoverButtons();
    emit evt_CurvePFChanged(button->key());
    update();
}

void WidgetOnPainting::applySpeakerTypeLimits(PushButtonEQ* button)
{
    if (m_channel < 1 || m_channel > kDeviceUiChannels)
        return;
    const int half = button->width() / 2;
    if (freqTypeTable[m_channel - 1] != 0) {
        button->setMinX(static_cast<int>(m_curve->freqToX(kCrossoverMinHz) - half));
        button->setMaxX(static_cast<int>(m_curve->freqToX(kCrossoverMaxHz) - half + 1));
    } else {
        // A tweeter's high-pass never goes below the device's floor.
        const float floorHz = deviceConfigFloat(CONFIG_HIGH_HPF_FLOOR);
        button->setMinX(static_cast<int>(m_curve->freqToX(floorHz) - half));
    }
}

void WidgetOnPainting::on_QButtonMoved(PushButtonEQ* pEQPointInfo, float Q)
{
    qDebug() << "on_QButtonMoved";
    if (!pEQPointInfo || !std::isfinite(Q))
        return;
    CurveDataManager* curves = CurveDataManager::instance();
    const CurveInfo* current = curves->pointData(m_channel, pEQPointInfo->key());
    if (!current)
        return;
    const CurveInfo info = *current;
    // A handle left off its range by a re-layout must not reach past the
    // Q a band can hold.
    const float q = qBound(kQMin, Q, kQMax);
    curves->updatePoint(m_channel, pEQPointInfo->key(), info.id, info.curveType, q, info.gain, info.freq,
        info.reserved, info.filterType, info.slopeIndex);
    emit evt_CurveChanged(pEQPointInfo->key());
    update();
}

void WidgetOnPainting::on_QButtonClick(EQPointInfo* pEQPointInfo)
{
    if (pEQPointInfo)
        emit evt_EQButtonClick(pEQPointInfo->key());
}

void WidgetOnPainting::on_ConfigChanged(int num)
{
    if (num == kHideInfoNum) {
        qDebug() << "隐藏";
        if (m_infoGroup)
            m_infoGroup->hide();
        return;
    }
    PushButtonEQ* button = m_buttons.value(num);
    if (!button)
        return;
    placeBandButton(button);
    if (infoMayShow())
        m_infoGroup->showForPoint(button, true);
}

bool WidgetOnPainting::infoMayShow() const
{
    // Until the user presses a band point the information stays hidden: the
    // page's reload at every show and the focus its view gives band 1 would
    // otherwise lay it over the gain axis labels with no band in hand.
    return m_infoGroup && m_selected;
}

void WidgetOnPainting::on_BandsReloaded(int count)
{
    PushButtonEQ* last = nullptr;
    for (int n = 1; n <= count; ++n) {
        if (PushButtonEQ* button = m_buttons.value(n)) {
            placeBandButton(button);
            last = button;
        }
    }
    // Only the last band's information would stay: it alone is fitted.
    if (infoMayShow() && last)
        m_infoGroup->showForPoint(last, true);
}

void WidgetOnPainting::on_ConfigPFChanged(int num)
{
    PushButtonEQ* button = m_buttons.value(num);
    if (!button)
        return;
    m_curve->updatePassButtonLimits();
    placeCrossoverButton(button);
    if (num == HPF_POINT_KEY)
        applySpeakerTypeLimits(button);
    stackCrossoverButtons();
}

void WidgetOnPainting::on_ConfigLightChanged(int num, bool flag)
{
    PushButtonEQ* button = m_buttons.value(num);
    if (!button)
        return;
    button->setSelected(flag);
    if (!m_infoGroup)
        return;
    if (!isBandKey(num))
        m_infoGroup->hide();
    else if (infoMayShow())
        m_infoGroup->showForPoint(button, true);
}

void WidgetOnPainting::on_PEQPASSChanged(int value)
{
    if (value == 1) {
        m_passWatermark = true;
        qDebug() << "绘制直通";
    } else if (value == 0) {
        m_passWatermark = false;
        qDebug() << "不绘制直通";
    }
    update();
}

void WidgetOnPainting::on_hideShowInfoWidget()
{
    if (m_infoGroup)
        m_infoGroup->hide();
}
