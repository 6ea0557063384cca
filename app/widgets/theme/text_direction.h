#pragma once
// A number reads left to right in either language: in a right-to-left line the bidirectional
// algorithm would carry the sign of "-150" to the far side and show "150-". (A label needs nothing:
// it lays out a text by the text's own direction.) Only the layout of what
// is drawn changes: the text itself (what is stored, sent, copied or read back) stays as it is, and
// the number keeps the place on screen that its alignment gave it.
#include <QString>
#include <Qt>

class QStyleOptionViewItem;

namespace text_direction {

// Whether the text, blanks around it aside, is one number: an optional sign, digits with an
// optional decimal point, an optional exponent.
bool isNumber(const QString& text);

// Flags for QPainter::drawText of `text` in a rectangle: the alignment resolved for the painter's
// `direction` as it would be, and a number forced to read left to right.
int drawFlags(const QString& text, Qt::Alignment alignment, Qt::LayoutDirection direction);

// An item view's cell that shows a number is laid out left to right where it stood.
void adjust(QStyleOptionViewItem* option);

}  // namespace text_direction
