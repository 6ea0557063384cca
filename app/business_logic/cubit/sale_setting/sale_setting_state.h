#pragma once
#include "data/repos/sale_setting_repo.h"

struct SaleSettingState {
    virtual ~SaleSettingState() = default;
};
struct SaleSettingInitial : SaleSettingState {};
// The section flags as they were when emitted; later changes never alter an emitted state.
struct SaleSettingLoaded : SaleSettingState {
    explicit SaleSettingLoaded(ExpansionStates states) : expansionStates(std::move(states)) {}
    ExpansionStates expansionStates;
    // The section's flag; true (expanded) for a key that is not held.
    bool isExpanded(const QString& key) const {
        for (const auto& [k, v] : expansionStates)
            if (k == key) return v;
        return true;
    }
};
