#include "data/models/sale.h"

#include <QDate>
#include <array>
#include <string_view>

#include "core/date_text.h"
#include "platform/key_table.h"

namespace {

// Where one key of a row goes. Three fields read a first key, else a second, else a third: `rank`
// tells which of them a key is, the lowest rank present with a value wins.
struct Target {
    QString Sale::*field;
    int rank;
};

const json::KeyTable<Target>& targets() {
    static const json::KeyTable<Target> table = {
        {"product_code", {&Sale::productCode, 0}},
        {"quantity", {&Sale::quantity, 0}},
        {"quantity_num", {&Sale::quantityNum, 0}},
        {"selling_price", {&Sale::sellingPrice, 0}},
        {"salary", {&Sale::salary, 0}},
        {"total_salaries", {&Sale::totalSalaries, 0}},
        {"vat", {&Sale::vat, 0}},
        {"total", {&Sale::total, 0}},
        {"branch_code_id", {&Sale::branchCodeId, 0}},
        {"parent_account_guide_id", {&Sale::parentAccountGuideId, 0}},
        {"invoice_total", {&Sale::invoiceTotal, 0}},
        {"discount_total", {&Sale::discountTotal, 0}},
        {"discount_total_value", {&Sale::discountTotalValue, 0}},
        {"vat_total_value", {&Sale::vatTotalValue, 0}},
        {"invoice_net_total", {&Sale::invoiceNetTotal, 0}},
        {"kayed_num", {&Sale::kayedNum, 0}},
        {"bond_num", {&Sale::bondNum, 0}},
        {"bond_date", {&Sale::bondDate, 0}},
        {"payment_type", {&Sale::paymentType, 0}},
        {"payment_method_sales", {&Sale::paymentMethodSales, 1}},
        {"payment_method_selling_calibration", {&Sale::paymentMethodSales, 2}},
        {"payment_method_buying_calibration", {&Sale::paymentMethodSales, 3}},
        {"sales_state", {&Sale::salesState, 1}},
        {"selling_calibration_state", {&Sale::salesState, 2}},
        {"buying_calibration_state", {&Sale::salesState, 3}},
        {"total_selling_price", {&Sale::totalSellingPrice, 0}},
        {"tax_or_identity_number", {&Sale::taxOrIdentityNumber, 0}},
        {"payment_1_amount", {&Sale::payment1Amount, 0}},
        {"payment_1_payment_method", {&Sale::payment1PaymentMethod, 0}},
        {"payment_1_reference", {&Sale::payment1Reference, 0}},
        {"payment_1_currency_id", {&Sale::payment1CurrencyId, 0}},
        {"payment_1_account_guide_id", {&Sale::payment1AccountGuideId, 0}},
        {"payment_2_amount", {&Sale::payment2Amount, 0}},
        {"payment_2_payment_method", {&Sale::payment2PaymentMethod, 0}},
        {"payment_2_reference", {&Sale::payment2Reference, 0}},
        {"payment_2_currency_id", {&Sale::payment2CurrencyId, 0}},
        {"payment_2_account_guide_id", {&Sale::payment2AccountGuideId, 0}},
        {"payment_3_amount", {&Sale::payment3Amount, 0}},
        {"payment_3_payment_method", {&Sale::payment3PaymentMethod, 0}},
        {"payment_3_reference", {&Sale::payment3Reference, 0}},
        {"payment_3_currency_id", {&Sale::payment3CurrencyId, 0}},
        {"payment_3_account_guide_id", {&Sale::payment3AccountGuideId, 0}},
        {"payment_4_amount", {&Sale::payment4Amount, 0}},
        {"payment_4_payment_method", {&Sale::payment4PaymentMethod, 0}},
        {"payment_4_reference", {&Sale::payment4Reference, 0}},
        {"payment_4_currency_id", {&Sale::payment4CurrencyId, 0}},
        {"payment_4_account_guide_id", {&Sale::payment4AccountGuideId, 0}},
        {"payment_5_amount", {&Sale::payment5Amount, 0}},
        {"payment_5_payment_method", {&Sale::payment5PaymentMethod, 0}},
        {"payment_5_reference", {&Sale::payment5Reference, 0}},
        {"payment_5_currency_id", {&Sale::payment5CurrencyId, 0}},
        {"payment_5_account_guide_id", {&Sale::payment5AccountGuideId, 0}},
        {"client_name", {&Sale::clientName, 0}},
        {"original_invoice_num", {&Sale::originalInvoiceNum, 0}},
        {"sales_invoice_num", {&Sale::salesInvoiceNum, 0}},
        {"purchases_invoice_num", {&Sale::purchasesInvoiceNum, 0}},
        {"staff_user_id", {&Sale::staffUserId, 0}},
        {"customer_phone", {&Sale::customerPhone, 0}},
        {"zatca_reported", {&Sale::zatcaReported, 0}},
        {"zatca_warning", {&Sale::zatcaWarning, 0}},
        {"def_currency_id", {&Sale::defCurrencyId, 0}},
        {"def_weight", {&Sale::defWeight, 0}},
        {"def_percentage", {&Sale::defPercentage, 0}},
        {"new_currency_id", {&Sale::newCurrencyId, 0}},
        {"new_weight", {&Sale::newWeight, 0}},
        {"new_percentage", {&Sale::newPercentage, 0}},
    };
    return table;
}

// "item_card" → "currency" → "related_currency", "" unless both are objects.
QString relatedCurrencyOf(const json::Value& itemCard) {
    QString karat;
    if (!itemCard.isObject()) return karat;
    itemCard.forEachField([&](std::string_view key, const json::Value& currency) {
        if (key != "currency") return;
        karat.clear();
        if (!currency.isObject()) return;
        currency.forEachField([&](std::string_view field, const json::Value& value) {
            if (field == "related_currency") karat = value.text();
        });
    });
    return karat;
}

}  // namespace

Sale Sale::fromJson(const json::Value& json) {
    Sale sale;
    if (!json.isObject()) return sale;
    // One pass over the row's keys: rows carry many more keys than the model keeps.
    int paymentMethodRank = 0;
    int stateRank = 0;
    const auto& table = targets();
    json.forEachField([&](std::string_view key, const json::Value& value) {
        if (value.isNull()) return;
        if (key == "item_card") {
            sale.relatedCurrency = relatedCurrencyOf(value);
            return;
        }
        const Target* found = table.find(key);
        if (!found) return;
        const Target& target = *found;
        if (target.rank > 0) {
            int& best = target.field == &Sale::paymentMethodSales ? paymentMethodRank : stateRank;
            if (best != 0 && best < target.rank) return;
            best = target.rank;
        }
        sale.*(target.field) = value.text();
    });
    return sale;
}

Sale Sale::empty(const EmptyArgs& args) {
    auto decimal = [](const std::optional<qint64>& n) { return n ? QString::number(*n) : QString(); };
    Sale sale;
    sale.bondDate = date_text::today();
    sale.branchCodeId = decimal(args.branchCodeId);
    sale.paymentType = decimal(args.paymentType);
    sale.staffUserId = decimal(args.staffUserId);
    sale.quantityNum = QStringLiteral("1");
    sale.invoiceTotal = QStringLiteral("0");
    sale.discountTotal = QStringLiteral("0");
    sale.discountTotalValue = QStringLiteral("0");
    sale.vatTotalValue = QStringLiteral("0");
    sale.invoiceNetTotal = QStringLiteral("0");
    return sale;
}
