/*
 * Checks LineEditNum, a box that holds a number and shows it as text with a unit, along with the
 * conversion helpers for such numbers. Typed text becomes a value on Enter or when the focus
 * leaves, steps by key or wheel change it at once, and the setters used by the program change it
 * without a signal unless a limit pushes the value. Most interactive tests build an EditFixture,
 * whose second box takes the focus away, and count evt_valueChanged with a spy. The last tests
 * follow the line edit that a box holds only while it is typed in.
 */
#include "support_attributes.h"
#include "ui/foundation/LineEditNum.h"
#include "ui/foundation/UIGlobalConfig.h"
#include "ui/foundation/ValueConversions.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace
{

// A frequency range with both special displays: the minimum of 20 reads "OFF", and from 10000 on
// the decimals are dropped, so 9999.5 shows as "9999.5Hz" but 12000 as "12000Hz".
SliderAttributes cornerAttributes()
{
    SliderAttributes a;
    a.unit = QStringLiteral("Hz");
    a.max = 20000.0f;
    a.min = 20.0f;
    a.value = 20.0f;
    a.step = 1.0f;
    a.decimals = 1;
    a.textAtMin = QStringLiteral("OFF");
    a.wholeFrom = 10000.0f;
    return a;
}

// A shown window with the edit and a second box to take the focus away.
struct EditFixture {
    // The attributes are often a temporary of the caller, so the pointer passed to init is good
    // only while the fixture is being built.
    explicit EditFixture(const SliderAttributes& attributes)
    {
        window.resize(200, 60);
        LineEditNum::init(edit, 0, 0, 80, 20, QString(), &attributes);
        other->move(100, 0);
        window.show();
        // Focus changes reach the boxes only in an active window, so every test that counts
        // commits on leaving depends on this wait.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Types text into the box as a user does: click in, replace, type.
    void type(const QString& text)
    {
        edit->setFocus();
        // Lets work that the box posted on gaining the focus run first, so that it cannot change
        // the selection made on the next line.
        QCoreApplication::processEvents();
        edit->selectAll();
        // The first key replaces the selected text. Empty text sends no key at all and leaves the
        // old text in place.
        QTest::keyClicks(edit, text);
    }

    // Must stay ahead of the two boxes: members are built in this order, and the window is the
    // parent that owns and deletes them.
    QWidget window;
    LineEditNum* edit = new LineEditNum(&window);
    LineEditNum* other = new LineEditNum(&window);
};

} // namespace

class TestNumericEdit : public QObject
{
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void shownText_data();
    void shownText();
    void commitByEnter_data();
    void commitByEnter();
    void commitByLeaving_data();
    void commitByLeaving();
    void leavingAfterEnter_sendsNothingNew_data();
    void leavingAfterEnter_sendsNothingNew();
    void unparsableText_keepsOldValueAndEmitsNothing_data();
    void unparsableText_keepsOldValueAndEmitsNothing();
    void steps_clampAndAlwaysAnnounce();
    void quietSetters_announceNothing();
    void limits_moveValueAndAnnounce();
    void focusBySlider_leavingCommitsNothing();
    void rightOnLastBox_wrapsToFirst();
    void typingEditor_onlyWhileTypedIn();
    void typingEditor_takesTheMouse();
    void typingEditor_keyWithoutFocus();
    void typingEditor_keptForItsContextMenu();
};

void TestNumericEdit::conversions_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("hundredths");
    QTest::addColumn<int>("int16");

    // 0.7f is slightly less than 0.7, so cutting off 69.999999 would give 69; hundredths are
    // rounded. The int16 conversion cuts towards zero instead, giving 0 here and -3 for -3.55
    // below.
    QTest::newRow("0.7f rounds to 70") << static_cast<double>(0.7f) << 70 << 0;
    QTest::newRow("-3.55") << -3.55 << -355 << -3;
    QTest::newRow("12.344") << 12.344 << 1234 << 12;
    QTest::newRow("int16 saturates high") << 40000.0 << 4000000 << 32767;
    QTest::newRow("int16 saturates low") << -40000.0 << -4000000 << -32768;
    // Far outside the range of int, where a plain cast has no defined result; both conversions
    // stop at their largest value.
    QTest::newRow("int saturates") << 1e30 << std::numeric_limits<int>::max() << 32767;
    // NaN compares false with every bound, so clamping alone does not settle it; both conversions
    // give 0.
    QTest::newRow("nan") << std::nan("") << 0 << 0;
}

