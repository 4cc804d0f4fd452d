#include "tests/support/EventCount.h"
#include "ui/foundation/FirstFramePreload.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QtTest>

class TestFirstFramePreload : public QObject
{
    Q_OBJECT

private slots:
    void firstPaintDrawsIntoThePreparedStore();
    void childWidgetIsLeftAlone();
};

namespace
{

const QImage* storeImage(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    return store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
}

} // namespace

// Before the window is shown the store has the window's size; the first
// paint then draws into that same memory. If Qt ever makes the store anew
// for its first paint, the preload is wasted work and this fails.
void TestFirstFramePreload::firstPaintDrawsIntoThePreparedStore()
{
    QWidget window;
    window.resize(640, 480);
    const uchar* prepared = nullptr;
    {
        const FirstFramePreload preload(&window);
        QVERIFY(window.backingStore());
        QCOMPARE(window.backingStore()->size(), window.size());
        const QImage* image = storeImage(&window);
        QVERIFY(image);
        QCOMPARE(image->size(), window.size());
        prepared = image->constBits();
    } // joins the worker
    QVERIFY(!window.isVisible());

    EventCount watch(QEvent::Paint);
    window.installEventFilter(&watch);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(watch.count > 0);
    const QImage* painted = storeImage(&window);
    QVERIFY(painted);
    QCOMPARE(painted->constBits(), prepared);
}

void TestFirstFramePreload::childWidgetIsLeftAlone()
{
    QWidget window;
    auto* child = new QWidget(&window);
    {
        const FirstFramePreload preload(child);
        const FirstFramePreload none(nullptr);
    }
    QVERIFY(!child->testAttribute(Qt::WA_WState_Created));
    QVERIFY(!window.testAttribute(Qt::WA_WState_Created));
}

QTEST_MAIN(TestFirstFramePreload)
#include "test_first_frame_preload.moc"
