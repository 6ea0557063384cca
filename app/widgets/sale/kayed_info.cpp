/*
 * Shows one text field in a collapsible card whose open state lives in the settings cubit. A press
 * on the header only asks the cubit to flip the section's flag; its next state comes back through
 * the listener, which compares it with the cached flag and moves the card. The typed text stays in
 * the invoice data's controller.
 */
#include "widgets/sale/kayed_info.h"

#include <QVBoxLayout>

#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "data/models/sale_invoice_data.h"
#include "platform/localization.h"
#include "widgets/card/section_card.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/theme/theme.h"

KayedInfo::KayedInfo(SaleInvoiceData& saleInvoiceData, bool readOnly, SaleSettingCubit& settings, QWidget* parent)
    : QWidget(parent), _settings(settings) {
    setObjectName(QStringLiteral("kayedInfo"));
    _expanded = _expandedFromState();
    CustomFormInputOptions options;
    options.controller = saleInvoiceData.kayedNumController.get();
    options.label = tx(QStringLiteral("field.entry_number"));
    options.keyboardType = TextInputType::text();
    options.readOnly = readOnly;
    options.showBorder = true;
    options.focusOrder = kFocusOrder;
    options.textInputAction = TextInputAction::Done;
    _field = new CustomFormInput(options);
    _field->setObjectName(QStringLiteral("entryNumberField"));
    // The callback reads _expanded at the moment of the press, so each press asks for the opposite
    // of what is shown then.
    _card = new SectionCard(tx(QStringLiteral("sale.entry_info")), QStringLiteral("info_outline"), AppColors::neutral,
                            _expanded, [this] { _settings.setExpanded(kSectionKey, !_expanded); }, {_field}, nullptr,
                            this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);
    // Redrawn only when this section's flag changes.
    _settings.listen(this, [this](const SaleSettingCubit::StatePtr&) {
        const bool expanded = _expandedFromState();
        if (expanded == _expanded) return;
        _expanded = expanded;
        _card->setExpanded(expanded);
    });
    connect(&Localization::instance(), &Localization::localeChanged, this, &KayedInfo::_retranslate);
}

// Until the settings are loaded the section counts as open.
bool KayedInfo::_expandedFromState() const {
    if (const auto* loaded = stateAs<SaleSettingLoaded>(_settings.state())) return loaded->isExpanded(kSectionKey);
    return true;
}

void KayedInfo::setReadOnly(bool readOnly) { _field->setReadOnly(readOnly); }

// Title and label were handed over as finished text in the old language, so both are looked up
// again.
void KayedInfo::_retranslate() {
    _card->setTitle(tx(QStringLiteral("sale.entry_info")));
    _field->setLabel(tx(QStringLiteral("field.entry_number")));
}
