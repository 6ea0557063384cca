#pragma once
// The direction of a printed page, down to its tables. The document converter lays a table's
// columns out from the left whatever the page's direction, so a right-to-left page gets its
// tables' cells in mirrored order before it is converted: "#" and every label then stand at the
// right, each value at the left of its label. Part of the print library.
#include <QString>
#include <Qt>

namespace print_direction {

// The direction an HTML page says it reads in: the "dir" of its <html> element, else of its <body>;
// right to left when neither says "ltr".
Qt::LayoutDirection pageDirection(const QString& html);

// `html` with the cells of every row of every table (nested ones too) in reverse order. A row
// shorter than its table gets the empty cells the converter would add at its end, at its start,
// so the columns stay under each other; spans keep their cells. Tags are read as a browser reads
// them: a cell or row is closed by the next one, by its section's or its table's end. Every
// character of `html` is kept. A table wider than kMaxMirroredColumns keeps its order.
QString mirroredTables(const QString& html);
inline constexpr int kMaxMirroredColumns = 256;

}  // namespace print_direction
