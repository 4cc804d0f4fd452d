#include "ui/foundation/Combobox.h"

#include "ui/foundation/SharedPictures.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/StyledPictures.h"
#include "ui/foundation/UIGlobalConfig.h"

#include <QKeyEvent>
#include <QListView>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <utility>

namespace
{

// The frame and arrow every box of a look draws alike.
StyledPictures& boxControls()
{
    static StyledPictures pictures(64);
    return pictures;
}

} // namespace

Combobox::Combobox(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &Combobox::on_indexChanged);
    applyStyleSheet(this, styleSheetMap["QComboBoxUniversal"]);
}

void Combobox::init(
    Combobox* box, const QString&, int x, int y, int w, int h, const QString&, const QStringList& items)
{
    box->move(x, y);
    box->resize(w, h);
    box->addItems(items);
}

void Combobox::init(Combobox* box, QRect geometry, const QString&, const QStringList& items)
{
    box->addItems(items);
    box->setGeometry(geometry);
}

void Combobox::setCurrentIndexQuiet(int index)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

void Combobox::on_indexChanged(int index)
{
    emit evt_indexChanged(index);
}

void Combobox::showPopup()
{
    // A plain list view lets the style sheet reach the pop-up's entries. It
    // is made at the first opening: a pop-up and its view for each of the
    // window's many boxes would cost the start-up more than all else a box
    // needs. The kept changes reach the pop-up first, so the view set here
    // takes its font and look.
    handOnKeptChanges();
    if (!m_listViewSet) {
        m_listViewSet = true;
        setView(new QListView(this));
    }
    QComboBox::showPopup();
}

QSize Combobox::sizeHint() const
{
    const_cast<Combobox*>(this)->handOnKeptChanges();
    return QComboBox::sizeHint();
}

QSize Combobox::minimumSizeHint() const
{
    const_cast<Combobox*>(this)->handOnKeptChanges();
    return QComboBox::minimumSizeHint();
}

void Combobox::changeEvent(QEvent* event)
{
    // Sent when this box's sheet or any of its parents' changes.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ParentChange)
        m_look = nullptr;
    if (!m_changesHandedOn) {
        if (!m_keptChanges.contains(event->type()))
            m_keptChanges.append(event->type());
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void Combobox::handOnKeptChanges()
{
    if (m_changesHandedOn)
        return;
    m_changesHandedOn = true;
    // QComboBox answers a change from the box's state at the time, not from
    // the event, so one of each kind, in order, is all it needs.
    for (const QEvent::Type type : std::exchange(m_keptChanges, {})) {
        QEvent change(type);
        QComboBox::changeEvent(&change);
    }
}

void Combobox::keyPressEvent(QKeyEvent* event)
{
    QComboBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Right)
        UIGlobalConfig::instance()->focusNext();
    else if (event->key() == Qt::Key_Left)
        UIGlobalConfig::instance()->focusPrevious();
}

void Combobox::paintEvent(QPaintEvent* event)
{
    if (!m_panelColor.isValid()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Lit under the mouse, and with the focus as the edits are: Tab stops
    // on a list, and Up/Down change its setting.
    const bool lit
        = (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) && m_hoverFrameColor.isValid();
    paintFramedPanel(painter, size(), m_panelColor, lit ? m_hoverFrameColor : m_frameColor, m_frameRadius);
    // Then what QComboBox paints: the frame (transparent here) with the
    // arrow, from a picture the boxes of this look share, then the current
    // item's text.
    painter.setPen(palette().color(QPalette::Text));
    if (!m_look)
        m_look = styleLookOf(this);
    const StyledPictureFields fields { option.state, option.activeSubControls, option.subControls,
        option.direction, paletteDigest(palette()), option.editable, option.frame, option.iconSize.width(),
        option.iconSize.height() };
    boxControls().paint(painter, m_look, fields, size(),
        [&](QPainter& into) { style()->drawComplexControl(QStyle::CC_ComboBox, &option, &into, this); });
    if (currentIndex() < 0)
        option.palette.setBrush(
            QPalette::ButtonText, option.palette.brush(QPalette::ButtonText).color().lighter());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
