/*
 * Lays out and paints a list row as two texts side by side, each fetched from the model index
 * through a function given at construction. A view or popup first asks for the row's size, then
 * has it painted; both steps repeat the same fonts, 10 px padding and 12 px gap, so a change to
 * one must be made in the other.
 */
#include "widgets/dropdown/two_text_delegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "widgets/theme/text_direction.h"
#include "widgets/theme/theme.h"

TwoTextDelegate::TwoTextDelegate(TextFn first, TextFn second, QObject* parent)
    : QStyledItemDelegate(parent), _first(std::move(first)), _second(std::move(second)) {}

// As wide as the row's two texts uncut, with the padding and the gap the row is painted with.
QSize TwoTextDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const QFontMetricsF firstMetrics(Theme::font(0, true));
    const QString second = _second(index);
    const int secondWidth =
        second.isEmpty() ? 0 : QFontMetrics(Theme::font(Theme::kBaseFontPointSize - 1)).horizontalAdvance(second) + 12;
    // Rounded up, since a width a fraction too small would make paint cut the text. Texts of 80.3
    // and 40 px give 10 + 81 + (40 + 12) + 10 = 153.
    const int first = int(std::ceil(firstMetrics.horizontalAdvance(_first(index))));
    return {10 + first + secondWidth + 10, QFontMetrics(Theme::font(0, true)).height() + 16};
}

void TwoTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The row's background, selection and focus as the style draws them, without its text.
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    // initStyleOption fills in the index's display text, which the style would otherwise draw
    // beneath the two texts.
    base.text.clear();
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &base, painter, view);

    const QString first = _first(index);
    const QString second = _second(index);
    const QFont secondFont = Theme::font(Theme::kBaseFontPointSize - 1);
    const int secondWidth = second.isEmpty() ? 0 : QFontMetrics(secondFont).horizontalAdvance(second) + 12;
    const QRect inner = option.rect.adjusted(10, 0, -10, 0);
    // The second text keeps its full width and the first takes the rest, down to 0 in a narrow
    // row. At 153 px wide, inner is 133 and the first gets 133 - 52 = 81.
    const QRect firstLogical(inner.left(), inner.top(), std::max(0, inner.width() - secondWidth), inner.height());
    const QRect secondLogical(inner.right() - secondWidth + 1, inner.top(), secondWidth, inner.height());
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(Theme::font(0, true));
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : AppColors::text);
    // Both rectangles are computed left to right; visualRect mirrors them within the row for a
    // right-to-left view.
    const QRect firstRect = QStyle::visualRect(option.direction, option.rect, firstLogical);
    painter->drawText(firstRect, text_direction::drawFlags(first, Qt::AlignLeading | Qt::AlignVCenter, option.direction),
                      painter->fontMetrics().elidedText(first, Qt::ElideRight, firstRect.width()));
    if (secondWidth > 0) {
        painter->setFont(secondFont);
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : AppColors::textMuted);
        painter->drawText(QStyle::visualRect(option.direction, option.rect, secondLogical),
                          text_direction::drawFlags(second, Qt::AlignTrailing | Qt::AlignVCenter, option.direction), second);
    }
    painter->restore();
}
