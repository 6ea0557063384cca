/*
 * Draws a three-quarter arc whose starting angle follows an endless animation of one turn per
 * second. Showing the widget starts the animation and hiding it stops it, so a hidden spinner asks
 * for no repaints. Animation steps store the angle, and paintEvent reads it.
 */
#include "widgets/loading/progress_spinner.h"

#include <QPainter>
#include <QVariantAnimation>

#include "widgets/theme/theme.h"

ProgressSpinner::ProgressSpinner(int diameter, QWidget* parent, const QColor& color)
    : QWidget(parent), _diameter(diameter), _color(color.isValid() ? color : AppColors::primary) {
    setObjectName(QStringLiteral("progressSpinner"));
    setFixedSize(diameter, diameter);
    _animation = new QVariantAnimation(this);
    _animation->setStartValue(0.0);
    _animation->setEndValue(360.0);
    _animation->setDuration(1000);
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _angle = v.toReal();
        update();
    });
}

void ProgressSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _animation->start();
}

void ProgressSpinner::hideEvent(QHideEvent* event) {
    _animation->stop();
    QWidget::hideEvent(event);
}

void ProgressSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A tenth of the diameter, but at least 2.5: a diameter of 40 gives 4, while 20 would give 2
    // and gets 2.5.
    const qreal pen = std::max(2.5, _diameter / 10.0);
    QPen arc(_color, pen, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    // The stroke is centred on the arc's outline, so the inset keeps its outer half inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise; the minus sign makes the
    // arc turn clockwise, so 90 degrees becomes -1440.
    painter.drawArc(r, int(-_angle * 16), 270 * 16);
}
