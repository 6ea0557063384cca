#pragma once
// Test helpers: wait for a future or a condition while the event loop runs.
#include <QFuture>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <type_traits>

template <class T>
T awaitFuture(QFuture<T> future, int timeoutMs = 15000) {
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs)) throw std::runtime_error("future timed out");
    if constexpr (std::is_void_v<T>) {
        future.waitForFinished();  // rethrows a failure
    } else {
        return future.result();
    }
}

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000) {
    return QTest::qWaitFor(condition, timeoutMs);
}
