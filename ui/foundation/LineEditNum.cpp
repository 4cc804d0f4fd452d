#include "ui/foundation/LineEditNum.h"

#include "ui/foundation/LineEdit.h"
#include "ui/foundation/SharedPictures.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/foundation/ValueConversions.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWheelEvent>
#include <utility>

namespace
{

// Where a line edit puts its text inside its contents, in pixels.
constexpr int kTextSideMargin = 2;
constexpr int kTextEndMargin = 1;

// The typing editor has no frame or background of its own: the box's panel
// lies under it, and a sheet given to the box's parents must not paint it.
const char kEditorSheet[] = "QLineEdit { background: transparent; border: none; padding: 0px; }";

} // namespace

// Lies over the whole box while it is typed in. It never takes the focus
// (the box keeps it); the box hands it its events directly, not through the
// application, which would hand an event it leaves back to the box.
class LineEditNum::TypingEditor : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    bool take(QEvent* event) { return QLineEdit::event(event); }
};

LineEditNum::LineEditNum(QWidget* parent)
    : QWidget(parent)
{
    // What a line edit sets for itself: its focus, its roles in the palette
    // (a sheet's colour is the text's), the input method and the I-beam.
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
}

LineEditNum::~LineEditNum()
{
    delete m_editor;
}

void LineEditNum::init(LineEditNum* edit, int x, int y, int w, int h, const QString& styleSheet,
    const SliderAttributes* attributes)
{
    applyStyleSheet(edit, styleSheet);
    // Its sheet's font before its first text, which would otherwise be laid
    // out twice: in the default font now and again when the edit is polished.
    edit->ensurePolished();
    edit->resize(w, h);
    edit->move(x, y);
    edit->m_step = attributes->step;
    edit->m_unit = attributes->unit;
    edit->m_max = attributes->max;
    edit->m_min = attributes->min;
    edit->m_attrId = attributes->attrId;
    edit->m_valueKind = attributes->valueKind;
    edit->m_decimals = attributes->decimals;
    edit->m_textAtMax = attributes->textAtMax;
    edit->m_textAtMin = attributes->textAtMin;
    edit->m_offset = attributes->offset;
    edit->m_factor = attributes->factor;
    edit->m_limitsOn = attributes->limitsOn != 0;
    edit->m_limitMax = edit->m_limitsOn ? attributes->limitMax : attributes->max;
    edit->m_limitMin = edit->m_limitsOn ? attributes->limitMin : attributes->min;
    if (attributes->wholeFrom > 0.0f)
        edit->m_wholeFrom = attributes->wholeFrom;
    edit->applyValue(attributes->value);
}

void LineEditNum::setDeviceValue(float x)
{
    // A zero factor maps every shown value to one device value; there is no
    // way back, so the box keeps what it shows.
    if (m_factor == 0.0f)
        return;
    applyValue((x - m_offset) / m_factor);
}

void LineEditNum::on_updateUi(float value)
{
    applyValue(value);
}

void LineEditNum::setRange(float max, float min)
{
    m_max = max;
    m_min = min;
}

void LineEditNum::setLowerLimit(float x)
{
    m_limitMin = x;
    if (x > m_value) {
        m_limitMin = clampValue(m_limitMin);
        applyValue(m_limitMin);
        emit evt_valueChanged(m_value);
    }
}

void LineEditNum::setUpperLimit(float x)
{
    m_limitMax = x;
    if (m_value > x) {
        m_limitMax = clampValue(m_limitMax);
        applyValue(m_limitMax);
        emit evt_valueChanged(m_value);
    }
}

void LineEditNum::setLimits(float lower, float upper)
{
    m_limitMin = lower;
    m_limitMax = upper;
    if (m_value > upper) {
        m_limitMax = clampValue(m_limitMax);
        applyValue(m_limitMax);
        emit evt_valueChanged(m_value);
    }
    if (m_value < m_limitMin) {
        m_limitMin = clampValue(m_limitMin);
        applyValue(m_limitMin);
        emit evt_valueChanged(m_value);
    }
}

void LineEditNum::stepUp()
{
    applyValue(m_value + m_step);
    emit evt_valueChanged(m_value);
}

void LineEditNum::stepDown()
{
    applyValue(m_value - m_step);
    emit evt_valueChanged(m_value);
}

void LineEditNum::on_TextEdit(QString) { }

void LineEditNum::on_Enter()
{
    const std::optional<TypedValue> typed = readTyped();
    if (!typed) {
        // Nothing usable was typed: show the value again, commit nothing.
        applyValue(m_value);
        return;
    }
    applyValue(typed->value);
    emit evt_valueChanged(m_value);
    emit evt_itemActivate(false);
}

