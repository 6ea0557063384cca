#pragma once
// One part of an entrance animation: the eased progress (0..1) of an interval [begin, end] of a
// controller's run, given as fractions of the run.
#include <QEasingCurve>
#include <QVariantAnimation>
#include <QtGlobal>
#include <functional>

inline qreal intervalProgress(qreal t, qreal begin, qreal end, QEasingCurve::Type curve) {
    if (t <= begin) return 0.0;
    if (t >= end) return 1.0;
    return QEasingCurve(curve).valueForProgress((t - begin) / (end - begin));
}

inline qreal lerp(qreal from, qreal to, qreal progress) { return from + (to - from) * progress; }

// Runs an entrance of durationMs on the controller: frame(ms) is called at once with 0, then with
// the elapsed time on every step, while context lives.
inline void startEntrance(QVariantAnimation& controller, int durationMs, QObject* context,
                          const std::function<void(qreal)>& frame) {
    controller.setDuration(durationMs);
    controller.setStartValue(0.0);
    controller.setEndValue(qreal(durationMs));
    QObject::connect(&controller, &QVariantAnimation::valueChanged, context,
                     [frame](const QVariant& v) { frame(v.toReal()); });
    frame(0);
    controller.start();
}