void TestNumericEdit::conversions()
{
    QFETCH(double, value);
    QFETCH(int, hundredths);
    QFETCH(int, int16);
    QCOMPARE(toHundredths(value), hundredths);
    QCOMPARE(static_cast<int>(toInt16Saturated(value)), int16);
}

void TestNumericEdit::shownText_data()
{
    QTest::addColumn<bool>("corner");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("negative with unit") << false << -3.5f << "-3.5dB";
    QTest::newRow("zero keeps decimals") << false << 0.0f << "0.0dB";
    QTest::newRow("above max clamps") << false << 9.0f << "6.0dB";
    QTest::newRow("below min clamps") << false << -99.0f << "-60.0dB";
    QTest::newRow("min shows limit text") << true << 20.0f << "OFF";
    QTest::newRow("below min shows limit text") << true << 5.0f << "OFF";
    QTest::newRow("whole from 10000") << true << 12000.0f << "12000Hz";
    QTest::newRow("decimals below 10000") << true << 9999.5f << "9999.5Hz";
}

void TestNumericEdit::shownText()
{
    QFETCH(bool, corner);
    QFETCH(float, value);
    QFETCH(QString, text);

    const SliderAttributes attributes = corner ? cornerAttributes() : gainAttributes();
    LineEditNum edit;
    LineEditNum::init(&edit, 0, 0, 80, 20, QString(), &attributes);
    QSignalSpy changed(&edit, &LineEditNum::evt_valueChanged);

    // The way the program puts a value in: it is clamped and formatted like a typed one, but no
    // signal follows, so an update from outside is not sent back.
    edit.on_updateUi(value);

    QCOMPARE(edit.text(), text);
    QCOMPARE(changed.count(), 0);
}

void TestNumericEdit::commitByEnter_data()
{
    QTest::addColumn<bool>("corner");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("emitted");
    QTest::addColumn<QString>("shown");

    QTest::newRow("with unit") << false << "-3.5dB" << -3.5f << "-3.5dB";
    QTest::newRow("without unit") << false << "-3.5" << -3.5f << "-3.5dB";
    QTest::newRow("blanks around") << false << " 2.5 " << 2.5f << "2.5dB";
    QTest::newRow("clamped to max") << false << "100" << 6.0f << "6.0dB";
    // Enter counts as a request to send, even when the number equals the 0 already held; leaving
    // the box does not, as commitByLeaving shows.
    QTest::newRow("same value still emits") << false << "0" << 0.0f << "0.0dB";
    // The text for the minimum is accepted as input too and is read back as 20.
    QTest::newRow("limit text keeps min") << true << "OFF" << 20.0f << "OFF";
}

void TestNumericEdit::commitByEnter()
{
    QFETCH(bool, corner);
    QFETCH(QString, typed);
    QFETCH(float, emitted);
    QFETCH(QString, shown);

    EditFixture f(corner ? cornerAttributes() : gainAttributes());
    QSignalSpy changed(f.edit, &LineEditNum::evt_valueChanged);
    QSignalSpy activate(f.edit, &LineEditNum::evt_itemActivate);
    f.type(typed);
    QTest::keyClick(f.edit, Qt::Key_Return);

    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toFloat(), emitted);
    QCOMPARE(f.edit->value(), emitted);
    QCOMPARE(f.edit->text(), shown);
    QVERIFY(f.edit->hasFocus());
    // The spy was there before the box got the focus, so it may hold earlier signals; only the
    // last one, sent by the commit, is checked.
    QVERIFY(!activate.isEmpty());
    QCOMPARE(activate.last().at(0).toBool(), false);
}

void TestNumericEdit::commitByLeaving_data()
{
    QTest::addColumn<bool>("corner");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("emits");
    QTest::addColumn<float>("value");

    QTest::newRow("new number") << false << "-12" << 1 << -12.0f;
    // The text is the same as the one shown for the value held, so leaving the box has nothing to
    // commit.
    QTest::newRow("unchanged number") << false << "0.0dB" << 0 << 0.0f;
    // Unlike an unchanged number, the limit text is sent on leaving even though the value is
    // already 20.
    QTest::newRow("limit text emits") << true << "OFF" << 1 << 20.0f;
}

