/*
 * Checks the frameless DialogReset box from the outside: the parts that init() lays out, the value
 * exec() returns for each way of ending it, what the close button does to a box that is merely
 * shown, and where a box appears. initTestCase fills the shared styleSheetMap first, because the
 * boxes and the expected values both read it. ConfirmationBox adds labels and buttons to a dialog,
 * and its exec() queues the user's action before the nested event loop starts, since that call
 * returns only when the box has ended.
 */
#include "ui/foundation/DialogReset.h"
#include "ui/foundation/Label.h"
#include "ui/foundation/PushButtonSystem.h"
#include "ui/foundation/PushButtonTitle.h"
#include "ui/foundation/StyleSheetRegistry.h"

#include <QTimer>
#include <QtTest>
#include <functional>

namespace
{

// The two leading blanks belong to the title; comparing the label's text with this string shows
// that they are not trimmed.
const QString kTitle = QStringLiteral("  提示");

// The confirmation box as the factory-reset entry builds it.
struct ConfirmationBox {
    explicit ConfirmationBox(QWidget* parent = nullptr)
        : dialog(new DialogReset(parent))
    {
        auto* warning = new Label(dialog);
        Label::init(
            warning, QStringLiteral("警告!"), 139, 60, 208, 20, styleSheetMap.value("WidgetDlgResetLabel"));
        auto* message = new Label(dialog);
        message->setAlignment(Qt::AlignCenter);
        Label::init(message, QStringLiteral("确定恢复出厂设置?"), 0, 90, 315, 20,
            styleSheetMap.value("WidgetDlgResetLabel"));
        confirm = new PushButtonSystem(dialog);
        initButton(confirm, QStringLiteral("确认"), 23, 137, 120, 26, styleSheetMap.value("WidgetDlgButton"));
        cancel = new PushButtonSystem(dialog);
        initButton(cancel, QStringLiteral("取消"), 166, 137, 120, 26, styleSheetMap.value("WidgetDlgButton"));
        // These two connections give the buttons their outcome: accept ends exec() with 1, reject
        // with 0. Without them a click would leave the box open until the timeout in exec().
        QObject::connect(confirm, &PushButtonSystem::clicked, dialog, &DialogReset::accept);
        QObject::connect(cancel, &PushButtonSystem::clicked, dialog, &DialogReset::reject);
        dialog->init(kTitle, 354, 166, 315, 194);
    }
    // The labels and buttons are children of the dialog, so this one delete frees them too, and a
    // timeout still pending for the dialog is dropped with it.
    ~ConfirmationBox() { delete dialog; }

    // Runs the box modally; `act` runs inside the nested loop once it shows.
    int exec(const std::function<void()>& act)
    {
        // The zero timer fires only once exec() has shown the box and runs its loop. If the box is
        // not visible, QVERIFY leaves the lambda before act(), and the box stays up until the
        // timeout below ends it.
        QTimer::singleShot(0, dialog, [this, act] {
            QVERIFY(dialog->isVisible());
            act();
        });
        // A box that fails to end would hang the test; end it with a marker.
        QTimer::singleShot(5000, dialog, [this] { dialog->done(-1); });
        return dialog->exec();
    }

    DialogReset* dialog;
    PushButtonSystem* confirm = nullptr;
    PushButtonSystem* cancel = nullptr;
};

} // namespace

class TestDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void frameFollowsWidth_data();
    void frameFollowsWidth();
    void outcome_data();
    void outcome();
    void closeButtonOnlyHidesShownBox();
    void positionArgumentsNotApplied();
};

void TestDialog::initTestCase()
{
    // Distinct texts, so each part shows it took the sheet of its own key.
    styleSheetMap.insert("WidgetDlgMain", "QWidget { background: rgba(48,52,62,1); }");
    styleSheetMap.insert("WidgetDlgTitle", "Label { background: rgba(68,76,84,1); color: white; }");
    styleSheetMap.insert("WidgetDlgClose", "PushButtonTitle { border: none; }");
    styleSheetMap.insert("WidgetDlgResetLabel", "Label { color: white; }");
    styleSheetMap.insert("WidgetDlgButton", "PushButtonSystem { color: white; }");
}

