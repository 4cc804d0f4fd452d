/*
 * Builds a fixed window of 1200 by 700 pixels that shows the foundation controls side by side in
 * their states, with sample values and no device behind them. The constructor sets up the window
 * and then runs five builders, which fill it from top to bottom and share nothing but the pixel
 * grid. Small helpers create a control, place it and look up its sheets by key in styleSheetMap,
 * so the style sheets must be loaded before the page is built. The controls are children of the
 * window or of its message box and are freed with it.
 */
#include "communication/RequestData.h"
#include "tests/gallery/GalleryControls.h"
#include "tests/gallery/GalleryPages.h"
#include "ui/foundation/Combobox.h"
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonChoose.h"
#include "ui/foundation/PushButtonConnect.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/Slider.h"
#include "ui/foundation/SliderAttributes.h"
#include "ui/foundation/StyleSheetRegistry.h"
#include "ui/foundation/WidgetSliderGroup.h"
#include "ui/input/WidgetRouteInputItem.h"
#include "ui/older/WidgetDelayPic.h"

#include <QLabel>

namespace
{

// The builders place controls by absolute pixels, so another size here moves nothing; it only
// shows more or less of the right and bottom edge.
constexpr int kWidthPx = 1200;
constexpr int kHeightPx = 700;

// The label is 12 pixels high and w wide whatever the text, so a longer caption needs a larger w
// or it is cut off.
void caption(QWidget* parent, const QString& text, int x, int y, int w = 200)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(
        "QLabel { color: rgba(120,150,180,1); font-family: \"Noto Sans CJK SC\", sans-serif; "
        "font-size: 10px; background: transparent; }");
    label->setGeometry(x, y, w, 12);
}

// Keys must be plain Latin-1 and spelled exactly as in the map; nothing here checks or reports an
// unknown one.
QString sheet(const char* key)
{
    return styleSheetMap[QString::fromLatin1(key)];
}

SwitchAttributes switchState(bool on)
{
    SwitchAttributes a;
    a.on = on ? 1 : 0;
    a.valueKind = 2;
    return a;
}

// Takes the key of the on sheet before that of the off sheet and passes both to the button, while
// state says which one applies at first. The parent owns the result, so callers may ignore it.
PushButtonSwitch* addSwitch(QWidget* parent, const QString& text, int x, int y, int w, int h, const char* on,
    const char* off, bool state)
{
    auto* button = new PushButtonSwitch(parent);
    PushButtonSwitch::init(button, text, x, y, w, h, sheet(on), sheet(off), switchState(state));
    return button;
}

// Mind the order: the off text comes before the on text, but the on sheet comes before the off
// sheet.
PushButtonSwitchText* addTextSwitch(QWidget* parent, const QString& offText, const QString& onText, int x,
    int y, int w, int h, const char* on, const char* off, bool state)
{
    auto* button = new PushButtonSwitchText(parent);
    PushButtonSwitchText::init(
        button, offText, onText, x, y, w, h, sheet(on), sheet(off), switchState(state));
    return button;
}

// Nothing here ties the buttons of one set together, so the caller must pass select as true for
// just one of them. The loops do this with i == 0.
PushButtonChoose* addChoice(QWidget* parent, const QString& text, int x, int y, int w, int h,
    const char* chosen, const char* normal, bool select)
{
    auto* button = new PushButtonChoose(parent);
    PushButtonChoose::init(button, text, x, y, w, h, sheet(chosen), sheet(normal), 0);
    // Follows init(), so the text and both sheets are in place when the button becomes the chosen
    // one.
    if (select)
        button->select();
    return button;
}

// The maximum comes first: range(0, -60, -12.5f) runs from -60 to 0 and stands at -12.5. Nothing
// checks that value lies between the two. Without a unit the text stays empty.
SliderAttributes range(float max, float min, float value, const QString& unit = QString())
{
    SliderAttributes a;
    a.max = max;
    a.min = min;
    a.value = value;
    a.unit = unit;
    a.valueKind = 3;
    return a;
}

} // namespace

GalleryControls::GalleryControls(QWidget* parent)
    : QWidget(parent)
{
    // A QWidget subclass does not paint a style sheet's background by itself; without this
    // attribute the background colour would not show.
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::FramelessWindowHint);
    resize(kWidthPx, kHeightPx);
    setStyleSheet(galleryBackgroundSheet(QStringLiteral("GalleryControls")));
    // Siblings created later lie on top of earlier ones, so the order of these calls decides what
    // covers what if two areas overlap.
    buildTitleStrip();
    buildButtons();
    buildEdits();
    buildSliders();
    buildViews();
}

