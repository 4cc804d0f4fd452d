#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QVector>

class Combobox;
class QWidget;
class TQ817_MainWindow;
class VirtualDeviceManager;

// What the main window shows, read from its widgets as a user reads them,
// and the few gestures the end-to-end tests make with real events.
namespace screen
{

struct ShownBand {
    QString freq;
    QString gain;
    QString q;
};

struct ShownCell {
    int rowByte = 0; // place of the cell in the channel's 28-byte routing row
    QString level;
    bool editable = false; // a cell's level can be edited only while it is routed
};

struct ShownChannel {
    QString gain;
    bool muted = false;
    bool inverted = false;
    int freqType = 0; // 1..6, from the strip's combo
    QString delay;
    int delayUnit = 0;
    QString highPass;
    QString lowPass;
    int highSlope = -1;
    int highFamily = -1;
    int lowSlope = -1;
    int lowFamily = -1;
    int pass = 0; // the page's PEQ pass switch
    QVector<ShownBand> bands; // bands 1..31
    QVector<ShownCell> cells; // the channel's routing cells
};

struct Shown {
    QVector<ShownChannel> channels; // channels 1..12
    QString masterVolume;
    int masterMuted = 0;
    int highSource = -1;
    int lowSource = -1;
    int currentMode = 0;
};

// Every page, strip, delay edit, routing cell and source combo: the page on
// screen first, then each other one as it shows when picked, and the page
// on screen again at the end.
Shown readScreen(TQ817_MainWindow* window);
// One line per shown value ("CH3 band 7 Q 1.4"), in a fixed order.
QStringList describe(const Shown& shown);

// The number a shown text starts with, and the half-width of its last
// shown digit (0.05 for "-7.5dB", 0.5 for "12346Hz"). False for a text
// without a number ("OFF").
bool shownNumber(const QString& text, double* value, double* halfDigit = nullptr);

// Press, moves with the left button held, release, in global positions
// relative to the widget's centre.
void drag(QWidget* widget, const QPoint& by);
// Opens the combo's list with a click and walks it to item index.
void pickItem(Combobox* combo, int index);

// Counts what the device layer hands the window, once the window has handled
// it: attach() before the window's own connections, then follow() after.
// A direct connection notes each message's id in the device thread, before
// the window can free it; a queued one counts it in the GUI thread, behind
// the window's own delivery.
class WindowFeed : public QObject
{
public:
    void attach(VirtualDeviceManager* device);
    void follow(VirtualDeviceManager* device);
    int results(int id) const { return m_results.value(id); }
    int updates(int attrId) const { return m_updates.value(attrId); }
    // The records of one module among those updates.
    int moduleRecords(int module) const { return m_moduleRecords.value(module); }

private:
    struct Update {
        int attrId = 0;
        int module = -1; // a module record's module, else -1
    };
    QMutex m_mutex;
    QQueue<int> m_resultIds; // guarded by m_mutex
    QQueue<Update> m_updateIds; // guarded by m_mutex
    QHash<int, int> m_results; // GUI thread only
    QHash<int, int> m_updates; // GUI thread only
    QHash<int, int> m_moduleRecords; // GUI thread only
};

} // namespace screen
