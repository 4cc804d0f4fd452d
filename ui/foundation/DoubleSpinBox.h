#pragma once

#include <QDoubleSpinBox>
#include <QList>
#include <QPointer>

// Spin box of a parameter row that knows its row number. Right and Left
// move the keyboard focus around the ring of spin boxes its dialog gives
// it (wrapping at both ends); every other key is the spin box's own.
class DoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit DoubleSpinBox(QWidget* parent = nullptr);

    void setRow(int row) { m_row = row; }
    int row() const { return m_row; }

    // The boxes in focus order. Held without ownership; a box destroyed
    // since is skipped.
    void setFocusRing(const QList<DoubleSpinBox*>& ring);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_row = 0;
    QList<QPointer<DoubleSpinBox>> m_ring;
};
