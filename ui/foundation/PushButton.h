#pragma once

#include <QPushButton>
#include <QString>

struct RequestData;
struct SystemData;

// Base of every own push button. It never takes the keyboard focus, so a
// click leaves the focus in the edit the user is typing in.
class PushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PushButton(QWidget* parent = nullptr);

signals:
    // Ownership of the record passes with each signal.
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);
};

// Places any push button: text, position, size, then the style text.
void initButton(QPushButton* button, const QString& text, int x, int y, int w, int h, const QString& style);
