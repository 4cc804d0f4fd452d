/*
 * Drives the push buttons and the combo box with simulated clicks and keys, and checks the value,
 * look sheet, text and signals that result. Tests that involve focus build a ClickFixture first,
 * place the button in its window and finish by checking that the edit still has the focus. Signal
 * spies are mostly attached after setup so that they count user actions alone. The combo box tests
 * watch when the pop-up comes into being, and use an ordinary QComboBox given the same changes as
 * the yardstick for fonts, colours and size hints.
 */
#include "ui/foundation/Combobox.h"
#include "ui/foundation/PushButtonChannel.h"
#include "ui/foundation/PushButtonChoose.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/foundation/PushButtonSwitchText.h"
#include "ui/foundation/PushButtonSystem.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

namespace
{

const QString kOn = QStringLiteral("QPushButton { color: red; }");
const QString kOff = QStringLiteral("QPushButton { color: blue; }");

// Stands in for the English translation of the switch texts.
class SwitchTextTranslator : public QTranslator
{
public:
    // A QTranslator with no file loaded reports itself empty, and installTranslator() returns
    // false for an empty one without announcing a language change.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        // A null string means "no translation here", so texts of other contexts fall through to
        // their source text.
        if (qstrcmp(context, "PushButtonSwitchText") != 0)
            return QString();
        const QString text = QString::fromUtf8(source);
        if (text == QStringLiteral("正相"))
            return QStringLiteral("0°");
        if (text == QStringLiteral("反相"))
            return QStringLiteral("180°");
        return QString();
    }
};

// A shown window with an edit holding the focus, so clicks can prove that
// buttons leave the focus where it is.
struct ClickFixture {
    // The order matters: a widget gets the keyboard focus only in an active window, so the window
    // is shown and activated before setFocus().
    ClickFixture()
    {
        window.resize(300, 100);
        edit->move(0, 70);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }

    // Declared before edit, because edit's initialiser takes its address. The window also owns the
    // buttons that tests create with it as parent, and deletes them when the fixture goes out of
    // scope.
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
};

} // namespace

class TestButtons : public QObject
{
    Q_OBJECT
private slots:
    void switch_clickTogglesAndCarriesParameter_data();
    void switch_clickTogglesAndCarriesParameter();
    void switch_quietSetValue_data();
    void switch_quietSetValue();
    void switchText_translatesEachShownState();
    void choose_clickToggles();
    void channel_lockFreezesLook();
    void combobox_quietAndUserChoices();
    void combobox_popupListsEntriesInPlainView();
    void combobox_changesBeforeFirstOpeningMakeNoPopup();
    void combobox_sizeHintFollowsRestyling();
    void initButton_placesAndStyles();
};

void TestButtons::switch_clickTogglesAndCarriesParameter_data()
{
    // The columns serve both as state and as value, since the test maps on to 1 and off to 0.
    QTest::addColumn<int>("startOn");
    QTest::addColumn<int>("afterFirst");
    QTest::addColumn<int>("afterSecond");

    QTest::newRow("starts off") << 0 << 1 << 0;
    QTest::newRow("starts on") << 1 << 0 << 1;
}

