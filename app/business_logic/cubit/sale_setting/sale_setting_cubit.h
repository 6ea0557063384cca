#pragma once
// Which sections of the sales-family invoice screens are expanded, kept on this device.
#include <QStringList>

#include "business_logic/cubit/sale_setting/sale_setting_state.h"
#include "data/repos/sale_setting_repo.h"

class SaleSettingCubit : public SectionFlagCubitOf<SaleSettingInitial, SaleSettingLoaded> {
public:
    // The invoice screen's sections, in the order they are laid out.
    static const QStringList& sectionKeys();

    explicit SaleSettingCubit(SaleSettingRepo repo = {}) : SectionFlagCubitOf(std::move(repo)) {}

protected:
    QStringList flagKeys() const override { return sectionKeys(); }
};
