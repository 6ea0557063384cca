#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"

const QStringList& SaleSettingCubit::sectionKeys() {
    static const QStringList keys{
        QStringLiteral("sales_invoice_options"), QStringLiteral("sales_invoice_info"),
        QStringLiteral("sales_customer_info"),   QStringLiteral("sales_products_info"),
        QStringLiteral("sales_totals"),          QStringLiteral("sales_kayed_info"),
    };
    return keys;
}

void SaleSettingCubit::initializeSettings() {
    _expansionStates = _repo.getAllExpansionStates(sectionKeys());
    emitNew<SaleSettingLoaded>(_expansionStates);
}

void SaleSettingCubit::setExpanded(const QString& key, bool expanded) {
    bool found = false;
    for (auto& [k, v] : _expansionStates) {
        if (k == key) {
            v = expanded;
            found = true;
        }
    }
    if (!found) _expansionStates.append({key, expanded});
    _repo.setExpanded(key, expanded);
    emitNew<SaleSettingLoaded>(_expansionStates);
}

bool SaleSettingCubit::isExpanded(const QString& key) const {
    for (const auto& [k, v] : _expansionStates)
        if (k == key) return v;
    return true;
}
