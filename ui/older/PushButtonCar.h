// No window builds this; the gallery shows it (page "older-channels").
#pragma once

#include "ui/foundation/ButtonDrag.h"
#include "ui/foundation/PushButton.h"

// The draggable listening-position button of the car picture. It moves
// itself within its bounds while pressed and reports its centre.
class PushButtonCar : public PushButton
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit PushButtonCar(QWidget* parent = nullptr);

    static void init(QWidget* widget, int x, int y, int w, int h, const QString& style);
    // Bounds of the button's top-left corner in its parent.
    void setDragBounds(int minX, int maxX, int minY, int maxY);
    void setStyle(const QString& style);

    int minX() const { return m_drag.minX(); }
    int maxX() const { return m_drag.maxX(); }
    int minY() const { return m_drag.minY(); }
    int maxY() const { return m_drag.maxY(); }

signals:
    void evt_buttonMoved(int x, int y);
    void evt_buttonClicked();
    void evt_buttonRelease();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ButtonDrag m_drag;
};
