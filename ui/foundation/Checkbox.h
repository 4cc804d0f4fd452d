/*
 * Extends QCheckBox with two signals; RequestData travels by pointer, so its forward declaration
 * suffices.
 */
#pragma once

#include <QCheckBox>

struct RequestData;

class Checkbox : public QCheckBox
{
    Q_OBJECT
public:
    explicit Checkbox(QWidget* parent = nullptr);

signals:
    void evt_dataChanged(RequestData* data);
    void evt_clicked(bool flag);
};
