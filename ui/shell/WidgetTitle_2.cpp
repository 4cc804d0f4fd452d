/*
 * Builds the title bar at fixed design coordinates and turns its controls into device requests and
 * signals. Source, switch and gain changes leave as heap-made request objects through
 * evt_dataChanged, while device values come in through setters that update the controls.
 * pickedSource joins the two directions: a source chosen by the user is held there until its write
 * is answered, so an older status reply cannot undo it on screen. The rest moves the window,
 * switches the language and shows timed tips.
 */
#include "ui/shell/WidgetTitle_2.h"

#include "communication/RequestData.h"
#include "config/GlobalXMLConfiguration.h"
#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/SystemRecords.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PictureBackground.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/RadioUSerData.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/shell/EmbeddedImage.h"
#include "ui/shell/TitleRequests.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <QWindow>
#include <cmath>

namespace
{

// A key that styleSheetMap lacks gives an empty string, so a misspelt name shows up as an unstyled
// widget, not as an error.
QString sheet(const char* key)
{
    return styleSheetMap.value(QString::fromLatin1(key));
}

// The tip line, left of the window buttons.
constexpr int kTipX = 780;
constexpr int kTipY = 5;
// 780 + 315 = 1095, three pixels left of the minimise button at 1098. A change to kTipX needs the
// opposite change here to keep that right edge.
constexpr int kTipWidth = 315;
constexpr int kTipHeight = 20;

const char* const kDeviceTextStyle = "Label{font-family:Microsoft YaHei;font-size:10px;color:#1A1A1A;}";
const char* const kLogoStyle = "border-image:url(:res/img/K905_R460_PC/logo-ZQF402-775T.png)";

// A NaN or an infinity from the device is no setting: the field keeps its
// last finite value, so no box shows it and no step sends it back.
void keepFinite(float& field, float value, const char* name)
{
    if (std::isfinite(value))
        field = value;
    else
        qDebug() << "non-finite" << name << "from the device dropped:" << value;
}

// Describes a two-state switch that stands for 1 when on and 0 when off. The attribute number is
// narrowed to 16 bits, so it has to fit a signed short.
SwitchAttributes switchAttributes(bool on, int attrId)
{
    SwitchAttributes a;
    a.onValue = 1;
    a.offValue = 0;
    a.on = on ? 1 : 0;
    a.attrId = static_cast<std::int16_t>(attrId);
    a.valueKind = VALUE_KIND_BYTE;
    return a;
}

} // namespace

WidgetTitle_2::WidgetTitle_2(QWidget* parent)
    : Widget(parent)
{
    tipTimer.setSingleShot(true);
    connect(&tipTimer, &QTimer::timeout, this, &WidgetTitle_2::on_timeoutTips);
    // buildMenus hangs its menu on optionsButton, and connectActions connects the actions that
    // buildMenus made, so these three calls keep this order.
    buildChildren();
    buildMenus();
    connectActions();
    resize(kWidthPx, kHeightPx);
}

WidgetTitle_2::~WidgetTitle_2()
{
    // The pop-ups have no parent. The scene menu only lists actions that
    // other menus own, so it goes first.
    delete sceneMenu;
    // Each menu takes its child actions with it: recallMenu owns the scene actions 5 to 10,
    // saveMenu 11 to 16, and optionsMenu the first four. setMenu passes no ownership, so without
    // these deletes the menus would outlive the bar.
    delete optionsMenu;
    delete recallMenu;
    delete saveMenu;
    delete languageMenu;
}

