/*
 * Shows a point's frequency, gain and Q in a label and turns the position of two mirrored handles
 * into a Q. placeAt sets both handles from the point's Q; the two move slots run the same scale
 * backwards, emit the Q and mirror the other handle. Both ways end in refresh, which writes, sizes
 * and places the label from the point's stored values. A button has to be given through
 * showForPoint or EQButtonClicked first; until then the move slots and refresh return early.
 */
#include "ui/curve/InfoShowGroup.h"

#include "config/GlobalXMLConfiguration.h"
#include "ui/curve/EQPointInfo.h"
#include "ui/curve/PushButtonEQ.h"
#include "ui/curve/PushButtonQ.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>
#include <QHash>
#include <QMargins>

namespace
{

constexpr int kHandleWidthPx = 13;
constexpr int kHandleHeightPx = 14;
constexpr int kLabelWidthPx = 164;
constexpr int kLabelHeightPx = 12;
// Q over the handles' travel of five handle widths.
constexpr float kQMin = 0.4f;
// Added to kQMin at the near end of the travel: 0.4 + 14.6 = 15.
constexpr float kQSpan = 14.6f;
// Five widths of 13 px make 65 px, so one pixel of drag changes Q by about 0.22.
constexpr int kTravelWidths = 5;

// The label's fitted size per text, for the look it was measured in. A
// channel's band records place the group at every band in turn, and laying
// out each text again was most of taking them; every page's label has the
// one look and shows the same texts, so the pages share what they measured.
struct FittedSizes {
    QString look;
    QHash<QString, QSize> sizes;
};

FittedSizes& fittedSizes()
{
    static FittedSizes cache; // GUI thread only
    return cache;
}

// What a label's size depends on besides its text.
QString labelLook(const Label* label)
{
    const QMargins m = label->contentsMargins();
    return label->font().key()
        + QStringLiteral("|%1 %2 %3 %4|%5 %6 %7")
              .arg(m.left())
              .arg(m.top())
              .arg(m.right())
              .arg(m.bottom())
              .arg(label->frameWidth())
              .arg(label->margin())
              .arg(label->indent());
}

// A value as one decimal shows it, read back.
float oneDecimal(float v)
{
    // Keeps placement in step with the text: a gain of 0.04 reads 0.0 and so does not count as
    // positive in refresh.
    return QString::number(v, 'f', 1).toFloat();
}

} // namespace

InfoShowGroup::InfoShowGroup(QWidget* canvas, QObject* parent)
    : QObject(parent)
{
    m_label = new Label(canvas);
    // The label may lie over the canvas and its buttons, so mouse events pass through it.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_left = new PushButtonQ(canvas);
    m_right = new PushButtonQ(canvas);
    m_label->hide();
    m_left->hide();
    m_right->hide();
    m_left->init(0, 0, kHandleWidthPx, kHandleHeightPx, styleSheetMap[QStringLiteral("WidgetTopButtonQL")]);
    m_right->init(0, 0, kHandleWidthPx, kHandleHeightPx, styleSheetMap[QStringLiteral("WidgetTopButtonQR")]);

    const UIWidgetAttributes look
        = xmlConfiguration.GetUIWidgetAttributes(QStringLiteral("InfoShowGroupLabel"));
    const QString style
        = styleSheetMap[QStringLiteral("QLabelUniversal")].arg(look.qss.value(QStringLiteral("fontSize")),
            look.qss.value(QStringLiteral("color")), look.qss.value(QStringLiteral("fontWeight")));
    Label::init(m_label, tr("F: Q: G:"), 0, 0, kLabelWidthPx, kLabelHeightPx, style);

    connect(m_left, &PushButtonQ::evt_buttonMoved, this, &InfoShowGroup::on_leftButtonMoved);
    connect(m_right, &PushButtonQ::evt_buttonMoved, this, &InfoShowGroup::on_rightButtonMoved);
    connect(m_left, &PushButtonQ::evt_buttonClicked, this, &InfoShowGroup::on_leftButtonClick);
    connect(m_right, &PushButtonQ::evt_buttonClicked, this, &InfoShowGroup::on_rightButtonClick);
}

// With show false the button is only remembered; nothing is moved or hidden.
void InfoShowGroup::showForPoint(PushButtonEQ* button, bool show)
{
    m_button = button;
    if (show && button && button->pointInfo())
        placeAt(button);
}

// Placing also shows the label and handles, so this brings back a hidden group.
void InfoShowGroup::updateFromButton()
{
    if (m_button && m_button->pointInfo())
        placeAt(m_button);
}

