#pragma once

#include "ui/foundation/Widget.h"

class PushButtonSystem;
class WidgetRouteInput;

// The routing page: the grid over its captioned background, and the reset
// button that clears the device's output routing or restores its defaults
// and then reads the whole device again.
class WidgetRouteSetting : public Widget
{
    Q_OBJECT
public:
    explicit WidgetRouteSetting(QWidget* parent);

    void retranslate();
    // The grid, for the main window's quiet setters.
    WidgetRouteInput* routeInput() const { return m_routeInput; }
    PushButtonSystem* resetButton() const { return m_resetButton; }

public slots:
    void on_resetClick();
    void on_resetClear();
    void on_resetDefault();

    // The page's background, the largest picture after the window's own,
    // is decoded only when the page is first shown, or earlier when the
    // window styles it between events. Styled before its cells are made:
    // a new sheet on the page re-polishes everything under it.
    void setVisible(bool visible) override;
    void ensureStyled();

private:
    WidgetRouteInput* m_routeInput = nullptr;
    PushButtonSystem* m_resetButton = nullptr;
    bool m_styled = false;
};