// Positions are pixels of the design size. Children made later lie above earlier ones where they
// overlap, so the order of creation matters as well.
void WidgetTitle_2::buildChildren()
{
    bridgeButton = new PushButtonSystem(this);
    initButton(bridgeButton, tr("桥接"), 1036, 28, 49, 24, sheet("WidgetTitleButton"));
    saveButton = new PushButtonSystem(this);
    initButton(saveButton, tr("保存"), 1088, 28, 49, 24, sheet("WidgetTitleButton"));
    callButton = new PushButtonSystem(this);
    initButton(callButton, tr("调用"), 1141, 28, 49, 24, sheet("WidgetTitleButton"));
    connect(bridgeButton, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonBridgeClick);
    connect(saveButton, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonSaveClick);
    connect(callButton, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonCallClick);
    // Its place, 1036 to 1085, lies inside that of the options button, 1015 to 1085, so the two
    // cannot be shown together.
    bridgeButton->hide();

    optionsButton = new PushButtonTitle(this);
    // Room for the menu's name in English beside its arrow: the routing
    // switch gives up what its text does not use.
    PushButtonTitle::init(optionsButton, tr(" 选项"), 1015, 28, 70, 24, sheet("WidgetTitleMenu"));

    routeSwitch = new PushButtonSwitch(this);
    // Attribute 0 is enough, since no request is built from this switch here: a click only emits
    // evt_routeSwitch.
    PushButtonSwitch::init(routeSwitch, tr("路由设置"), 950, 28, 62, 24, sheet("WidgetTitleRoute_ON"),
        sheet("WidgetTitleRoute_OFF"), switchAttributes(false, 0));
    connect(routeSwitch, &QPushButton::clicked, this, &WidgetTitle_2::on_pushbuttonRouteClick);

    connectButton = new PushButtonConnect(this);
    PushButtonConnect::init(connectButton, QString(), 210, 25, 127, 26);
    connectButton->initStyle(sheet("WidgetTitleDisconnect"));
    // Signal to signal: what the connect button asks for leaves through the bar's own signals, so
    // listeners connect to the bar alone.
    connect(connectButton, &PushButtonConnect::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(connectButton, &PushButtonConnect::evt_systemFunc, this, &Widget::evt_systemFunc);

    usbCombo = new Combobox(this);
    Combobox::init(usbCombo, QString(), 345, 25, 98, 26, sheet("WidgetTitleCombox"), QStringList());
    connect(usbCombo, &Combobox::evt_indexChanged, this, &WidgetTitle_2::on_ComboboxUSBIndex);

    logoLabel = new Label(this);
    initLabel(logoLabel, QString(), xmlConfiguration.GetUIWidgetAttributes(QStringLiteral("logo")).geometry,
        sheet("WidgetTitleLogo"));
    logoLabel->setGeometry(12, 15, 151, 29);
    applyStyleSheet(logoLabel, QString::fromLatin1(kLogoStyle));

    minimizeButton = new PushButtonTitle(this);
    PushButtonTitle::init(minimizeButton, QString(), 1098, 4, 27, 22, sheet("WidgetTitleSmall"));
    maximizeButton = new PushButtonTitle(this);
    PushButtonTitle::init(maximizeButton, QString(), 1131, 4, 27, 22, sheet("WidgetTitleBig"));
    closeButton = new PushButtonTitle(this);
    PushButtonTitle::init(closeButton, QString(), 1164, 4, 27, 22, sheet("WidgetTitleClose"));

    deviceTextLabel = new Label(this);
    Label::init(deviceTextLabel, deviceText, 10, 30, 200, 29, QString::fromLatin1(kDeviceTextStyle));
    // Made before the source controls, so the picture, 452 to 752 across, lies behind the
    // high-priority list at 598 to 686. It stays empty until showEmbeddedImage fills it.
    imageLabel = new Label(this);
    Label::init(imageLabel, QString(), 452, 5, 300, 50, QString());

    // Two pixels taller than a 13-pixel line on each side, centred where it
    // was: a label clips its text, and the descenders of the English texts
    // reach below 13.
    lowSourceLabel = new Label(this);
    Label::init(lowSourceLabel, tr("低优先级音源"), 745, 32, 80, 17, sheet("WidgetTitleLabel"));
    highSourceLabel = new Label(this);
    Label::init(highSourceLabel, tr("高优先级音源"), 512, 32, 80, 17, sheet("WidgetTitleLabel"));

    lowSourceCombo = new Combobox(this);
    // The position of an entry is what on_coboboxIndex sends, so the fourth entry goes out as 3.
    // Any change of order here must be made in retranslate too.
    Combobox::init(lowSourceCombo, QString(), 831, 30, 88, 22, sheet("Combox"),
        { tr(" 高电平"), tr(" 低电平"), tr(" 光纤"), tr(" USB声卡") });
    connect(lowSourceCombo, &Combobox::evt_indexChanged, this, &WidgetTitle_2::on_coboboxIndex);
    highSourceCombo = new Combobox(this);
    Combobox::init(highSourceCombo, QString(), 598, 30, 88, 22, sheet("Combox"), { tr(" 蓝牙"), tr(" U盘") });
    connect(highSourceCombo, &Combobox::evt_indexChanged, this, &WidgetTitle_2::on_coboboxHighIndex);

    // Until the first status reply the lamps mark the low-priority source as the playing one;
    // setPriority then gives each lamp its sheet.
    lowLamp = new Label(this);
    Label::init(lowLamp, QString(), 722, 32, 20, 20, sheet("WidgetTitleLabel_ON"));
    highLamp = new Label(this);
    Label::init(highLamp, QString(), 489, 32, 20, 20, sheet("WidgetTitleLabel_OFF"));

    for (PushButtonTitle* button : { minimizeButton, maximizeButton, closeButton })
        connect(button, &QPushButton::clicked, this, &WidgetTitle_2::onClicked);

    dspSwitch = new PushButtonSwitch(this);
    // Starts as on, before the device has reported anything, and carries the attribute number that
    // on_SwitchChanged_DSP reads back for its request.
    PushButtonSwitch::init(dspSwitch, QString(), 925, 3, 70, 23, sheet("PushButtonDSP_on"),
        sheet("PushButtonDSP_off"), switchAttributes(true, TQ815_System_DSPEnable));
    connect(dspSwitch, &PushButtonSwitch::evt_valueChanged, this, &WidgetTitle_2::on_SwitchChanged_DSP);
    dspLabel = new Label(this);
    Label::init(dspLabel, QStringLiteral("DSP:"), 895, 10, 40, 12, sheet("LabelText"));
    dspLabel->hide();
    dspSwitch->hide();
    tipLabel = new Label(this);
    // Wide enough to say where a save went; it ends where it ended when it
    // only said whether the DSP effects were on, left of the window buttons.
    Label::init(
        tipLabel, QStringLiteral("DSP:"), kTipX, kTipY, kTipWidth, kTipHeight, sheet("styleLabelWarn"));
    tipLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tipLabel->hide();
}

// Scene numbers count from 1, the array from 0. parent decides who deletes the action and may be
// another menu than the one that lists it.
QAction* WidgetTitle_2::addSceneAction(int number, const QString& text, QMenu* parent)
{
    auto* a = new QAction(text, parent);
    actionScene[number - 1] = a;
    return a;
}

void WidgetTitle_2::buildMenus()
{
    optionsMenu = new QMenu;
    action_1 = new QAction(tr("  语言"), optionsMenu);
    action_2 = new QAction(tr("  恢复出厂设置"), optionsMenu);
    action_3 = new QAction(tr("  查看固件版本号"), optionsMenu);
    action_4 = new QAction(tr("  查看软件版本号"), optionsMenu);
    action_5 = new QAction(tr("  固件升级"), optionsMenu);
    action_KGB = new QAction(tr("  Rud"), optionsMenu);
    action_11 = new QAction(tr("  噪声门阈值"), optionsMenu);

    languageMenu = new QMenu;
    action_6 = new QAction(QStringLiteral("  English"), languageMenu);
    action_7 = new QAction(QStringLiteral("  中文"), languageMenu);
    languageMenu->addAction(action_6);
    languageMenu->addAction(action_7);

    optionsMenu->addAction(action_1);
    optionsMenu->addAction(action_2);
    optionsMenu->addAction(action_11);
    optionsMenu->addAction(action_3);
    optionsMenu->addAction(action_4);

    sceneMenu = new QMenu;
    recallMenu = new QMenu;
    saveMenu = new QMenu;
    sceneMenu->addAction(addSceneAction(1, tr(" 调用"), optionsMenu));
    sceneMenu->addAction(addSceneAction(2, tr(" 保存"), optionsMenu));
    sceneMenu->addAction(addSceneAction(3, tr(" 导入"), optionsMenu));
    sceneMenu->addAction(addSceneAction(4, tr(" 导出"), optionsMenu));
    // Numbers 5 to 10 recall and 11 to 16 save: slot 3 is number 7 in one menu and 13 in the
    // other, kept at actionScene[6] and actionScene[12].
    for (int slot = 1; slot <= 6; ++slot)
        recallMenu->addAction(addSceneAction(4 + slot, QStringLiteral("  %1").arg(slot), recallMenu));
    for (int slot = 1; slot <= 6; ++slot)
        saveMenu->addAction(addSceneAction(10 + slot, QStringLiteral("  %1").arg(slot), saveMenu));
    actionScene[0]->setMenu(recallMenu);
    actionScene[1]->setMenu(saveMenu);

    // A window of its own, each menu is polished in the first turn of the
    // event loop, ahead of the first frame. The menus take their sheet, and
    // the polish that parses it, when the first of them opens: before its
    // items are measured, and before a submenu is placed by its size.
    const QList<QMenu*> menus { sceneMenu, recallMenu, saveMenu, optionsMenu, languageMenu };
    const QString menuSheet = sheet("WidgetTitleMenu");
    for (QMenu* menu : menus) {
        // Both captures are copies, as the locals are gone by the time a menu opens. The sheet is
        // the one looked up at construction, so a later change in styleSheetMap does not reach the
        // menus.
        connect(menu, &QMenu::aboutToShow, this, [menus, menuSheet] {
            for (QMenu* styled : menus)
                applyStyleSheet(styled, menuSheet);
        });
    }
    optionsButton->setMenu(optionsMenu);
    action_1->setMenu(languageMenu);
}

void WidgetTitle_2::connectActions()
{
    connect(action_1, &QAction::triggered, this, &WidgetTitle_2::on_action_1);
    connect(action_2, &QAction::triggered, this, &WidgetTitle_2::on_action_2);
    connect(action_3, &QAction::triggered, this, &WidgetTitle_2::on_action_3);
    connect(action_4, &QAction::triggered, this, &WidgetTitle_2::on_action_4);
    connect(action_5, &QAction::triggered, this, &WidgetTitle_2::on_action_5);
    connect(action_KGB, &QAction::triggered, this, &WidgetTitle_2::on_action_KGB);
    connect(action_6, &QAction::triggered, this, &WidgetTitle_2::on_action_6);
    connect(action_7, &QAction::triggered, this, &WidgetTitle_2::on_action_7);
    connect(action_11, &QAction::triggered, this, &WidgetTitle_2::on_action_11);
    using Slot = void (WidgetTitle_2::*)();
    // Entry i handles scene number i + 1, so the order of this table alone ties a menu entry to
    // its slot function: index 6 belongs to number 7, the third recall entry.
    static constexpr Slot kSceneSlots[kSceneActions] = {
        &WidgetTitle_2::on_actionScene_1,
        &WidgetTitle_2::on_actionScene_2,
        &WidgetTitle_2::on_actionScene_3,
        &WidgetTitle_2::on_actionScene_4,
        &WidgetTitle_2::on_actionScene_5,
        &WidgetTitle_2::on_actionScene_6,
        &WidgetTitle_2::on_actionScene_7,
        &WidgetTitle_2::on_actionScene_8,
        &WidgetTitle_2::on_actionScene_9,
        &WidgetTitle_2::on_actionScene_10,
        &WidgetTitle_2::on_actionScene_11,
        &WidgetTitle_2::on_actionScene_12,
        &WidgetTitle_2::on_actionScene_13,
        &WidgetTitle_2::on_actionScene_14,
        &WidgetTitle_2::on_actionScene_15,
        &WidgetTitle_2::on_actionScene_16,
    };
    for (int i = 0; i < kSceneActions; ++i)
        connect(actionScene[i], &QAction::triggered, this, kSceneSlots[i]);
}

// Numbers follow the member names, with 0 for action_KGB. 8, 9 and 10 have no action here, so a
// caller must be ready for null.
QAction* WidgetTitle_2::action(int number) const
{
    switch (number) {
    case 0:
        return action_KGB;
    case 1:
        return action_1;
    case 2:
        return action_2;
    case 3:
        return action_3;
    case 4:
        return action_4;
    case 5:
        return action_5;
    case 6:
        return action_6;
    case 7:
        return action_7;
    case 11:
        return action_11;
    default:
        return nullptr;
    }
}

QAction* WidgetTitle_2::sceneAction(int number) const
{
    // The range is tested before the array is touched, so 0 and 17 give null.
    return number >= 1 && number <= kSceneActions ? actionScene[number - 1] : nullptr;
}

// Window controls and drag

void WidgetTitle_2::onClicked()
{
    // sender() names the button only while a signal is being delivered; a direct call finds null
    // and does nothing.
    auto* button = qobject_cast<QPushButton*>(sender());
    QWidget* w = window();
    if (!button || !w->isWindow())
        return;
    if (button == minimizeButton) {
        w->showMinimized();
    } else if (button == maximizeButton) {
        if (w->isMaximized())
            w->showNormal();
        else
            w->showMaximized();
    } else if (button == closeButton) {
        w->close();
    }
}

bool WidgetTitle_2::eventFilter(QObject* watched, QEvent* event)
{
    // A window can also be maximised or restored without this button, by the window system for
    // instance, so the button follows these events and not its own clicks.
    if (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange) {
        updateMaximizeButton();
        return true;
    }
    return Widget::eventFilter(watched, event);
}

void WidgetTitle_2::updateMaximizeButton()
{
    QWidget* w = window();
    if (!w->isWindow())
        return;
    if (w->isMaximized()) {
        maximizeButton->setToolTip(QStringLiteral("Restore"));
        maximizeButton->setProperty("maximizeProperty", QStringLiteral("restore"));
    } else {
        maximizeButton->setProperty("maximizeProperty", QStringLiteral("maximize"));
        maximizeButton->setToolTip(QStringLiteral("Maximize"));
    }
    // Style-sheet rules that test maximizeProperty are not evaluated again when the property
    // changes. Setting the style afterwards makes the button take the matching rule, so this stays
    // behind both branches.
    maximizeButton->setStyle(QApplication::style());
}

void WidgetTitle_2::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // This only arms the move; mouseMoveEvent starts it once the pointer has gone far enough. A
    // new press clears systemMoveAsked, so the window system is asked again for the next drag.
    dragging = true;
    systemMoveAsked = false;
    dragPointer = event->screenPos().toPoint();
}

