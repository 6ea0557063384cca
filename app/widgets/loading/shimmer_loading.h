#pragma once
// The loading placeholder: count rounded boxes of width by height, each followed by a gap, under
// a moving light highlight. An infinite width makes each box as wide as the space offered.
#include <QWidget>
#include <limits>

class QVariantAnimation;

class ShimmerLoading : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kInfinity = std::numeric_limits<qreal>::infinity();
    static constexpr int kGap = 12;

    ShimmerLoading(qreal height, qreal width, qreal count, QWidget* parent = nullptr);

    // Boxes drawn: i = 0, 1, 2 ... while i < count.
    int boxCount() const;
    QRectF boxRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal _height;
    qreal _width;
    qreal _count;
    qreal _phase = 0;
    QVariantAnimation* _animation;
};
