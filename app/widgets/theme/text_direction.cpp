#include "widgets/theme/text_direction.h"

#include <QStyle>
#include <QStyleOptionViewItem>

#include "core/decimal.h"

namespace text_direction {

bool isNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.contains(QLatin1String("Infinity"))) return false;
    return !Decimal::parse(QStringView(t)).isNaN();
}

int drawFlags(const QString& text, Qt::Alignment alignment, Qt::LayoutDirection direction) {
    const Qt::Alignment placed = QStyle::visualAlignment(direction, alignment);
    return int(placed) | (isNumber(text) ? int(Qt::TextForceLeftToRight) : 0);
}

void adjust(QStyleOptionViewItem* option) {
    if (option->direction != Qt::RightToLeft || !isNumber(option->text)) return;
    option->displayAlignment = QStyle::visualAlignment(option->direction, option->displayAlignment);
    option->direction = Qt::LeftToRight;
}

}  // namespace text_direction
