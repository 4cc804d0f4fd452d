// The title bar's karaoke entry: the dialog it opens, its writes on the
// bar's path, and the dialog gone after its run.
#include "support_title.h"
#include "tests/support/ModalCloser.h"
#include "tests/support/ProgramState.h"
#include "ui/foundation/PushButtonSwitch.h"
#include "ui/input/DialogKGB.h"
#include "ui/input/WidgetKGB.h"
#include "ui/shell/WidgetTitle_2.h"

#include <QAction>
#include <QPointer>
#include <QSlider>
#include <QtTest>

class TestTitleKaraoke : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareShellTests(); }
    void init() { resetProgramState(); }
    void karaokeEntryRunsDialog();
};

void TestTitleKaraoke::karaokeEntryRunsDialog()
{
    WidgetTitle_2 bar(nullptr);
    TitleProbe probe(&bar);
    // Outlives the dialog and turns null when it is deleted, which the last check needs.
    QPointer<DialogKGB> seen;
    onNextModal([&](QWidget* box) {
        seen = qobject_cast<DialogKGB*>(box);
        QVERIFY(seen);
        QCOMPARE(seen->parentWidget(), &bar);
        // The slider counts in tenths: -123 is sent as -12.3, whose float bytes, lowest first, are
        // cd cc 44 c1. The echo switch starts on, so one click sends 00.
        seen->row(DialogKGB::ROW_ECHO_VOLUME)->slider()->setValue(-123);
        QTest::mouseClick(seen->echoSwitch(), Qt::LeftButton);
    });
    bar.action(0)->trigger();

    QCOMPARE(probe.take(), QStringList({ "data 3 538 b7 cd cc 44 c1", "data 2 537 b7 00" }));
    QVERIFY(seen);
    // The dialog is only marked for deletion when its run ends. No event loop is running here, so
    // the pending deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!seen);
}

QTEST_MAIN(TestTitleKaraoke)
#include "test_title_karaoke.moc"
