#pragma once
// A turning arc that shows work in progress.
#include <QWidget>

class QVariantAnimation;

class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    explicit ProgressSpinner(int diameter = 40, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {_diameter, _diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _diameter;
    qreal _angle = 0;
    QVariantAnimation* _animation;
};
