#pragma once
// The one way state holders and screens continue a future: thenWhileAlive(this, future, fn).
//
// QFuture::then(context, fn) asserts that the context still exists when the future finishes, and
// without assertions it leaves its own future pending for ever; a holder or a page may well be gone
// by the time an answer comes. thenWhileAlive runs fn on the UI thread only while the context lives:
//  - the context is gone first: fn never runs and the returned future is cancelled;
//  - the future finishes on the UI thread: fn runs right there (at once for a finished future),
//    otherwise it is queued to the UI thread;
//  - fn takes the value (nothing for QFuture<void>), or the finished QFuture itself to see a failure;
//    a cancelled future skips a value-taking fn, a failure passes through to the returned future;
//  - the returned future holds what fn returns.
#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace continuation_detail {

// Whether fn wants the finished future rather than its value (or nothing, for QFuture<void>).
template <class Fn, class T>
constexpr bool takesFuture() {
    if constexpr (std::is_void_v<T>) {
        return !std::is_invocable_v<Fn&>;
    } else {
        return !std::is_invocable_v<Fn&, const T&>;
    }
}

template <class Fn, class T>
decltype(auto) call(Fn& fn, QFuture<T>& done) {
    if constexpr (takesFuture<Fn, T>()) {
        return fn(done);
    } else if constexpr (std::is_void_v<T>) {
        return fn();
    } else {
        return fn(done.result());
    }
}

template <class Fn, class T>
using ResultOf = std::decay_t<decltype(call(std::declval<Fn&>(), std::declval<QFuture<T>&>()))>;

}  // namespace continuation_detail

template <class T, class Fn>
QFuture<continuation_detail::ResultOf<Fn, T>> thenWhileAlive(QObject* context, QFuture<T> future, Fn fn) {
    using R = continuation_detail::ResultOf<Fn, T>;
    Q_ASSERT(context && QCoreApplication::instance() && context->thread() == QCoreApplication::instance()->thread());
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> result = promise->future();
    promise->start();
    auto step = [guard = QPointer<QObject>(context), promise, fn = std::move(fn)](QFuture<T> done) mutable {
        auto cancel = [&] {
            promise->future().cancel();
            promise->finish();
        };
        if (!guard) return cancel();
        try {
            if constexpr (!continuation_detail::takesFuture<Fn, T>()) {
                done.waitForFinished();  // rethrows a failure of the future
                if (done.isCanceled()) return cancel();
            }
            if constexpr (std::is_void_v<R>) {
                continuation_detail::call(fn, done);
            } else {
                promise->addResult(continuation_detail::call(fn, done));
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    };
    future.then(QtFuture::Launch::Sync, [step = std::move(step)](QFuture<T> done) mutable {
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread()) return step(done);
        // Finished elsewhere: the check of the context and fn itself run on the UI thread. Without an
        // application nothing runs any more, and the step (and its promise) is dropped: cancelled.
        if (app) QMetaObject::invokeMethod(app, [step, done]() mutable { step(done); }, Qt::QueuedConnection);
    });
    return result;
}
