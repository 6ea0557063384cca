#pragma once
// A small indeterminate progress ring (the sign-in and sign-out "in progress" marks).
#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(const QColor& color, int diameter = 24, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(_diameter, _diameter); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor _color;
    int _diameter;
    qreal _angle = 0;
    QVariantAnimation _spin;
};
