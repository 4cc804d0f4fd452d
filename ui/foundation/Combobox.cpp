#include "ui/foundation/Combobox.h"

#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"

#include <QKeyEvent>
#include <QListView>
#include <QSignalBlocker>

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
    // needs.
    if (!m_listViewSet) {
        m_listViewSet = true;
        setView(new QListView(this));
    }
    handOnKeptChanges();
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
    // The pop-up is a window with a list view and scrollers, more than all
    // else a box costs; the many boxes of the window make it only when they
    // first open. Until then the repaint and re-layout of a style or font
    // change happen now and QComboBox's part is kept for later.
    const bool styling = event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange;
    if (styling && !findChild<QAbstractItemView*>()) {
        (event->type() == QEvent::StyleChange ? m_styleChangeKept : m_fontChangeKept) = true;
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void Combobox::handOnKeptChanges()
{
    if (m_styleChangeKept) {
        m_styleChangeKept = false;
        QEvent change(QEvent::StyleChange);
        QComboBox::changeEvent(&change);
    }
    if (m_fontChangeKept) {
        m_fontChangeKept = false;
        QEvent change(QEvent::FontChange);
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