void TestNumericEdit::commitByLeaving()
{
    QFETCH(bool, corner);
    QFETCH(QString, typed);
    QFETCH(int, emits);
    QFETCH(float, value);

    EditFixture f(corner ? cornerAttributes() : gainAttributes());
    f.type(typed);
    // Both spies start after the typing, so they count just what leaving the box causes.
    QSignalSpy changed(f.edit, &LineEditNum::evt_valueChanged);
    QSignalSpy activate(f.edit, &LineEditNum::evt_itemActivate);
    f.other->setFocus();

    QCOMPARE(changed.count(), emits);
    QCOMPARE(f.edit->value(), value);
    QCOMPARE(activate.count(), 1);
    QCOMPARE(activate.at(0).at(0).toBool(), false);
}

// The text shown after a commit may round the value; leaving the box then
// must not commit the rounding, and Enter on it re-sends the value held.
void TestNumericEdit::leavingAfterEnter_sendsNothingNew_data()
{
    QTest::addColumn<bool>("corner");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("shown");

    // -3.55f lies a little nearer to zero than -3.55, so one decimal gives "-3.5dB". Reading that
    // text back on leaving would turn the value into -3.5.
    QTest::newRow("second decimal") << false << "-3.55" << -3.55f << "-3.5dB";
    QTest::newRow("whole hertz from 10000") << true << "12345.6" << 12345.6f << "12346Hz";
    // The text reads like the maximum of 20000 while the value stays 19999.6, so the text cannot
    // be used to tell which value is held.
    QTest::newRow("rounds up to the maximum") << true << "19999.6" << 19999.6f << "20000Hz";
}

void TestNumericEdit::leavingAfterEnter_sendsNothingNew()
{
    QFETCH(bool, corner);
    QFETCH(QString, typed);
    QFETCH(float, value);
    QFETCH(QString, shown);

    EditFixture f(corner ? cornerAttributes() : gainAttributes());
    QSignalSpy changed(f.edit, &LineEditNum::evt_valueChanged);
    f.type(typed);
    QTest::keyClick(f.edit, Qt::Key_Return);
    QCOMPARE(f.edit->text(), shown);
    // The box now shows the rounded text; a commit on leaving would raise the count to 2 or change
    // the value.
    f.other->setFocus();
    QTRY_VERIFY(f.other->hasFocus());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.edit->value(), value);
    QCOMPARE(f.edit->text(), shown);

    f.edit->setFocus();
    QTRY_VERIFY(f.edit->hasFocus());
    // Nothing was typed since the first commit, so Enter sends the exact value held, such as
    // 12345.6, and not the 12346 that is shown.
    QTest::keyClick(f.edit, Qt::Key_Return);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toFloat(), value);
}

void TestNumericEdit::unparsableText_keepsOldValueAndEmitsNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");

    QTest::newRow("letters, Enter") << "abc" << true;
    // A comma is not taken as a decimal point. Were it read as 12.5, the value would be clamped to
    // 6 and a signal sent.
    QTest::newRow("comma, Enter") << "12,5" << true;
    QTest::newRow("empty, Enter") << "" << true;
    QTest::newRow("letters, leave") << "abc" << false;
    QTest::newRow("comma, leave") << "12,5" << false;
}

void TestNumericEdit::unparsableText_keepsOldValueAndEmitsNothing()
{
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);

    SliderAttributes attributes = gainAttributes();
    // Starting away from 0 makes a box that falls back to zero differ from one that keeps its old
    // value.
    attributes.value = -3.5f;
    EditFixture f(attributes);
    f.type(typed);
    // Typing an empty string presses no key, so the text selected by type() has to be deleted
    // explicitly.
    if (typed.isEmpty())
        QTest::keyClick(f.edit, Qt::Key_Backspace);
    QSignalSpy changed(f.edit, &LineEditNum::evt_valueChanged);

    if (byEnter)
        QTest::keyClick(f.edit, Qt::Key_Return);
    else
        f.other->setFocus();

    QCOMPARE(changed.count(), 0);
    QCOMPARE(f.edit->value(), -3.5f);
    QCOMPARE(f.edit->text(), QStringLiteral("-3.5dB"));
}

