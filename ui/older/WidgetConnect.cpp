// No window builds this; the gallery shows it (page "older-channels").
#include "ui/older/WidgetConnect.h"

#include "device/AttributeTable.h"
#include "device/ChannelParameterBlock.h"
#include "device/SystemData.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/input/OutputReset.h"

#include <QDebug>
#include <QSignalBlocker>

// Runs a small panel for the whole-car link mode, the USB choice, the connect button and the
// output reset. A link mode picked by the user is stored in UIGlobalConfig, sent as a byte request
// and then announced through evt_linkWholeChanged, whereas setLinkMode() only stores and shows it.
// What the connect button emits is passed on unchanged as the panel's own signals. The reset click
// opens a modal dialog whose buttons call the two reset slots directly.
WidgetConnect::WidgetConnect(QWidget* parent)
    : Widget(parent)
{
    m_caption = new Label(this);
    Label::init(m_caption, tr("整车调联："), 2, 5, 90, 13, styleSheetMap["WidgetConnectLabelText"]);

    m_linkCombo = new Combobox(this);
    Combobox::init(
        m_linkCombo, QString(), 0, 28, 125, 24, styleSheetMap["WidgetConnectCombox"], linkModeNames());

    m_usbCombo = new Combobox(this);
    Combobox::init(m_usbCombo, QString(), 0, 163, 125, 24, styleSheetMap["WidgetConnectCombox"], {});

    m_connect = new PushButtonConnect(this);
    PushButtonConnect::init(m_connect, tr("未连接"), 0, 195, 127, 34);
    m_connect->initStyle(styleSheetMap["WidgetTitleDisconnect"]);

    connect(m_linkCombo, &Combobox::evt_indexChanged, this, &WidgetConnect::on_ComboboxLinkIndex);
    connect(m_usbCombo, &Combobox::evt_indexChanged, this, &WidgetConnect::on_ComboboxUSBIndex);
    connect(m_connect, &PushButton::evt_dataChanged, this, &Widget::evt_dataChanged);
    connect(m_connect, &PushButton::evt_systemFunc, this, &Widget::evt_systemFunc);
    resize(127, 233);
}

// The position in this list is the mode number, so the order has to follow CONFIG_LINK_DEBUG:
// entry 0 is off and entry 3 is rear left.
QStringList WidgetConnect::linkModeNames() const
{
    return { tr(" 关"), tr(" 以前左为基准"), tr(" 以前右为基准"), tr(" 以后左为基准"), tr(" 以后右为基准") };
}

void WidgetConnect::on_ComboboxLinkIndex(int index)
{
    // Stored before the signals go out, so a slot that runs directly from either of them and reads
    // UIGlobalConfig finds the new mode.
    UIGlobalConfig::instance()->setLinkMode(index);
    emit evt_dataChanged(makeByteRequest(ATTR_LINK_WHOLE, static_cast<std::uint8_t>(index)).release());
    qDebug() << "on_ComboboxLinkIndex 联调= " << index;
    // The combo index and the enum value are the same number, 0 to 4, so a cast is enough.
    emit evt_linkWholeChanged(static_cast<CONFIG_LINK_DEBUG>(index));
}

void WidgetConnect::on_ComboboxUSBIndex(int index)
{
    qDebug() << "on_ComboboxUSBIndex" << index;
    UIGlobalConfig::instance()->setUsbIndex(index);
}

void WidgetConnect::setLinkEnabled(bool enabled)
{
    m_linkCombo->setEnabled(enabled);
}

void WidgetConnect::setConnectEnabled(bool enabled)
{
    m_connect->setEnabled(enabled);
}

void WidgetConnect::setConnected(bool connected)
{
    m_connect->on_statusChanged(connected);
}

void WidgetConnect::setLinkMode(int index)
{
    UIGlobalConfig::instance()->setLinkMode(index);
    m_linkCombo->setCurrentIndexQuiet(index);
}

void WidgetConnect::fillUsbList(int n)
{
    // Clearing and refilling changes the combo's current index. Without the blocker those changes
    // could reach on_ComboboxUSBIndex() and overwrite the stored USB index.
    const QSignalBlocker blocker(m_usbCombo);
    m_usbCombo->clear();
    // Numbering starts at 1: n = 2 gives USB1 and USB2, and n = 0 leaves the list empty.
    for (int i = 1; i <= n; ++i)
        m_usbCombo->addItem(QStringLiteral("USB%1").arg(i));
}

void WidgetConnect::retranslate()
{
    m_caption->setText(tr("整车调联："));
    const QStringList names = linkModeNames();
    // Texts are replaced in place because clearing and refilling the combo would lose the current
    // selection.
    for (int i = 0; i < names.size() && i < m_linkCombo->count(); ++i)
        m_linkCombo->setItemText(i, names.at(i));
    m_connect->retranslate();
}

void WidgetConnect::on_resetClear()
{
    sendOutputReset(this, kOutputResetClear);
}

void WidgetConnect::on_resetDefault()
{
    sendOutputReset(this, kOutputResetDefaults);
}

void WidgetConnect::on_resetButtonClick()
{
    qDebug() << "重置";
    auto* dialog = new DialogReset(this);
    dialog->init(tr("  提示"), 354, 166, 315, 194);
    const QString style = styleSheetMap["PushButtonDialog"];
    auto* clear = new PushButtonSystem(dialog);
    initButton(clear, tr("清空"), 28, 130, 84, 26, style);
    auto* defaults = new PushButtonSystem(dialog);
    initButton(defaults, tr("默认"), 115, 130, 84, 26, style);
    auto* cancel = new PushButtonSystem(dialog);
    initButton(cancel, tr("取消"), 202, 130, 84, 26, style);
    // Slots run in the order they were connected. accept() hides the dialog and ends its event
    // loop, but the reset slot below still runs within the same click, before exec() returns.
    // Cancel has no second connection, so it sends nothing.
    connect(clear, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(defaults, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, &WidgetConnect::on_resetClear);
    connect(defaults, &QPushButton::clicked, this, &WidgetConnect::on_resetDefault);

    auto* message = new Label(dialog);
    Label::init(message, tr("输出配置清空或恢复默认"), 0, 90, dialog->width(), 15,
        styleSheetMap["WidgetDlgResetLabel"]);
    message->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    // The result is only logged; a confirmed reset has already been sent by the button's slot.
    // Closing the dialog with Escape counts as rejected.
    if (dialog->exec() == QDialog::Accepted)
        qDebug() << "确定";
    else
        qDebug() << "取消";
    // The panel is the dialog's parent, so without this each reset click would leave another
    // hidden dialog alive until the panel itself is destroyed.
    dialog->deleteLater();
}
