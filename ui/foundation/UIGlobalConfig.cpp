#include "ui/foundation/UIGlobalConfig.h"

#include <QDebug>
#include <QWidget>

UIGlobalConfig* UIGlobalConfig::instance()
{
    // Lives until the process ends; widgets may ask for it from their destructors.
    static UIGlobalConfig* const config = new UIGlobalConfig;
    return config;
}

void UIGlobalConfig::setFocusList(int key, const QList<QWidget*>& widgets)
{
    m_focusLists.insert(key, widgets);
}

void UIGlobalConfig::addColumnWidgets(const QList<QWidget*>& row, bool finish)
{
    for (int column = 0; column < kColumnCount && column < row.size(); ++column)
        m_columnLists[column].append(row.at(column));
    if (!finish)
        return;
    for (const QList<QWidget*>& column : m_columnLists)
        m_currentList.append(column);
}

void UIGlobalConfig::storeCurrentList(int key)
{
    m_focusLists.insert(key, m_currentList);
    m_currentList.clear();
    for (QList<QWidget*>& column : m_columnLists)
        column.clear();
}

void UIGlobalConfig::appendToList(int key, const QList<QWidget*>& widgets)
{
    auto it = m_focusLists.find(key);
    if (it != m_focusLists.end())
        it->append(widgets);
}

void UIGlobalConfig::appendToAllLists(const QList<QWidget*>& widgets)
{
    for (auto it = m_focusLists.begin(); it != m_focusLists.end(); ++it) {
        it->append(widgets);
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
        m_currentList = m_focusLists[key];
        m_mainActive = false;
    }
    m_focusIndex = 0;
    if (!m_currentList.isEmpty())
        m_currentList.first()->setFocus(Qt::OtherFocusReason);
}

void UIGlobalConfig::loadMainList(int type)
{
    if (type >= 0 && type <= 2)
        m_mainList = m_focusLists[ROUTE_FOCUS_HIGH + type];
    if (m_mainActive) {
        m_currentList = m_mainList;
        m_focusIndex = 0;
    }
}

void UIGlobalConfig::focusNext()
{
    const int count = m_currentList.size();
    if (count == 0)
        return;
    m_focusIndex = (m_focusIndex + 1 < count) ? m_focusIndex + 1 : 0;
    m_currentList.at(m_focusIndex)->setFocus(Qt::OtherFocusReason);
}

void UIGlobalConfig::focusPrevious()
{
    const int count = m_currentList.size();
    if (count == 0)
        return;
    m_focusIndex = (m_focusIndex <= 0) ? count - 1 : m_focusIndex - 1;
    if (m_focusIndex >= count)
        return;
    m_currentList.at(m_focusIndex)->setFocus(Qt::OtherFocusReason);
}

void UIGlobalConfig::setFocusWidget(QWidget* widget)
{
    const int index = m_currentList.indexOf(widget);
    m_focusIndex = index < 0 ? 0 : index;
}
