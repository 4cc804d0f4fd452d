#pragma once

#include "ui/foundation/PushButton.h"

// One of the two Q handles beside a band point: dragged sideways inside its
// limits, it reports its new top-left corner in canvas coordinates.
class PushButtonQ : public PushButton
{
    Q_OBJECT
public:
    explicit PushButtonQ(QWidget* parent);

    void init(int x, int y, int w, int h, const QString& style);
    void setLimits(int minX, int maxX, int minY, int maxY);

    bool isDragging() const { return m_dragging; }
    int minX() const { return m_minX; }
    int maxX() const { return m_maxX; }

signals:
    void evt_buttonMoved(int x, int y);
    void evt_buttonClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_dx = 0;
    int m_dy = 0;
    bool m_dragging = false;
    int m_minX = 0;
    int m_maxX = 0;
    int m_minY = 0;
    int m_maxY = 0;
};
