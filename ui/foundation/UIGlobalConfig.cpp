/*
 * Keeps lists of widgets under integer keys and moves the keyboard focus through a working copy of
 * one of them. Lists are stored whole by setFocusList, or gathered row by row with
 * addColumnWidgets and then filed by storeCurrentList. Gathering and focus stepping share
 * m_currentList, so storing leaves nothing to step through until a list is loaded again. The
 * entries are guarded pointers that turn null when their widget is destroyed, so the methods skip
 * or prune nulls.
 */
#include "ui/foundation/UIGlobalConfig.h"

#include <QDebug>
#include <QWidget>
#include <algorithm>

UIGlobalConfig* UIGlobalConfig::instance()
{
    // Lives until the process ends; widgets may ask for it from their destructors.
    static UIGlobalConfig* const config = new UIGlobalConfig;
    return config;
}

void UIGlobalConfig::setUpgrading(bool upgrading)
{
    if (upgrading == m_upgrading)
        return;
    // Stored before the signal, so a slot that reads the state back sees the new value.
    m_upgrading = upgrading;
    emit evt_upgradingChanged(upgrading);
}

UIGlobalConfig::FocusList UIGlobalConfig::guarded(const QList<QWidget*>& widgets)
{
    FocusList list;
    list.reserve(widgets.size());
    for (QWidget* widget : widgets)
        list.append(widget);
    return list;
}

QList<QWidget*> UIGlobalConfig::live(const FocusList& list)
{
    QList<QWidget*> widgets;
    for (const QPointer<QWidget>& widget : list) {
        if (widget)
            widgets.append(widget.data());
    }
    return widgets;
}

void UIGlobalConfig::reset()
{
    m_mainList.clear();
    m_mainActive = false;
    m_selectedKey = kNoList;
    m_upgrading = false;
    m_linkMode = 0;
    m_uiReady = false;
    m_usbIndex = 0;
    m_focusIndex = 0;
    m_focusLists.clear();
    m_currentList.clear();
    for (FocusList& column : m_columnLists)
        column.clear();
}

void UIGlobalConfig::setFocusList(int key, const QList<QWidget*>& widgets)
{
    m_focusLists.insert(key, guarded(widgets));
}

// Turns rows into column order: with two or more columns, rows (a, b) and (c, d) end up as a, c,
// b, d. Widgets beyond kColumnCount are ignored. Finish once per list, as the columns are not
// emptied until storeCurrentList or reset.
void UIGlobalConfig::addColumnWidgets(const QList<QWidget*>& row, bool finish)
{
    for (int column = 0; column < kColumnCount && column < row.size(); ++column)
        m_columnLists[column].append(row.at(column));
    if (!finish)
        return;
    for (const FocusList& column : m_columnLists)
        m_currentList.append(column);
}

void UIGlobalConfig::storeCurrentList(int key)
{
    m_focusLists.insert(key, m_currentList);
    m_currentList.clear();
    for (FocusList& column : m_columnLists)
        column.clear();
}

void UIGlobalConfig::appendToList(int key, const QList<QWidget*>& widgets)
{
    // An unknown key is ignored here, while prependToList creates its list. The working copy is
    // not touched, so a selected list shows the addition when it is next selected.
    auto it = m_focusLists.find(key);
    if (it != m_focusLists.end()) {
        it->removeAll(QPointer<QWidget>());
        it->append(guarded(widgets));
    }
}

void UIGlobalConfig::prependToList(int key, const QList<QWidget*>& widgets)
{
    FocusList& list = m_focusLists[key];
    list.removeAll(QPointer<QWidget>());
    list = guarded(widgets) + list;
    // The working list is a copy and must follow the stored one. Prepending two widgets while the
    // index is 1 moves it to 3.
    if (!m_mainActive && key == m_selectedKey) {
        // The index keeps to the widget it was on.
        if (!m_currentList.isEmpty())
            m_focusIndex += widgets.size();
        m_currentList = list;
    }
}

void UIGlobalConfig::removeFromList(int key, const QList<QWidget*>& widgets)
{
    auto it = m_focusLists.find(key);
    if (it == m_focusLists.end())
        return;
    // Destroyed widgets go along with the named ones.
    const auto leaving = [&widgets](const QPointer<QWidget>& widget) {
        return widget.isNull() || widgets.contains(widget.data());
    };
    it->erase(std::remove_if(it->begin(), it->end(), leaving), it->end());
    if (m_mainActive || key != m_selectedKey)
        return;
    // The index keeps to the widget it was on, or starts again if that left.
    const QPointer<QWidget> at
        = m_focusIndex >= 0 && m_focusIndex < m_currentList.size() ? m_currentList.at(m_focusIndex) : nullptr;
    m_currentList = *it;
    // With a, b, c and the index on c, removing a gives index 1; a widget not found gives -1,
    // raised to 0.
    m_focusIndex = qMax(0, m_currentList.indexOf(at));
}

void UIGlobalConfig::appendToAllLists(const QList<QWidget*>& widgets)
{
    for (auto it = m_focusLists.begin(); it != m_focusLists.end(); ++it) {
        it->removeAll(QPointer<QWidget>());
        it->append(guarded(widgets));
        qDebug() << "UIList" << it->size();
    }
}

void UIGlobalConfig::selectFocusList(int key)
{
    if (key == ROUTE_FOCUS_HIGH) {
        // mainList already holds the copy for the routing grid's current mode.
        m_currentList = m_mainList;
        m_mainActive = true;
    } else {
        // A key with no list yields an empty one, so no focus moves.
        m_currentList = m_focusLists[key];
        m_mainActive = false;
        m_selectedKey = key;
    }
    m_focusIndex = 0;
    if (!m_currentList.isEmpty() && m_currentList.first())
        m_currentList.first()->setFocus(Qt::OtherFocusReason);
}

void UIGlobalConfig::loadMainList(int type)
{
    // Another type keeps the previous main list. Lists stored under these keys reach the main
    // selection only through this copy.
    if (type >= 0 && type <= 2)
        m_mainList = m_focusLists[ROUTE_FOCUS_HIGH + type];
    if (m_mainActive) {
        m_currentList = m_mainList;
        m_focusIndex = 0;
    }
}

// Moves the focus index by step (+1 or -1) with wrap-around, past entries
// whose widget has been destroyed.
void UIGlobalConfig::focusAt(int step)
{
    const int count = m_currentList.size();
    // At most one full round, so a list whose widgets are all destroyed ends the search without
    // setting focus.
    for (int tried = 0; tried < count; ++tried) {
        m_focusIndex += step;
        // With three entries, stepping on from 2 gives 0 and stepping back from 0 gives 2.
        if (m_focusIndex >= count || m_focusIndex < 0)
            m_focusIndex = step > 0 ? 0 : count - 1;
        if (QWidget* widget = m_currentList.at(m_focusIndex)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void UIGlobalConfig::focusNext()
{
    focusAt(1);
}

void UIGlobalConfig::focusPrevious()
{
    focusAt(-1);
}

// Only aligns the index with a widget, without giving it focus, so the next step starts from
// there. The first match counts, and a widget not in the list sets the index to 0.
void UIGlobalConfig::setFocusWidget(QWidget* widget)
{
    int index = -1;
    for (int i = 0; i < m_currentList.size() && index < 0; ++i) {
        if (m_currentList.at(i) == widget)
            index = i;
    }
    m_focusIndex = index < 0 ? 0 : index;
}
