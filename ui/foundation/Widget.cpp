#include "ui/foundation/Widget.h"

#include "ui/foundation/RadioUSerData.h"

#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyleOption>

namespace
{

constexpr double kPointsPerInch = 72.0;

// Measures the child against a W x H parent. A parent without area gives no
// meaningful fractions, so nothing is recorded then.
bool recordRatios(QWidget* child, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    const QRect geometry = child->geometry();
    RadioUSerData data;
    data.ratioX = static_cast<double>(geometry.left()) / width;
    data.ratioY = static_cast<double>(geometry.top()) / height;
    data.ratioW = static_cast<double>(geometry.width()) / width;
    data.ratioH = static_cast<double>(geometry.height()) / height;
    data.font = child->font();
    // Recorded, never read (fonts keep their size). Asked of the font system
    // this would load a font engine for every widget measured, most of them
    // for a font the style sheet replaces before anything is drawn.
    data.fontPixelSize = data.font.pixelSize() > 0
        ? data.font.pixelSize()
        : qRound(data.font.pointSizeF() * child->logicalDpiY() / kPointsPerInch);
    data.baseWidth = geometry.width();
    data.baseHeight = geometry.height();
    setRatioData(child, data);
    return true;
}

} // namespace

Widget::Widget(QWidget* parent)
    : QWidget(parent)
{
}

Widget::~Widget()
{
    releaseFocusQuietly(this);
}

void Widget::releaseFocusQuietly(QWidget* root)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !root->isAncestorOf(focus))
        return;
    // Whatever was typed and not entered is dropped with the window.
    const QSignalBlocker blocker(focus);
    focus->clearFocus();
}

void Widget::initChildRatios()
{
    const int w = width();
    const int h = height();
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child)
            continue;
        recordRatios(child, w, h);
        if (auto* panel = qobject_cast<Widget*>(child))
            panel->initChildRatios();
    }
}

void Widget::fitLateChild(QWidget* child)
{
    // Not measured yet: the window's own initChildRatios takes the child too.
    const std::optional<RadioUSerData> own = ratioData(this);
    if (own)
        fitLateChild(child, QSize(own->baseWidth, own->baseHeight));
}

void Widget::fitLateChild(QWidget* child, const QSize& designSize)
{
    if (!child || !recordRatios(child, designSize.width(), designSize.height()))
        return;
    if (auto* panel = qobject_cast<Widget*>(child))
        panel->initChildRatios();
    if (m_autoScale && size() != designSize) {
        const std::optional<RadioUSerData> data = ratioData(child);
        child->setGeometry(ratioRect(data->ratioX, data->ratioY, data->ratioW, data->ratioH));
    }
    if (!child->isVisible())
        layOutHidden(child);
}

void Widget::layOutHidden(QWidget* widget)
{
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent event(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &event);
    }
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow())
            layOutHidden(child);
    }
}

QRect Widget::ratioRect(double ratioX, double ratioY, double ratioW, double ratioH) const
{
    const double w = width();
    const double h = height();
    return QRect(static_cast<int>(w * ratioX + 0.5), static_cast<int>(h * ratioY + 0.5),
        static_cast<int>(w * ratioW + 0.5), static_cast<int>(h * ratioH + 0.5));
}

void Widget::setThemeBackground(ThemeBackground kind)
{
    m_themeBackground = kind;
    // The window's background covers every pixel it is asked for, so Qt's
    // own fill of the window's colour under it would only be painted over:
    // at each resize step that is a fill of the whole new backing store.
    setAttribute(Qt::WA_OpaquePaintEvent, kind == ThemeBackground::Window);
}

void Widget::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    option.rect = rect();
    QPainter painter(this);
    if (m_themeBackground)
        fillThemeBackground(painter, *m_themeBackground, size(), devicePixelRatioF(), event->rect());
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void Widget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_autoScale)
        return;
    if (m_placesValid && m_placesGeneration == ratioDataGeneration()) {
        for (const ChildPlace& place : m_places)
            place.child->setGeometry(ratioRect(place.ratioX, place.ratioY, place.ratioW, place.ratioH));
        return;
    }
    // Taken before: a record set while the children follow (a row's own)
    // is read at the next resize.
    const quint64 generation = ratioDataGeneration();
    m_places.clear();
    bool complete = true;
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child)
            continue;
        if (const std::optional<RadioUSerData> data = ratioData(child)) {
            m_places.push_back({ child, data->ratioX, data->ratioY, data->ratioW, data->ratioH });
            child->setGeometry(ratioRect(data->ratioX, data->ratioY, data->ratioW, data->ratioH));
        } else {
            // Measured now; read back at the next resize.
            complete = false;
            recordRatios(child, width(), height());
        }
    }
    m_placesValid = complete;
    m_placesGeneration = generation;
}

void Widget::childEvent(QChildEvent* event)
{
    // Sent for a child removed while it is being destroyed too.
    if (event->added() || event->removed())
        m_placesValid = false;
    QWidget::childEvent(event);
}
