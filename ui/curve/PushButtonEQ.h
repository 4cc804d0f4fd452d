#pragma once

#include "ui/foundation/ButtonDrag.h"
#include "ui/foundation/PushButton.h"

class EQPointInfo;

// The draggable button of one curve point (a band number, "L" or "H"). It
// reports a press at once and its new centre, in canvas coordinates, on
// every move of a drag inside its limits.
class PushButtonEQ : public PushButton
{
    Q_OBJECT
public:
    PushButtonEQ(int key, int channel, EQPointInfo* pointInfo, QWidget* parent);
    // A button of no point, as the shared pictures of its looks are drawn by.
    Q_INVOKABLE explicit PushButtonEQ(QWidget* parent = nullptr);

    void init(const QString& text, int x, int y, int w, int h, const QString& normalStyle,
        const QString& selectedStyle);

    // Limits of the top-left corner in canvas coordinates.
    void setLimits(int minX, int maxX, int minY, int maxY);
    void setMinX(int minX) { m_drag.setMinX(minX); }
    void setMaxX(int maxX) { m_drag.setMaxX(maxX); }
    void setXLocked(bool locked) { m_xLocked = locked; }
    void setSelected(bool selected);

    int key() const { return m_key; }
    int channel() const { return m_channel; }
    EQPointInfo* pointInfo() const { return m_pointInfo; }
    bool isSelected() const { return m_selected; }
    bool isXLocked() const { return m_xLocked; }
    int minX() const { return m_drag.minX(); }
    int maxX() const { return m_drag.maxX(); }
    int minY() const { return m_drag.minY(); }
    int maxY() const { return m_drag.maxY(); }

signals:
    void evt_buttonMoved(int x, int y);
    void evt_buttonClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_xLocked = false;
    int m_key = 0;
    int m_channel = 0;
    EQPointInfo* m_pointInfo = nullptr;
    QString m_normalStyle;
    QString m_selectedStyle;
    bool m_selected = false;
    ButtonDrag m_drag;
};