void TestNumericEdit::steps_clampAndAlwaysAnnounce()
{
    SliderAttributes attributes = gainAttributes();
    attributes.value = 5.5f;
    EditFixture f(attributes);
    f.edit->setFocus();
    QSignalSpy changed(f.edit, &LineEditNum::evt_valueChanged);

    // One step is 0.5: the first Up goes from 5.5 to 6.0, and the second is held at 6.0.
    QTest::keyClick(f.edit, Qt::Key_Up);
    QTest::keyClick(f.edit, Qt::Key_Up); // at the maximum: announced again
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toFloat(), 6.0f);
    QCOMPARE(changed.at(1).at(0).toFloat(), 6.0f);

    // An angle of -120 is one wheel notch towards the user and counts as one step down, to 5.5;
    // the Down key then gives 5.0.
    QWheelEvent wheelDown(QPointF(5, 5), f.edit->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.edit, &wheelDown);
    QTest::keyClick(f.edit, Qt::Key_Down);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(f.edit->value(), 5.0f);
    QCOMPARE(f.edit->text(), QStringLiteral("5.0dB"));
}

void TestNumericEdit::quietSetters_announceNothing()
{
    SliderAttributes attributes = gainAttributes();
    attributes.factor = 10.0f;
    attributes.offset = 600.0f;
    LineEditNum edit;
    LineEditNum::init(&edit, 0, 0, 80, 20, QString(), &attributes);
    QSignalSpy changed(&edit, &LineEditNum::evt_valueChanged);

    // The device value is the shown value times the factor plus the offset, so 565 becomes (565 -
    // 600) / 10 = -3.5, and reading it back gives 565 again.
    edit.setDeviceValue(565.0f);
    QCOMPARE(edit.value(), -3.5f);
    QCOMPARE(edit.deviceValue(), 565.0f);

    // setRange alone leaves text and value; the next value is clamped to it.
    edit.setRange(0.0f, -10.0f);
    QCOMPARE(edit.text(), QStringLiteral("-3.5dB"));
    edit.on_updateUi(4.0f);
    QCOMPARE(edit.text(), QStringLiteral("0.0dB"));

    SliderAttributes flat = gainAttributes();
    // With a factor of 0 no shown value can be worked out from a device value, since that would
    // divide by zero; the box keeps the 0.0 it had.
    flat.factor = 0.0f;
    LineEditNum stuck;
    LineEditNum::init(&stuck, 0, 0, 80, 20, QString(), &flat);
    stuck.setDeviceValue(3.0f);
    QCOMPARE(stuck.text(), QStringLiteral("0.0dB"));
    QCOMPARE(changed.count(), 0);
}

// The limits are a second, narrower range inside min and max. Moving a limit past the value drags
// the value along and announces it, unlike the quiet setters.
void TestNumericEdit::limits_moveValueAndAnnounce()
{
    SliderAttributes attributes = gainAttributes();
    attributes.limitsOn = 1;
    attributes.limitMax = 0.0f;
    attributes.limitMin = -20.0f;
    attributes.value = -10.0f;
    LineEditNum edit;
    LineEditNum::init(&edit, 0, 0, 80, 20, QString(), &attributes);
    QSignalSpy changed(&edit, &LineEditNum::evt_valueChanged);

    edit.on_updateUi(3.0f); // held by the limit, not by max
    QCOMPARE(edit.value(), 0.0f);
    edit.setLowerLimit(-30.0f); // below the value: nothing moves
    QCOMPARE(changed.count(), 0);
    // The value 0 is now above the upper limit, so it moves down to -5 and is announced once.
    edit.setUpperLimit(-5.0f);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(edit.value(), -5.0f);
    // The lower limit comes first here. The value -5 lies below the new range of -2 to 1, so it
    // rises to the nearer end, -2.
    edit.setLimits(-2.0f, 1.0f);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toFloat(), -2.0f);
    QCOMPARE(edit.text(), QStringLiteral("-2.0dB"));
}

