// No window builds this; the gallery shows it (page "older-channels").
#pragma once

#include <QWidget>

// An empty panel kept for layouts that reserve its place.
class WidgetPF : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetPF(QWidget* parent = nullptr);
};
