#pragma once
// The branches as items of the shared picker: keyed by their id as a whole number, shown by their
// Arabic name as it arrived; a branch whose id is not a whole number cannot be chosen and is left out.
#include <QList>

#include "data/models/branch.h"
#include "widgets/dropdown/dropdown_model.h"

namespace branch_items {
QList<DropdownItem> of(const QList<Branch>& branches);
}  // namespace branch_items
