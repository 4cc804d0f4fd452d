// The point buttons and the info group that a canvas creates through its
// channel's curve model, and their drag limits.
#include "ui/curve/CurveData.h"
#include "ui/curve/InfoShowGroup.h"
#include "ui/curve/PushButtonEQ.h"
#include "ui/foundation/StyleSheetRegistry.h"

namespace
{

constexpr int kButtonSizePx = 16;

} // namespace

PushButtonEQ* CurveData::createPointButton(int key, QWidget* canvas)
{
    // The point has to be in the model before its button is made; without it nothing is created
    // and the caller gets nullptr.
    EQPointInfo* point = pointInfo(key);
    if (!point)
        return nullptr;
    QString text;
    if (key == LPF_POINT_KEY)
        text = QStringLiteral("L");
    else if (key == HPF_POINT_KEY)
        text = QStringLiteral("H");
    else
        text = QString::number(key);
    auto* button = new PushButtonEQ(key, m_widgetNum, point, canvas);
    button->init(text, 0, 0, kButtonSizePx, kButtonSizePx, styleSheetMap[QStringLiteral("WidgetTopButtonEQ")],
        styleSheetMap[QStringLiteral("WidgetTopButtonEQ_ON")]);
    // The map holds a QPointer, so a later button for the same key replaces this entry without
    // deleting the earlier button.
    m_buttons[key] = button;
    return button;
}

// Makes one button for each point the model holds at this moment, in ascending key order, so the
// points have to be added first.
void CurveData::createAllPointButtons(QWidget* canvas)
{
    for (const auto& entry : m_points) {
        auto* button = new PushButtonEQ(entry.first, m_widgetNum, entry.second.get(), canvas);
        button->init(QString::number(entry.first), 0, 0, kButtonSizePx, kButtonSizePx,
            styleSheetMap[QStringLiteral("WidgetTopButtonEQ")],
            styleSheetMap[QStringLiteral("WidgetTopButtonEQ_ON")]);
        m_buttons[entry.first] = button;
    }
}

PushButtonEQ* CurveData::pointButton(int key) const
{
    const auto it = m_buttons.find(key);
    // A key that never had a button and a button already destroyed with its canvas both give
    // nullptr.
    return it == m_buttons.end() ? nullptr : it->second.data();
}

InfoShowGroup* CurveData::createInfoGroup(QWidget* canvas)
{
    auto* group = new InfoShowGroup(canvas);
    // Only the latest group is tracked, and without ownership; infoGroup() turns null once that
    // group is destroyed.
    m_infoGroup = group;
    return group;
}

void CurveData::setXLocked(bool locked)
{
    // Keys from LPF_POINT_KEY up are passed over, so the crossover buttons keep their horizontal
    // movement whatever the lock says.
    for (const auto& entry : m_buttons) {
        if (entry.first < LPF_POINT_KEY && entry.second)
            entry.second->setXLocked(locked);
    }
}

// Gives the crossover buttons their common range, so calling it after updatePassButtonLimits
// undoes the separate ranges set there.
void CurveData::initButtonLimits()
{
    for (const auto& entry : m_buttons) {
        PushButtonEQ* button = entry.second;
        if (!button)
            continue;
        // The limits apply to a button's top-left corner, so they depend on the button's own size.
        const ButtonLimits limits = entry.first < LPF_POINT_KEY
            ? bandButtonLimits(button->width(), button->height())
            : crossoverButtonLimits(button->width(), button->height());
        button->setLimits(limits.minX, limits.maxX, limits.minY, limits.maxY);
    }
}

// Replaces the shared crossover range with one range per button. Either button may be missing
// without affecting the other.
void CurveData::updatePassButtonLimits()
{
    if (PushButtonEQ* high = pointButton(HPF_POINT_KEY)) {
        const ButtonLimits limits = highPassButtonLimits(high->width(), high->height());
        high->setLimits(limits.minX, limits.maxX, limits.minY, limits.maxY);
    }
    if (PushButtonEQ* low = pointButton(LPF_POINT_KEY)) {
        const ButtonLimits limits = lowPassButtonLimits(low->width(), low->height());
        low->setLimits(limits.minX, limits.maxX, limits.minY, limits.maxY);
    }
}

InfoShowGroup* CurveData::infoGroup() const
{
    return m_infoGroup.data();
}
