#pragma once
// The scroll position of one list or page, kept apart from the widget that scrolls: the view
// reports its offset with setOffset(), and animateTo() asks the view to move (offsetRequested).
// ScrollControllerBinding (widgets/responsive) ties it to a QAbstractScrollArea.
#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>

class ScrollController : public QObject {
    Q_OBJECT
public:
    explicit ScrollController(QObject* parent = nullptr) : QObject(parent) {}

    double offset() const { return _offset; }
    // Called by the view on every change of its position; listeners hear offsetChanged.
    void setOffset(double offset) {
        if (offset == _offset) return;
        _offset = offset;
        emit offsetChanged(_offset);
    }
    // Asks the view to move to an offset at once.
    void jumpTo(double offset) { emit offsetRequested(offset); }
    // Moves the view to an offset over durationMs along curve.
    void animateTo(double target, int durationMs, QEasingCurve curve = QEasingCurve::InOutCubic) {
        if (_animation) _animation->stop();
        _animation = new QVariantAnimation(this);
        _animation->setStartValue(_offset);
        _animation->setEndValue(target);
        _animation->setDuration(durationMs);
        _animation->setEasingCurve(curve);
        connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { jumpTo(v.toDouble()); });
        _animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    bool isAnimating() const { return _animation && _animation->state() == QAbstractAnimation::Running; }

signals:
    void offsetChanged(double offset);
    void offsetRequested(double offset);

private:
    double _offset = 0;
    QPointer<QVariantAnimation> _animation;
};
