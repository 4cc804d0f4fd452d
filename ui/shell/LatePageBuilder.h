#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

class QTimer;
class QWidget;
class WidgetRouteSetting;
class WidgetTop_2;

// What the main window builds after its first frame: the channel pages not
// in view (without band rows: the pages share the set the page in view
// holds), the routing page's cells, and a first paint of each hidden page
// off screen. One short piece a turn of the event loop, so input and paints
// go on between them; whatever a user or the device needs earlier is built
// by the window at once, and its pieces here find it done.
class LatePageBuilder : public QObject
{
    Q_OBJECT
public:
    using PageMaker = std::function<WidgetTop_2*(int channel)>;

    // `makePage` builds a page if it is missing and returns it.
    LatePageBuilder(QWidget* window, WidgetRouteSetting* routing, int channels, PageMaker makePage);

    // Begins once; later calls do nothing.
    void start();
    // A hidden page whose values changed (a record from the device) is
    // painted ahead again, a band a turn, so its next view only shows.
    void paintAheadAgain(QWidget* hidden);
    bool started() const { return m_next > 0 || m_running; }
    bool finished() const { return m_next >= m_pieces.size(); }
    int pieceCount() const { return m_pieces.size(); }

private:
    static constexpr int kCellRowsAPiece = 1;
    static constexpr int kPaintPartsAPage = 8;

    void queuePieces(int channels);
    void buildNextPiece();
    void paintAhead(QWidget* hidden, int part);
    void queueRepaints();

    QWidget* m_window = nullptr;
    WidgetRouteSetting* m_routing = nullptr;
    PageMaker m_makePage;
    QTimer* m_timer = nullptr;
    QVector<std::function<void()>> m_pieces;
    QVector<QWidget*> m_repaints; // waiting for the build to be done, or queued
    int m_next = 0;
    bool m_running = false;
};