void WidgetTitle_2::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging)
        return;
    const QPoint pointer = event->screenPos().toPoint();
    if (!systemMoveAsked) {
        // A hand's tremble between the clicks of a double-click is no drag:
        // once the window system owns the pointer, the second click would
        // not reach the bar.
        if ((pointer - dragPointer).manhattanLength() < QApplication::startDragDistance())
            return;
        // Set before asking, so that a refusal is remembered too: the rest of the drag is then
        // done by move() below, without asking again or testing the distance.
        systemMoveAsked = true;
        // Where the window system moves the window (a Wayland compositor
        // ignores a client's move(); a window manager snaps), it keeps the
        // pointer until the release, which then never reaches the bar.
        QWindow* handle = window()->windowHandle();
        if (handle && handle->startSystemMove()) {
            dragging = false;
            return;
        }
    }
    QWidget* w = window();
    // dragPointer stayed at the press point during the distance test, so the first step makes up
    // for it: a window at x 100, pressed at 500 and now pointed at 515, goes to 115. Later steps
    // add only the movement since the last event.
    w->move(w->pos() + pointer - dragPointer);
    dragPointer = pointer;
}

void WidgetTitle_2::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging = false;
}

void WidgetTitle_2::mouseDoubleClickEvent(QMouseEvent*)
{
    // Goes through click() so that onClicked finds the button as its sender. Qt delivers the
    // second press as a double-click and not to mousePressEvent, so it arms no drag.
    maximizeButton->click();
}

