#include "widgets/theme/text_direction.h"

#include <QStyle>
#include <QStyleOptionViewItem>

namespace text_direction {

Qt::LayoutDirection of(const QString& text) { return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight; }

int drawFlags(const QString& text, Qt::Alignment alignment, Qt::LayoutDirection direction) {
    const Qt::Alignment placed = QStyle::visualAlignment(direction, alignment);
    return int(placed) | (of(text) == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
}

void adjust(QStyleOptionViewItem* option) {
    const Qt::LayoutDirection own = of(option->text);
    if (option->text.isEmpty() || own == option->direction) return;
    // Held in an isolate of its own direction: the style still lays the cell out (alignment, icon,
    // check box) by the page's direction.
    const QChar isolate(own == Qt::RightToLeft ? 0x2067 : 0x2066);  // RIGHT-TO-LEFT / LEFT-TO-RIGHT ISOLATE
    option->text = isolate + option->text + QChar(0x2069);          // POP DIRECTIONAL ISOLATE
}

void ItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    adjust(option);
}

}  // namespace text_direction
