#pragma once
// Runs a continuation on the UI thread when a future finishes, only while its context object
// lives: the watcher belongs to the context, so an answer that arrives after the page or holder
// is gone is dropped without touching it.
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <utility>

template <class T, class Fn>
void whenFinished(QObject* context, QFuture<T> future, Fn fn) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, fn = std::move(fn)]() mutable {
        const QFuture<T> done = watcher->future();
        watcher->deleteLater();
        if (done.resultCount() > 0) fn(done.result());
    });
    watcher->setFuture(std::move(future));
}
