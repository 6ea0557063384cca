#pragma once
// One part of an entrance animation: the eased progress (0..1) of an interval [begin, end] of a
// controller's run, given as fractions of the run.
#include <QEasingCurve>
#include <QtGlobal>

inline qreal intervalProgress(qreal t, qreal begin, qreal end, QEasingCurve::Type curve) {
    if (t <= begin) return 0.0;
    if (t >= end) return 1.0;
    return QEasingCurve(curve).valueForProgress((t - begin) / (end - begin));
}

inline qreal lerp(qreal from, qreal to, qreal progress) { return from + (to - from) * progress; }