// Fills the top 56 pixels with a copy of the title bar. It connects no signals itself; the
// controls are there for their looks.
void GalleryControls::buildTitleStrip()
{
    auto* logo = new Label(this);
    initLabel(logo, QString(), QRect(12, 15, 151, 29), sheet("WidgetTitleLogo"));

    auto* connect = new PushButtonConnect(this);
    PushButtonConnect::init(connect, QString(), 210, 25, 127, 26);
    connect->initStyle(sheet("WidgetTitleDisconnect"));
    auto* usb = new Combobox(this);
    Combobox::init(usb, QString(), 345, 25, 98, 26, QString(), { " USB1", " USB2" });

    auto* highLamp = new Label(this);
    // This lamp gets the OFF sheet and the low-priority one below the ON sheet, so both looks can
    // be seen.
    Label::init(highLamp, QString(), 489, 32, 20, 20, sheet("WidgetTitleLabel_OFF"));
    auto* highText = new Label(this);
    Label::init(highText, QString::fromUtf8("高优先级音源"), 512, 32, 80, 17, sheet("WidgetTitleLabel"));
    auto* highCombo = new Combobox(this);
    Combobox::init(highCombo, QString(), 598, 30, 88, 22, QString(),
        { QString::fromUtf8(" 蓝牙"), QString::fromUtf8(" U盘") });
    auto* lowLamp = new Label(this);
    Label::init(lowLamp, QString(), 722, 32, 20, 20, sheet("WidgetTitleLabel_ON"));
    auto* lowText = new Label(this);
    Label::init(lowText, QString::fromUtf8("低优先级音源"), 745, 32, 80, 17, sheet("WidgetTitleLabel"));
    auto* lowCombo = new Combobox(this);
    Combobox::init(lowCombo, QString(), 831, 30, 88, 22, QString(),
        { QString::fromUtf8(" 高电平"), QString::fromUtf8(" 低电平") });

    addSwitch(this, QString::fromUtf8("路由设置"), 957, 28, 75, 24, "WidgetTitleRoute_ON",
        "WidgetTitleRoute_OFF", false);
    auto* options = new PushButtonTitle(this);
    PushButtonTitle::init(options, QString::fromUtf8(" 选项"), 1036, 28, 49, 24, sheet("WidgetTitleMenu"));
    auto* save = new PushButtonSystem(this);
    initButton(save, QString::fromUtf8("保存"), 1088, 28, 49, 24, sheet("WidgetTitleButton"));
    auto* call = new PushButtonSystem(this);
    initButton(call, QString::fromUtf8("调用"), 1141, 28, 49, 24, sheet("WidgetTitleButton"));
    // The keys and the x positions are parallel arrays read with the same index. The buttons are
    // 27 wide and 33 apart, which leaves gaps of 6, and the last ends at 1191, inside the window.
    const char* windowKeys[] = { "WidgetTitleSmall", "WidgetTitleBig", "WidgetTitleClose" };
    const int windowX[] = { 1098, 1131, 1164 };
    for (int i = 0; i < 3; ++i) {
        auto* button = new PushButtonTitle(this);
        PushButtonTitle::init(button, QString(), windowX[i], 4, 27, 22, sheet(windowKeys[i]));
    }
}

