#pragma once

#include "ui/foundation/LineEdit.h"

#include <QColor>
#include <cstdint>
#include <optional>

struct SliderAttributes;

// Numeric entry box: one float shown with fixed decimals and a unit (or a
// fixed text at either end of the range). Enter or leaving the box commits
// typed text, Up/Down and the wheel step, Right/Left walk the focus list.
// Values are in shown units; the device mapping is value * factor + offset.
class LineEditNum : public LineEdit
{
    Q_OBJECT
    // The framed look, where a sheet gives it as colours (see SharedPictures).
    Q_PROPERTY(QColor panelColor MEMBER m_panelColor)
    Q_PROPERTY(QColor frameColor MEMBER m_frameColor)
    Q_PROPERTY(QColor focusFrameColor MEMBER m_focusFrameColor)
    Q_PROPERTY(int frameRadius MEMBER m_frameRadius)
public:
    explicit LineEditNum(QWidget* parent = nullptr);

    static void init(LineEditNum* edit, int x, int y, int w, int h, const QString& styleSheet,
        const SliderAttributes* attributes);

    float value() const { return m_value; }
    float deviceValue() const { return m_value * m_factor + m_offset; }

    // Quiet setters: they show a value and announce nothing.
    void setDeviceValue(float x);
    void setDecimals(int decimals) { m_decimals = decimals; }
    void setStep(float step) { m_step = step; }
    void setRange(float max, float min);
    void setLimitsOn(bool on) { m_limitsOn = on; }
    void setLowerLimitUnclamped(float x) { m_limitMin = x; }
    void setUpperLimitUnclamped(float x) { m_limitMax = x; }

    // Limit changes that move the value announce the new value.
    void setLowerLimit(float x);
    void setUpperLimit(float x);
    void setLimits(float lower, float upper);

    void stepUp();
    void stepDown();

    // Set by an owner just before it focuses the box for its slider or
    // point: the next focus-out then commits nothing, since nothing was typed.
    void setFocusBySlider(bool bySlider) { m_focusBySlider = bySlider; }
    bool focusBySlider() const { return m_focusBySlider; }

    std::int16_t attrId() const { return m_attrId; }
    int valueKind() const { return m_valueKind; }

signals:
    void evt_itemActivate(bool flag);

public slots:
    void on_updateUi(float value);
    void on_TextEdit(QString str);
    void on_Enter();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the typed text says: a limit text, a number, or nothing usable.
    struct TypedValue {
        bool isLimitText = false;
        float value = 0.0f;
    };

    float clampValue(float v) const;
    // The text applyValue shows for an already clamped value.
    QString shownText(float v) const;
    void applyValue(float v);
    std::optional<TypedValue> readTyped() const;

    bool m_focusBySlider = false;
    int m_decimals = 1;
    float m_step = 0.1f;
    QString m_unit;
    float m_value = 0.0f;
    float m_max = 0.0f;
    float m_min = 0.0f;
    float m_offset = 0.0f;
    float m_factor = 1.0f;
    float m_wholeFrom = 0.0f;
    bool m_limitsOn = false;
    float m_limitMax = 0.0f;
    float m_limitMin = 0.0f;
    QString m_textAtMax;
    QString m_textAtMin;
    std::int16_t m_attrId = 0;
    int m_valueKind = 0;
    QColor m_panelColor; // invalid: the sheet draws the panel
    QColor m_frameColor;
    QColor m_focusFrameColor;
    int m_frameRadius = 0;
};
