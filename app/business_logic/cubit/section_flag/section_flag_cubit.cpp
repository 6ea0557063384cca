/*
 * Keeps the flags in memory as key and value pairs, loaded from the repository and written back on
 * each change.
 */
#include "business_logic/cubit/section_flag/section_flag_cubit.h"

void SectionFlagCubit::initializeSettings() {
    _expansionStates = _repo.getAllExpansionStates(flagKeys());
    emitLoaded();
}

void SectionFlagCubit::setExpanded(const QString& key, bool expanded) {
    bool found = false;
    for (auto& [k, v] : _expansionStates) {
        if (k == key) {
            v = expanded;
            found = true;
        }
    }
    // A key not yet held is added, so isExpanded() finds it from now on.
    if (!found) _expansionStates.append({key, expanded});
    _repo.setExpanded(key, expanded);
    emitLoaded();
}

bool SectionFlagCubit::isExpanded(const QString& key) const {
    for (const auto& [k, v] : _expansionStates)
        if (k == key) return v;
    return true;
}
