#pragma once

#include <QWidget>

// Every foundation control in its states, on the main window's background.
class GalleryControls : public QWidget
{
    Q_OBJECT
public:
    explicit GalleryControls(QWidget* parent = nullptr);

private:
    void buildTitleStrip();
    void buildButtons();
    void buildEdits();
    void buildSliders();
    void buildViews();
};
