#pragma once
// A turning arc that shows work in progress; it turns only while shown.
#include <QColor>
#include <QWidget>

class QVariantAnimation;

class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    // An invalid colour means the theme's primary colour.
    explicit ProgressSpinner(int diameter = 40, QWidget* parent = nullptr, const QColor& color = QColor());
    QSize sizeHint() const override { return {_diameter, _diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int _diameter;
    QColor _color;
    qreal _angle = 0;
    QVariantAnimation* _animation;
};
