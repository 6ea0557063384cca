#pragma once
// Shows a page as a full page over the window of context and answers, through a future, what the
// page hands to its signal finished(const std::optional<Result>&); a page that goes away without
// answering (the window closed) answers none. The page is a child of the window, follows its size
// through its own eventFilter (the window's events are filtered by the page), and deletes itself.
// It is one of the window's overlay layers while it shows.
#include <QFuture>
#include <QPromise>
#include <QWidget>
#include <memory>
#include <optional>

#include "widgets/dialog/overlay_layers.h"

template <class Result, class Page, class Make>
QFuture<std::optional<Result>> presentFullPage(QWidget* context, Make make) {
    auto promise = std::make_shared<QPromise<std::optional<Result>>>();
    promise->start();
    QFuture<std::optional<Result>> future = promise->future();
    auto answer = [promise](const std::optional<Result>& result) {
        if (promise->future().isFinished()) return;
        promise->addResult(result);
        promise->finish();
    };
    if (!context) {
        answer(std::nullopt);
        return future;
    }
    QWidget* window = context->window();
    Page* page = make(window);
    page->setGeometry(window->rect());
    window->installEventFilter(page);
    QObject::connect(page, &Page::finished, page, answer);
    QObject::connect(page, &QObject::destroyed, [answer] { answer(std::nullopt); });
    page->QWidget::show();
    page->raise();
    overlay_layers::push(page);
    return future;
}
