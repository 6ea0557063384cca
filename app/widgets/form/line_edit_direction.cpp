/*
 * Keeps the text of a line edit or label on the start or end side of its layout direction. The
 * first call for a widget gives it a child follower, which turns the remembered alignment into an
 * absolute one and does so again whenever the direction changes. Later calls replace only the
 * remembered alignment.
 */
#include "widgets/form/line_edit_direction.h"

#include <QEvent>
#include <functional>

namespace {
Qt::Alignment resolved(Qt::Alignment alignment, Qt::LayoutDirection direction) {
    if (alignment & Qt::AlignAbsolute) return alignment;
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    Qt::Alignment horizontal = alignment & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
    // Left and right mean start and end here: AlignTrailing (the same value as AlignRight) becomes
    // AlignLeft in a right-to-left widget, and AlignAbsolute below keeps Qt from mirroring it
    // again.
    if (direction == Qt::RightToLeft) {
        if (horizontal == Qt::AlignLeft) horizontal = Qt::AlignRight;
        else if (horizontal == Qt::AlignRight) horizontal = Qt::AlignLeft;
    }
    if (!horizontal) horizontal = direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    return horizontal | vertical | Qt::AlignAbsolute;
}

// Keeps a widget's alignment resolved by its layout direction, now and after every change of it.
class DirectionFollower : public QObject {
public:
    using Setter = std::function<void(Qt::Alignment)>;
    DirectionFollower(QWidget* widget, Setter setter) : QObject(widget), _widget(widget), _setter(std::move(setter)) {
        setObjectName(kName);
        widget->installEventFilter(this);
    }
    static inline const QString kName = QStringLiteral("directionFollower");
    void setAlignment(Qt::Alignment alignment) {
        _alignment = alignment;
        apply();
    }
    void apply() { _setter(resolved(_alignment, _widget->layoutDirection())); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _widget && event->type() == QEvent::LayoutDirectionChange) apply();
        // False lets the widget handle the event too.
        return false;
    }

private:
    QWidget* _widget;
    Setter _setter;
    Qt::Alignment _alignment;
};

void follow(QWidget* widget, DirectionFollower::Setter setter, Qt::Alignment alignment) {
    // The class has no Q_OBJECT, so it is found by name alone; no other direct child may bear that
    // name, or the cast is wrong.
    auto* follower =
        static_cast<DirectionFollower*>(widget->findChild<QObject*>(DirectionFollower::kName, Qt::FindDirectChildrenOnly));
    // An existing follower keeps its first setter, which captured this same widget.
    if (!follower) follower = new DirectionFollower(widget, std::move(setter));
    follower->setAlignment(alignment);
}
}  // namespace

void followLayoutDirection(QLineEdit* edit, Qt::Alignment alignment) {
    follow(edit, [edit](Qt::Alignment resolved) { edit->setAlignment(resolved); }, alignment);
}

void followLayoutDirection(QLabel* label, Qt::Alignment alignment) {
    follow(label, [label](Qt::Alignment resolved) { label->setAlignment(resolved); }, alignment);
}
