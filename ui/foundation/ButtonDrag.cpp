/*
 * Turns pointer positions into corner positions within bounds: press() stores the grab offset that
 * follow() later subtracts.
 */
#include "ui/foundation/ButtonDrag.h"

#include <algorithm>

namespace
{

int hold(int value, int lower, int upper)
{
    // Crossed bounds give the upper one: hold(5, 10, 3) is raised to 10, then cut to 3.
    return std::min(std::max(value, lower), upper);
}

} // namespace

void ButtonDrag::setBounds(int minX, int maxX, int minY, int maxY)
{
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
}

void ButtonDrag::press(const QPoint& global, const QPoint& topLeft)
{
    m_grab = global - topLeft;
    m_press = topLeft;
    m_dragging = true;
}

QPoint ButtonDrag::follow(const QPoint& global) const
{
    const QPoint to = global - m_grab;
    return QPoint(hold(to.x(), m_minX, m_maxX), hold(to.y(), m_minY, m_maxY));
}
