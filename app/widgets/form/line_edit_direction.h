#pragma once
// A line edit places its text by the direction of the text itself, and an empty one by the
// keyboard's: in a right-to-left page the caret of an empty field would stand at the left edge
// while its hint stands at the right, and Latin text would start at the left. followLayoutDirection
// resolves a logical alignment (leading, trailing) by the field's layout direction, so that text,
// hint and caret keep to the page's side, now and after every change of direction.
//
// A label lays its text out by the text's own direction and, unlike a table cell, places it by that
// direction too: an Arabic name on an English page would stand at the right. The same call keeps
// a label that shows data on the page's side.
#include <QLabel>
#include <QLineEdit>

void followLayoutDirection(QLineEdit* edit, Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter);
void followLayoutDirection(QLabel* label, Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter);
