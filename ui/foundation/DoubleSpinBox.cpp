/*
 * Steps the focus through a ring of weakly held spin boxes, starting from this box's own place.
 */
#include "ui/foundation/DoubleSpinBox.h"

#include <QKeyEvent>

DoubleSpinBox::DoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
}

void DoubleSpinBox::setFocusRing(const QList<DoubleSpinBox*>& ring)
{
    m_ring.clear();
    for (DoubleSpinBox* box : ring)
        m_ring.append(box);
}

void DoubleSpinBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key != Qt::Key_Right && key != Qt::Key_Left) || m_ring.isEmpty()) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    const int count = m_ring.size();
    // A box outside the ring steps from the first place.
    int p = 0;
    for (int i = 0; i < count; ++i) {
        if (m_ring.at(i) == this)
            p = i;
    }
    // Left goes count - 1 places forward, so the remainder never turns negative: in a ring of 4,
    // place 0 leads to (0 + 3) % 4 = 3.
    const int step = key == Qt::Key_Right ? 1 : count - 1;
    // Ends after count tries even if no box is left; the last try is the starting place.
    for (int i = 1, next = (p + step) % count; i <= count; ++i, next = (next + step) % count) {
        if (DoubleSpinBox* box = m_ring.at(next)) {
            box->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    event->accept();
}
