#include "ui/foundation/PushButton.h"

#include "ui/foundation/SharedPictures.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QPainter>
#include <QStyleOptionButton>

PushButton::PushButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // A sheet with hover rules would ask for this; the pictures may differ.
    setAttribute(Qt::WA_Hover);
}

void PushButton::showLook(const QString& sheet)
{
    const int look = buttonLook(*this, sheet);
    if (look < 0) {
        m_look = -1;
        applyStyleSheet(this, sheet);
        update();
        return;
    }
    // A sheet given earlier would otherwise still set the button's font
    // and hover; it is cleared once, not at each look.
    if (!styleSheet().isEmpty())
        setStyleSheet(QString());
    if (look != m_look) {
        m_look = look;
        // What the sheet would give: text widths are measured in it.
        setFont(buttonLookFont(look));
        update();
    }
}

QString PushButton::lookSheet() const
{
    return m_look >= 0 ? buttonLookSheet(m_look) : styleSheet();
}

void PushButton::paintEvent(QPaintEvent* event)
{
    // A sheet set on the button since its look was taken draws it.
    if (m_look < 0 || !styleSheet().isEmpty()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    paintButtonFace(painter, m_look, option);
}

void initButton(QPushButton* button, const QString& text, int x, int y, int w, int h, const QString& style)
{
    button->setText(text);
    button->move(x, y);
    button->resize(w, h);
    if (auto* own = qobject_cast<PushButton*>(button))
        own->showLook(style);
    else
        applyStyleSheet(button, style);
}
