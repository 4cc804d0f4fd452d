#include "ui/input/WidgetKGB.h"

#include "device/ChannelParameterBlock.h"
#include "ui/foundation/DoubleSpinBox.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/ValueConversions.h"
#include "ui/input/KaraokeLook.h"

#include <QDebug>
#include <QLabel>
#include <QSlider>

namespace
{
constexpr int kRowWidthPx = 182;
constexpr int kRowHeightPx = 50;
constexpr int kHalfWidthPx = 91;
constexpr int kSpinHeightPx = 20;
constexpr int kSliderHeightPx = 30;
constexpr double kDecibelSteps = 10.0; // a dB slider counts tenths

const QString kDecibel = QStringLiteral("dB");
} // namespace

WidgetKGB::WidgetKGB(QWidget* parent)
    : QWidget(parent)
    , m_spinBox(new DoubleSpinBox(this))
    , m_caption(new QLabel(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    resize(kRowWidthPx, kRowHeightPx);
    // As tall as the spin box beside it: a caption of the configured 12px
    // font needs more than 12 pixels of line height.
    m_caption->setGeometry(0, 0, kHalfWidthPx, kSpinHeightPx);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    applyStyleSheet(m_caption, karaokeCaptionStyle(QStringLiteral("WidgetKGBQLabelDirections")));
    m_spinBox->setGeometry(kHalfWidthPx, 0, kHalfWidthPx, kSpinHeightPx);
    m_spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_spinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A typed value counts once it is committed (Enter, leaving the box),
    // not digit by digit: typing 240 must not write 2 and 24 ms first.
    m_spinBox->setKeyboardTracking(false);
    applyStyleSheet(m_spinBox, karaokeSheet(QStringLiteral("QDoubleSpinBox")));
    m_slider->setGeometry(0, kSpinHeightPx, kRowWidthPx, kSliderHeightPx);
    applyStyleSheet(m_slider, karaokeSheet(QStringLiteral("QSlider")));
}

void WidgetKGB::init(
    int attrId, int valueKind, int minimum, int maximum, int value, QString suffix, QString caption)
{
    m_attrId = attrId;
    m_valueKind = valueKind;
    m_spinBox->setSuffix(suffix);
    if (isDecibelRow()) {
        m_spinBox->setDecimals(1);
        m_spinBox->setRange(minimum / kDecibelSteps, maximum / kDecibelSteps);
        m_spinBox->setSingleStep(0.1);
    } else {
        m_spinBox->setDecimals(0);
        m_spinBox->setRange(minimum, maximum);
        m_spinBox->setSingleStep(1);
    }
    m_slider->setRange(minimum, maximum);
    m_slider->setValue(value);
    // The slider's clamped value: a record value outside the range shows
    // at its end, and nothing is sent for it.
    showSpinBoxValue(m_slider->value());
    m_caption->setText(caption);
    connect(
        m_spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &WidgetKGB::setSliderValue);
    connect(m_slider, &QSlider::valueChanged, this, &WidgetKGB::setSpinBoxValue);
}

void WidgetKGB::setSpinBoxValue(int val)
{
    showSpinBoxValue(val);
    if (RequestData* request = buildRequest(val))
        emit dataChanged(request);
}

void WidgetKGB::setSliderValue(double val)
{
    qDebug() << "setSliderValue" << val;
    m_slider->setValue(toIntSaturated(isDecibelRow() ? val * kDecibelSteps : val));
}

bool WidgetKGB::isDecibelRow() const
{
    return m_spinBox->suffix() == kDecibel;
}

void WidgetKGB::showSpinBoxValue(int val)
{
    m_spinBox->setValue(isDecibelRow() ? val / kDecibelSteps : val);
}

RequestData* WidgetKGB::buildRequest(int val) const
{
    std::unique_ptr<RequestData> request;
    if (isDecibelRow())
        request = makeFloatRequest(m_attrId, float(val / kDecibelSteps));
    else if (m_valueKind == VALUE_KIND_BYTE)
        request = makeByteRequest(m_attrId, std::uint8_t(val & 0xFF));
    else
        request = makeInt16Request(m_attrId, std::int16_t(val & 0xFFFF));
    return request.release();
}
