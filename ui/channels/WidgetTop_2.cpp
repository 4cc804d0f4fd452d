#include "ui/channels/WidgetTop_2.h"

#include "communication/RequestData.h"
#include "device/SystemData.h"
#include "ui/channels/WidgetBalanceShow.h"
#include "ui/channels/WidgetPass_2.h"
#include "ui/curve/CurveDataManager.h"
#include "ui/curve/WidgetCurve.h"
#include "ui/curve/WidgetCurveConfig.h"
#include "ui/curve/WidgetOnPainting.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/SwitchAttributes.h"
#include "ui/foundation/UIGlobalConfig.h"

#include <QCoreApplication>
#include <QShowEvent>

namespace
{

constexpr int kPageWidth = 1200;
constexpr int kPageHeight = 404;
constexpr int kStripX = 48;
constexpr int kStripY = 192;
constexpr int kStripWidth = 961;
constexpr int kStripHeight = 26;

// Owned by the toggle's own translation context, which shows them.
const char* const kParametricText = QT_TRANSLATE_NOOP("PushButtonSwitchText", "参数\n均衡");
const char* const kGraphicText = QT_TRANSLATE_NOOP("PushButtonSwitchText", "图示\n均衡");

} // namespace

WidgetTop_2::WidgetTop_2(int blockBase, int channel, int bandCount, QWidget* parent)
    : Widget(parent)
    , m_channel(channel)
{
    // The model first: the canvas must find all its points. It may be there
    // already, holding what the device sent before the page was built.
    seedModel(channel, bandCount);

    m_pass = new WidgetPass_2(blockBase + 5, channel, this);
    m_pass->move(1025, 0);
    m_curveConfig = new WidgetCurveConfig(blockBase + 8, channel, bandCount, this);
    m_curveConfig->move(10, 227);

    // Behind the band panel's edits, which it has stored under the channel.
    QList<QWidget*> focus;
    m_pass->appendFocusWidgets(focus);
    UIGlobalConfig::instance()->appendToList(channel, focus);

    m_curveFrame = new WidgetCurve(channel, this);
    m_curveFrame->move(13, 10);

    m_eqToggle = new PushButtonSwitchText(this);
    SwitchAttributes toggle;
    toggle.onValue = 1;
    toggle.offValue = 0;
    toggle.on = 0;
    PushButtonSwitchText::init(m_eqToggle, QString::fromUtf8(kParametricText),
        QString::fromUtf8(kGraphicText), 11, 187, 37, 36, styleSheetMap["WidgetTopCurve_ON"],
        styleSheetMap["WidgetTopCurve_OFF"], toggle);
    connect(m_eqToggle, &QPushButton::clicked, this, &WidgetTop_2::on_balanceClicked);

    m_balanceLine = new Label(this);

    connectPanels();

    resize(kPageWidth, kPageHeight);
    applyStyleSheet(this, styleSheetMap["WidgetNQGFMain"]);
    setThemeBackground(ThemeBackground::ChannelPage);
    Label::init(m_balanceLine, QString(), kStripX, kStripY, kStripWidth, kStripHeight,
        styleSheetMap["WidgetTopBalanceLine"]);
    m_balanceLine->show();
}

void WidgetTop_2::seedModel(int channel, int bandCount)
{
    CurveDataManager* curves = CurveDataManager::instance();
    if (curves->curveData(channel))
        return;
    curves->createCurveData(channel);
    WidgetPass_2::seedPoints(channel);
    WidgetCurveConfig::seedPoints(channel, bandCount);
}

void WidgetTop_2::connectPanels()
{
    WidgetCurveConfig* bands = m_curveConfig;
    WidgetPass_2* pass = m_pass;
    WidgetCurve* frame = m_curveFrame;

    connect(bands, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(pass, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(bands, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(pass, &Widget::evt_systemFunc, this, &Widget::evt_systemFunc);
    connect(pass, &WidgetPass_2::evt_drawOnPainting, frame, &WidgetCurve::on_drawOnPainting);
    // The band panel first: a point click reaches it before the crossovers.
    frame->connectBandPanel(bands);
    connect(frame, &WidgetCurve::evt_CurvePFChanged, pass, &WidgetPass_2::on_CurvePFChanged);
    connect(frame, &WidgetCurve::evt_EQButtonClick, pass, &WidgetPass_2::on_EQButtonClick);
    connect(pass, &WidgetPass_2::evt_ConfigPFChanged, frame, &WidgetCurve::evt_ConfigPFChanged);
    connect(pass, &WidgetPass_2::evt_ConfigLightChanged, frame, &WidgetCurve::evt_ConfigLightChanged);
    connect(this, &WidgetTop_2::evt_freqTypeChanged, pass, &WidgetPass_2::on_freqTypeChanged);
}

void WidgetTop_2::on_balanceClicked()
{
    // The toggle has already flipped; the view follows only when the main
    // window answers with setGraphicMode on every page.
    emit evt_balanceClicked(m_eqToggle->value() != 0);
}

void WidgetTop_2::setGraphicMode(bool graphic)
{
    m_eqToggle->setValue(graphic ? 1 : 0);
    m_curveFrame->canvas()->setGraphicMode(graphic);
    m_curveConfig->setGraphicMode(graphic);
    if (graphic)
        ensureBalanceShow()->show();
    else if (m_balanceShow)
        m_balanceShow->hide();
    m_balanceLine->setVisible(!graphic);
}

WidgetBalanceShow* WidgetTop_2::ensureBalanceShow()
{
    if (m_balanceShow)
        return m_balanceShow;
    m_balanceShow = new WidgetBalanceShow(this);
    m_balanceShow->hide();
    m_balanceShow->move(kStripX, kStripY);
    // Where it stood when every page was built with one: under the line it
    // takes turns with.
    m_balanceShow->stackUnder(m_balanceLine);
    fitLateChild(m_balanceShow);
    return m_balanceShow;
}

void WidgetTop_2::showEvent(QShowEvent* event)
{
    Widget::showEvent(event);
    m_curveConfig->refreshFromCurve();
    m_pass->reloadFromCurve();
}
