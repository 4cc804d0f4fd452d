#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <vector>

class EQPointInfo;
class Label;
class PushButtonEQ;
class PushButtonQ;
class QWidget;

// The information shown beside the band point being worked on: a label with
// its frequency, gain and Q, and two Q handles left and right of the point
// whose distance from it sets the Q (far out 0.4, next to it 15). The label
// and handles are children of the canvas; the group itself is owned by the
// canvas that asked for it.
class InfoShowGroup : public QObject
{
    Q_OBJECT
public:
    explicit InfoShowGroup(QWidget* canvas, QObject* parent = nullptr);

    void showForPoint(PushButtonEQ* button, bool show);
    void updateFromButton();
    void refresh();
    void hide();
    void show();
    void setHandlesDisabled(bool on);
    void EQButtonClicked(PushButtonEQ* button);
    // Where the label may lie: inside plot, clear of the axis labels. Until
    // set, anywhere on the canvas.
    void setLabelArea(const QRect& plot, std::vector<QRect> axisLabels);

    Label* label() const { return m_label; }
    PushButtonQ* leftHandle() const { return m_left; }
    PushButtonQ* rightHandle() const { return m_right; }
    PushButtonEQ* pointButton() const { return m_button; }
    int key() const { return m_key; }
    bool isShown() const;

signals:
    void evt_QButtonMoved(PushButtonEQ* pEQPointInfo, float Q);
    void evt_QButtonClick(EQPointInfo* pEQPointInfo);

public slots:
    void on_leftButtonMoved(int x, int y);
    void on_rightButtonMoved(int x, int y);
    void on_leftButtonClick();
    void on_rightButtonClick();

private:
    void placeAt(PushButtonEQ* button);
    void fitLabel();
    // Beside the point, on the side its gain asks for where that is free.
    QPoint labelPlace(bool below) const;

    Label* m_label = nullptr;
    PushButtonQ* m_left = nullptr;
    PushButtonQ* m_right = nullptr;
    int m_key = 0;
    EQPointInfo* m_pointInfo = nullptr;
    // A point button is a child of the canvas, which may go before the model
    // that remembers this group.
    QPointer<PushButtonEQ> m_button;
    QRect m_plot; // null: the whole canvas
    std::vector<QRect> m_axisLabels;
};
