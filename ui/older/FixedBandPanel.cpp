// No window builds these; the gallery shows them (page "fixed-bands").
#include "ui/older/FixedBandPanel.h"

#include "config/GlobalXMLConfiguration.h"
#include "device/ChannelParameterBlock.h"
#include "ui/curve/BandPanelSupport.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/WidgetCurveConfigItem.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"

#include <QCoreApplication>
#include <QDebug>

namespace
{

// Builds an equaliser panel from a table of frequencies and row positions, and ties its rows to
// the channel's shared curve data. The band number, counted from 1, is the common key of the rows,
// the curve points, the device records and the change signals. Incoming records are first decoded
// into the curve data, then the matching row is told, then the listeners are. User changes travel
// the other way, from the rows and the two buttons out through the panel's signals.
constexpr int kWidthPx = 998;
constexpr int kHeightPx = 168;
constexpr int kRowWidthPx = 30;
constexpr float kFixedQ = 2.3f;
// Goes out through evt_ConfigChanged in the place of a band number once a set of records is
// finished; it lies far above any real band.
constexpr int kReloadedAll = 9999;
constexpr int kReloadBands = 31; // the reload walks every band number the live panel has
constexpr int kFloatRecordBands = 10;

QString sheet(const char* key)
{
    return styleSheetMap[QString::fromLatin1(key)];
}

// A "%1 %2 %3" style template filled with a configuration record's font
// size, colour and weight; a key without a sheet gives no style.
QString filledTemplate(const char* key, const char* widgetName)
{
    const QString tpl = sheet(key);
    // A sheet without placeholders is returned as it is, which also saves the configuration
    // lookup. The three values below are filled in by one arg() call, so a "%2" inside the first
    // value would not be replaced by the second.
    if (!tpl.contains(QLatin1String("%1")))
        return tpl;
    const UIWidgetAttributes look = xmlConfiguration.GetUIWidgetAttributes(QString::fromLatin1(widgetName));
    return tpl.arg(look.qss.value(QStringLiteral("fontSize")), look.qss.value(QStringLiteral("color")),
        look.qss.value(QStringLiteral("fontWeight")));
}

} // namespace