void TestNumericEdit::focusBySlider_leavingCommitsNothing()
{
    EditFixture f(gainAttributes());
    f.edit->setText(QStringLiteral("4.0dB")); // not what value() would show
    // Set before the focus arrives, so that the box already knows on gaining it that a slider and
    // not the user's typing is the reason.
    f.edit->setFocusBySlider(true);
    f.edit->setFocus(Qt::OtherFocusReason);
    QSignalSpy changed(f.edit, &LineEditNum::evt_valueChanged);
    QSignalSpy activate(f.edit, &LineEditNum::evt_itemActivate);

    f.other->setFocus();

    QCOMPARE(changed.count(), 0);
    QCOMPARE(activate.count(), 1);
    QCOMPARE(activate.at(0).at(0).toBool(), false);
    // The mark lasts for one stay in the box: losing the focus clears it, and the next visit
    // commits as usual.
    QVERIFY(!f.edit->focusBySlider());
    // The "4.0dB" in the box was never read, so the value is still the 0 it started with.
    QCOMPARE(f.edit->value(), 0.0f);
}

void TestNumericEdit::rightOnLastBox_wrapsToFirst()
{
    EditFixture f(gainAttributes());
    UIGlobalConfig* config = UIGlobalConfig::instance();
    config->setFocusList(1, { f.edit, f.other });
    config->selectFocusList(1);
    QTRY_VERIFY(f.edit->hasFocus());

    QTest::keyClick(f.edit, Qt::Key_Right);
    QTRY_VERIFY(f.other->hasFocus());
    // The index counts from 0 and follows the focus, so the second of the two boxes is 1.
    QCOMPARE(config->focusIndex(), 1);
    QTest::keyClick(f.other, Qt::Key_Right);
    QTRY_VERIFY(f.edit->hasFocus());

    // The configuration is shared and outlives this test, while the two boxes go with the fixture;
    // the list is emptied so that it does not keep them.
    config->setFocusList(1, {});
    config->selectFocusList(1);
}

// A box nobody types in holds no line edit; a click gives it one that shows
// the whole text selected, takes the keys, and goes once the box loses the
// focus, leaving the committed value shown.
void TestNumericEdit::typingEditor_onlyWhileTypedIn()
{
    EditFixture f(gainAttributes());
    f.other->setFocus();
    QTRY_VERIFY(f.other->hasFocus());
    QVERIFY(!f.edit->typingEditor());
    QVERIFY(f.edit->findChildren<QLineEdit*>().isEmpty());

    QTest::mouseClick(f.edit, Qt::LeftButton, {}, QPoint(5, 10));
    QVERIFY(f.edit->hasFocus());
    QVERIFY(f.edit->typingEditor());
    // The focus stays with the box, which hands the keys on to its editor; code that asks for the
    // focus must therefore ask the box.
    QVERIFY(!f.edit->typingEditor()->hasFocus());
    // The selection may come only after the click has been handled, hence the retrying check.
    QTRY_COMPARE(f.edit->selectedText(), QStringLiteral("0.0dB"));

    QTest::keyClicks(f.edit, QStringLiteral("-7.5"));
    QCOMPARE(f.edit->text(), QStringLiteral("-7.5"));
    QVERIFY(f.edit->isModified());
    QSignalSpy changed(f.edit, &LineEditNum::evt_valueChanged);
    QTest::keyClick(f.edit, Qt::Key_Tab);
    QTRY_VERIFY(f.other->hasFocus());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.edit->text(), QStringLiteral("-7.5dB"));
    // The box lets go of its editor at once, but the object itself may live until the event loop
    // runs, so the search for children below retries.
    QVERIFY(!f.edit->typingEditor());
    QVERIFY(!f.edit->isModified());
    QTRY_VERIFY(f.edit->findChildren<QLineEdit*>().isEmpty());
    QVERIFY(!f.edit->hasSelectedText());

    // Back by Backtab: the box has the focus again, and a new editor.
    QTest::keyClick(f.other, Qt::Key_Backtab);
    QTRY_VERIFY(f.edit->hasFocus());
    QVERIFY(f.edit->typingEditor());
    QTRY_VERIFY(f.edit->hasSelectedText());
}