float LineEditNum::clampValue(float v) const
{
    const float upper = m_limitsOn ? m_limitMax : m_max;
    const float lower = m_limitsOn ? m_limitMin : m_min;
    if (v > upper)
        return upper;
    if (v < lower)
        return lower;
    return v;
}

QString LineEditNum::shownText(float v) const
{
    if (v >= m_max && !m_textAtMax.isEmpty())
        return m_textAtMax;
    if (v <= m_min && !m_textAtMin.isEmpty())
        return m_textAtMin;
    return formatNumber(v, m_decimals, m_wholeFrom, m_unit);
}

void LineEditNum::applyValue(float v)
{
    v = clampValue(v);
    setText(shownText(v));
    m_value = v;
}

std::optional<LineEditNum::TypedValue> LineEditNum::readTyped() const
{
    // Text left as shown stands for the value held, not for its rounded
    // form: "12346Hz" shown for 12345.6 would otherwise commit 12346, and
    // "20600Hz" for 20599.6 would read as the maximum and switch off.
    const QString shown = text();
    if (shown == shownText(m_value)) {
        const bool limitText = (!m_textAtMax.isEmpty() && shown == m_textAtMax)
            || (!m_textAtMin.isEmpty() && shown == m_textAtMin);
        return TypedValue { limitText, m_value };
    }
    QString rest = shown;
    if (!m_unit.isEmpty())
        rest.remove(m_unit);
    if (!m_textAtMax.isEmpty() && rest == m_textAtMax)
        return TypedValue { true, clampValue(m_max) };
    if (!m_textAtMin.isEmpty() && rest == m_textAtMin)
        return TypedValue { true, clampValue(m_min) };
    if (const std::optional<float> number = parseNumber(rest))
        return TypedValue { false, *number };
    return std::nullopt;
}

void LineEditNum::setText(const QString& text)
{
    if (m_editor) {
        m_editor->setText(text); // announced through the editor's textChanged
        return;
    }
    const int cursor = std::exchange(m_cursor, text.size());
    m_modified = false;
    if (text == m_text) {
        if (cursor != m_cursor) // the same text shows from its end again
            update();
        return;
    }
    m_text = text;
    m_layoutDirty = true;
    update();
    emit textChanged(m_text);
}

void LineEditNum::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    if (m_editor)
        m_editor->setAlignment(alignment);
    update();
}

void LineEditNum::setTextMargins(int left, int top, int right, int bottom)
{
    m_textMargins = QMargins(left, top, right, bottom);
    if (m_editor)
        placeEditor(m_editor);
    update();
}

void LineEditNum::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_editor)
        m_editor->setReadOnly(readOnly);
    update();
}

int LineEditNum::cursorPosition() const
{
    return m_editor ? m_editor->cursorPosition() : m_cursor;
}

void LineEditNum::setCursorPosition(int position)
{
    if (m_editor) {
        m_editor->setCursorPosition(position);
        return;
    }
    m_cursor = qBound(0, position, m_text.size());
    update();
}

bool LineEditNum::isModified() const
{
    return m_editor ? m_editor->isModified() : m_modified;
}

void LineEditNum::selectAll()
{
    editor()->selectAll();
}

void LineEditNum::deselect()
{
    if (m_editor)
        m_editor->deselect();
}

bool LineEditNum::hasSelectedText() const
{
    return m_editor && m_editor->hasSelectedText();
}

QString LineEditNum::selectedText() const
{
    return m_editor ? m_editor->selectedText() : QString();
}

QLineEdit* LineEditNum::typingEditor() const
{
    return m_editor;
}

LineEditNum::TypingEditor* LineEditNum::editor()
{
    if (m_editor)
        return m_editor;
    auto* editor = new TypingEditor(this);
    editor->setFocusPolicy(Qt::NoFocus);
    editor->setFrame(false);
    editor->setStyleSheet(QString::fromLatin1(kEditorSheet));
    // A sheet's font and colours are not passed on to children.
    editor->setFont(font());
    editor->setPalette(palette());
    editor->setAlignment(m_alignment);
    editor->setReadOnly(m_readOnly);
    editor->setText(m_text);
    editor->setCursorPosition(m_cursor);
    editor->setModified(m_modified);
    placeEditor(editor);
    connect(editor, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_text = text;
        m_layoutDirty = true;
        emit textChanged(text);
    });
    connect(editor, &QLineEdit::textEdited, this, &LineEditNum::textEdited);
    // The input method follows the focus widget, which is the box.
    connect(editor, &QLineEdit::cursorPositionChanged, this, [this] { updateMicroFocus(); });
    connect(editor, &QLineEdit::selectionChanged, this, [this] { updateMicroFocus(); });
    connect(editor, &QLineEdit::returnPressed, this, &LineEditNum::on_Enter);
    editor->show();
    m_editor = editor;
    update();
    return editor;
}

