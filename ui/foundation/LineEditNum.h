#pragma once

#include <QColor>
#include <QMargins>
#include <QTextLayout>
#include <QWidget>
#include <cstdint>
#include <optional>

class QLineEdit;
class QStyleOptionFrame;
struct RequestData;
struct SliderAttributes;

// Numeric entry box: one float shown with fixed decimals and a unit (or a
// fixed text at either end of the range). Enter or leaving the box commits
// typed text, Up/Down and the wheel step, Right/Left walk the focus list.
// Values are in shown units; the device mapping is value * factor + offset.
//
// A page shows a hundred of these and the user types in one at a time, so
// the box paints its own text as a line edit places it and holds a real line
// edit only while it has the focus (or is given keys, a click or a drop): that
// editor lies over the box and takes the keys, the mouse and the input method
// from it. The box keeps the focus itself, so focus lists, the tab order and
// the sheets' :focus rules stay its own.
class LineEditNum : public QWidget
{
    Q_OBJECT
    // The framed look, where a sheet gives it as colours (see SharedPictures).
    Q_PROPERTY(QColor panelColor MEMBER m_panelColor)
    Q_PROPERTY(QColor frameColor MEMBER m_frameColor)
    Q_PROPERTY(QColor focusFrameColor MEMBER m_focusFrameColor)
    Q_PROPERTY(int frameRadius MEMBER m_frameRadius)
public:
    explicit LineEditNum(QWidget* parent = nullptr);
    ~LineEditNum() override;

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

    // The text box, as a line edit offers it. setText shows a text as given
    // (the cursor at its end), announcing it by textChanged only.
    QString text() const { return m_text; }
    void setText(const QString& text);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }
    void setTextMargins(int left, int top, int right, int bottom);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    int cursorPosition() const;
    void setCursorPosition(int position);
    bool isModified() const;
    void selectAll();
    void deselect();
    bool hasSelectedText() const;
    QString selectedText() const;

    // How wide the text is in the box's font, in pixels; laid out once for
    // this and for painting.
    int textWidth() const;

    // The line edit taking the keys, or null while nobody types in the box.
    QLineEdit* typingEditor() const;

signals:
    void evt_dataChanged(RequestData* data);
    void evt_valueChanged(float value);
    void evt_itemActivate(bool flag);
    void textChanged(const QString& text);
    // Only for text the user typed, as a line edit announces it.
    void textEdited(const QString& text);

public slots:
    void on_updateUi(float value);
    void on_TextEdit(QString str);
    void on_Enter();

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class TypingEditor;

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

    TypingEditor* editor();
    void dropEditor();
    void placeEditor(TypingEditor* editor);
    void forwardMouse(QMouseEvent* event);
    // The panel as a line edit gives it to the style.
    void initPanelOption(QStyleOptionFrame* option) const;
    // Where the text goes (before its margins): what the sheet's border and
    // padding leave, asked of the style once for each state the sheet may
    // give its own border.
    QRect contentsArea() const;
    void paintText(QPainter& painter);
    const QTextLayout& laidOutText() const;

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

    // The text box's state while no editor holds it.
    QString m_text;
    int m_cursor = 0;
    bool m_modified = false;
    bool m_readOnly = false;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QMargins m_textMargins;
    mutable QTextLayout m_layout; // m_text in the box's font, laid out when asked for
    mutable bool m_layoutDirty = true;
    TypingEditor* m_editor = nullptr; // a child, alive while typed in
    mutable QMargins m_contentsInset;
    mutable int m_contentsState = -1; // the state m_contentsInset is for; -1: none
};
