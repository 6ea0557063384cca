/*
 * Draws an arc turning over a faint full circle. Showing the widget starts an endless animation
 * whose value becomes the arc's angle and asks for a repaint; hiding it stops the animation, so a
 * hidden ring costs no repaints.
 */
#include "widgets/drawer/progress_ring.h"

#include <QPainter>

ProgressRing::ProgressRing(const QColor& color, int diameter, QWidget* parent)
    : QWidget(parent), _color(color), _diameter(diameter) {
    setFixedSize(diameter, diameter);
    setAccessibleName(QStringLiteral("progress"));
    _spin.setStartValue(0.0);
    _spin.setEndValue(360.0);
    _spin.setDuration(900);
    _spin.setLoopCount(-1);
    connect(&_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _angle = v.toReal();
        update();
    });
}

void ProgressRing::showEvent(QShowEvent*) { _spin.start(); }
void ProgressRing::hideEvent(QHideEvent*) { _spin.stop(); }

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(2.0, _diameter / 10.0);
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    QColor track = _color;
    track.setAlphaF(0.18);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(box);
    painter.setPen(QPen(_color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock, so the minus
    // turns the arc clockwise: at 90 it starts at six o'clock.
    painter.drawArc(box, int(-_angle * 16), 100 * 16);
}