// Language entries

void WidgetTitle_2::on_action_1()
{
    // The submenu set in buildMenus offers the languages; this slot only logs.
    qDebug() << "Enclish";
}

void WidgetTitle_2::on_action_6()
{
    qDebug() << "WidgetTitle_2::on_action_6 English";
    titleTranslator.load(
        QStringLiteral(":/res/tr/english.qm"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""));
    // Installed before the tr() call below and before the signal, so this button and the listeners
    // that fetch texts find the loaded translation in place.
    QCoreApplication::installTranslator(&titleTranslator);
    saveButton->setText(QStringLiteral("Save"));
    initButton(callButton, tr("调用"), 1141, 28, 49, 24, sheet("WidgetTitleButton"));
    // Made again at its place in the design; in a bar of another size (a
    // maximised window) it belongs where the re-layout keeps its neighbours.
    if (const std::optional<RadioUSerData> data = ratioData(callButton))
        callButton->setGeometry(ratioRect(data->ratioX, data->ratioY, data->ratioW, data->ratioH));
    emit evt_languageChanged(LANGUAGE_ENGLISH);
}

void WidgetTitle_2::on_action_7()
{
    qDebug() << "中文";
    titleTranslator.load(
        QStringLiteral(":/res/tr/German.qm"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""));
    // With this translator gone, tr() falls back to the source strings, which are Chinese, unless
    // another installed translator has a text for them.
    QCoreApplication::removeTranslator(&titleTranslator);
    // LANGUAGE_GERMAN is the value that stands for the Chinese entry here, so listeners receive it
    // when the interface returns to Chinese.
    emit evt_languageChanged(LANGUAGE_GERMAN);
    saveButton->setText(tr("保存"));
    callButton->setText(tr("调用"));
}