void TestButtons::switch_clickTogglesAndCarriesParameter()
{
    QFETCH(int, startOn);
    QFETCH(int, afterFirst);
    QFETCH(int, afterSecond);

    ClickFixture f;
    auto* mute = new PushButtonSwitch(&f.window);
    SwitchAttributes attributes;
    attributes.onValue = 1;
    attributes.offValue = 0;
    attributes.on = static_cast<std::uint8_t>(startOn);
    attributes.attrId = 46;
    attributes.valueKind = 2;
    PushButtonSwitch::init(mute, QStringLiteral("M"), 5, 5, 40, 20, kOn, kOff, attributes);
    mute->show();
    QCOMPARE(mute->value(), startOn);
    QCOMPARE(mute->lookSheet(), startOn ? kOn : kOff);
    // Attached after init(), so the counts below are of clicks alone.
    QSignalSpy changed(mute, &PushButtonSwitch::evt_valueChanged);

    QTest::mouseClick(mute, Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(mute->value(), afterFirst);
    QCOMPARE(mute->lookSheet(), afterFirst ? kOn : kOff);
    // The attribute id and value kind given at init() must come through a click unchanged, since a
    // receiver of the signal can read them from the button.
    QCOMPARE(mute->attrId(), std::int16_t(46));
    QCOMPARE(mute->valueKind(), 2);

    QTest::mouseClick(mute, Qt::LeftButton);
    // The count runs on from the first click: one signal per click makes two.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(mute->value(), afterSecond);
    QVERIFY(f.edit->hasFocus());
}

void TestButtons::switch_quietSetValue_data()
{
    QTest::addColumn<int>("onValue");
    QTest::addColumn<int>("offValue");
    QTest::addColumn<int>("v");
    QTest::addColumn<bool>("on");

    // Each row begins in the on state. With 3 for on and 7 for off, a 3 keeps it on, a 7 turns it
    // off and a 5 matches neither, so the state stays.
    QTest::newRow("on value") << 3 << 7 << 3 << true;
    QTest::newRow("off value") << 3 << 7 << 7 << false;
    QTest::newRow("neither keeps state") << 3 << 7 << 5 << true;
    // When both values are 4, a 4 fits on and off alike, and on wins.
    QTest::newRow("equal values show on") << 4 << 4 << 4 << true;
    // setValue() takes a byte, so 256 cannot be passed to it; the 0 sent here leaves the button
    // on.
    QTest::newRow("byte cannot reach 256") << 256 << 7 << 0 << true;
}

void TestButtons::switch_quietSetValue()
{
    QFETCH(int, onValue);
    QFETCH(int, offValue);
    QFETCH(int, v);
    QFETCH(bool, on);

    SwitchAttributes attributes;
    attributes.onValue = onValue;
    attributes.offValue = offValue;
    attributes.on = 1;
    // Both kinds of switch get the same attributes and the same value, so they must agree on the
    // resulting state.
    PushButtonSwitch button;
    PushButtonSwitch::init(&button, QString(), 0, 0, 10, 10, kOn, kOff, attributes);
    PushButtonSwitchText text;
    // The off text comes before the on text, while the on sheet comes before the off sheet.
    PushButtonSwitchText::init(
        &text, QStringLiteral("off"), QStringLiteral("on"), 0, 0, 10, 10, kOn, kOff, attributes);
    QSignalSpy changed(&button, &PushButtonSwitch::evt_valueChanged);
    QSignalSpy textChanged(&text, &PushButtonSwitchText::evt_valueChanged);

    // A value set by the program changes state, look and text but emits nothing, which the two
    // zero counts below confirm. Only then can a device's answer be shown without being sent back
    // as a new change.
    button.setValue(static_cast<std::uint8_t>(v));
    text.setValue(static_cast<std::uint8_t>(v));

    QCOMPARE(button.isOn(), on);
    QCOMPARE(button.lookSheet(), on ? kOn : kOff);
    QCOMPARE(text.isOn(), on);
    QCOMPARE(text.text(), on ? QStringLiteral("on") : QStringLiteral("off"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(textChanged.count(), 0);
}

void TestButtons::switchText_translatesEachShownState()
{
    SwitchTextTranslator translator;
    // Installed before the button gets its texts, so that each lookup from here on can find the
    // translation.
    QCoreApplication::installTranslator(&translator);
    ClickFixture f;
    auto* phase = new PushButtonSwitchText(&f.window);
    // The on field keeps its default, and the first text check relies on that being off.
    SwitchAttributes attributes;
    attributes.onValue = 1;
    attributes.offValue = 0;
    attributes.attrId = 47;
    attributes.valueKind = 2;
    PushButtonSwitchText::init(
        phase, QStringLiteral("正相"), QStringLiteral("反相"), 5, 5, 60, 20, kOn, kOff, attributes);
    phase->show();
    QSignalSpy changed(phase, &PushButtonSwitchText::evt_valueChanged);

    // Writing back the value already held must still leave the translated off text showing, and
    // must stay silent: the single signal counted at the end belongs to the click.
    phase->setValue(static_cast<std::uint8_t>(phase->value()));
    QCOMPARE(phase->text(), QStringLiteral("0°"));
    QTest::mouseClick(phase, Qt::LeftButton);
    // The click shows the other text, which needs a lookup of its own; translating only the first
    // text shown would fail here.
    QCOMPARE(phase->text(), QStringLiteral("180°"));
    QCOMPARE(phase->value(), 1);
    QCOMPARE(phase->lookSheet(), kOn);
    QCOMPARE(changed.count(), 1);
    QVERIFY(f.edit->hasFocus());
    QCoreApplication::removeTranslator(&translator);
}

void TestButtons::choose_clickToggles()
{
    ClickFixture f;
    auto* m1 = new PushButtonChoose(&f.window);
    // The last argument is the id that id() returns below; a fresh button starts unchosen.
    PushButtonChoose::init(m1, QStringLiteral("M1"), 5, 5, 40, 20, kOn, kOff, 1);
    m1->show();
    QCOMPARE(m1->lookSheet(), kOff);
    QSignalSpy clicks(m1, &PushButtonChoose::evt_click);

    QTest::mouseClick(m1, Qt::LeftButton);
    QVERIFY(m1->isChosen());
    QCOMPARE(m1->lookSheet(), kOn);
    QTest::mouseClick(m1, Qt::LeftButton); // no owner reacting: unchosen again
    QVERIFY(!m1->isChosen());
    QCOMPARE(m1->lookSheet(), kOff);
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(m1->id(), 1);
    QVERIFY(f.edit->hasFocus());
}

void TestButtons::channel_lockFreezesLook()
{
    // A third sheet, different from kOn and kOff, shows which of the style calls took effect last.
    const QString linked = QStringLiteral("QPushButton { color: green; }");
    PushButtonChannel button;
    PushButtonChannel::init(&button, QStringLiteral("CH3"), 0, 0, 40, 20, kOn, kOff, linked, 3);
    QSignalSpy clicks(&button, &PushButtonChannel::evt_click);
    button.setLinkedStyle();
    QCOMPARE(button.lookSheet(), linked);

    button.lock();
    // While locked, neither call may alter the look: the linked sheet must survive both.
    button.setCurrentStyle();
    button.setNormalStyle();
    QCOMPARE(button.lookSheet(), linked);
    QCOMPARE(button.state(), std::uint8_t(1));

    button.unlock();
    // After unlock() the same call that was ignored above works again.
    button.setNormalStyle();
    QCOMPARE(button.lookSheet(), kOff);
    QCOMPARE(button.state(), std::uint8_t(0));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(button.lookSheet(), kOff); // the look is the owner's business
    QCOMPARE(button.channel(), 3);
}

void TestButtons::combobox_quietAndUserChoices()
{
    QWidget window;
    auto* box = new Combobox(&window);
    // Attached before init(), unlike in the button tests, so that the signal sent while the list
    // is being filled is caught.
    QSignalSpy chosen(box, &Combobox::evt_indexChanged);
    Combobox::init(box, QStringLiteral("ignored"), 5, 5, 90, 22, QStringLiteral("QComboBox { color: red; }"),
        { QStringLiteral("Linkwitz"), QStringLiteral("Bessel"), QStringLiteral("Butterworth") });
    QCOMPARE(chosen.count(), 1); // the first entry becoming current is reported
    QCOMPARE(box->geometry(), QRect(5, 5, 90, 22));
    // The sheet passed to init() must not end up on the box.
    QVERIFY(!box->styleSheet().contains(QStringLiteral("color: red")));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Drops the signal from init(), so that the quiet calls below can be checked against zero.
    chosen.clear();

    // Covers a change, a repeat of the same index and an index past the end: with three entries
    // the valid ones are 0 to 2, so 7 gives -1.
    box->setCurrentIndexQuiet(2);
    box->setCurrentIndexQuiet(2);
    box->setCurrentIndexQuiet(7);
    QCOMPARE(box->getIndex(), -1); // an index outside the list clears the choice
    // Back to the last entry, so that the Up key below has somewhere to go: from 2 to 1.
    box->setCurrentIndexQuiet(2);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(box->currentText(), QStringLiteral("Butterworth"));

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up); // the user's choice is reported
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 1);
}

// The pop-up is a plain list view, so the shared style sheet reaches its
// entries; it is the same view at every opening.
void TestButtons::combobox_popupListsEntriesInPlainView()
{
    QWidget window;
    auto* box = new Combobox(&window);
    const QStringList items = { QStringLiteral("Linkwitz"), QStringLiteral("Bessel") };
    Combobox::init(box, QStringLiteral("ignored"), 5, 5, 90, 22, QString(), items);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Styled and shown, the box has made no pop-up yet.
    QVERIFY(!box->findChild<QAbstractItemView*>());

    box->showPopup();
    QAbstractItemView* view = box->view();
    // className() names the most derived class that has its own meta-object, so a QListView
    // subclass with Q_OBJECT would not pass.
    QCOMPARE(view->metaObject()->className(), "QListView");
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(view->model()->rowCount(), items.size());
    QCOMPARE(view->model()->index(1, 0).data().toString(), items.at(1));
    box->hidePopup();

    box->showPopup();
    // Pointer equality: the second opening must reuse the view instead of building another.
    QCOMPARE(box->view(), view);
    QTRY_VERIFY(view->isVisible());
    box->hidePopup();
}

// Whatever changes before the first opening, the box makes no pop-up for
// it; at the opening the pop-up has them all.
void TestButtons::combobox_changesBeforeFirstOpeningMakeNoPopup()
{
    QWidget window;
    auto* box = new Combobox(&window);
    auto* plain = new QComboBox(&window);
    // Gives the reference box the same kind of view, so that differences in font, palette or
    // direction cannot come from the view class.
    plain->setView(new QListView(plain));
    const QStringList items = { QStringLiteral("Linkwitz"), QStringLiteral("Bessel") };
    Combobox::init(box, QString(), 5, 5, 90, 22, QString(), items);
    plain->addItems(items);
    plain->setGeometry(5, 30, 90, 22);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QFont big = box->font();
    big.setPointSize(big.pointSize() * 2);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::darkGreen);
    // The cast gives both pointers one type, which the braced list needs. Disabling and enabling
    // again ends where it began but sends the change events on the way.
    for (QComboBox* b : { static_cast<QComboBox*>(box), plain }) {
        b->setFont(big);
        b->setPalette(palette);
        b->setEnabled(false);
        b->setEnabled(true);
        b->setLayoutDirection(Qt::RightToLeft);
        b->setStyleSheet(QStringLiteral("QComboBox { padding: 3px; }"));
    }
    QVERIFY(!box->findChild<QAbstractItemView*>());
    // Qt's pop-up container is a QFrame, so this also catches a container made without a view.
    // Both searches must come before the first view() call.
    QVERIFY(!box->findChild<QFrame*>());

    for (QComboBox* b : { static_cast<QComboBox*>(box), plain }) {
        b->showPopup();
        QTRY_VERIFY(b->view()->isVisible());
    }
    // Compared with the plain box and not with fixed numbers, since fonts, colours and sizes
    // depend on platform and style.
    QCOMPARE(box->view()->font(), plain->view()->font());
    QCOMPARE(box->view()->palette().color(QPalette::Base), plain->view()->palette().color(QPalette::Base));
    QCOMPARE(box->view()->layoutDirection(), plain->view()->layoutDirection());
    QCOMPARE(box->sizeHint(), plain->sizeHint());
    for (QComboBox* b : { static_cast<QComboBox*>(box), plain })
        b->hidePopup();
}

