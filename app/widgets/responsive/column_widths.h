#pragma once
// How the tables of the application share their width among their columns: every column at least
// as wide as its heading needs on one line, the rest shared by weight. The item rows, the account
// list and the ledgers size their columns through it, so that no heading wraps or is cut where the
// table has room for them all.
#include <QList>

class QHeaderView;

namespace column_widths {

struct Column {
    int minimum = 0;  // the width below which the column's heading no longer fits
    int weight = 0;   // its share of the room above the minimums (0: exactly its minimum)
};

// Widths that fill `available`: each column its weight's share of it, raised to its minimum where
// the share is smaller (the others then share what is left). When the minimums alone are wider than
// `available`, each column gets its minimum scaled down to fit. The pixels a division leaves go to
// the last weighted column.
QList<int> share(int available, const QList<Column>& columns);

// The width a header section needs to show its text on one line: the text's exact advance in the
// header's font, rounded up, plus `padding` (both sides together).
int headingWidth(const QHeaderView* header, int logicalIndex, int padding);

}  // namespace column_widths
