#include "widgets/form/line_edit_direction.h"

#include <QEvent>

namespace {
Qt::Alignment resolved(Qt::Alignment alignment, Qt::LayoutDirection direction) {
    if (alignment & Qt::AlignAbsolute) return alignment;
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    Qt::Alignment horizontal = alignment & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
    if (direction == Qt::RightToLeft) {
        if (horizontal == Qt::AlignLeft) horizontal = Qt::AlignRight;
        else if (horizontal == Qt::AlignRight) horizontal = Qt::AlignLeft;
    }
    if (!horizontal) horizontal = direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    return horizontal | vertical | Qt::AlignAbsolute;
}

class DirectionFollower : public QObject {
public:
    DirectionFollower(QLineEdit* edit, Qt::Alignment alignment) : QObject(edit), _edit(edit), _alignment(alignment) {
        setObjectName(kName);
        edit->installEventFilter(this);
    }
    static inline const QString kName = QStringLiteral("directionFollower");
    void setAlignment(Qt::Alignment alignment) {
        _alignment = alignment;
        apply();
    }
    void apply() { _edit->setAlignment(resolved(_alignment, _edit->layoutDirection())); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _edit && event->type() == QEvent::LayoutDirectionChange) apply();
        return false;
    }

private:
    QLineEdit* _edit;
    Qt::Alignment _alignment;
};
}  // namespace

void followLayoutDirection(QLineEdit* edit, Qt::Alignment alignment) {
    auto* follower = static_cast<DirectionFollower*>(
        edit->findChild<QObject*>(DirectionFollower::kName, Qt::FindDirectChildrenOnly));
    if (!follower) follower = new DirectionFollower(edit, alignment);
    follower->setAlignment(alignment);
}
