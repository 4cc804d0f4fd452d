#pragma once

#include "ui/foundation/ThemeBackground.h"

#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

struct RequestData;
struct SystemData;

// Base of every panel: the request signals through which panels reach the
// device layer, style-sheet painting of the panel's own background, and the
// proportional re-layout of its children when it is resized.
class Widget : public QWidget
{
    Q_OBJECT
public:
    explicit Widget(QWidget* parent = nullptr);
    ~Widget() override;

    // Takes the keyboard focus out of root without a signal from the widget
    // that held it. For destructors: a window being destroyed hides itself
    // in QWidget's destructor, and the focus leaving then would make an edit
    // commit its typed text into a window whose own parts are already gone.
    static void releaseFocusQuietly(QWidget* root);

    // Records every child's geometry as fractions of this panel's size, and
    // recurses into children that are panels themselves.
    void initChildRatios();

    // The rectangle the four ratios describe in this panel's current size.
    QRect ratioRect(double ratioX, double ratioY, double ratioW, double ratioH) const;

    bool autoScale() const { return m_autoScale; }

    // A child made after the window measured its layout (rows a panel builds
    // on first show): measured against this panel's size at that time and
    // placed for its present one, as if it had been there from the start.
    void fitLateChild(QWidget* child);
    // The same for a panel that has no record of its own (the window),
    // measured against its design size.
    void fitLateChild(QWidget* child, const QSize& designSize);

    // Lays out a hidden widget and its descendants for their present sizes
    // now, as showing it would, but without showing it.
    static void layOutHidden(QWidget* widget);

    // Paints the theme's drawn background under the style sheet's look.
    void setThemeBackground(ThemeBackground kind);

signals:
    // Ownership of the record passes with each signal.
    void evt_dataChanged(RequestData* data);
    void evt_systemFunc(SystemData* data, bool isEmit);
    void evt_saveModeFile(QString str);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    struct ChildPlace {
        QWidget* child;
        double ratioX, ratioY, ratioW, ratioH;
    };
    // The children's records as the last resize read them: a resize step
    // places every child of every panel in view, and reading a record back
    // from its property is most of placing it.
    std::vector<ChildPlace> m_places;
    quint64 m_placesGeneration = 0;
    bool m_placesValid = false;

    bool m_autoScale = true;
    std::optional<ThemeBackground> m_themeBackground;
};
