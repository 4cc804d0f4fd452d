#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class QWidget;

// Keys of the routing grid's focus lists, one per source mode (type 0, 1, 2).
constexpr int ROUTE_FOCUS_HIGH = 660066;
constexpr int ROUTE_FOCUS_LOW = 660067;
constexpr int ROUTE_FOCUS_DIGITAL = 660068;

// Process-wide UI registry: the keyboard focus lists that Right/Left walk,
// and the few flags that widgets far apart in the window tree share.
// GUI thread only. Lists hold widget pointers without owning them; every
// list is a value, so storing, loading and selecting copy it.
class UIGlobalConfig : public QObject
{
    Q_OBJECT

public:
    static UIGlobalConfig* instance();

    void setUpgrading(bool upgrading) { m_upgrading = upgrading; }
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
    void appendToAllLists(const QList<QWidget*>& widgets);
    void selectFocusList(int key);
    void loadMainList(int type);

    void focusNext();
    void focusPrevious();
    void setFocusWidget(QWidget* widget);

    // Read access for the owners of the lists (and their tests).
    QList<QWidget*> focusList(int key) const { return m_focusLists.value(key); }
    bool hasFocusList(int key) const { return m_focusLists.contains(key); }
    const QList<QWidget*>& currentList() const { return m_currentList; }
    const QList<QWidget*>& mainList() const { return m_mainList; }
    int focusIndex() const { return m_focusIndex; }

private:
    UIGlobalConfig() = default;

    static constexpr int kColumnCount = 3;

    QList<QWidget*> m_mainList;
    bool m_mainActive = false;
    bool m_upgrading = false;
    int m_linkMode = 0;
    bool m_uiReady = false;
    int m_usbIndex = 0;
    int m_focusIndex = 0;
    QMap<int, QList<QWidget*>> m_focusLists;
    QList<QWidget*> m_currentList;
    QList<QWidget*> m_columnLists[kColumnCount];
};
