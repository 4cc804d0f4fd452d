#pragma once

#include "ui/foundation/Widget.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <memory>
#include <vector>

class CurveData;
struct CurveInfo;
class EQPointInfo;
class InfoShowGroup;
class PushButtonEQ;

// Channels whose curves every canvas draws over its own, in this order.
// Written by the main window only; read by every canvas when it paints.
extern QList<int> overlayChannels;

// Curve colour of each channel (index 1..12; entry 0 unused), the colours of
// the channel overlay buttons.
extern const QRgb curveColors[13];

// The response canvas of one channel: grid, axis labels, the channel's own
// curve and the overlay curves, one draggable button per point, and the
// point information with its Q handles. A drag changes the curve model and
// then tells the panel that owns the point, which sends it; the canvas
// itself never sends.
class WidgetOnPainting : public Widget
{
    Q_OBJECT
public:
    WidgetOnPainting(int channel, QWidget* parent);
    ~WidgetOnPainting() override;

    // Plot geometry, ticks, sample positions, limits and button places for
    // the current size.
    void setupGeometry();
    void setGraphicMode(bool on);
    void setCurveFillColour(const QColor& colour) { m_fillColour = colour; }
    void setGridColour(const QColor& colour);
    void setPassWatermark(int value);

    int channel() const { return m_channel; }
    // The axis labels' font, which grows with the canvas's width.
    QFont labelFont() const;
    bool passWatermark() const { return m_passWatermark; }
    PushButtonEQ* pointButton(int key) const { return m_buttons.value(key); }
    InfoShowGroup* infoGroup() const { return m_infoGroup.get(); }
    PushButtonEQ* selectedPoint() const { return m_selected; }
    // How often the geometry has been set up (the constructor does it twice).
    int setupCount() const { return m_setupCount; }
    // How often the curves have been drawn anew (not taken from the last frame).
    int frameRenders() const { return m_frameRenders; }
    // Whether this canvas holds the one frame the canvases share.
    bool keepsFrame() const { return !m_frame.isNull(); }

signals:
    void evt_CurveChanged(int num);
    void evt_CurvePFChanged(int num);
    void evt_PEQPASSChanged(int value);
    void evt_EQButtonClick(int num);

public slots:
    void on_buttonClick();
    void on_buttonMoved(int x, int y);
    void on_QButtonMoved(PushButtonEQ* pEQPointInfo, float Q);
    void on_QButtonClick(EQPointInfo* pEQPointInfo);
    void on_buttonPFMoved(int x, int y);
    void on_ConfigChanged(int num);
    // As on_ConfigChanged for bands 1 to count in turn.
    void on_BandsReloaded(int count);
    void on_ConfigPFChanged(int num);
    void on_ConfigLightChanged(int num, bool flag);
    void on_PEQPASSChanged(int value);
    void on_hideShowInfoWidget();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void addButton(int key, bool crossover);
    void placeBandButton(PushButtonEQ* button);
    void placeCrossoverButton(PushButtonEQ* button);
    void stackCrossoverButtons();
    QRect plotRect() const;
    // Where the grid writes its axis labels, in this canvas's coordinates.
    std::vector<QRect> axisLabelRects() const;
    bool infoMayShow() const;
    void applySpeakerTypeLimits(PushButtonEQ* button);
    // The point button that sent a move, and a copy of its point's values.
    bool movedPoint(PushButtonEQ*& button, CurveInfo& info) const;
    void paintWatermark(QPaintDevice* target, const QString& text);
    // Draws grid, labels and curves into the frame image unless it already
    // shows exactly these curves.
    void updateFrame();
    // Only one canvas keeps its frame (and its drag layers): the one that
    // last drew one. Taking it drops the previous holder's, which draws
    // afresh when it is painted again.
    void takeFrame();
    void releaseFrame();
    void paintBackground(QImage* target);
    // Curves [from, to) of m_frameChannels.
    void paintCurves(QImage* target, int from, int to);
    void prepareImage(QImage* image) const;
    // m_frame for the present size, in m_frameStore.
    void prepareFrame();
    // Caches everything drawn before curve `first` and everything after
    // curve `last`, so that a change inside [first, last] redraws only those.
    void buildLayers(int first, int last);

    int m_channel = 0;
    CurveData* m_curve = nullptr;
    int m_pointCount = 0;
    QColor m_fillColour = Qt::black;
    QColor m_gridColour = Qt::black;
    bool m_passWatermark = false;
    int m_paintedWidth = 0;
    int m_paintedHeight = 0;
    // Plot margins as fractions of the canvas (the model derives the rest
    // of the plot from the same ratios); the watermark centres on them.
    double m_topRatio = 5.0 / 173.0;
    double m_bottomRatio = 14.0 / 173.0;
    double m_leftRatio = 35.0 / 996.0;
    QMap<int, PushButtonEQ*> m_buttons; // children of this canvas
    // Created by the curve model for this canvas; its widgets are children
    // of the canvas, the group object is owned here.
    std::unique_ptr<InfoShowGroup> m_infoGroup;
    PushButtonEQ* m_selected = nullptr;
    int m_setupCount = 0;
    // The last painting, reused while nothing it shows has changed: with
    // every channel overlaid, stroking thirteen curves costs far more than
    // a frame allows, and most repaints change none of them.
    QImage m_frame;
    // What m_frame's pixels are kept in, as large as the largest frame so
    // far: a resize step gives the frame a new size, and an image of its own
    // for each would be fresh memory that the system maps page by page as
    // the frame is drawn (a maximised 2x canvas: some 2700 pages a step).
    std::unique_ptr<uchar[]> m_frameStore;
    std::size_t m_frameStoreBytes = 0;
    std::vector<int> m_frameChannels;
    std::vector<int> m_paintChannels; // scratch, kept to spare an allocation per paint
    std::vector<std::vector<QPointF>> m_framePolygons;
    std::vector<quint64> m_frameRevisions; // the models' revisions m_framePolygons were taken at
    std::vector<char> m_frameHidden; // 1: under an equal curve painted later
    QString m_frameWatermark; // the watermark's text as painted; empty: none
    QColor m_frameGridColour;
    int m_frameRenders = 0;
    // During a drag only one channel's curve (or a link group's) changes:
    // the curves below and above it stay cached, so a step strokes only
    // the curves in [m_layerFirst, m_layerLast]. Two layers rather than one
    // per curve keep the memory of twelve canvases small.
    QImage m_below; // watermark, grid, labels and the curves before the range
    QImage m_above; // the curves after the range, on transparent
    int m_layerFirst = -1; // -1: no valid layers
    int m_layerLast = -1;
};