// Lays out two rows, one from y = 70 and one from y = 125. Each caption sits at y and its controls
// a few pixels lower, so changing y moves a whole row.
void GalleryControls::buildButtons()
{
    int y = 70;
    caption(this, "connect: connected / disconnected / no device", 12, y, 300);
    auto* connected = new PushButtonConnect(this);
    PushButtonConnect::init(connected, QString(), 12, y + 14, 127, 26);
    // Puts this button in the connected state through its own method, where the next two are given
    // the disconnect sheet by hand.
    connected->changeConnect();
    auto* disconnected = new PushButtonConnect(this);
    PushButtonConnect::init(disconnected, QString(), 147, y + 14, 127, 26);
    disconnected->initStyle(sheet("WidgetTitleDisconnect"));
    auto* none = new PushButtonConnect(this);
    PushButtonConnect::init(none, QString(), 282, y + 14, 127, 26);
    none->initStyle(sheet("WidgetTitleDisconnect"));
    // Has the same sheet as the button before it; being disabled is all that makes it the "no
    // device" case.
    none->setEnabled(false);

    caption(this, "command buttons: normal / disabled", 420, y);
    auto* ok = new PushButtonSystem(this);
    initButton(ok, QString::fromUtf8("确定"), 420, y + 14, 70, 25, sheet("WidgetDlgButton"));
    auto* off = new PushButtonSystem(this);
    initButton(off, QString::fromUtf8("升级"), 496, y + 14, 70, 25, sheet("WidgetDlgButton"));
    off->setEnabled(false);
    auto* reset = new PushButtonSystem(this);
    initButton(reset, QString::fromUtf8("重置"), 572, y + 14, 37, 25, sheet("WidgetNQGFReset"));

    caption(this, "channel: current / normal / linked", 620, y);
    const char* channelKeys[]
        = { "WidgetChannelButton_ON", "WidgetChannelButton_OFF", "WidgetChannelButton_LINK" };
    // The buttons stand at 620, 690 and 760, each 66 wide, so 4 pixels stay free between them.
    for (int i = 0; i < 3; ++i) {
        auto* ch = new PushButtonChannel(this);
        PushButtonChannel::init(ch, QString("CH%1").arg(i + 1), 620 + 70 * i, y + 14, 66, 24,
            sheet(channelKeys[0]), sheet(channelKeys[1]), sheet(channelKeys[2]), i + 1);
        // Set after init(), which receives all three sheets, so button i shows the look of state i
        // without any channel being selected or linked.
        ch->setStyleSheet(sheet(channelKeys[i]));
    }

    caption(this, "switches on / off", 840, y);
    addSwitch(this, QString::fromUtf8("直通"), 840, y + 14, 37, 25, "WidgetNQGFPass_ON", "WidgetNQGFPass_OFF",
        true);
    addSwitch(this, QString::fromUtf8("直通"), 881, y + 14, 37, 25, "WidgetNQGFPass_ON", "WidgetNQGFPass_OFF",
        false);
    addTextSwitch(this, QString::fromUtf8("正相"), QString::fromUtf8("反相"), 924, y + 16, 25, 22,
        "WidgetChannelButtondB_ON", "WidgetChannelButtondB_OFF", true);
    addTextSwitch(this, QString::fromUtf8("正相"), QString::fromUtf8("反相"), 953, y + 16, 25, 22,
        "WidgetChannelButtondB_ON", "WidgetChannelButtondB_OFF", false);
    addTextSwitch(this, QString::fromUtf8("参数\n均衡"), QString::fromUtf8("图示\n均衡"), 984, y + 8, 37, 36,
        "WidgetTopCurve_ON", "WidgetTopCurve_OFF", true);
    addTextSwitch(this, QString::fromUtf8("参数\n均衡"), QString::fromUtf8("图示\n均衡"), 1025, y + 8, 37, 36,
        "WidgetTopCurve_ON", "WidgetTopCurve_OFF", false);
    addTextSwitch(this, QString::fromUtf8("  关"), QString::fromUtf8("开  "), 1070, y + 18, 44, 17,
        "WidgetDlgNoise_ON", "WidgetDlgNoise_OFF", true);
    addTextSwitch(this, QString::fromUtf8("  关"), QString::fromUtf8("开  "), 1120, y + 18, 44, 17,
        "WidgetDlgNoise_ON", "WidgetDlgNoise_OFF", false);

    y = 125;
    caption(this, "mute, link, bridge, dots: on / off", 12, y, 220);
    // Moves on by 56 for each pair: 12, 68, 124. After the loop it is 180, where the first dot
    // goes; the second follows at 196.
    int x = 12;
    // In each pair the on key comes first. The mute pair's on key has no _ON ending, so the keys
    // cannot be put together from a common stem.
    const char* pairs[][2] = { { "WidgetChannelMute", "WidgetChannelMute_OFF" },
        { "WidgetChannelLink_ON", "WidgetChannelLink_OFF" },
        { "WidgetDlgBridgeLink_ON", "WidgetDlgBridgeLink_OFF" } };
    for (const auto& pair : pairs) {
        addSwitch(this, QString(), x, y + 16, 20, 20, pair[0], pair[1], true);
        addSwitch(this, QString(), x + 24, y + 16, 20, 20, pair[0], pair[1], false);
        x += 56;
    }
    for (const bool on : { true, false }) {
        // The band dot's sheets name it.
        PushButtonSwitch* dot = new PushButtonSwitch(this);
        // Named ahead of init(), so the name is already there when the sheet is applied and its
        // selector is matched.
        dot->setObjectName(QStringLiteral("bandMute"));
        // The keys are crossed here: a switch that is on gets the dot's OFF sheet, and one that is
        // off gets the ON sheet.
        PushButtonSwitch::init(dot, QString(), on ? x : x + 16, y + 21, 10, 10, sheet("WidgetNQGFDot_OFF"),
            sheet("WidgetNQGFDot_ON"), switchState(on));
    }

    caption(this, "modes M1..M3, units, markers", 260, y, 200);
    for (int i = 0; i < 3; ++i)
        addChoice(this, QString("M%1").arg(i + 1), 260 + 42 * i, y + 14, 36, 36, "WidgetDlgMode_ON",
            "WidgetDlgMode_OFF", i == 0);
    for (int i = 0; i < 2; ++i) {
        // The buttons stand at 392 and 448, and each unit label starts 24 pixels to the right of
        // its button, at 416 and 472.
        addChoice(
            this, QString(), 392 + 56 * i, y + 22, 20, 20, "WidgetCarDist_ON", "WidgetCarDist_OFF", i == 0);
        auto* unit = new Label(this);
        Label::init(unit, i == 0 ? "ms" : "cm", 416 + 56 * i, y + 25, 30, 15, sheet("WidgetCarLabelText"));
    }
    addChoice(this, QString(), 510, y + 22, 17, 17, "WidgetCarCircle_ON", "WidgetCarCircle_OFF", true);
    addChoice(this, QString(), 532, y + 22, 17, 17, "WidgetCarCircle_ON", "WidgetCarCircle_OFF", false);

    caption(this, "arrows", 570, y);
    auto* left = new PushButtonSystem(this);
    initButton(left, QString(), 570, y + 22, 20, 20, sheet("WidgetPassPushButtonL"));
    auto* right = new PushButtonSystem(this);
    initButton(right, QString(), 594, y + 22, 20, 20, sheet("WidgetPassPushButtonR"));

    caption(this, "route buttons by CheckVal", 650, y);
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(i ? "ON" : "OFF", this);
        // The sheet tells the two buttons apart by this property. It is set before the sheet
        // because Qt does not restyle a widget by itself when a property changes later.
        button->setProperty("CheckVal", i ? "1" : "0");
        button->setStyleSheet(sheet("WidgetRouteButton"));
        button->setGeometry(650 + 60 * i, y + 18, 54, 24);
    }
}