// A style or font change before the first opening still reaches the size
// hints QComboBox caches: the box's hints are those of a plain QComboBox
// given the same changes.
void TestButtons::combobox_sizeHintFollowsRestyling()
{
    QWidget window;
    auto* box = new Combobox(&window);
    auto* plain = new QComboBox(&window);
    const QStringList items = { QStringLiteral("Linkwitz"), QStringLiteral("Butterworth") };
    for (QComboBox* b : { static_cast<QComboBox*>(box), plain }) {
        b->addItems(items);
        b->setStyleSheet(QStringLiteral("QComboBox { padding: 1px; }"));
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Asking for the hint now fills QComboBox's cache, so a later change that failed to clear it
    // would show as a stale size.
    const QSize first = box->sizeHint();
    QCOMPARE(first, plain->sizeHint());

    for (QComboBox* b : { static_cast<QComboBox*>(box), plain })
        b->setStyleSheet(QStringLiteral("QComboBox { padding: 6px 30px; }"));
    QCOMPARE(box->sizeHint(), plain->sizeHint());
    QCOMPARE(box->minimumSizeHint(), plain->minimumSizeHint());
    // Equality alone would also hold if both hints were stale. Side padding grows from 1 to 30
    // pixels each, so the width has to increase.
    QVERIFY(box->sizeHint().width() > first.width());

    // A new baseline, so that the growth in height is due to the doubled font and not to the
    // padding.
    const QSize restyled = box->sizeHint();
    QFont big = box->font();
    big.setPointSize(big.pointSize() * 2);
    box->setFont(big);
    plain->setFont(big);
    QCOMPARE(box->sizeHint(), plain->sizeHint());
    QVERIFY(box->sizeHint().height() > restyled.height());
}

void TestButtons::initButton_placesAndStyles()
{
    ClickFixture f;
    auto* reset = new PushButtonSystem(&f.window);
    // A free function, not a static init() like those of the other buttons; it takes a single
    // sheet, which becomes the look.
    initButton(reset, QStringLiteral("Reset"), 7, 8, 90, 26, kOn);
    reset->show();
    QCOMPARE(reset->geometry(), QRect(7, 8, 90, 26));
    QCOMPARE(reset->text(), QStringLiteral("Reset"));
    QCOMPARE(reset->lookSheet(), kOn);
    QSignalSpy clicked(reset, &QPushButton::clicked);
    QTest::mouseClick(reset, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(f.edit->hasFocus());
}

QTEST_MAIN(TestButtons)
#include "test_buttons.moc"
