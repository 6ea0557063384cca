#pragma once
// Vouchers: the header section and the rows section, remembered apart for receipts and payments.
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "data/repos/sale_setting_repo.h"
#include "enum/sanad.h"

struct SanadSettingInitial : SectionFlagInitial {};
struct SanadSettingLoaded : SectionFlagLoaded {
    using SectionFlagLoaded::SectionFlagLoaded;
};

class SanadSettingCubit : public SectionFlagCubitOf<SanadSettingInitial, SanadSettingLoaded> {
public:
    explicit SanadSettingCubit(SanadSettingRepo repo, SanadType type) : SectionFlagCubitOf(std::move(repo)), _type(type) {}

    SanadType type() const { return _type; }
    // The kind's prefix ("sanadkabd", "sanadsarf") directly followed by the section's name; made
    // the first time it is asked for.
    const QString& keyInvoiceInfo() const { return key(_keyInvoiceInfo, "_invoice_info"); }
    const QString& keyInvoiceContent() const { return key(_keyInvoiceContent, "_invoice_content"); }

protected:
    QStringList flagKeys() const override { return {keyInvoiceInfo(), keyInvoiceContent()}; }

private:
    const QString& key(std::optional<QString>& slot, const char* suffix) const {
        if (!slot) slot = sanad_type::flagPrefix(_type) + QLatin1String(suffix);
        return *slot;
    }
    SanadType _type;
    mutable std::optional<QString> _keyInvoiceInfo;
    mutable std::optional<QString> _keyInvoiceContent;
};
