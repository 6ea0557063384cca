#pragma once
// A row of equal-width children, aligned to the top, that all take the height of the tallest.
// Heights are measured after each layout; the measured height becomes every child's minimum, so
// the row does not shrink again while the number of children stays the same. Growth of 0.5 px or
// less is ignored; a change in the number of children starts measuring afresh.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class QHBoxLayout;

class EqualHeightRow : public QWidget {
    Q_OBJECT
public:
    explicit EqualHeightRow(const QList<QWidget*>& children = {}, qreal spacing = 12, QWidget* parent = nullptr);

    // Replaces the children (the row takes them; the old ones are deleted).
    void setChildren(const QList<QWidget*>& children);
    QList<QWidget*> children() const;
    std::optional<qreal> measuredHeight() const { return _measured; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleMeasure();
    void _measure();

    QHBoxLayout* _layout;
    QList<QPointer<QWidget>> _keys;
    std::optional<qreal> _measured;
    bool _scheduled = false;
};
