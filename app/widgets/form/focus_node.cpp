#include "widgets/form/focus_node.h"

#include <QEvent>
#include <QTimer>
#include <algorithm>

void FocusNode::requestFocus() {
    if (_widget) _widget->setFocus(Qt::OtherFocusReason);
}

void FocusNode::unfocus() {
    if (_widget && _widget->hasFocus()) _widget->clearFocus();
}

void FocusNode::setSkipTraversal(bool skip) {
    _skipTraversal = skip;
    applyPolicy();
}

void FocusNode::applyPolicy() {
    if (!_widget) return;
    // A click still focuses a skipped field; only Tab-like moves pass it over.
    _widget->setFocusPolicy(_skipTraversal ? Qt::ClickFocus : Qt::StrongFocus);
}

void FocusNode::attach(QWidget* widget) {
    if (_widget == widget) return;
    if (_widget) _widget->removeEventFilter(this);
    _widget = widget;
    if (_widget) {
        _widget->installEventFilter(this);
        applyPolicy();
    }
}

void FocusNode::detach(QWidget* widget) {
    if (!_widget || _widget != widget) return;
    _widget->removeEventFilter(this);
    _widget = nullptr;
}

bool FocusNode::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _widget) {
        if (event->type() == QEvent::FocusIn) emit focusChanged(true);
        else if (event->type() == QEvent::FocusOut) emit focusChanged(false);
    }
    return QObject::eventFilter(watched, event);
}

FocusTraversalGroup::FocusTraversalGroup(QWidget* container) : QObject(container), _container(container) {}

FocusTraversalGroup* FocusTraversalGroup::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* group = w->findChild<FocusTraversalGroup*>(QString(), Qt::FindDirectChildrenOnly)) return group;
    }
    return nullptr;
}

void FocusTraversalGroup::invalidate() {
    if (_pending) return;
    _pending = true;
    QTimer::singleShot(0, this, [this] {
        _pending = false;
        reorder();
    });
}

void FocusTraversalGroup::reorder() {
    if (!_container) return;
    QList<QWidget*> ordered;
    for (QWidget* w : _container->findChildren<QWidget*>()) {
        if (w->property(kOrderProperty).isValid() && FocusTraversalGroup::of(w) == this) ordered << w;
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](QWidget* a, QWidget* b) {
        return a->property(kOrderProperty).toDouble() < b->property(kOrderProperty).toDouble();
    });
    for (qsizetype i = 1; i < ordered.size(); ++i) QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}
