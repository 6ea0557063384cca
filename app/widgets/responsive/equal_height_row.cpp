/*
 * Keeps the widgets of a row equally wide and as tall as the tallest. New children, layout
 * requests and resizes lead to scheduleMeasure, which runs _measure once from the event loop; that
 * gives the children the tallest height as their minimum. Those minimums cause resizes in turn,
 * and the half-pixel check in _measure ends the cycle.
 */
#include "widgets/responsive/equal_height_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <cmath>

EqualHeightRow::EqualHeightRow(const QList<QWidget*>& children, qreal spacing, QWidget* parent) : QWidget(parent) {
    _layout = new QHBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(int(std::round(spacing)));
    _layout->setAlignment(Qt::AlignTop);
    setChildren(children);
}

QList<QWidget*> EqualHeightRow::children() const {
    QList<QWidget*> out;
    for (const auto& child : _keys)
        if (child) out << child;
    return out;
}

void EqualHeightRow::setChildren(const QList<QWidget*>& children) {
    const bool sameCount = children.size() == _keys.size();
    for (const auto& old : _keys) {
        if (old && !children.contains(old.data())) old->deleteLater();
        if (old) old->removeEventFilter(this);
    }
    while (_layout->count() > 0) delete _layout->takeAt(0);
    _keys.clear();
    // With the same number of children the last height is kept, so replacements start at it
    // instead of at 0.
    if (!sameCount) _measured.reset();
    for (QWidget* child : children) {
        child->setParent(this);
        // Width hints are ignored, so the equal stretch alone divides the row.
        child->setSizePolicy(QSizePolicy::Ignored, child->sizePolicy().verticalPolicy());
        child->setMinimumHeight(_measured ? int(std::ceil(*_measured)) : 0);
        _layout->addWidget(child, 1, Qt::AlignTop);
        child->installEventFilter(this);
        child->show();
        _keys << child;
    }
    scheduleMeasure();
}

bool EqualHeightRow::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) scheduleMeasure();
    return QWidget::event(event);
}

bool EqualHeightRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) scheduleMeasure();
    return QWidget::eventFilter(watched, event);
}

void EqualHeightRow::scheduleMeasure() {
    if (_scheduled) return;
    _scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a request raised by the measuring can schedule another run.
        _scheduled = false;
        _measure();
    });
}

void EqualHeightRow::_measure() {
    qreal tallest = 0;
    for (const auto& child : _keys) {
        if (!child || !child->isVisible()) continue;
        // The height the child lays out at: its own wish at its width, or what it has.
        const int wish = child->hasHeightForWidth() ? child->heightForWidth(child->width()) : child->sizeHint().height();
        // A child counts with the greater of its wish and its present height: wishing 80 at a
        // height of 100, it counts as 100.
        tallest = std::max<qreal>(tallest, std::max(wish, child->height()));
    }
    if (tallest <= 0) return;
    if (_measured && std::abs(tallest - *_measured) <= 0.5) return;
    _measured = tallest;
    for (const auto& child : _keys)
        if (child) child->setMinimumHeight(int(std::ceil(tallest)));
    // Children now fill the row's height.
    for (int i = 0; i < _layout->count(); ++i) _layout->itemAt(i)->setAlignment({});
    _layout->invalidate();
}
