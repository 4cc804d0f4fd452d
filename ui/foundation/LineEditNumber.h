#pragma once

#include <QLineEdit>

class QIntValidator;

// Older numeric edit built on the framework's validators: shows the number
// followed by its unit, and the bare number while it has the focus.
class LineEditNumber : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEditNumber(QWidget* parent = nullptr);

    void initInt(int bottom, int top, int value, int unused, const QString& unit);
    void initReal(float bottom, float top, float unused1, float unused2, const QString& unit);

    QString numberText() const { return m_numberText; }

signals:
    void sig_Activate(bool flag);
    void sig_ValueChange();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_unit;
    QString m_numberText;
    int m_numberMode = 0; // 0 whole numbers, 1 real numbers
    QIntValidator* m_intValidator = nullptr; // owned by this edit (Qt parent)
};
