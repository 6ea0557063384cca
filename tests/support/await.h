#pragma once
// Test helpers: wait for a future or a condition while the event loop runs.
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <type_traits>

// Runs the event loop until the future finishes (returning at once when it does), then gives its result.
template <class T>
T awaitFuture(QFuture<T> future, int timeoutMs = 15000) {
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished()) loop.exec();
    }
    if (!future.isFinished()) throw std::runtime_error("future timed out");
    if constexpr (std::is_void_v<T>) {
        future.waitForFinished();  // rethrows a failure
    } else {
        return future.result();
    }
}

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000) {
    return QTest::qWaitFor(condition, timeoutMs);
}