void GalleryControls::buildEdits()
{
    const int y = 180;
    caption(this, "edits: channel / volume / dialog / crossover / band / delay", 12, y, 400);
    // Puts the edits in one row at y + 16; only x, size, sheet and range differ. The caller
    // chooses x so that neighbours do not overlap.
    auto addEdit = [this](int x, int w, int h, const char* key, const SliderAttributes& a) {
        auto* edit = new LineEditNum(this);
        LineEditNum::init(edit, x, y + 16, w, h, sheet(key), &a);
        return edit;
    };
    addEdit(12, 41, 22, "WidgetChannelLineEdit", range(0, -60, -12.5f));
    addEdit(60, 48, 22, "WidgetMainValumeLineEdit", range(6, -60, 0, "dB"));
    addEdit(116, 101, 26, "WidgetDlgLineEdit", range(10000, -10000, -88));
    addEdit(224, 51, 17, "WidgetPassLineEdit", range(20600, 19.6f, 2200, "Hz"));
    addEdit(282, 30, 17, "WidgetNQGFLineEdit", range(12, -12, 3.5f));
    auto* delay = addEdit(320, 42, 14, "WidgetCarLineEdit", range(20, 0, 1.25f, "ms"));
    delay->setEnabled(true);
    // Same sheet and limits as the first edit in the row, so the difference seen is that of the
    // disabled state.
    auto* disabled = addEdit(370, 41, 22, "WidgetChannelLineEdit", range(0, -60, -6));
    disabled->setEnabled(false);

    caption(this, "combo box", 430, y);
    auto* combo = new Combobox(this);
    Combobox::init(combo, QString(), 430, y + 16, 125, 24, QString(),
        { QString::fromUtf8(" Butterworth"), QString::fromUtf8(" Bessel") });
    auto* comboOff = new Combobox(this);
    Combobox::init(comboOff, QString(), 560, y + 16, 90, 24, QString(), { " 12dB/Oct" });
    comboOff->setEnabled(false);

    caption(this, "routing cells", 670, y);
    // A table of their own: the gallery's cells must not edit the program's.
    static unsigned char cells[kRouteRows][kRouteRowBytes];
    // The table is static because the cells are given a pointer to it and live on after this
    // method returns. Only two rows of four bytes are used; the rest stays zero.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Leaves just the last cell of the second row unrouted, so that look is shown as well.
            const bool routed = !(row == 1 && col == 3);
            // The numbers are 20, 45, 70 and 95 in both rows and must stay clear of
            // kRouteRoutedBit, which shares the byte. The unrouted cell keeps its 95 without the
            // bit.
            cells[row][col] = (routed ? kRouteRoutedBit : 0) | (25 * col + 20);
            // Built after its byte is written, so the cell finds its value there. Cells are 54 by
            // 27 on a grid of 55 by 28, one pixel apart. The signal below hands over a request
            // that the receiver has to delete; without that connection a request sent by a cell
            // would leak.
            auto* cell = new WidgetRouteInputItem(cells, col, row, col, 660 + 55 * col, y + 14 + 28 * row, 54,
                27, sheet(row ? "WidgetRouteInputItem_2" : "WidgetRouteInputItem_1"), this);
            // No device here: the row writes are dropped.
            connect(cell, &Widget::evt_dataChanged, cell, [](RequestData* data) { delete data; });
        }
    }
}

