/*
 * Ties a radio button to one device value, which init sets and the owner reads back.
 */
#pragma once

#include "ui/foundation/RadioAttributes.h"

#include <QRadioButton>
#include <cstdint>

struct RequestData;

// Radio button carrying the device value it stands for.
class RadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit RadioButton(QWidget* parent = nullptr);

    static void init(RadioButton* button, const QString& text, int x, int y, int w, int h,
        const QString& style, RadioAttributes attributes);

    // Fixed by init and the same whether the button is checked or not, so a reader must look at
    // isChecked() too.
    int value() const { return m_value; }
    std::int16_t attrId() const { return m_attrId; }
    int valueKind() const { return m_valueKind; }

signals:
    void evt_dataChanged(RequestData* data);

private:
    int m_value = 0;
    std::int16_t m_attrId = 0;
    int m_valueKind = 0;
};