void LineEditNum::dropEditor()
{
    if (!m_editor)
        return;
    TypingEditor* editor = std::exchange(m_editor, nullptr);
    m_cursor = editor->cursorPosition();
    m_modified = editor->isModified();
    editor->disconnect(this);
    // Its own handler may be what took the focus away (Enter, Right): it is
    // deleted once that has returned, and is no child of the box meanwhile.
    editor->hide();
    editor->setParent(nullptr);
    editor->deleteLater();
    update();
}

bool LineEditNum::event(QEvent* event)
{
    // A sheet's border and padding are known again once it is polished.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        m_contentsState = -1;
    // The keys the editor uses (Home, Ctrl+A, ...) are not the window's
    // shortcuts while it is typed in.
    if (event->type() == QEvent::ShortcutOverride && m_editor) {
        m_editor->take(event);
        return true;
    }
    return QWidget::event(event);
}

void LineEditNum::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
    if (event->angleDelta().y() < 0)
        stepDown();
    else
        stepUp();
}

void LineEditNum::keyPressEvent(QKeyEvent* event)
{
    editor()->take(event);
    switch (event->key()) {
    case Qt::Key_Up:
        stepUp();
        event->accept();
        break;
    case Qt::Key_Down:
        stepDown();
        event->accept();
        break;
    case Qt::Key_Right:
        UIGlobalConfig::instance()->focusNext();
        break;
    case Qt::Key_Left:
        UIGlobalConfig::instance()->focusPrevious();
        break;
    default:
        break;
    }
}

void LineEditNum::keyReleaseEvent(QKeyEvent* event)
{
    if (m_editor)
        m_editor->take(event);
    else
        QWidget::keyReleaseEvent(event);
}

void LineEditNum::forwardMouse(QMouseEvent* event)
{
    // The editor covers the box, so the event's positions hold for it.
    editor()->take(event);
}

void LineEditNum::mousePressEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void LineEditNum::mouseMoveEvent(QMouseEvent* event)
{
    if (m_editor)
        forwardMouse(event);
    else
        QWidget::mouseMoveEvent(event);
}

void LineEditNum::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_editor)
        forwardMouse(event);
    else
        QWidget::mouseReleaseEvent(event);
}

void LineEditNum::mouseDoubleClickEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void LineEditNum::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click on a box nobody typed in reaches the box itself.
    editor()->take(event);
}

void LineEditNum::dragEnterEvent(QDragEnterEvent* event)
{
    editor()->take(event);
}

void LineEditNum::dragMoveEvent(QDragMoveEvent* event)
{
    editor()->take(event);
}

void LineEditNum::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (!m_editor)
        return;
    m_editor->take(event);
    if (!hasFocus())
        dropEditor();
}

void LineEditNum::dropEvent(QDropEvent* event)
{
    // Dropped text is typed text: it is committed as the box leaves the focus.
    editor()->take(event);
    if (!hasFocus())
        dropEditor();
}

void LineEditNum::inputMethodEvent(QInputMethodEvent* event)
{
    editor()->take(event);
}

QVariant LineEditNum::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The editor covers the box: its answers are in the box's coordinates.
    return m_editor ? m_editor->inputMethodQuery(query) : QWidget::inputMethodQuery(query);
}

void LineEditNum::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The editor shows the cursor and selects as a focused line edit does.
    QFocusEvent in(QEvent::FocusIn, event->reason());
    editor()->take(&in);
    selectAllLater(this); // selects the whole text once the click has placed the cursor
    UIGlobalConfig::instance()->setFocusWidget(this);
    emit evt_itemActivate(true);
}

void LineEditNum::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_focusBySlider) {
        m_focusBySlider = false;
    } else if (const std::optional<TypedValue> typed = readTyped()) {
        const float old = m_value;
        applyValue(typed->value);
        if (typed->isLimitText || typed->value != old)
            emit evt_valueChanged(m_value);
    } else {
        applyValue(m_value);
    }
    // A context menu of the editor's own takes the focus while it is open.
    if (event->reason() != Qt::PopupFocusReason)
        dropEditor();
    emit evt_itemActivate(false);
}

