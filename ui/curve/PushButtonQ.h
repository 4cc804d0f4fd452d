#pragma once

#include "ui/foundation/ButtonDrag.h"
#include "ui/foundation/PushButton.h"

// One of the two Q handles beside a band point: dragged sideways inside its
// limits, it reports its new top-left corner in canvas coordinates.
class PushButtonQ : public PushButton
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit PushButtonQ(QWidget* parent);

    void init(int x, int y, int w, int h, const QString& style);
    void setLimits(int minX, int maxX, int minY, int maxY);

    bool isDragging() const { return m_drag.isDragging(); }
    int minX() const { return m_drag.minX(); }
    int maxX() const { return m_drag.maxX(); }

signals:
    void evt_buttonMoved(int x, int y);
    void evt_buttonClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ButtonDrag m_drag;
};
