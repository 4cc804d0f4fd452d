#pragma once

#include <QColor>
#include <QSlider>
#include <cstdint>

class QStyleOptionSlider;
struct RequestData;
struct SliderAttributes;

// The slider of every panel. It holds a float value as hundredths in the
// framework slider's integer position; the device value is
// value * factor + offset. It announces every user change, separately the
// value at the release of the left button, and never builds a request.
class Slider : public QSlider
{
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);

    static void init(Slider* slider, int x, int y, int w, int h, const QString& normalStyle,
        const SliderAttributes* attributes, const QString& activeStyle);

    // Range and value in shown units; announces the value once.
    void setValueRange(double max, double min, double value);

    float currentValue() const { return m_position / kScale; }
    float deviceValue() const { return m_position / kScale * m_factor + m_offset; }
    int position() const { return m_position; }

    // Quiet: a device value outside the range leaves the slider where it is.
    void setDeviceValue(float x);

    void setActive(bool active);

    // Limit changes that move the value announce the new value once.
    void setLimits(float min, float max);
    void setLowerLimit(float x);
    void setUpperLimit(float x);
    void setLowerLimitUnclamped(float x) { m_limitMinScaled = x * kScale; }
    void setUpperLimitUnclamped(float x) { m_limitMaxScaled = x * kScale; }

    void stepUp();
    void stepDown();

    std::int16_t attrId() const { return m_attrId; }
    int valueKind() const { return m_valueKind; }

signals:
    void evt_dataChanged(RequestData* data);
    void evt_valueChanged(float value);
    void evt_lastValueChanged(float value);
    void evt_itemActivate();

public slots:
    void on_valueChanged(int value);
    // Quiet: shows the value without announcing it.
    void on_updateUi(float value);
    void on_actionTriggered(int position);
    void on_sliderMoved(int position);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr float kScale = 100.0f;

    // Sets position and framework value together without announcing.
    void setPositionQuietly(int position);
    void announcePosition();
    int boundedPosition(int position) const;
    void paintMarker();
    // The groove and the handle as they look now, each from a picture every
    // slider of the same look, state, size and place between device pixels
    // shares (the handle's also of the same range and position).
    void paintGroove(QPainter& painter, const QStyleOptionSlider& option);
    void paintHandle(QPainter& painter, const QStyleOptionSlider& option);
    const QChar* look();

    int m_position = 0;
    int m_maxScaled = 0;
    int m_minScaled = 0;
    float m_offset = 0.0f;
    float m_factor = 1.0f;
    bool m_limitsOn = false;
    float m_limitMaxScaled = 0.0f;
    float m_limitMinScaled = 0.0f;
    int m_decimals = 1;
    float m_step = 0.1f;
    QString m_unit;
    std::uint8_t m_sliderFlag = 0;
    QString m_textAtMax;
    QString m_textAtMin;
    float m_range = 0.0f;
    bool m_hasMarker = false;
    QColor m_markerColor;
    QString m_activeStyle;
    QString m_normalStyle;
    std::int16_t m_attrId = 0;
    int m_valueKind = 0;
    // The slider's look (styleLookOf); null: to be taken again.
    const QChar* m_look = nullptr;
};
