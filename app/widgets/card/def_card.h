#pragma once
// A plain rounded card of one background colour around a column of children stretched to its width.
#include <QFrame>
#include <QList>

class QVBoxLayout;

class DefCard : public QFrame {
    Q_OBJECT
public:
    explicit DefCard(const QList<QWidget*>& children = {}, const QColor& color = Qt::white, QWidget* parent = nullptr);
    void addChild(QWidget* child);
    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
    QVBoxLayout* _layout;
};
