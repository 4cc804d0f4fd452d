#pragma once

#include <QWidget>

// Panels of the pages are not part of the foundation library; these empty
// classes carry their class names so that the sheets' selectors apply.
class WidgetDelayPic : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetDelayPic(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_StyledBackground);
    }
};
