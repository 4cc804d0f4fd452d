#include "ui/curve/WidgetCurveConfig.h"

#include "config/GlobalXMLConfiguration.h"
#include "device/ChannelParameterBlock.h"
#include "device/ChannelRecord.h"
#include "ui/curve/BandPanelSupport.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/WidgetCurveConfigItem.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/RadioUSerData.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QVector>

namespace
{

constexpr int kWidthPx = 998;
constexpr int kHeightPx = 168;
constexpr int kRowWidthPx = 30;
constexpr int kFirstRowXPx = 38;
constexpr int kRowsSpanPx = 960;
constexpr int kReloadedAll = 9999; // the canvas hides its point information
constexpr int kFocusColumns = 3; // Q, gain, frequency

QString sheet(const char* key)
{
    return styleSheetMap[QString::fromLatin1(key)];
}

const QStringList& rowSheets()
{
    // Thirty-one rows alike; the highlighted slider sets its own look over
    // these. The mute dots carry no sheet (they paint shared pictures).
    static const QStringList keys { QStringLiteral("WidgetNQGFLabel"), QStringLiteral("WidgetNQGFLineEdit"),
        QStringLiteral("WidgetNQGFSlider") };
    return keys;
}

// Shown, or shown within a window that is not up yet (and not hidden).
bool inView(const QWidget* panel)
{
    const QWidget* window = panel->window();
    return panel->isVisibleTo(window)
        && (window->isVisible() || !window->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

class BandRowStrip;

// The one set of band rows and the panel that shows them.
struct SharedRows {
    QPointer<WidgetCurveConfig> holder;
    QPointer<BandRowStrip> strip;
    QVector<WidgetCurveConfigItem*> rows; // band n at n - 1, children of the strip
    int listedKey = 0; // the focus list that holds their edits, 0: none
    QList<QWidget*> listed;
};

SharedRows& sharedRows()
{
    static SharedRows rows;
    return rows;
}

// Carries the rows over the panel that holds them. It is a child of the
// panel's window, not of a panel: a widget given a new parent is polished
// again with all its children, which for 31 rows cost a page switch more
// than painting the page. It lies exactly over the panel, so the rows sit
// where the panel's own would, takes the mouse only where the rows are, and
// follows the panel's place, visibility and enabled state.
class BandRowStrip : public Widget
{
public:
    explicit BandRowStrip(QWidget* window)
        : Widget(window)
    {
        setObjectName(QStringLiteral("bandRows"));
        // What the rows would inherit from their panel.
        shareStyleSheets(this, rowSheets());
        applyStyleSheet(this, sheet("WidgetCurveConfig"));
        resize(kWidthPx, kHeightPx);
        hide();
    }

    ~BandRowStrip() override
    {
        SharedRows& shared = sharedRows();
        if (shared.strip != this)
            return;
        UIGlobalConfig::instance()->removeFromList(shared.listedKey, shared.listed);
        shared = SharedRows();
    }

    void follow(WidgetCurveConfig* panel)
    {
        for (const QPointer<QWidget>& watched : qAsConst(m_watched)) {
            if (watched)
                watched->removeEventFilter(this);
        }
        m_watched.clear();
        m_panel = panel;
        if (!panel) {
            hide();
            return;
        }
        // The panel and whatever moves it inside the strip's parent.
        QWidget* top = panel;
        for (QWidget* w = panel; w && w != parentWidget(); w = w->parentWidget()) {
            w->installEventFilter(this);
            m_watched.append(w);
            top = w;
        }
        stackOver(top);
        snap();
        setEnabled(panel->isEnabled());
        setVisible(inView(panel));
        if (!isVisible())
            layOutHidden(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            snap();
            break;
        case QEvent::Show:
        case QEvent::Hide:
            if (watched == m_panel)
                setVisible(inView(m_panel));
            break;
        case QEvent::EnabledChange:
            if (watched == m_panel)
                setEnabled(m_panel->isEnabled());
            break;
        default:
            break;
        }
        return false;
    }

    void moveEvent(QMoveEvent* event) override
    {
        Widget::moveEvent(event);
        snap();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        // Placed by its parent's layout at a size of its own: it goes back
        // over the panel, and that resize lays the rows out.
        if (snap() && isVisible())
            return;
        Widget::resizeEvent(event);
        // The panel's own switch and reset button stand left of the rows.
        const int left = static_cast<int>(width() * (double(kFirstRowXPx) / kWidthPx) + 0.5);
        setMask(QRegion(left, 0, width() - left, height()));
    }

private:
    // Over the panel's top widget in the strip's parent and under whatever
    // is over that.
    void stackOver(QWidget* top)
    {
        if (top == this || top->parentWidget() != parentWidget())
            return;
        const QObjectList& siblings = parentWidget()->children();
        for (int i = siblings.indexOf(top) + 1; i < siblings.size(); ++i) {
            auto* next = qobject_cast<QWidget*>(siblings.at(i));
            if (next == this)
                return;
            if (next && !next->isWindow()) {
                stackUnder(next);
                return;
            }
        }
        raise();
    }

    bool snap()
    {
        if (!m_panel)
            return false;
        const QRect over(m_panel->mapTo(parentWidget(), QPoint(0, 0)), m_panel->size());
        if (over == geometry())
            return false;
        setGeometry(over);
        return true;
    }

    QPointer<WidgetCurveConfig> m_panel;
    QList<QPointer<QWidget>> m_watched;
};

} // namespace

WidgetCurveConfig::WidgetCurveConfig(int firstBandAttrId, int channel, int bandCount, QWidget* parent)
    : Widget(parent)
    , m_channel(channel)
    , m_firstBandAttrId(firstBandAttrId)
    , m_bandCount(qBound(0, bandCount, kEqBandCount))
{
    resize(kWidthPx, kHeightPx);
    // The points exist from the start, for the canvas and the device's
    // records; the rows that edit them are built when first needed.
    m_defaultQ = defaultQ();
    seedPoints(channel, m_bandCount);

    m_pass = new PushButtonSwitch(this);
    SwitchAttributes pass;
    pass.onValue = 1;
    pass.offValue = 0;
    pass.on = 0;
    pass.attrId = static_cast<std::int16_t>(firstBandAttrId - 1);
    pass.valueKind = VALUE_KIND_BYTE;
    PushButtonSwitch::init(
        m_pass, tr("直通"), 1, 69, 37, 25, sheet("WidgetNQGFPass_ON"), sheet("WidgetNQGFPass_OFF"), pass);
    connect(m_pass, &PushButtonSwitch::evt_valueChanged, this, &WidgetCurveConfig::on_valuePEQPASSChanged);
    m_reset = new PushButtonSystem(this);
    initButton(m_reset, tr("重置"), 1, 101, 37, 25, sheet("WidgetNQGFReset"));
    connect(m_reset, &QPushButton::clicked, this, &WidgetCurveConfig::on_valueReset);

    const int captionY[4] = { 0, 14, 32, 138 };
    for (int i = 0; i < 4; ++i) {
        m_captions[i] = new Label(this);
        Label::init(m_captions[i], QString(), 6, captionY[i], 30, 14, sheet("WidgetNQGFLabel"));
        // The font's line is taller than the caption: held at its foot, a
        // descender ("Freq") stays inside at 1.5x, where centring cuts it.
        m_captions[i]->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    }
    retranslate();
    applyStyleSheet(this, sheet("WidgetCurveConfig"));

    // The rows' edits go first in the channel's list while it holds them.
    UIGlobalConfig::instance()->setFocusList(channel, {});
}

WidgetCurveConfig::~WidgetCurveConfig()
{
    SharedRows& shared = sharedRows();
    if (shared.holder != this)
        return;
    UIGlobalConfig::instance()->removeFromList(shared.listedKey, shared.listed);
    shared.listedKey = 0;
    shared.listed.clear();
    shared.holder = nullptr;
    if (shared.strip)
        shared.strip->follow(nullptr);
}

float WidgetCurveConfig::defaultQ()
{
    return xmlConfiguration.GetUIConfigureAttributes(QStringLiteral("460")).Q31;
}

void WidgetCurveConfig::seedPoints(int channel, int bandCount)
{
    CurveData* curve = CurveDataManager::instance()->curveData(channel);
    // A band the model holds already keeps its value: the page shows it.
    const float q = defaultQ();
    for (int n = 1; n <= qBound(0, bandCount, kEqBandCount); ++n) {
        if (curve && curve->pointInfo(n))
            continue;
        if (curve)
            curve->addPoint(n, kBandPointId);
        WidgetCurveConfigItem::storeStartPoint(channel, n, defaultBandFreqHz(n), q);
    }
}

void WidgetCurveConfig::applyBandRecordsToModel(
    int channel, int bandCount, const unsigned char* bands, int length)
{
    const int records
        = bands ? qMin(qBound(0, bandCount, kEqBandCount), qMax(0, length) / kBandRecordSize) : 0;
    for (int n = 1; n <= records; ++n)
        applyDecodedBand(channel, n, decodeBandRecord(bands + kBandRecordSize * (n - 1)));
}

void WidgetCurveConfig::ensureRows(int rows)
{
    SharedRows& shared = sharedRows();
    if (shared.holder != this) {
        if (shared.holder && inView(shared.holder) && !inView(this))
            return;
        takeRows();
    }
    const int wanted = qMin(rows, m_bandCount);
    while (shared.rows.size() < wanted) {
        const int n = shared.rows.size() + 1;
        auto* row = new WidgetCurveConfigItem(m_firstBandAttrId + n - 1, m_channel, shared.strip);
        shared.rows.append(row);
        row->initFromModel(n, defaultBandFreqHz(n), m_defaultQ, rowX(n), 0, kRowWidthPx, kHeightPx,
            sheet("WidgetNQGFSlider"), sheet("WidgetNQGFLineEdit"), sheet("WidgetNQGFSlider_ON"));
        row->setGraphicMode(m_graphicMode);
        // Connected after init, so building the rows sends nothing.
        connectRow(row);
        shared.strip->fitLateChild(row, QSize(kWidthPx, kHeightPx));
        row->setVisible(true);
    }
    listRows();
}

int WidgetCurveConfig::rowX(int band) const
{
    return kFirstRowXPx + (band - 1) * (kRowsSpanPx / qMax(1, m_bandCount) + 1);
}

void WidgetCurveConfig::connectRow(WidgetCurveConfigItem* row)
{
    connect(row, &WidgetCurveConfigItem::evt_drawOnPainting, this, &WidgetCurveConfig::evt_drawOnPainting);
    connect(row, &WidgetCurveConfigItem::evt_ConfigChanged, this, &WidgetCurveConfig::evt_ConfigChanged);
    connect(row, &WidgetCurveConfigItem::evt_ConfigLightChanged, this,
        &WidgetCurveConfig::evt_ConfigLightChanged);
    connect(row, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
}

void WidgetCurveConfig::takeRows()
{
    SharedRows& shared = sharedRows();
    if (WidgetCurveConfig* previous = shared.holder) {
        // Text typed and not entered is committed to the channel it was
        // typed for, as when the focus leaves an edit; the highlight goes
        // with the focus.
        QWidget* focus = QApplication::focusWidget();
        if (focus && shared.strip && shared.strip->isAncestorOf(focus))
            focus->clearFocus();
        UIGlobalConfig::instance()->removeFromList(shared.listedKey, shared.listed);
        shared.listedKey = 0;
        shared.listed.clear();
        for (WidgetCurveConfigItem* row : qAsConst(shared.rows))
            disconnect(row, nullptr, previous, nullptr);
    }
    shared.holder = this;
    if (!shared.strip)
        shared.strip = new BandRowStrip(window());
    else if (shared.strip->parentWidget() != window())
        shared.strip->setParent(window()); // another window: polished there once
    shared.strip->follow(this);
    for (int n = 1; n <= shared.rows.size(); ++n)
        bindRow(shared.rows.at(n - 1), n);
}

void WidgetCurveConfig::bindRow(WidgetCurveConfigItem* row, int band)
{
    row->rebind(m_firstBandAttrId + band - 1, m_channel);
    // This panel's band count spaces the rows.
    std::optional<RadioUSerData> placed = ratioData(row);
    const double ratioX = double(rowX(band)) / kWidthPx;
    if (placed && placed->ratioX != ratioX) {
        placed->ratioX = ratioX;
        setRatioData(row, *placed);
        row->setGeometry(
            sharedRows().strip->ratioRect(placed->ratioX, placed->ratioY, placed->ratioW, placed->ratioH));
    }
    row->setGraphicMode(m_graphicMode);
    connectRow(row);
    row->on_CurveChanged(false);
    row->setVisible(band <= m_bandCount);
}

void WidgetCurveConfig::listRows()
{
    SharedRows& shared = sharedRows();
    if (shared.holder != this || shared.listedKey != 0 || shared.rows.size() < m_bandCount)
        return;
    QList<QWidget*> columns[kFocusColumns];
    for (int n = 1; n <= m_bandCount; ++n) {
        const QList<QWidget*> edits = shared.rows.at(n - 1)->focusWidgets();
        for (int c = 0; c < kFocusColumns && c < edits.size(); ++c)
            columns[c].append(edits.at(c));
    }
    shared.listed = columns[0] + columns[1] + columns[2];
    shared.listedKey = m_channel;
    UIGlobalConfig::instance()->prependToList(m_channel, shared.listed);
}

bool WidgetCurveConfig::holdsRows() const
{
    const SharedRows& shared = sharedRows();
    return shared.holder == this && shared.rows.size() >= m_bandCount;
}

WidgetCurveConfigItem* WidgetCurveConfig::heldRow(int band) const
{
    const SharedRows& shared = sharedRows();
    if (shared.holder != this || band < 1 || band > qMin(m_bandCount, shared.rows.size()))
        return nullptr;
    return shared.rows.at(band - 1);
}

WidgetCurveConfigItem* WidgetCurveConfig::row(int band)
{
    ensureRows();
    return heldRow(band);
}

void WidgetCurveConfig::showEvent(QShowEvent* event)
{
    ensureRows();
    Widget::showEvent(event);
}

void WidgetCurveConfig::retranslate()
{
    m_pass->setText(tr("直通"));
    m_reset->setText(tr("重置"));
    m_captions[0]->setText(tr("标号"));
    m_captions[1]->setText(tr("Q值"));
    m_captions[2]->setText(tr("增益"));
    m_captions[3]->setText(tr("频率"));
}

int WidgetCurveConfig::passValue() const
{
    return m_pass->value();
}

void WidgetCurveConfig::on_valuePEQPASSChanged()
{
    const int value = m_pass->value();
    emitPeqPass(this, m_firstBandAttrId, value);
    emit evt_PEQPASSChanged(value);
}

void WidgetCurveConfig::on_CurveChanged(int num)
{
    qDebug() << "on_CurveChanged" << num;
    if (WidgetCurveConfigItem* item = row(num))
        item->on_CurveChanged(true);
}

void WidgetCurveConfig::on_EQButtonClick(int num)
{
    qDebug() << "on_EQButtonClick" << num;
    if (WidgetCurveConfigItem* item = row(num))
        item->on_itemEQButtonActivate();
}

void WidgetCurveConfig::on_valueReset()
{
    runEqResetDialog(
        this, "WidgetCurveConfig", sheet("WidgetDlgButton"), sheet("WidgetDlgResetLabel"),
        [this] { on_resetAll(); }, [this] { on_resetCurrent(); });
}

void WidgetCurveConfig::on_resetCurrent()
{
    emitResetCurrent(this, m_channel);
}

void WidgetCurveConfig::on_resetAll()
{
    emitResetAll(this);
}

void WidgetCurveConfig::refreshFromCurve()
{
    for (int n = 1; n <= m_bandCount; ++n) {
        if (WidgetCurveConfigItem* item = heldRow(n))
            item->on_CurveChanged(false);
    }
    // One signal for all bands, so the canvas fits its point information
    // once, for the last band, and not once a band.
    emit evt_BandsReloaded(m_bandCount);
    emit evt_drawOnPainting();
}

void WidgetCurveConfig::applyBandRecords(const unsigned char* bands, int length, quint8 pass)
{
    takeRecords(bands, length, pass, RecordForm::SixByte);
}

void WidgetCurveConfig::applyFloatBandRecords(const unsigned char* bands, int length, quint8 pass)
{
    takeRecords(bands, length, pass, RecordForm::FloatCodes);
}

void WidgetCurveConfig::applyBandRecordsUnfrozen(const unsigned char* bands, int length, quint8 pass)
{
    takeRecords(bands, length, pass, RecordForm::Unfrozen);
}

void WidgetCurveConfig::takeRecords(const unsigned char* bands, int length, quint8 pass, RecordForm form)
{
    CurveDataManager* curves = CurveDataManager::instance();
    const int size = form == RecordForm::FloatCodes ? kFloatBandRecordBytes : kBandRecordSize;
    const int records = bands ? qMin(m_bandCount, qMax(0, length) / size) : 0;
    for (int n = 1; n <= records; ++n) {
        const unsigned char* record = bands + size * (n - 1);
        WidgetCurveConfigItem* item = heldRow(n);
        if (form == RecordForm::Unfrozen) {
            if (item)
                item->muteSwitch()->setValue(1);
            curves->unfreezePoint(m_channel, n);
        }
        applyDecodedBand(m_channel, n,
            form == RecordForm::FloatCodes ? decodeFloatBandRecord(record, curves->pointData(m_channel, n))
                                           : decodeBandRecord(record));
        if (item)
            item->on_CurveChanged(false);
        emit evt_ConfigChanged(n);
        emit evt_drawOnPainting();
    }
    m_pass->setValue(pass);
    if (form != RecordForm::FloatCodes)
        emit evt_PEQPASSChanged(m_pass->value());
    emit evt_ConfigChanged(kReloadedAll);
}

void WidgetCurveConfig::setGraphicMode(bool on)
{
    m_graphicMode = on;
    for (int n = 1; n <= m_bandCount; ++n) {
        if (WidgetCurveConfigItem* item = heldRow(n))
            item->setGraphicMode(on);
    }
}

void WidgetCurveConfig::resizeEvent(QResizeEvent* event)
{
    Widget::resizeEvent(event);
}
