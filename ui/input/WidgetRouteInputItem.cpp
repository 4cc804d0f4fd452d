#include "ui/input/WidgetRouteInputItem.h"

#include "device/ChannelParameterBlock.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

static_assert(kRoutingRowBytes == kRouteRowBytes, "a routing row is one channel parameter");

namespace
{
constexpr int kCellOffsetPx = 10;
constexpr int kSwitchX = 16;
constexpr int kSwitchY = 10;
constexpr int kSwitchSizePx = 8;
constexpr float kLevelMax = 100.0f;

// The colour of a sheet's "background-color"; each row look is read once.
QColor sheetBackground(const QString& sheet)
{
    static QHash<QString, QColor> read; // GUI thread only
    auto it = read.find(sheet);
    if (it == read.end()) {
        static const QRegularExpression rule(QStringLiteral("background-color\\s*:\\s*([^;}]+)"));
        const QRegularExpressionMatch match = rule.match(sheet);
        it = read.insert(sheet, match.hasMatch() ? QColor(match.captured(1).trimmed()) : QColor());
    }
    return *it;
}
} // namespace

WidgetRouteInputItem::WidgetRouteInputItem(Row* table, int rowByte, int row, int columnPair, int x, int y,
    int w, int h, const QString& style, QWidget* parent)
    : Widget(parent)
    , m_table(table)
    , m_rowByte(rowByte)
    , m_row(row)
{
    resize(w, h);
    move(x + kCellOffsetPx, y);
    // The row's look is a background, which the grid paints for every cell
    // at once rather than 240 cells each through a sheet of its own.
    m_background = sheetBackground(style);

    m_lineEdit = new LineEditNum(this);
    SliderAttributes attributes;
    attributes.max = kLevelMax;
    attributes.min = 0.0f;
    attributes.value = kLevelMax;
    attributes.step = 1.0f;
    attributes.decimals = 0;
    attributes.offset = 0.0f;
    attributes.factor = 1.0f;
    attributes.valueKind = VALUE_KIND_FLOAT;
    const bool amber = columnPair % 2 == 1; // every other pair of columns
    const QString editStyle
        = amber ? QStringLiteral("WidgetRouteLineEdit_ON") : QStringLiteral("WidgetRouteLineEdit_OFF");
    // Its sheet names it, so the grid can carry both looks for every cell.
    if (amber)
        m_lineEdit->setObjectName(QStringLiteral("routeLevelOn"));
    LineEditNum::init(m_lineEdit, 0, 0, w, h, styleSheetMap[editStyle], &attributes);
    connect(m_lineEdit, &LineEditNum::evt_valueChanged, this, &WidgetRouteInputItem::on_lineEditChanged);

    // Until its row arrives the cell shows the table's start byte (not
    // routed), so no edit can send a made-up row over the device's routing.
    refresh();
}

void WidgetRouteInputItem::paintEvent(QPaintEvent*) { }

PushButtonSwitch* WidgetRouteInputItem::chooseSwitch()
{
    // Hidden, and its handler connected to nothing: made only when asked
    // for, rather than 240 widgets no one sees.
    if (m_switch)
        return m_switch;
    m_switch = new PushButtonSwitch(this);
    SwitchAttributes switchAttributes;
    switchAttributes.onValue = 1;
    switchAttributes.offValue = 0;
    switchAttributes.on = cell() >> 7;
    switchAttributes.attrId = 0;
    switchAttributes.valueKind = VALUE_KIND_BYTE;
    PushButtonSwitch::init(m_switch, QString(), kSwitchX, kSwitchY, kSwitchSizePx, kSwitchSizePx,
        styleSheetMap[QStringLiteral("PushButtonRouteItem_on")],
        styleSheetMap[QStringLiteral("PushButtonRouteItem_off")], switchAttributes);
    // The routed bit is the device's: nothing lets the user flip it here.
    m_switch->hide();
    return m_switch;
}

void WidgetRouteInputItem::refresh()
{
    const unsigned char byte = cell();
    m_lineEdit->setDeviceValue(float(byte & kRouteLevelMask));
    if (m_switch)
        m_switch->setValue(byte >> 7);
    const bool routed = (byte & kRouteRoutedBit) != 0;
    // Left to itself, a focused edit being disabled hands the focus on to
    // the next cell, and a whole cleared page would pass it from cell to
    // cell into the window's bottom edits. The grid keeps it: nothing edits.
    if (!routed && m_lineEdit->hasFocus() && parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    m_lineEdit->setEnabled(routed);
}

void WidgetRouteInputItem::on_lineEditChanged(float value)
{
    // The level as the edit shows it (no decimals), not the raw float.
    const int level = std::clamp(QString::number(double(value), 'f', 0).toInt(), 0, int(kLevelMax));
    cell() = (cell() & kRouteRoutedBit) | (level & kRouteLevelMask);
    logRow();
    sendRow();
}

void WidgetRouteInputItem::on_chooseChanged()
{
    const bool routed = chooseSwitch()->value() != 0;
    m_lineEdit->setEnabled(routed);
    if (routed)
        cell() |= kRouteRoutedBit;
    else
        cell() &= kRouteLevelMask;
    sendRow();
}

void WidgetRouteInputItem::sendRow()
{
    std::array<std::uint8_t, kRoutingRowBytes> row {};
    std::copy(std::begin(m_table[m_row]), std::end(m_table[m_row]), row.begin());
    emit evt_dataChanged(makeRoutingRowRequest(channelAttrId(m_row + 1, ATTR_CH_ROUTE), row).release());
}

void WidgetRouteInputItem::logRow() const
{
    struct Group {
        const char* name;
        int first;
        int count;
    };
    // Row bytes of Hi-1..6, Low-1..6, then the digital pairs.
    static constexpr Group kGroups[] = { { "H", 0, 6 }, { "L", 8, 6 }, { "B", 16, 2 }, { "UD", 18, 2 },
        { "OPT", 20, 2 }, { "USB", 24, 2 } };
    QDebug line = qDebug().noquote();
    for (const Group& group : kGroups) {
        line << group.name;
        for (int i = 0; i < group.count; ++i) {
            const unsigned char byte = m_table[m_row][group.first + i];
            line << (byte & kRouteLevelMask) << (byte >> 7);
        }
    }
}
