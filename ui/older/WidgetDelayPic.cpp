// No window builds this; the gallery shows it (page "older-channels").
#include "ui/older/WidgetDelayPic.h"

#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/older/PushButtonCar.h"

#include <QDebug>
#include <QPainter>
#include <cmath>

namespace
{

// Turns the position of a draggable button into speaker delays. A move stores the new listening
// point and asks for a repaint; paintEvent() then draws the lines, computes distances and delays
// and announces them as provisional. The delays are therefore as fresh as the last paint, and
// on_buttonUp() sends those stored values as final.
constexpr float kMaxDelayMs = 20.0f;
const QColor kLineColour(0, 183, 238, 255);

} // namespace

WidgetDelayPic::WidgetDelayPic(QWidget* parent)
    : Widget(parent)
{
    resize(94, 147);
    const QString style = styleSheetMap["WidgetCarDelayPic"];
    applyStyleSheet(this, style);
    m_dragging = false;
    m_button = new PushButtonCar(this);
    PushButtonCar::init(m_button, 0, 0, 14, 14, style);
    connect(m_button, &PushButtonCar::evt_buttonMoved, this, &WidgetDelayPic::on_buttonMoved);
    connect(m_button, &PushButtonCar::evt_buttonClicked, this, &WidgetDelayPic::on_buttonDown);
    connect(m_button, &PushButtonCar::evt_buttonRelease, this, &WidgetDelayPic::on_buttonUp);
    // Comes last because it reads the sizes of both the panel and the button.
    recentre();
}

// Lets the button overhang each edge by half its size, so its centre can reach the edge. A 14 px
// button on the 94 px wide panel gets x from -7 to 87, which puts the centre between 0 and 94.
void WidgetDelayPic::setBoundsFromSizes()
{
    const int minX = -(m_button->width() / 2);
    const int minY = -(m_button->height() / 2);
    m_button->setDragBounds(minX, minX + width(), minY, minY + height());
}

void WidgetDelayPic::recentre()
{
    setBoundsFromSizes();
    m_listenX = width() / 2;
    m_listenY = height() / 2;
    // The listening point is the button's centre, while move() takes the top left corner. On a 94
    // x 147 panel the point is (47, 73) and the button goes to (40, 66).
    m_button->move(m_listenX - m_button->width() / 2, m_listenY - m_button->height() / 2);
    update();
}

void WidgetDelayPic::on_buttonMoved(int x, int y)
{
    m_listenX = x;
    m_listenY = y;
    update();
}

void WidgetDelayPic::on_buttonDown()
{
    qDebug() << "WidgetDelayPic::on_buttonDown";
    m_dragging = true;
    for (float& d : m_delays)
        d = 0.0f;
}

void WidgetDelayPic::on_buttonUp()
{
    // A release without a press before it, or after clearDrag(), announces nothing.
    if (!m_dragging)
        return;
    qDebug() << "WidgetDelayPic::on_buttonUp";
    // Covers all seven ids although paintEvent() computes only six; the seventh value stays 0.
    for (int id = 1; id <= kDelays; ++id)
        emit evt_delayMoveChanged(id, m_delays[id - 1], true);
    m_dragging = false;
}

void WidgetDelayPic::paintEvent(QPaintEvent* event)
{
    Widget::paintEvent(event);
    const int w = width();
    const int h = height();
    // No point inside the panel is further than this from a speaker, so the delays stay within 0
    // to 20 ms.
    m_diagonal = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h);
    // Without area there is no diagonal to scale by, and every delay would
    // be NaN: nothing is drawn or announced.
    if (m_diagonal <= 0.0)
        return;

    QPainter painter(this);
    painter.setPen(
        QPen(QBrush(kLineColour, Qt::SolidPattern), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setRenderHint(QPainter::Antialiasing, true);

    struct Speaker {
        int id;
        int x;
        int y;
    };
    // Odd ids lie on the left edge and even ids on the right. The signals follow this order, but
    // results are stored by id.
    const Speaker speakers[kSpeakers] = {
        { 1, 0, 0 },
        { 3, 0, h / 2 },
        { 5, 0, h },
        { 2, w, 0 },
        { 4, w, h / 2 },
        { 6, w, h },
    };
    for (const Speaker& s : speakers) {
        painter.drawLine(m_listenX, m_listenY, s.x, s.y);
        const double dx = m_listenX - s.x;
        const double dy = m_listenY - s.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        m_distances[s.id - 1] = d;
        // On a 94 x 147 panel the diagonal is about 174.5. From the centre (47, 73), speaker 1 is
        // about 86.8 away and gets about 10.05 ms; speaker 3 is 47 away and gets about 14.6 ms.
        const float delay = static_cast<float>(kMaxDelayMs - d / m_diagonal * kMaxDelayMs);
        m_delays[s.id - 1] = delay;
        // Emitted while painting: a slot that calls update() on this panel would schedule another
        // paint and another round of signals.
        emit evt_delayMoveChanged(s.id, delay, false);
    }
}

void WidgetDelayPic::resizeEvent(QResizeEvent* event)
{
    Widget::resizeEvent(event);
    // The bounds depend on the panel's size, so a resize has to set them again.
    setBoundsFromSizes();
    m_listenX = width() / 2;
    m_listenY = height() / 2;
    update();
}