// The language argument has no name because tr() answers from whichever translators are installed;
// this has to run after they have been changed. The two language entries keep their own names.
void WidgetTitle_2::retranslate(LANGUAGE_NUM)
{
    lowSourceLabel->setText(tr("低优先级音源"));
    highSourceLabel->setText(tr("高优先级音源"));
    const QStringList low = { tr(" 高电平"), tr(" 低电平"), tr(" 光纤"), tr(" USB声卡") };
    // Texts are replaced in place, so the selected index, which is what the device is sent, stays
    // as it is.
    for (int i = 0; i < low.size(); ++i)
        lowSourceCombo->setItemText(i, low[i]);
    highSourceCombo->setItemText(0, tr(" 蓝牙"));
    highSourceCombo->setItemText(1, tr(" U盘"));
    optionsButton->setText(tr(" 选项"));
    action_1->setText(tr("  语言"));
    action_2->setText(tr("  恢复出厂设置"));
    action_3->setText(tr("  查看固件版本号"));
    action_4->setText(tr("  查看软件版本号"));
    action_5->setText(tr("  固件升级"));
    action_11->setText(tr("  噪声门阈值"));
    routeSwitch->setText(tr("路由设置"));
    actionScene[0]->setText(tr("  调用"));
    actionScene[1]->setText(tr("  保存"));
    actionScene[2]->setText(tr("  导入"));
    actionScene[3]->setText(tr("  导出"));
    connectButton->retranslate();
}

