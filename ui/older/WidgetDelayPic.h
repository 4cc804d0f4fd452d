// No window builds this; the gallery shows it (page "older-channels").
#pragma once

#include "ui/foundation/Widget.h"

class PushButtonCar;

// Car interior with a draggable listening position: six speakers on the
// panel's edge get a delay from 20 ms (at the listener) down to 0 ms (a
// diagonal away). Every paint announces them provisionally, a release as
// final.
class WidgetDelayPic : public Widget
{
    Q_OBJECT
public:
    static constexpr int kSpeakers = 6;
    static constexpr int kDelays = 7;

    explicit WidgetDelayPic(QWidget* parent = nullptr);

    void recentre();
    void clearDrag() { m_dragging = false; }

    PushButtonCar* speakerButton() const { return m_button; }
    QPoint listeningPosition() const { return QPoint(m_listenX, m_listenY); }
    float delay(int id) const { return id >= 1 && id <= kDelays ? m_delays[id - 1] : 0.0f; }
    double diagonal() const { return m_diagonal; }

signals:
    void evt_delayMoveChanged(int id, float value, bool ctrl);

public slots:
    void on_buttonMoved(int x, int y);
    void on_buttonDown();
    void on_buttonUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBoundsFromSizes();

    PushButtonCar* m_button = nullptr;
    int m_listenX = 0;
    int m_listenY = 0;
    double m_distances[kSpeakers] = {};
    double m_diagonal = 0.0;
    bool m_dragging = false;
    float m_delays[kDelays] = {};
};