void GalleryControls::buildSliders()
{
    const int y = 250;
    caption(this, "sliders: normal / active", 12, y);
    // Makes one slider from a normal and an active sheet. The orientation is set before init(),
    // and setActive() comes after it, once the slider has the active sheet to switch to.
    auto addSlider = [this](int x, int yy, int w, int h, const char* normal, const char* active,
                         const SliderAttributes& a, bool horizontal, bool on) {
        auto* slider = new Slider(this);
        if (horizontal)
            slider->setOrientation(Qt::Horizontal);
        Slider::init(slider, x, yy, w, h, sheet(normal), &a, sheet(active));
        slider->setActive(on);
        return slider;
    };
    // Most sliders below come in pairs that share size, limits and sheets, the first normal and
    // the second active, with different values so the handle is seen in two places.
    addSlider(12, y + 16, 47, 86, "WidgetChannelSlider", "WidgetChannelSlider_ON", range(0, -60, -20), false,
        false);
    addSlider(
        64, y + 16, 47, 86, "WidgetChannelSlider", "WidgetChannelSlider_ON", range(0, -60, -5), false, true);
    addSlider(120, y + 16, 70, 128, "WidgetMainValumeSlider", "WidgetMainValumeSlider_ON", range(6, -60, 0),
        false, false);
    addSlider(196, y + 16, 70, 128, "WidgetMainValumeSlider", "WidgetMainValumeSlider_ON", range(6, -60, -30),
        false, true);
    // Eight band sliders rise in steps of 3 from -12 to 9. The fourth, at -3, is the active one.
    // They are 20 wide and 24 apart.
    for (int i = 0; i < 8; ++i)
        addSlider(280 + 24 * i, y + 16, 20, 83, "WidgetNQGFSlider", "WidgetNQGFSlider_ON",
            range(12, -12, -12 + 3.0f * i), false, i == 3);
    addSlider(480, y + 20, 77, 20, "WidgetPassSlider", "WidgetPassSlider_ON", range(100, 0, 30), true, false);
    addSlider(480, y + 48, 77, 20, "WidgetPassSlider", "WidgetPassSlider_ON", range(100, 0, 70), true, true);

    auto* group = new WidgetSliderGroup(this);
    // A named variable, because init() takes the address of the attributes.
    SliderAttributes a = range(20600, 19.6f, 80, "Hz");
    // One control made of a title, a slider and an edit, so it needs a sheet for the slider, one
    // for the edit and one for the active slider, in that order around the attributes.
    WidgetSliderGroup::init(group, QString::fromUtf8("频率:"), 570, y + 16, 136, 45,
        sheet("WidgetPassSlider"), sheet("WidgetPassLineEdit"), &a, sheet("WidgetPassSlider_ON"));
    auto* label = new Label(this);
    Label::init(label, QString::fromUtf8("高通:"), 570, y + 70, 40, 14, sheet("WidgetPassLabelText"));
    auto* mainTitle = new Label(this);
    Label::init(
        mainTitle, QString::fromUtf8("总音量"), 120, y + 150, 94, 15, sheet("WidgetMainValumeLabelText"));
    auto* chLabel = new Label(this);
    Label::init(chLabel, "CH1", 12, y + 108, 30, 10, sheet("WidgetChannelLabelText"));
}

