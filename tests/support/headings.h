#pragma once
// Checks on a table's header as it is shown: the headings of the visible sections that do not fit
// on one line in their section, read as a header paints them: the text elided to the section less the
// padding around it is no longer the whole text.
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStringList>

inline QStringList headingsThatDoNotFit(const QHeaderView* header, int padding) {
    QStringList out;
    if (!header || !header->model()) return out;
    const QFontMetrics metrics(header->font());
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c)) continue;
        const QString text = header->model()->headerData(c, header->orientation()).toString();
        if (metrics.elidedText(text, Qt::ElideRight, header->sectionSize(c) - padding) != text)
            out << QStringLiteral("%1 (%2 < %3)")
                       .arg(text)
                       .arg(header->sectionSize(c))
                       .arg(QFontMetricsF(header->font()).horizontalAdvance(text) + padding);
    }
    return out;
}
