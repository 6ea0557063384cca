#pragma once
// Which sections of the sales-family invoice screens are expanded, kept on this device.
#include <QStringList>

#include "business_logic/cubit/sale_setting/sale_setting_state.h"
#include "platform/cubit.h"

class SaleSettingCubit : public Cubit<SaleSettingState> {
    Q_OBJECT
public:
    // The invoice screen's sections, in the order they are laid out.
    static const QStringList& sectionKeys();

    explicit SaleSettingCubit(SaleSettingRepo repo = {})
        : Cubit(std::make_shared<SaleSettingInitial>()), _repo(std::move(repo)) {}

    // Reads the six flags and emits SaleSettingLoaded. The preference store answers at once, so the
    // state is loaded when this returns and no section is drawn collapsed for a moment.
    void initializeSettings();
    // Records the flag, stores it, then emits SaleSettingLoaded with every flag.
    void setExpanded(const QString& key, bool expanded);

    const ExpansionStates& expansionStates() const { return _expansionStates; }
    // The flag of a section; true (expanded) before initializeSettings and for unknown keys.
    bool isExpanded(const QString& key) const;

private:
    SaleSettingRepo _repo;
    ExpansionStates _expansionStates;
};