void TestDialog::frameFollowsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("message box") << 315 << 130;
    QTest::newRow("wide dialog") << 500 << 300;
}

void TestDialog::frameFollowsWidth()
{
    QFETCH(int, width);
    QFETCH(int, height);
    DialogReset box;
    QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(box.styleSheet(), styleSheetMap.value("WidgetDlgMain"));
    // Neither part exists before init(), so callers must not use these pointers on a box that is
    // only constructed.
    QVERIFY(!box.closeButton() && !box.titleLabel());

    box.init(kTitle, 0, 0, width, height);
    QCOMPARE(box.size(), QSize(width, height));
    QCOMPARE(box.titleLabel()->geometry(), QRect(0, 0, width, 37));
    QCOMPARE(box.titleLabel()->text(), kTitle);
    QCOMPARE(box.titleLabel()->styleSheet(), styleSheetMap.value("WidgetDlgTitle"));
    // The button keeps its distance from the right edge: at width 315 it spans 279 to 301, which
    // leaves 14 pixels, and at width 500 it starts at 464.
    QCOMPARE(box.closeButton()->geometry(), QRect(width - 36, 9, 22, 22));
    QCOMPARE(box.closeButton()->lookSheet(), styleSheetMap.value("WidgetDlgClose"));
    QCOMPARE(box.closeButton()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(box.closeButton()->text(), QString());
}

void TestDialog::outcome_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("confirm accepts") << "confirm" << 1;
    QTest::newRow("cancel rejects") << "cancel" << 0;
    QTest::newRow("close button counts as not accepted") << "close" << 0;
    QTest::newRow("escape rejects") << "escape" << 0;
}

void TestDialog::outcome()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    // Declared before the box, so it is destroyed after it, and the box deletes its dialog while
    // the owner still exists.
    QWidget owner;
    owner.resize(1200, 700);
    owner.show();
    ConfirmationBox box(&owner);
    box.dialog->setResult(1); // exec() must start from "not accepted"

    const int got = box.exec([&] {
        if (action == "confirm")
            QTest::mouseClick(box.confirm, Qt::LeftButton);
        else if (action == "cancel")
            QTest::mouseClick(box.cancel, Qt::LeftButton);
        else if (action == "close")
            QTest::mouseClick(box.dialog->closeButton(), Qt::LeftButton);
        else
            QTest::keyClick(box.dialog, Qt::Key_Escape);
    });
    // The timeout's -1 equals neither 1 nor 0, so a box that never ended by itself fails here.
    QCOMPARE(got, result);
    QVERIFY(!box.dialog->isVisible());
}

void TestDialog::closeButtonOnlyHidesShownBox()
{
    // The transfer notice: modal for input, not blocking, owned by its caller.
    QPointer<DialogReset> notice = new DialogReset;
    notice->init(kTitle, 0, 0, 315, 130);
    notice->setModal(true);
    notice->show();
    QVERIFY(notice->isVisible());
    QTest::mouseClick(notice->closeButton(), Qt::LeftButton);
    QVERIFY(!notice->isVisible());
    // Carries out any deleteLater() that the click may have posted; without this the pointer would
    // still be set even if the box had asked for its own deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!notice.isNull());
    delete notice;
}

void TestDialog::positionArgumentsNotApplied()
{
    QWidget owner;
    owner.setGeometry(100, 100, 1200, 700);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    DialogReset atOrigin(&owner);
    atOrigin.init(kTitle, 0, 0, 315, 194);
    DialogReset elsewhere(&owner);
    // Same owner, size and title as the first box, so the position arguments are the one thing
    // that could set the two apart.
    elsewhere.init(kTitle, 354, 166, 315, 194);
    atOrigin.show();
    elsewhere.show();
    QCOMPARE(elsewhere.pos(), atOrigin.pos());
    QVERIFY(elsewhere.pos() != QPoint(354, 166));
}

QTEST_MAIN(TestDialog)
#include "test_dialog.moc"
