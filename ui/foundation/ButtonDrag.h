#pragma once

#include <QPoint>

// A button dragged by the pointer within bounds for its top-left corner.
// The grab offset is taken against the global position, so the drag follows
// the pointer even while the button itself moves under it.
class ButtonDrag
{
public:
    void setBounds(int minX, int maxX, int minY, int maxY);
    void setMinX(int minX) { m_minX = minX; }
    void setMaxX(int maxX) { m_maxX = maxX; }

    void press(const QPoint& global, const QPoint& topLeft);
    void release() { m_dragging = false; }
    bool isDragging() const { return m_dragging; }
    // The top-left corner at the press.
    QPoint pressPosition() const { return m_press; }
    // The top-left corner that keeps the grab point under the pointer at
    // global, each axis held to its bounds; the upper bound wins when the two
    // cross.
    QPoint follow(const QPoint& global) const;

    int minX() const { return m_minX; }
    int maxX() const { return m_maxX; }
    int minY() const { return m_minY; }
    int maxY() const { return m_maxY; }

private:
    int m_minX = 0;
    int m_maxX = 0;
    int m_minY = 0;
    int m_maxY = 0;
    QPoint m_grab;
    QPoint m_press;
    bool m_dragging = false;
};