FixedBandPanel::FixedBandPanel(int firstBandAttrId, int channel, const Layout& layout, QWidget* parent)
    : Widget(parent)
    , m_channel(channel)
    , m_firstBandAttrId(firstBandAttrId)
    , m_layout(layout)
{
    qDebug() << "界面ID " << channel;
    // The shorter table sets the number of bands, so the n - 1 lookups below stay inside both
    // vectors.
    const int bands = static_cast<int>(qMin(layout.frequencies.size(), layout.rowX.size()));
    // Band attributes are consecutive: with a first id of 100, band 3 gets 102.
    for (int n = 1; n <= bands; ++n)
        m_rows.insert(n, new WidgetCurveConfigItem(firstBandAttrId + n - 1, channel, this));
    CurveData* curve = CurveDataManager::instance()->curveData(channel);
    for (int n = 1; n <= bands; ++n) {
        // A channel without curve data still gets its rows; only the points are left out.
        if (curve)
            curve->addPoint(n, kBandPointId);
        m_rows[n]->init(n, layout.frequencies[std::size_t(n - 1)], kFixedQ, layout.rowX[std::size_t(n - 1)],
            0, kRowWidthPx, kHeightPx, sheet("Slider_vertical"), sheet("LineEditSystemPass"),
            sheet("Slider_vertical_on"));
    }
    // Signals are forwarded to signals, so a listener connects to the panel once and not to every
    // row. qAsConst keeps the loop from detaching the shared map.
    for (WidgetCurveConfigItem* row : qAsConst(m_rows)) {
        connect(row, &WidgetCurveConfigItem::evt_drawOnPainting, this, &FixedBandPanel::evt_drawOnPainting);
        connect(row, &WidgetCurveConfigItem::evt_ConfigChanged, this, &FixedBandPanel::evt_ConfigChanged);
        connect(row, &WidgetCurveConfigItem::evt_ConfigLightChanged, this,
            &FixedBandPanel::evt_ConfigLightChanged);
        connect(row, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    }

    m_pass = new PushButtonSwitch(this);
    SwitchAttributes pass;
    pass.onValue = 1;
    pass.offValue = 0;
    pass.on = 0;
    // The pass attribute sits directly before the first band's, so firstBandAttrId must leave room
    // for it.
    pass.attrId = static_cast<std::int16_t>(firstBandAttrId - 1);
    pass.valueKind = VALUE_KIND_BYTE;
    PushButtonSwitch::init(
        m_pass, QString(), 1, 69, 37, 25, sheet("PushButtonCurve_on"), sheet("PushButtonCurve_off"), pass);
    connect(m_pass, &PushButtonSwitch::evt_valueChanged, this, &FixedBandPanel::on_valuePEQPASSChanged);
    m_reset = new PushButtonSystem(this);
    initButton(m_reset, QString(), 1, 101, 37, 25, sheet("PushButtonChannelReset"));
    connect(m_reset, &QPushButton::clicked, this, &FixedBandPanel::on_valueReset);

    const QRect captions[4] = { { 6, 0, 26, 14 }, { 6, 19, 26, 14 }, { 6, 43, 24, 14 }, { 6, 148, 24, 14 } };
    const char* captionTexts[4] = { "标号", "Q值", "增益", "频率" };
    for (int i = 0; i < 4; ++i) {
        m_captions[i] = new Label(this);
        Label::init(m_captions[i], text(captionTexts[i]), captions[i].x(), captions[i].y(),
            captions[i].width(), captions[i].height(), layout.captionStyle);
    }
    m_pass->setText(text("直通"));
    m_reset->setText(text("重置"));
    applyStyleSheet(this, sheet("WidgetCurveConfig"));
    resize(kWidthPx, kHeightPx);

    UIGlobalConfig* focus = UIGlobalConfig::instance();
    // QMap iterates in ascending key order, so the columns are added from band 1 upwards and the
    // flag is true for the last band alone. The list is stored only after all columns are in.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        focus->addColumnWidgets(it.value()->focusWidgets(), it.key() == bands);
    focus->storeCurrentList(channel);
}

// Looks the text up in the context named by the layout and not in this class's own, so each
// derived panel can have its own translations.
QString FixedBandPanel::text(const char* source) const
{
    return QCoreApplication::translate(m_layout.context, source);
}

void FixedBandPanel::retranslate()
{
    m_pass->setText(text("直通"));
    m_reset->setText(text("重置"));
    m_captions[0]->setText(text("标号"));
    m_captions[1]->setText(text("Q值"));
    m_captions[2]->setText(text("增益\n(dB)"));
    m_captions[3]->setText(text("(Hz)\n频率"));
}

int FixedBandPanel::passValue() const
{
    return m_pass->value();
}

void FixedBandPanel::on_valuePEQPASSChanged()
{
    const int value = m_pass->value();
    emitPeqPass(this, m_firstBandAttrId, value);
    emit evt_PEQPASSChanged(value);
}

// A number without a row yields a null pointer from value() and is ignored, here and in
// on_EQButtonClick().
void FixedBandPanel::on_CurveChanged(int num)
{
    if (WidgetCurveConfigItem* item = m_rows.value(num))
        item->on_CurveChanged(true);
}

void FixedBandPanel::on_EQButtonClick(int num)
{
    if (m_layout.logsButtonClick)
        qDebug() << "on_EQButtonClick" << num;
    if (WidgetCurveConfigItem* item = m_rows.value(num))
        item->on_itemEQButtonActivate();
}

// The dialog gets both actions as callbacks: one resets everything, the other only this panel's
// channel.
void FixedBandPanel::on_valueReset()
{
    runEqResetDialog(
        this, m_layout.context, sheet("PushButtonDialog"), m_layout.dialogLabelStyle,
        [this] { emitResetAll(this); }, [this] { emitResetCurrent(this, m_channel); });
}

void FixedBandPanel::refreshFromCurve()
{
    // Bands beyond the panel's own rows are still announced: a 10-band panel emits numbers 11 to
    // 31 as well. Painting is requested once, after the loop.
    for (int n = 1; n <= kReloadBands; ++n) {
        if (WidgetCurveConfigItem* item = m_rows.value(n))
            item->on_CurveChanged(false);
        emit evt_ConfigChanged(n);
    }
    emit evt_drawOnPainting();
}

void FixedBandPanel::applyBandRecords(const unsigned char* bands, int length, quint8 pass)
{
    // Null data or a negative length gives no records, a trailing partial record is dropped, and
    // surplus records are ignored. With six-byte records, 58 bytes give 9 bands and leave 4 bytes
    // unread.
    const int records = bands ? qMin(m_rows.size(), qMax(0, length) / kBandRecordSize) : 0;
    for (int n = 1; n <= records; ++n) {
        // The curve data must hold the new values before the row and the listeners are notified.
        // Record n starts at size * (n - 1), so band 3 is read from byte 12.
        applyDecodedBand(m_channel, n, decodeBandRecord(bands + kBandRecordSize * (n - 1)));
        if (WidgetCurveConfigItem* item = m_rows.value(n))
            item->on_CurveChanged(false);
        emit evt_ConfigChanged(n);
        emit evt_drawOnPainting();
    }
    finishRecords(pass);
}

void FixedBandPanel::applyFloatBandRecords(const unsigned char* bands, int length, quint8 pass)
{
    // The limit here is the record format's ten bands, not the row count: on a 15-band panel bands
    // 11 to 15 keep their values.
    const int records = bands ? qMin(kFloatRecordBands, qMax(0, length) / kFloatBandRecordBytes) : 0;
    CurveDataManager* curves = CurveDataManager::instance();
    for (int n = 1; n <= records; ++n) {
        const unsigned char* record = bands + kFloatBandRecordBytes * (n - 1);
        applyDecodedBand(m_channel, n, decodeFloatBandRecord(record, curves->pointData(m_channel, n)));
        if (WidgetCurveConfigItem* item = m_rows.value(n))
            item->on_CurveChanged(false);
        emit evt_ConfigChanged(n);
        emit evt_drawOnPainting();
    }
    finishRecords(pass);
}

// Also reached when no record was usable, so the pass switch and the closing notification do not
// depend on the band data.
void FixedBandPanel::finishRecords(quint8 pass)
{
    m_pass->setValue(pass);
    emit evt_ConfigChanged(kReloadedAll);
}

void FixedBandPanel::setGraphicMode(bool on)
{
    for (WidgetCurveConfigItem* item : qAsConst(m_rows))
        item->setGraphicMode(on);
}

// The rows are 103 pixels apart: 38 + 9 * 103 = 965, and a 30-pixel row there ends at 995, inside
// the panel's 998.
WidgetCurveConfig_2::WidgetCurveConfig_2(int firstBandAttrId, int channel, QWidget* parent)
    : FixedBandPanel(firstBandAttrId, channel,
        { "WidgetCurveConfig_2", { 20, 25, 31.5f, 40, 50, 63, 80, 100, 125, 160 },
            { 38, 141, 244, 347, 450, 553, 656, 759, 862, 965 },
            filledTemplate("Label", "WidgetCurveConfig2LabelNQGF"), sheet("WidgetDlgResetLabel"), true },
        parent)
{
}

WidgetCurveConfig_3::WidgetCurveConfig_3(int firstBandAttrId, int channel, QWidget* parent)
    : FixedBandPanel(firstBandAttrId, channel,
        { "WidgetCurveConfig_3",
            { 20, 63, 100, 125, 200, 400, 800, 1000, 2000, 4000, 6300, 8000, 10000, 12500, 16000 },
            { 38, 105, 171, 238, 304, 370, 437, 504, 570, 637, 703, 770, 836, 903, 969 }, sheet("LabelText"),
            sheet("LabelReset"), false },
        parent)
{
}