void InfoShowGroup::EQButtonClicked(PushButtonEQ* button)
{
    qDebug() << "InfoShowGroup::EQButtonClicked";
    showForPoint(button, true);
}

void InfoShowGroup::placeAt(PushButtonEQ* button)
{
    m_key = button->key();
    m_pointInfo = button->pointInfo();
    const float q1 = oneDecimal(m_pointInfo->data().q);
    const int px = button->x();
    const int py = button->y();
    const int pw = button->width();
    const int w = m_left->width();
    const int w2 = w / 2;
    const int travel = kTravelWidths * w;
    // Equal y limits keep the drag horizontal. For a point 30 px wide at x 200 and handles of 13
    // px, the left one runs from 116 to 181 and the right one from 236 to 301.
    m_left->setLimits(px - 6 * w - w2, px - w - w2, py, py);
    m_right->setLimits(px + pw + w2, px + pw + w2 + travel, py, py);
    // The offset from the far end, the same for both handles. Q 7.7 gives about 32.5 px, so in the
    // example above the handles land at 148 and 268; Q 15 gives 65 and puts both next to the
    // point.
    const float o = (q1 - kQMin) / kQSpan * travel;
    m_left->move(static_cast<int>(px - 6 * w - w2 + o), py);
    m_right->move(static_cast<int>(px + pw + w2 + travel - o), py);
    m_left->show();
    m_right->show();
    refresh();
}

void InfoShowGroup::refresh()
{
    // The button pointer clears itself when the button is destroyed, which also stops the point
    // from being read after that.
    if (!m_button || !m_pointInfo)
        return;
    const CurveInfo& info = m_pointInfo->data();
    const float gain1 = oneDecimal(info.gain);
    // The placeholders follow the argument order frequency, Q, gain, while the text puts gain
    // before Q.
    m_label->setText(QStringLiteral("F:%1Hz. G:%3dB. Q:%2")
                         .arg(QString::number(info.freq, 'f', 1), QString::number(info.q, 'f', 1),
                             QString::number(info.gain, 'f', 1)));
    // Sized before it is placed, because labelPlace works from the label's current size.
    fitLabel();
    m_label->move(labelPlace(gain1 > 0.0f));
    m_label->show();
}

void InfoShowGroup::setLabelArea(const QRect& plot, std::vector<QRect> axisLabels)
{
    m_plot = plot;
    m_axisLabels = std::move(axisLabels);
}

QPoint InfoShowGroup::labelPlace(bool below) const
{
    const QWidget* canvas = m_label->parentWidget();
    // A plot that has been set wins; the canvas area is used only while the plot is null.
    const QRect area = !m_plot.isNull() || !canvas ? m_plot : canvas->rect();
    const QSize size = m_label->size();
    const QRect point = m_button->geometry();
    // What the label would hide: the point buttons (their numbers), the
    // handles, and, outside the plot or where they reach into it, the axis
    // labels, which no placement may touch.
    std::vector<QRect> covered;
    if (canvas) {
        // Tests isHidden, not visibility on screen, so the widgets count even while the canvas
        // itself is not shown yet.
        for (const QObject* child : canvas->children()) {
            const auto* widget = qobject_cast<const QWidget*>(child);
            if (widget && !widget->isHidden()
                && (qobject_cast<const PushButtonEQ*>(widget) || widget == m_left || widget == m_right))
                covered.push_back(widget->geometry());
        }
    }
    // The weights rank the faults of a place: touching one axis label is worse than leaving the
    // area, which is worse than covering fewer than 100 widgets.
    constexpr int kAxisLabelCost = 1000;
    constexpr int kOutsideCost = 100;
    // In an area from 0 with width 300, a label of 120 px starts at 180 at most. If the label is
    // wider than the area, qMax keeps the bounds in order and it starts at the left edge.
    const auto clampX
        = [&](int x) { return qBound(area.left(), x, qMax(area.left(), area.right() + 1 - size.width())); };
    const auto clampY
        = [&](int y) { return qBound(area.top(), y, qMax(area.top(), area.bottom() + 1 - size.height())); };
    // In order of preference: centred on the point on the side its gain
    // gives, then flush with either edge of the point, then the other side.
    // Each is kept inside the plot, so at an edge the label turns inward.
    const int xs[]
        = { point.x() + point.width() / 2 - size.width() / 2, point.x(), point.right() + 1 - size.width() };
    const int under = point.bottom() + 1;
    const int over = point.y() - size.height();
    const int ys[] = { below ? under : over, below ? over : under };
    QPoint best;
    int bestCost = -1;
    for (int y : ys) {
        for (int x : xs) {
            const QRect place(QPoint(clampX(x), clampY(y)), size);
            int cost = area.contains(place) ? 0 : kOutsideCost;
            for (const QRect& label : m_axisLabels)
                cost += place.intersects(label) ? kAxisLabelCost : 0;
            for (const QRect& widget : covered)
                cost += place.intersects(widget) ? 1 : 0;
            // Strictly less, so on equal cost the earlier, preferred place stays.
            if (bestCost < 0 || cost < bestCost) {
                best = place.topLeft();
                bestCost = cost;
            }
            if (bestCost == 0)
                return best;
        }
    }
    return best;
}

