#pragma once

#include <QWidget>

// Named like the application's main window, so "WidgetMain" paints it.
class TQ817_MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TQ817_MainWindow(QWidget* parent = nullptr);

private:
    void buildTitleStrip();
    void buildButtons();
    void buildEdits();
    void buildSliders();
    void buildViews();
};