void GalleryControls::buildViews()
{
    const int y = 440;
    caption(this, "delay view, balance picture", 12, y);
    auto* carLabel = new Label(this);
    Label::init(carLabel, QString(), 12, y + 30, 53, 105, sheet("WidgetCarLabelCar"));
    // Has no init() call like the labels, so geometry and sheet are set directly.
    auto* pic = new WidgetDelayPic(this);
    pic->setGeometry(80, y + 14, 94, 147);
    pic->setStyleSheet(sheet("WidgetCarDelayPic"));

    // At its design size, so the names sit where the picture expects them.
    constexpr int kBalanceX = 200;
    // Starts at 200 and is 961 wide, so it ends at 1161, inside the window. Its width must stay as
    // it is, because the name positions below are offsets within it.
    auto* balance = new Label(this);
    Label::init(balance, QString(), kBalanceX, y + 20, 961, 26, sheet("WidgetTopBalancePic"));
    // Names and offsets are parallel arrays, and the loop's 7 must match the length of both. The
    // first name starts at 200 + 63 = 263 and the last at 1111, ending at 1176.
    const char* names[] = { "超低音", "低音", "中低音", "中音", "中高音", "高音", "超高音" };
    const int xs[] = { 63, 234, 350, 522, 707, 842, 911 };
    for (int i = 0; i < 7; ++i) {
        auto* name = new Label(this);
        Label::init(name, QString::fromUtf8(names[i]), kBalanceX + xs[i], y + 26, 65, 16,
            sheet("WidgetCarLabelText"));
    }
    // Shares the picture's x and width and lies 6 pixels below it: the picture ends at y + 46,
    // this starts at y + 52.
    auto* line = new Label(this);
    Label::init(line, QString(), kBalanceX, y + 52, 961, 26, sheet("WidgetTopBalanceLine"));

    // The message box, made a child so it shows inside the window.
    auto* box = new DialogReset(this);
    // The text label below repeats the 315 so that its centred text sits in the middle of the box;
    // change both together.
    box->resize(315, 130);
    box->initFrame();
    box->setTitle(QString::fromUtf8("  提示"));
    // A dialog is a window of its own even with a parent; this flag turns it into an ordinary
    // child. The move comes afterwards, so its position counts from the gallery window and not
    // from the screen.
    box->setWindowFlags(Qt::Widget);
    box->move(300, y + 90);
    auto* text = new Label(box);
    Label::init(text, QString::fromUtf8("升级成功!"), 1, 50, 315, 17, sheet("WidgetDlgResetLabel"));
    text->setAlignment(Qt::AlignCenter);
    auto* ok = new PushButtonSystem(box);
    initButton(ok, QString::fromUtf8("确定"), 120, 90, 70, 25, sheet("WidgetDlgButton"));
    // Needed because changing the window flags hides a widget. The gallery window is not visible
    // yet, so the box appears together with it.
    box->show();

    auto* warn = new Label(this);
    Label::init(
        warn, QString::fromUtf8("请将主机音量调到最小"), 640, y + 100, 200, 14, sheet("WidgetDlgTextWarn"));
    auto* universal = new QLabel(QString::fromUtf8("Q:1.0  G:0.0dB"), this);
    // This sheet is a template: arg() fills its place markers with size, colour and weight, in
    // that order.
    universal->setStyleSheet(sheet("QLabelUniversal").arg("14px", "#D4AD2E", "500"));
    universal->setGeometry(640, y + 124, 200, 18);
}

// Registered under the name that main() uses when the command line gives no page.
GALLERY_PAGE("controls", [] { return new GalleryControls; });
