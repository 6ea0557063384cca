/*
 * Turns branches into picker items in the order given, without sorting them or removing
 * duplicates.
 */
#include "widgets/branch/branch_items.h"

#include "core/number_format.h"

namespace branch_items {
QList<DropdownItem> of(const QList<Branch>& branches) {
    QList<DropdownItem> items;
    for (const Branch& branch : branches) {
        const std::optional<qint64> id = numfmt::wholeNumber(branch.id);
        if (!id) continue;
        DropdownItem item;
        // Written from the parsed number, not the raw id, so it equals the QString::number key
        // with which the chooser preselects a branch.
        item.key = QString::number(*id);
        item.text = branch.nameAOriginal;
        items << item;
    }
    return items;
}
}  // namespace branch_items
