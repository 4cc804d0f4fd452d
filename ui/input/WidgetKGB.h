#pragma once

#include <QString>
#include <QWidget>

class DoubleSpinBox;
class QLabel;
class QSlider;
struct RequestData;

// One karaoke parameter: caption, spin box and slider kept in step. The
// slider holds the value in device steps (tenths for a dB row); each value
// it takes from the user, directly or through the spin box, is one write.
class WidgetKGB : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetKGB(QWidget* parent = nullptr);

    // minimum, maximum and value are slider units. Sends nothing.
    void init(
        int attrId, int valueKind, int minimum, int maximum, int value, QString suffix, QString caption);

    DoubleSpinBox* spinBox() const { return m_spinBox; }
    QLabel* caption() const { return m_caption; }
    QSlider* slider() const { return m_slider; }
    int attrId() const { return m_attrId; }
    int valueKind() const { return m_valueKind; }

signals:
    // Ownership of the record passes with the signal.
    void dataChanged(RequestData* data);

public slots:
    // Slider to spin box: shows the value and writes it.
    void setSpinBoxValue(int val);
    // Spin box to slider.
    void setSliderValue(double val);

private:
    bool isDecibelRow() const;
    void showSpinBoxValue(int val);
    RequestData* buildRequest(int val) const;

    DoubleSpinBox* m_spinBox = nullptr;
    QLabel* m_caption = nullptr;
    QSlider* m_slider = nullptr;
    int m_attrId = 0;
    int m_valueKind = 0;
};
