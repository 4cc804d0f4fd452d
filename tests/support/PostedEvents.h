#pragma once

#include <QCoreApplication>
#include <QTest>
#include <memory>

// Runs the event loop until a marker posted now has been delivered. Events
// are delivered in the order they were posted, so everything this thread had
// already posted (queued calls, deferred deletes, queued signals from other
// threads that have arrived) has been handled by then: a test that asserts
// something did not happen waits on this instead of on the clock.
inline bool drainPostedEvents(int timeoutMs = 5000)
{
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([reached] { return *reached; }, timeoutMs);
}
