#pragma once
// Every shown data text (a name, a note, a code, a number) reads in its own direction, and stands
// where the page's alignment puts it: on an Arabic page "Alnada Jewellery Est." keeps its full stop
// at its end, "-150" its sign in front, and an Arabic name on an English page reads right to left,
// while all of them stay aligned as the page reads. A text's own direction is that of its first
// strong character (the letters of a script; digits and punctuation are not strong), left to right
// when it has none, as a label already lays its text out. Only the layout of what is drawn
// changes: the text itself (what is stored, sent, copied or read back) stays as it is.
#include <QString>
#include <QStyledItemDelegate>
#include <Qt>

class QStyleOptionViewItem;

namespace text_direction {

// The direction `text` reads in by itself.
Qt::LayoutDirection of(const QString& text);

// Flags for QPainter::drawText of `text` in a rectangle: `alignment` placed as the page's
// `direction` reads, and the text laid out in its own direction.
int drawFlags(const QString& text, Qt::Alignment alignment, Qt::LayoutDirection direction);

// An item view's cell lays its text out in the text's own direction, in the place the page's
// direction gives it (the cell's icon and check box keep theirs).
void adjust(QStyleOptionViewItem* option);

// The item delegate of every view that lists data texts (tables, a picker's rows).
class ItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace text_direction