// Link state, device list and values from the device

void WidgetTitle_2::setConnected(bool linked)
{
    m_linked = linked;
    connectButton->on_statusChanged(linked);
}

bool WidgetTitle_2::isConnected() const
{
    return m_linked;
}

void WidgetTitle_2::setConnectEnabled(bool enabled)
{
    connectButton->setEnabled(enabled);
}

void WidgetTitle_2::fillUsbList(int count)
{
    const int previous = usbCombo->currentIndex();
    QStringList items;
    for (int i = 1; i <= count; ++i)
        items << QStringLiteral("USB%1").arg(i);
    int index = -1;
    // The old choice survives while it is in range: with previous at 1, two devices keep 1 and a
    // single device falls back to 0. An empty list gives -1.
    if (!items.isEmpty())
        index = previous >= 0 && previous < items.size() ? previous : 0;
    {
        // Refilled quietly: the intermediate -1 and 0 of a refill would
        // reselect the first device behind the user's back.
        const QSignalBlocker blocker(usbCombo);
        usbCombo->clear();
        usbCombo->addItems(items);
        usbCombo->setCurrentIndex(index);
    }
    // The blocked refill told no one, so the index is passed on by hand, also when it is unchanged
    // or -1.
    on_ComboboxUSBIndex(index);
}

void WidgetTitle_2::setSourceIndexes(int sourceSwitch, int highIndex, int lowIndex)
{
    Q_UNUSED(sourceSwitch)
    // What the device holds now settles any pick.
    pickedSource[0] = pickedSource[1] = -1;
    // Set quietly, since a change signal would send the device's own value back to it as a new
    // request and record it as a pick.
    lowSourceCombo->setCurrentIndexQuiet(lowIndex);
    highSourceCombo->setCurrentIndexQuiet(highIndex);
}

// Marks the priority group that is playing and returns the index put in its list, which can differ
// from the one in the reply. The other list is left as it is.
int WidgetTitle_2::setPriority(std::array<unsigned char, kStatusReplyBytes> status)
{
    const StatusReply reply = decodeStatusReply(status.data());
    // The device answers in order and takes a write before any read asked
    // after it: until the pick's write is answered, a reply can be older
    // than the pick. Once it is, replies are shown as they come, also when
    // the device did not take the pick.
    const int picked = pickedSource[reply.lowPriorityPlays() ? 0 : 1];
    // With entry 2 picked and not yet answered, a reply that still says 0 shows 2. Once the pick
    // is released, the same reply shows 0.
    const int index = picked >= 0 ? picked : reply.sourceIndex;
    activeSourceGroup = reply.sourceGroup;
    if (reply.lowPriorityPlays()) {
        applyStyleSheet(lowLamp, sheet("WidgetTitleLabel_ON"));
        applyStyleSheet(highLamp, sheet("WidgetTitleLabel_OFF"));
        lowSourceCombo->setCurrentIndexQuiet(index);
    } else {
        applyStyleSheet(lowLamp, sheet("WidgetTitleLabel_OFF"));
        applyStyleSheet(highLamp, sheet("WidgetTitleLabel_ON"));
        highSourceCombo->setCurrentIndexQuiet(index);
    }
    return index;
}

// list is 0 for the low-priority list and 1 for the high one; other numbers are ignored. After
// picks 1 and then 3, the answer to 1 finds 3 held and changes nothing, and the answer to 3
// releases it.
void WidgetTitle_2::setSourcePickAnswered(int list, int index)
{
    // An answer to an earlier write of the same list leaves a later pick held.
    if (list >= 0 && list < 2 && pickedSource[list] == index)
        pickedSource[list] = -1;
}