void LineEditNum::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        if (m_editor)
            m_editor->setFont(font());
        m_layoutDirty = true;
        break;
    case QEvent::LayoutDirectionChange:
        m_layoutDirty = true;
        break;
    case QEvent::PaletteChange:
        if (m_editor)
            m_editor->setPalette(palette());
        break;
    case QEvent::EnabledChange:
        // A disabled box shows no selection.
        if (!isEnabled())
            deselect();
        break;
    default:
        break;
    }
}

void LineEditNum::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_editor)
        placeEditor(m_editor);
}

void LineEditNum::placeEditor(TypingEditor* editor)
{
    // Over the whole box, so that a text wider than the box still shows
    // where the box's border would leave it room; the margins place it.
    const QRect contents = contentsArea();
    editor->setGeometry(rect());
    editor->setTextMargins(QMargins(contents.left(), contents.top(), width() - 1 - contents.right(),
                               height() - 1 - contents.bottom())
        + m_textMargins);
}

void LineEditNum::initPanelOption(QStyleOptionFrame* option) const
{
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    if (m_readOnly)
        option->state |= QStyle::State_ReadOnly;
    option->features = QStyleOptionFrame::None;
}

QRect LineEditNum::contentsArea() const
{
    const int state
        = (hasFocus() ? 1 : 0) | (isEnabled() ? 2 : 0) | (underMouse() ? 4 : 0) | (m_readOnly ? 8 : 0);
    if (state != m_contentsState) {
        QStyleOptionFrame panel;
        initPanelOption(&panel);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
        m_contentsInset = QMargins(contents.left(), contents.top(), width() - 1 - contents.right(),
            height() - 1 - contents.bottom());
        m_contentsState = state;
    }
    return rect() - m_contentsInset;
}

void LineEditNum::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_panelColor.isValid()) {
        // The sheet's own panel is transparent: only the shared picture shows.
        const QColor& frame = hasFocus() && m_focusFrameColor.isValid() ? m_focusFrameColor : m_frameColor;
        paintFramedPanel(painter, size(), m_panelColor, frame, m_frameRadius);
    } else {
        QStyleOptionFrame panel;
        initPanelOption(&panel);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    }
    if (!m_editor)
        paintText(painter);
}

const QTextLayout& LineEditNum::laidOutText() const
{
    if (m_layoutDirty) {
        m_layout.clearLayout();
        m_layout.setText(m_text);
        m_layout.setFont(font());
        QTextOption option;
        option.setTextDirection(layoutDirection());
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        m_layout.setTextOption(option);
        m_layout.setCacheEnabled(true);
        m_layout.beginLayout();
        m_layout.createLine();
        m_layout.endLayout();
        m_layoutDirty = false;
    }
    return m_layout;
}

int LineEditNum::textWidth() const
{
    return qRound(laidOutText().lineAt(0).naturalTextWidth());
}

void LineEditNum::paintText(QPainter& painter)
{
    const QTextLine line = laidOutText().lineAt(0);

    const QRect area = contentsArea() - m_textMargins;
    painter.setClipRect(area);
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height();
    const Qt::Alignment aligned = QStyle::visualAlignment(layoutDirection(), m_alignment);
    int top = area.y() + (area.height() - lineHeight + 1) / 2;
    if (aligned & Qt::AlignBottom)
        top = area.y() + area.height() - lineHeight - kTextEndMargin;
    else if (aligned & Qt::AlignTop)
        top = area.y() + kTextEndMargin;
    const QRect lineRect(area.x() + kTextSideMargin, top, area.width() - 2 * kTextSideMargin, lineHeight);

    // A text that fits is placed by the alignment; one that does not shows
    // the end where the cursor is, its start where the cursor is at 0.
    const int widthUsed = qRound(line.naturalTextWidth()) + 1;
    const int cursorX = qRound(line.cursorToX(m_cursor));
    int scroll = 0;
    if (widthUsed <= lineRect.width()) {
        if (aligned & Qt::AlignRight)
            scroll = widthUsed - lineRect.width() + 1;
        else if (aligned & Qt::AlignHCenter)
            scroll = (widthUsed - lineRect.width()) / 2;
    } else if (cursorX >= lineRect.width()) {
        scroll = cursorX - lineRect.width() + 1;
    }
    const QPoint topLeft = lineRect.topLeft() - QPoint(scroll, qRound(line.ascent()) - metrics.ascent());
    painter.setPen(palette().text().color());
    m_layout.draw(&painter, topLeft, {}, area);
}
