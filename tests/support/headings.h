#pragma once
// Checks on a table's header as it is shown: the headings of the visible sections that do not fit
// on one line in their section (text in the header's font plus the padding around it).
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>

inline QStringList headingsThatDoNotFit(const QHeaderView* header, int padding) {
    QStringList out;
    if (!header || !header->model()) return out;
    const QFontMetrics metrics(header->font());
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c)) continue;
        const QString text = header->model()->headerData(c, header->orientation()).toString();
        const int needed = metrics.horizontalAdvance(text) + padding;
        if (header->sectionSize(c) < needed)
            out << QStringLiteral("%1 (%2 < %3)").arg(text).arg(header->sectionSize(c)).arg(needed);
    }
    return out;
}
