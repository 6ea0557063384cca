/*
 * Paints a column of rounded boxes through one gradient whose bright centre follows a looping
 * animation that runs from construction on. Animation steps store the phase and ask for a repaint;
 * boxCount and boxRect supply the geometry, and sizeHint reserves the same height.
 */
#include "widgets/loading/shimmer_loading.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

#include "widgets/theme/theme.h"

ShimmerLoading::ShimmerLoading(qreal height, qreal width, qreal count, QWidget* parent)
    : QWidget(parent), _height(height), _width(width), _count(count) {
    setObjectName(QStringLiteral("shimmerLoading"));
    setSizePolicy(std::isinf(_width) ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    _animation = new QVariantAnimation(this);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(1500);
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _phase = v.toReal();
        update();
    });
    _animation->start();
}

// A fractional count rounds up, so 2.5 gives 3 boxes, and zero or less gives none. The limit of
// 1000 ends the loop for an infinite count.
int ShimmerLoading::boxCount() const {
    int n = 0;
    while (n < _count && n < 1000) ++n;
    return n;
}

QRectF ShimmerLoading::boxRect(int index) const {
    const qreal w = std::isinf(_width) ? width() : _width;
    const qreal y = index * (_height + kGap);
    // Right to left, a box narrower than the widget sits against the right edge.
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - w : 0;
    return {x, y, w, _height};
}

QSize ShimmerLoading::sizeHint() const {
    const int n = boxCount();
    const int w = std::isinf(_width) ? 200 : int(std::ceil(_width));
    // The gap after the last box is included: 3 boxes of height 20 ask for 3 * 32 = 96. An
    // infinite width can't be a hint, so 200 stands in for it.
    return {w, int(std::ceil(n * (_height + kGap)))};
}

void ShimmerLoading::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath boxes;
    for (int i = 0; i < boxCount(); ++i) boxes.addRoundedRect(boxRect(i), 8, 8);
    // The highlight band sweeps across in the reading direction.
    const qreal span = std::max(1, width());
    // On a width of 100 the centre runs from -30 to 130 and the band reaches 30 to each side, so
    // it lies outside the widget at both ends and the loop restarts without a visible jump.
    qreal centre = -0.3 * span + _phase * 1.6 * span;
    if (layoutDirection() == Qt::RightToLeft) centre = span - centre;
    QLinearGradient gradient(centre - 0.3 * span, 0, centre + 0.3 * span, 0);
    gradient.setColorAt(0.0, AppColors::shimmerBase);
    gradient.setColorAt(0.5, AppColors::shimmerHighlight);
    gradient.setColorAt(1.0, AppColors::shimmerBase);
    painter.fillPath(boxes, gradient);
}