void WidgetTitle_2::setCurrentMode(int mode)
{
    currentMode = mode;
    // Resetting the texts first takes the tick off the earlier slot. Mode 3 then marks
    // actionScene[6], the third recall entry; a mode outside 1 to 6 leaves no tick.
    for (int slot = 1; slot <= 6; ++slot) {
        actionScene[4 + slot - 1]->setText(QStringLiteral("  %1").arg(slot));
        actionScene[10 + slot - 1]->setText(QStringLiteral("  %1").arg(slot));
    }
    if (mode >= 1 && mode <= 6)
        actionScene[4 + mode - 1]->setText(QStringLiteral("  %1 \u221A").arg(mode));
}

void WidgetTitle_2::updateModuleInfo(const unsigned char* block)
{
    // block comes without a length, so the caller must pass a whole system record. The text is
    // taken as it comes, the four levels only when finite.
    const SystemBlock values = decodeSystemBlock(block);
    deviceText = values.deviceText;
    qDebug() << "updateModuleInfo text" << deviceText;
    keepFinite(highLevelGain, values.highLevelGainDb, "high-level gain");
    keepFinite(bluetoothGain, values.bluetoothGainDb, "Bluetooth gain");
    keepFinite(usbCardGain, values.usbCardGainDb, "USB sound card gain");
    keepFinite(noiseThreshold, values.noiseThresholdDb, "noise threshold");
    deviceTextLabel->setText(deviceText);
}

void WidgetTitle_2::setInputsEnabled(bool enabled)
{
    // A disabled button ignores click(), so the switch is clicked off before it is disabled. The
    // click runs on_pushbuttonRouteClick, which tells listeners that the routing view is to close.
    if (routeSwitch->isOn() && !enabled)
        routeSwitch->click();
    routeSwitch->setEnabled(enabled);
    lowSourceCombo->setEnabled(enabled);
}

void WidgetTitle_2::setDSPSwitch(unsigned char value)
{
    dspSwitch->setValue(value);
}

void WidgetTitle_2::setLowSourceIndexQuiet(int index)
{
    // Leaves pickedSource alone: a low-priority pick still waiting for its answer comes back with
    // the next status reply that says this group is playing.
    lowSourceCombo->setCurrentIndexQuiet(index);
}