void InfoShowGroup::fitLabel()
{
    constexpr int kMaxFittedTexts = 512; // a drag makes a new text at every step
    // A style sheet's font takes effect on polishing; without this the look and the size could be
    // taken from the wrong font.
    m_label->ensurePolished();
    FittedSizes& cache = fittedSizes();
    const QString look = labelLook(m_label);
    // Sizes hold for one look only, so a new look empties the table, as does reaching the limit.
    if (look != cache.look || cache.sizes.size() >= kMaxFittedTexts) {
        cache.sizes.clear();
        cache.look = look;
    }
    const auto fitted = cache.sizes.constFind(m_label->text());
    if (fitted != cache.sizes.constEnd()) {
        m_label->resize(fitted.value());
        return;
    }
    m_label->adjustSize();
    cache.sizes.insert(m_label->text(), m_label->size());
}

void InfoShowGroup::hide()
{
    m_label->hide();
    m_left->hide();
    m_right->hide();
}

void InfoShowGroup::show()
{
    m_label->show();
    m_left->show();
    m_right->show();
}

bool InfoShowGroup::isShown() const
{
    // The label answers for the whole group, whether or not the canvas is on screen.
    return !m_label->isHidden();
}

void InfoShowGroup::setHandlesDisabled(bool on)
{
    m_left->setDisabled(on);
    m_right->setDisabled(on);
}

void InfoShowGroup::on_leftButtonMoved(int x, int y)
{
    Q_UNUSED(y)
    qDebug() << "on_leftButtonMoved";
    if (!m_button)
        return;
    const int px = m_button->x();
    const int py = m_button->y();
    const int pw = m_button->width();
    const int w = m_left->width();
    // Distance from the far left end, where Q is 0.4. With the point at 200, x 155 gives 39, and
    // 0.4 + 14.6 * 39 / 65 is 9.16.
    const int d = x - (px - 6 * w - w / 2);
    const float q = kQMin + kQSpan * d / (kTravelWidths * w);
    // Emitted before refresh, so a directly connected receiver can store the Q in the point before
    // the label reads it.
    emit evt_QButtonMoved(m_button, q);
    // Moving a handle from code emits no evt_buttonMoved, so the two slots do not set each other
    // off. It comes before refresh, since labelPlace avoids the handles where they lie.
    m_right->move(px + pw + m_right->width() / 2 + kTravelWidths * w - d, py);
    refresh();
}

void InfoShowGroup::on_rightButtonMoved(int x, int y)
{
    Q_UNUSED(y)
    qDebug() << "on_rightButtonMoved";
    if (!m_button)
        return;
    const int px = m_button->x();
    const int py = m_button->y();
    const int pw = m_button->width();
    const int wr = m_right->width();
    const int w = m_left->width();
    // Counted leftwards from the far right end, the mirror of the left handle: in the same example
    // x 262 gives 301 - 262 = 39 and again Q 9.16.
    const int d = (px + pw + wr / 2 + kTravelWidths * wr) - x;
    const float q = kQMin + kQSpan * d / (kTravelWidths * wr);
    emit evt_QButtonMoved(m_button, q);
    m_left->move(px - w - w / 2 - kTravelWidths * wr + d, py);
    refresh();
}

void InfoShowGroup::on_leftButtonClick()
{
    qDebug() << "on_leftButtonClick";
    // The handle reports its click on the press, so this goes out before any move of the same
    // drag.
    emit evt_QButtonClick(m_pointInfo);
}

void InfoShowGroup::on_rightButtonClick()
{
    qDebug() << "on_rightButtonClick";
    emit evt_QButtonClick(m_pointInfo);
}
