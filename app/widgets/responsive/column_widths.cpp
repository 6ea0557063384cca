#include "widgets/responsive/column_widths.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QHeaderView>
#include <algorithm>
#include <cmath>

namespace column_widths {

QList<int> share(int available, const QList<Column>& columns) {
    QList<int> widths(columns.size(), 0);
    if (columns.isEmpty()) return widths;
    available = std::max(0, available);
    qint64 minimums = 0;
    for (const Column& c : columns) minimums += std::max(0, c.minimum);
    if (minimums >= available) {
        // Not even the headings fit: each shrinks in proportion.
        int given = 0;
        for (int i = 0; i < columns.size(); ++i) {
            widths[i] = minimums > 0 ? int(qint64(std::max(0, columns[i].minimum)) * available / minimums) : 0;
            given += widths[i];
        }
        if (!widths.isEmpty()) widths.last() += available - given;
        return widths;
    }
    // A column whose share would be below its minimum takes its minimum and leaves the sharing; the
    // others share again what is left, until every share is at least its column's minimum.
    QList<bool> pinned(columns.size(), false);
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].weight <= 0) {
            pinned[i] = true;
            widths[i] = std::max(0, columns[i].minimum);
        }
    }
    for (bool changed = true; changed;) {
        changed = false;
        int room = available;
        qint64 weights = 0;
        for (int i = 0; i < columns.size(); ++i) {
            if (pinned[i]) room -= widths[i];
            else weights += columns[i].weight;
        }
        if (weights == 0) break;
        for (int i = 0; i < columns.size(); ++i) {
            if (pinned[i]) continue;
            widths[i] = int(qint64(room) * columns[i].weight / weights);
            if (widths[i] < columns[i].minimum) {
                widths[i] = columns[i].minimum;
                pinned[i] = true;
                changed = true;
            }
        }
    }
    int given = 0;
    int lastWeighted = -1;
    for (int i = 0; i < columns.size(); ++i) {
        given += widths[i];
        if (columns[i].weight > 0) lastWeighted = i;
    }
    widths[lastWeighted >= 0 ? lastWeighted : int(widths.size()) - 1] += available - given;
    return widths;
}

int headingWidth(const QHeaderView* header, int logicalIndex, int padding) {
    if (!header || !header->model()) return padding;
    const QString text = header->model()->headerData(logicalIndex, header->orientation()).toString();
    // The exact advance, rounded up: a width rounded to the nearest pixel can fall short by a fraction,
    // and the heading is then painted cut ("Quantity / weig...") in a column exactly that wide.
    return int(std::ceil(QFontMetricsF(header->font()).horizontalAdvance(text))) + padding;
}

}  // namespace column_widths