// Clicks and drags the box receives reach the editor at the same places.
void TestNumericEdit::typingEditor_takesTheMouse()
{
    EditFixture f(gainAttributes());
    f.edit->setText(QStringLiteral("-12.5dB"));
    f.edit->setFocus();
    // Waits until the whole text is selected, so that the click below is seen to clear the
    // selection and no late select-all can undo it.
    QTRY_VERIFY(f.edit->hasSelectedText());
    // The caret goes where the click is: left of the text's middle.
    QTest::mouseClick(f.edit, Qt::LeftButton, {}, QPoint(f.edit->width() / 2 - 2, 10));
    QVERIFY(!f.edit->hasSelectedText());
    const int caret = f.edit->cursorPosition();
    // The text "-12.5dB" has 7 characters; a caret strictly between 0 and 7 shows that the click's
    // place was used, not just one of the ends.
    QVERIFY2(caret > 0 && caret < 7, qPrintable(QString::number(caret)));

    // A drag from the left edge to the right one selects everything.
    QTest::mousePress(f.edit, Qt::LeftButton, {}, QPoint(1, 10));
    // Built by hand so that the move reports the left button as held down, which is what makes it
    // a drag; no button changes during a move, hence NoButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(f.edit->width() - 2, 10), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(f.edit, &move);
    QTest::mouseRelease(f.edit, Qt::LeftButton, {}, QPoint(f.edit->width() - 2, 10));
    QCOMPARE(f.edit->selectedText(), QStringLiteral("-12.5dB"));
}

// Keys a box is given without the focus (as a test or an owner sends them)
// still edit its text; Up steps the value as it did with the focus.
void TestNumericEdit::typingEditor_keyWithoutFocus()
{
    EditFixture f(gainAttributes());
    f.other->setFocus();
    QTRY_VERIFY(f.other->hasFocus());
    QSignalSpy changed(f.edit, &LineEditNum::evt_valueChanged);
    QTest::keyClick(f.edit, Qt::Key_Up);
    // The step is committed at once, from 0 to 0.5. The typed 3 further down sends nothing until
    // Enter, which brings the count to 2.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.edit->text(), QStringLiteral("0.5dB"));
    f.edit->selectAll();
    QTest::keyClicks(f.edit, QStringLiteral("3"));
    QCOMPARE(f.edit->text(), QStringLiteral("3"));
    QTest::keyClick(f.edit, Qt::Key_Return);
    QCOMPARE(f.edit->value(), 3.0f);
    QCOMPARE(changed.count(), 2);
}

// The editor's own context menu takes the keys while it is open (the box
// is told it lost the focus): the box commits as it always did then, keeps
// its editor for the menu's actions, and is told it has the focus again when
// the menu closes.
void TestNumericEdit::typingEditor_keptForItsContextMenu()
{
    EditFixture f(gainAttributes());
    f.other->setFocus();
    QTRY_VERIFY(f.other->hasFocus());
    QTest::mouseClick(f.edit, Qt::LeftButton, {}, QPoint(5, 10));
    QTRY_VERIFY(f.edit->hasSelectedText());
    QTest::keyClicks(f.edit, QStringLiteral("2"));
    QSignalSpy changed(f.edit, &LineEditNum::evt_valueChanged);

    // Sent to the box, as a real right click would be, since the box receives the mouse and its
    // editor does not.
    QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(5, 10), f.edit->mapToGlobal(QPoint(5, 10)));
    QApplication::sendEvent(f.edit, &menuAsked);
    QTRY_VERIFY(QApplication::activePopupWidget());
    // Opening the menu already committed the typed 2, although the user has not left the box for
    // another one.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.edit->value(), 2.0f);
    QLineEdit* editor = f.edit->typingEditor();
    QVERIFY(editor);

    QApplication::activePopupWidget()->close();
    QTRY_VERIFY(f.edit->hasFocus());
    // The same object as before the menu, not a new one: the menu's actions work on this editor,
    // so replacing it while the menu is open would leave them without their target.
    QCOMPARE(f.edit->typingEditor(), editor);
}

QTEST_MAIN(TestNumericEdit)
#include "test_numeric_edit.moc"
