#pragma once
// The five payment slots of an invoice row as the server receives them: for slot N the keys
// "payment_N_amount", "payment_N_payment_method", "payment_N_reference", "payment_N_currency_id" and
// "payment_N_account_guide_id", in that order. Amount and reference go as typed; the method, currency
// and account of the selection as decimal text ("2"), or null when none is chosen.
#include <string>

#include "business_logic/cubit/sale/init_sale_selection_state.h"
#include "platform/json_text.h"
#include "platform/text_controller.h"

template <class Controllers>
void writePaymentSlots(Json& row, const Controllers& amounts, const Controllers& references,
                       const InitSaleSelectionState& selection) {
    auto choice = [](const std::optional<qint64>& id) { return id ? Json(json::utf8(QString::number(*id))) : Json(nullptr); };
    for (size_t slot = 0; slot < selection.definitionPaymentMethods.size(); ++slot) {
        const std::string prefix = "payment_" + std::to_string(slot + 1) + "_";
        row[prefix + "amount"] = json::utf8(amounts[slot]->text());
        row[prefix + "payment_method"] = choice(selection.definitionPaymentMethods[slot]);
        row[prefix + "reference"] = json::utf8(references[slot]->text());
        row[prefix + "currency_id"] = choice(selection.paymentCurrencies[slot]);
        row[prefix + "account_guide_id"] = choice(selection.paymentAccountGuides[slot]);
    }
}