void WidgetTitle_2::showTip(int ms, const QString& text)
{
    // A long file name gives up its middle, so the start and the suffix stay.
    tipLabel->ensurePolished();
    // Measured after polishing, since the style sheet can set the font and margins that decide how
    // much text fits.
    const int room = tipLabel->contentsRect().width();
    tipLabel->setText(tipLabel->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
    tipLabel->show();
    // The timer of an earlier tip would otherwise hide this one too soon. With ms at 0 or below
    // none is started, and the tip stays until clearTip or a later timed tip ends it.
    tipTimer.stop();
    if (ms > 0)
        tipTimer.start(ms);
}

void WidgetTitle_2::clearTip()
{
    tipTimer.stop();
    tipLabel->hide();
}

void WidgetTitle_2::on_timeoutTips()
{
    tipLabel->hide();
}

void WidgetTitle_2::showEmbeddedImage()
{
    // Hidden first, so an image that cannot be decoded leaves no earlier picture on show.
    imageLabel->hide();
    const QImage image = decodeEmbeddedImage(titleImageSlot());
    if (image.isNull())
        return;
    setPictureBackground(imageLabel, image);
    imageLabel->show();
}

// Requests of the connection and source controls

void WidgetTitle_2::on_coboboxIndex(int index)
{
    qDebug() << "on_coboboxIndex = " << (index & 0xFF);
    // Held before the request leaves, so a status reply handled from then on cannot put the old
    // entry back. setSourcePickAnswered ends the hold.
    pickedSource[0] = index;
    // release() gives the request up as a plain pointer, and nothing here deletes it, so ownership
    // goes with the signal. The cast keeps the low byte, the same one logged above: an index of -1
    // would go out as 255.
    emit evt_dataChanged(makeByteRequest(ATTR_LOW_SOURCE, static_cast<std::uint8_t>(index)).release());
    emit evt_soundSourceChanged(index);
}

void WidgetTitle_2::on_coboboxIndex1(int index)
{
    qDebug() << "on_coboboxIndex = " << (index & 0xFF);
    // Unlike on_coboboxIndex, this holds no pick, so status replies are not held back on account
    // of this write.
    emit evt_dataChanged(makeByteRequest(ATTR_SOURCE_INDEX, static_cast<std::uint8_t>(index)).release());
    emit evt_soundSourceChanged(index);
}

void WidgetTitle_2::on_coboboxHighIndex(int index)
{
    qDebug() << "on_coboboxHighIndex = " << (index & 0xFF);
    // Index 1 is the high-priority list, as in setPriority. A change here is not announced through
    // evt_soundSourceChanged, unlike one in the low-priority list.
    pickedSource[1] = index;
    emit evt_dataChanged(makeByteRequest(ATTR_HIGH_SOURCE, static_cast<std::uint8_t>(index)).release());
}

void WidgetTitle_2::on_SwitchChanged_DSP()
{
    const int value = dspSwitch->value();
    qDebug() << "on_SwitchChanged_DSP" << value;
    // The attribute is read from the switch, so it is stated once, in buildChildren. evt_DSPSwitch
    // then gives listeners the value that was put in the request.
    emit evt_dataChanged(makeByteRequest(dspSwitch->attrId(), static_cast<std::uint8_t>(value)).release());
    emit evt_DSPSwitch(value);
}

void WidgetTitle_2::on_pushbuttonRouteClick()
{
    qDebug() << "路由设置";
    emit evt_routeSwitch(routeSwitch->value() != 0);
}

void WidgetTitle_2::on_ComboboxUSBIndex(int index)
{
    qDebug() << "on_ComboboxUSBIndex" << index;
    // The -1 of an empty list is stored as well, so readers of this index must expect it.
    UIGlobalConfig::instance()->setUsbIndex(index);
}

void WidgetTitle_2::showAlternativeSelector(bool show)
{
    lowLamp->hide();
    highLamp->hide();
    // Selector parts that were not created are null and are skipped. The cast gives the braced
    // list one element type, which the loop needs.
    for (QWidget* w :
        { altSourceWidget1, altSourceWidget2, altSourceWidget3, static_cast<QWidget*>(altSourceCombo) })
        if (w)
            w->setVisible(show);
    lowSourceLabel->setVisible(!show);
    lowSourceCombo->setVisible(!show);
    // The list on show has changed, so its index is announced even though no one picked an entry.
    // -1 says that there is no alternative list.
    if (show)
        emit evt_soundSourceChanged(altSourceCombo ? altSourceCombo->currentIndex() : -1);
    else
        emit evt_soundSourceChanged(lowSourceCombo->currentIndex());
}

void WidgetTitle_2::on_pushbuttonModeClick()
{
    // Without the alternative selector its switch counts as off.
    const bool on = sourceSwitch && sourceSwitch->value() == 1;
    showAlternativeSelector(on);
    // The view changes first, so evt_soundSourceChanged goes out ahead of this request. Without a
    // switch the value sent is 0.
    emit evt_dataChanged(makeByteRequest(ATTR_SOURCE_SWITCH, on ? 1 : 0).release());
}

void WidgetTitle_2::on_SwitchChanged_High() { }

void WidgetTitle_2::on_SwitchChanged_Ble() { }

void WidgetTitle_2::on_SwitchChanged_USB() { }

void WidgetTitle_2::on_noiseEnable(int value)
{
    // The request carries the low byte of value, while noiseEnable keeps the whole number.
    emit evt_dataChanged(makeByteRequest(ATTR_NOISE_ENABLE, static_cast<std::uint8_t>(value)).release());
    noiseEnable = value;
}

// The three gain handlers differ in attribute and log text alone; sendInputGain rounds and sends
// for them.
void WidgetTitle_2::on_sliderChanged_1(float value)
{
    sendInputGain(ATTR_HIGH_LEVEL_GAIN, value, "on_sliderChanged_1 temp= ");
}

void WidgetTitle_2::on_sliderChanged_2(float value)
{
    sendInputGain(ATTR_BLUETOOTH_GAIN, value, "on_sliderChanged_2 temp= ");
}

void WidgetTitle_2::on_sliderChanged_3(float value)
{
    sendInputGain(ATTR_USB_CARD_GAIN, value, "on_sliderChanged_3 temp= ");
}

void WidgetTitle_2::sendInputGain(int attrId, float value, const char* logLine)
{
    // Rounded before the request is built, so the log and the request hold the same value: -12.34
    // goes out as -12.3.
    const float rounded = roundedToTenth(value);
    RequestData* data = makeFloatRequest(attrId, rounded).release();
    qDebug() << logLine << rounded;
    // Tested after the log line, so a builder that returned nothing still leaves a trace, and no
    // null request is emitted.
    if (data)
        emit evt_dataChanged(data);
}
