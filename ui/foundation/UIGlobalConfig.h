#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Keys of the routing grid's focus lists, one per source mode (type 0, 1, 2).
constexpr int ROUTE_FOCUS_HIGH = 660066;
constexpr int ROUTE_FOCUS_LOW = 660067;
constexpr int ROUTE_FOCUS_DIGITAL = 660068;

// Process-wide UI registry: the keyboard focus lists that Right/Left walk,
// and the few flags that widgets far apart in the window tree share.
// GUI thread only. Lists hold guarded pointers without owning them, so a
// widget destroyed while still listed is skipped; every list is a value, so
// storing, loading and selecting copy it.
class UIGlobalConfig : public QObject
{
    Q_OBJECT

public:
    static UIGlobalConfig* instance();

    // A firmware upgrade is armed or running; evt_upgradingChanged tells
    // each change.
    void setUpgrading(bool upgrading);
    bool isUpgrading() const { return m_upgrading; }
    void setUsbIndex(int index) { m_usbIndex = index; }
    int usbIndex() const { return m_usbIndex; }
    void setUiReady(bool ready) { m_uiReady = ready; }
    bool isUiReady() const { return m_uiReady; }
    void setLinkMode(int mode) { m_linkMode = mode; }
    int linkMode() const { return m_linkMode; }

    void setFocusList(int key, const QList<QWidget*>& widgets);
    void addColumnWidgets(const QList<QWidget*>& row, bool finish);
    void storeCurrentList(int key);
    void appendToList(int key, const QList<QWidget*>& widgets);
    // For widgets built after their list was stored (a page's band rows made
    // on first show): they go first, and a selected list follows at once.
    void prependToList(int key, const QList<QWidget*>& widgets);
    // Takes widgets out of a list again (band rows moving to another
    // channel's page); a selected list follows at once.
    void removeFromList(int key, const QList<QWidget*>& widgets);
    void appendToAllLists(const QList<QWidget*>& widgets);
    void selectFocusList(int key);
    void loadMainList(int type);

    void focusNext();
    void focusPrevious();
    void setFocusWidget(QWidget* widget);

    // Empties every list and clears the flags (tests).
    void reset();

    // Read access for the owners of the lists (and their tests); destroyed
    // widgets are left out.
    QList<QWidget*> focusList(int key) const { return live(m_focusLists.value(key)); }
    bool hasFocusList(int key) const { return m_focusLists.contains(key); }
    QList<QWidget*> currentList() const { return live(m_currentList); }
    QList<QWidget*> mainList() const { return live(m_mainList); }
    int focusIndex() const { return m_focusIndex; }

signals:
    void evt_upgradingChanged(bool upgrading);

private:
    using FocusList = QList<QPointer<QWidget>>;

    UIGlobalConfig() = default;
    static FocusList guarded(const QList<QWidget*>& widgets);
    static QList<QWidget*> live(const FocusList& list);
    void focusAt(int step);

    static constexpr int kColumnCount = 3;

    FocusList m_mainList;
    bool m_mainActive = false;
    static constexpr int kNoList = -1;
    int m_selectedKey = kNoList; // the list selectFocusList copied last (not the routing grid's)
    bool m_upgrading = false;
    int m_linkMode = 0;
    bool m_uiReady = false;
    int m_usbIndex = 0;
    int m_focusIndex = 0;
    QMap<int, FocusList> m_focusLists;
    FocusList m_currentList;
    FocusList m_columnLists[kColumnCount];
};
