#pragma once

#include "ui/foundation/Widget.h"

#include <QList>

class Label;

// The strip between canvas and band rows in graphic EQ view: a picture with
// the names of seven frequency classes over it.
class WidgetBalanceShow : public Widget
{
    Q_OBJECT
public:
    explicit WidgetBalanceShow(QWidget* parent = nullptr);

    void retranslate();

    Label* background() const { return m_background; }
    QList<Label*> names() const { return m_names; }

private:
    Label* m_background = nullptr; // children, owned through the widget tree
    QList<Label*> m_names;
};
