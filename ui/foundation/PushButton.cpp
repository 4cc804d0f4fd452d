#include "ui/foundation/PushButton.h"

#include "ui/foundation/SharedPictures.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QMenu>
#include <QPainter>
#include <QStyleOptionButton>

PushButton::PushButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // What a sheet with hover rules asks for: the button then shows its hover
    // look only while the pointer is on its face (see initFaceOption).
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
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
    // A sheet set on the button since its look was taken draws it; so does
    // an icon, which no picture is keyed by.
    if (m_look < 0 || !styleSheet().isEmpty() || !icon().isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionButton option;
    initFaceOption(&option);
    paintButtonFace(painter, m_look, option);
}

void PushButton::initFaceOption(QStyleOptionButton* option) const
{
    // Under the pointer, whether it is on the face is the framework's to say.
    if (underMouse()) {
        initStyleOption(option);
        return;
    }
    option->initFrom(this);
    if (isFlat())
        option->features |= QStyleOptionButton::Flat;
    if (menu())
        option->features |= QStyleOptionButton::HasMenu;
    if (autoDefault())
        option->features |= QStyleOptionButton::AutoDefaultButton;
    if (isDefault())
        option->features |= QStyleOptionButton::DefaultButton;
    if (isDown() || (menu() && menu()->isVisible()))
        option->state |= QStyle::State_Sunken;
    if (isChecked())
        option->state |= QStyle::State_On;
    if (!isFlat() && !isDown())
        option->state |= QStyle::State_Raised;
    option->text = text();
}

QRect PushButton::textRoom() const
{
    if (m_look < 0 || !styleSheet().isEmpty()) {
        QStyleOptionButton option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    }
    QStyleOptionButton option;
    initFaceOption(&option);
    return buttonLookContents(m_look, option);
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
