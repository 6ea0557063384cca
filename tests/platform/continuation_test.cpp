// Continuations that cannot outlive their context: dropped (and their future cancelled) when the
// context is gone first, run on the UI thread otherwise, failures passed on.
#include <gtest/gtest.h>

#include <QPromise>
#include <QThread>
#include <stdexcept>

#include "platform/continuation.h"
#include "support/await.h"

TEST(ThenWhileAlive, RunsWithTheValueOnlyWhileTheContextLives) {
    auto* context = new QObject;
    QPromise<int> answer;
    answer.start();
    int seen = 0;
    QFuture<int> doubled = thenWhileAlive(context, answer.future(), [&](int v) { return seen = v * 2; });
    QPromise<int> late;
    late.start();
    bool ranLate = false;
    QFuture<void> dropped = thenWhileAlive(context, late.future(), [&](int) { ranLate = true; });

    answer.addResult(21);
    answer.finish();
    EXPECT_EQ(seen, 42);  // on the UI thread, right when the answer came
    ASSERT_TRUE(doubled.isFinished());
    EXPECT_EQ(doubled.result(), 42);

    delete context;  // the holder goes while its second request is in flight
    late.addResult(1);
    late.finish();
    EXPECT_FALSE(ranLate);
    EXPECT_TRUE(dropped.isFinished());
    EXPECT_TRUE(dropped.isCanceled());

    // A finished future continues at once; so does a void one.
    QObject alive;
    bool ran = false;
    thenWhileAlive(&alive, QtFuture::makeReadyFuture(), [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(ThenWhileAlive, FailuresAndCancellationPassOn) {
    QObject context;
    QPromise<int> failing;
    failing.start();
    bool ran = false;
    QFuture<int> next = thenWhileAlive(&context, failing.future(), [&](int v) { ran = true; return v; });
    bool sawFailure = false;
    thenWhileAlive(&context, next, [&](QFuture<int> done) {
        try {
            done.waitForFinished();
        } catch (const std::runtime_error&) {
            sawFailure = true;
        }
    });
    failing.setException(std::make_exception_ptr(std::runtime_error("lost")));
    failing.finish();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(sawFailure);

    // A cancelled future skips a value-taking continuation.
    QFuture<int> cancelled;
    {
        QPromise<int> abandoned;
        abandoned.start();
        cancelled = abandoned.future();
    }
    bool ranCancelled = false;
    EXPECT_TRUE(thenWhileAlive(&context, cancelled, [&](int) { ranCancelled = true; }).isCanceled());
    EXPECT_FALSE(ranCancelled);
}

TEST(ThenWhileAlive, AFutureFinishedOnAnotherThreadContinuesOnTheUiThread) {
    QObject context;
    QPromise<int> answer;
    answer.start();
    QThread* ranOn = nullptr;
    QFuture<void> done = thenWhileAlive(&context, answer.future(), [&](int) { ranOn = QThread::currentThread(); });
    QThread* worker = QThread::create([&] {
        answer.addResult(1);
        answer.finish();
    });
    worker->start();
    worker->wait();
    delete worker;
    awaitFuture(done);
    EXPECT_EQ(ranOn, QThread::currentThread());
}
