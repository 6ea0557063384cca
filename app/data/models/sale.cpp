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

const Target kTargets[] = {
    {&Sale::productCode, 0},  // product_code
    {&Sale::quantity, 0},  // quantity
    {&Sale::quantityNum, 0},  // quantity_num
    {&Sale::sellingPrice, 0},  // selling_price
    {&Sale::salary, 0},  // salary
    {&Sale::totalSalaries, 0},  // total_salaries
    {&Sale::vat, 0},  // vat
    {&Sale::total, 0},  // total
    {&Sale::branchCodeId, 0},  // branch_code_id
    {&Sale::parentAccountGuideId, 0},  // parent_account_guide_id
    {&Sale::invoiceTotal, 0},  // invoice_total
    {&Sale::discountTotal, 0},  // discount_total
    {&Sale::discountTotalValue, 0},  // discount_total_value
    {&Sale::vatTotalValue, 0},  // vat_total_value
    {&Sale::invoiceNetTotal, 0},  // invoice_net_total
    {&Sale::kayedNum, 0},  // kayed_num
    {&Sale::bondNum, 0},  // bond_num
    {&Sale::bondDate, 0},  // bond_date
    {&Sale::paymentType, 0},  // payment_type
    {&Sale::paymentMethodSales, 1},  // payment_method_sales
    {&Sale::paymentMethodSales, 2},  // payment_method_selling_calibration
    {&Sale::paymentMethodSales, 3},  // payment_method_buying_calibration
    {&Sale::salesState, 1},  // sales_state
    {&Sale::salesState, 2},  // selling_calibration_state
    {&Sale::salesState, 3},  // buying_calibration_state
    {&Sale::totalSellingPrice, 0},  // total_selling_price
    {&Sale::taxOrIdentityNumber, 0},  // tax_or_identity_number
    {&Sale::payment1Amount, 0},  // payment_1_amount
    {&Sale::payment1PaymentMethod, 0},  // payment_1_payment_method
    {&Sale::payment1Reference, 0},  // payment_1_reference
    {&Sale::payment1CurrencyId, 0},  // payment_1_currency_id
    {&Sale::payment1AccountGuideId, 0},  // payment_1_account_guide_id
    {&Sale::payment2Amount, 0},  // payment_2_amount
    {&Sale::payment2PaymentMethod, 0},  // payment_2_payment_method
    {&Sale::payment2Reference, 0},  // payment_2_reference
    {&Sale::payment2CurrencyId, 0},  // payment_2_currency_id
    {&Sale::payment2AccountGuideId, 0},  // payment_2_account_guide_id
    {&Sale::payment3Amount, 0},  // payment_3_amount
    {&Sale::payment3PaymentMethod, 0},  // payment_3_payment_method
    {&Sale::payment3Reference, 0},  // payment_3_reference
    {&Sale::payment3CurrencyId, 0},  // payment_3_currency_id
    {&Sale::payment3AccountGuideId, 0},  // payment_3_account_guide_id
    {&Sale::payment4Amount, 0},  // payment_4_amount
    {&Sale::payment4PaymentMethod, 0},  // payment_4_payment_method
    {&Sale::payment4Reference, 0},  // payment_4_reference
    {&Sale::payment4CurrencyId, 0},  // payment_4_currency_id
    {&Sale::payment4AccountGuideId, 0},  // payment_4_account_guide_id
    {&Sale::payment5Amount, 0},  // payment_5_amount
    {&Sale::payment5PaymentMethod, 0},  // payment_5_payment_method
    {&Sale::payment5Reference, 0},  // payment_5_reference
    {&Sale::payment5CurrencyId, 0},  // payment_5_currency_id
    {&Sale::payment5AccountGuideId, 0},  // payment_5_account_guide_id
    {&Sale::clientName, 0},  // client_name
    {&Sale::originalInvoiceNum, 0},  // original_invoice_num
    {&Sale::salesInvoiceNum, 0},  // sales_invoice_num
    {&Sale::purchasesInvoiceNum, 0},  // purchases_invoice_num
    {&Sale::staffUserId, 0},  // staff_user_id
    {&Sale::customerPhone, 0},  // customer_phone
    {&Sale::zatcaReported, 0},  // zatca_reported
    {&Sale::zatcaWarning, 0},  // zatca_warning
    {&Sale::defCurrencyId, 0},  // def_currency_id
    {&Sale::defWeight, 0},  // def_weight
    {&Sale::defPercentage, 0},  // def_percentage
    {&Sale::newCurrencyId, 0},  // new_currency_id
    {&Sale::newWeight, 0},  // new_weight
    {&Sale::newPercentage, 0},  // new_percentage
};
constexpr int kItemCard = -1;

// The place in kTargets of each key a row keeps; "item_card" as kItemCard.
const json::KeyTable<int>& targets() {
    static const json::KeyTable<int> table = {
        {"product_code", 0},
        {"quantity", 1},
        {"quantity_num", 2},
        {"selling_price", 3},
        {"salary", 4},
        {"total_salaries", 5},
        {"vat", 6},
        {"total", 7},
        {"branch_code_id", 8},
        {"parent_account_guide_id", 9},
        {"invoice_total", 10},
        {"discount_total", 11},
        {"discount_total_value", 12},
        {"vat_total_value", 13},
        {"invoice_net_total", 14},
        {"kayed_num", 15},
        {"bond_num", 16},
        {"bond_date", 17},
        {"payment_type", 18},
        {"payment_method_sales", 19},
        {"payment_method_selling_calibration", 20},
        {"payment_method_buying_calibration", 21},
        {"sales_state", 22},
        {"selling_calibration_state", 23},
        {"buying_calibration_state", 24},
        {"total_selling_price", 25},
        {"tax_or_identity_number", 26},
        {"payment_1_amount", 27},
        {"payment_1_payment_method", 28},
        {"payment_1_reference", 29},
        {"payment_1_currency_id", 30},
        {"payment_1_account_guide_id", 31},
        {"payment_2_amount", 32},
        {"payment_2_payment_method", 33},
        {"payment_2_reference", 34},
        {"payment_2_currency_id", 35},
        {"payment_2_account_guide_id", 36},
        {"payment_3_amount", 37},
        {"payment_3_payment_method", 38},
        {"payment_3_reference", 39},
        {"payment_3_currency_id", 40},
        {"payment_3_account_guide_id", 41},
        {"payment_4_amount", 42},
        {"payment_4_payment_method", 43},
        {"payment_4_reference", 44},
        {"payment_4_currency_id", 45},
        {"payment_4_account_guide_id", 46},
        {"payment_5_amount", 47},
        {"payment_5_payment_method", 48},
        {"payment_5_reference", 49},
        {"payment_5_currency_id", 50},
        {"payment_5_account_guide_id", 51},
        {"client_name", 52},
        {"original_invoice_num", 53},
        {"sales_invoice_num", 54},
        {"purchases_invoice_num", 55},
        {"staff_user_id", 56},
        {"customer_phone", 57},
        {"zatca_reported", 58},
        {"zatca_warning", 59},
        {"def_currency_id", 60},
        {"def_weight", 61},
        {"def_percentage", 62},
        {"new_currency_id", 63},
        {"new_weight", 64},
        {"new_percentage", 65},
        {"item_card", kItemCard},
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

Sale Sale::fromJson(const json::Value& json) { return Reader().read(json); }

Sale Sale::Reader::read(const json::Value& json) {
    Sale sale;
    if (!json.isObject()) return sale;
    // An array or object member gives its text, or the item card its karat, as it comes; the kept
    // keys are then set in the row's order, so that a repeated key keeps its last value.
    _nested.clear();
    json.readFieldTokens(_fields, [&](std::string_view key, const json::Value& value) {
        if (key == "item_card") _nested.push_back(relatedCurrencyOf(value));
        else if (targets().find(key)) _nested.push_back(value.text());
    });
    const qsizetype count = _fields.size();
    if (!_fields.sameKeys() || _slots.empty()) {
        // A new shape of row: where its kept keys lie (rows carry many more keys than the model keeps).
        _slots.clear();
        const auto& table = targets();
        for (qsizetype i = 0; i < count; ++i)
            if (const int* target = table.find(_fields.key(i))) _slots.push_back({qint32(i), *target});
    }
    int paymentMethodRank = 0;
    int stateRank = 0;
    size_t nested = 0;
    for (const Slot& slot : _slots) {
        const std::string_view token = _fields.token(slot.at);
        if (token == "null") continue;
        QString text = token.empty() ? _nested[nested++] : _fields.text(slot.at);
        if (slot.target == kItemCard) {
            // A card that is no object gives no karat.
            sale.relatedCurrency = token.empty() ? std::move(text) : QString();
            continue;
        }
        const Target& target = kTargets[slot.target];
        if (target.rank > 0) {
            int& best = target.field == &Sale::paymentMethodSales ? paymentMethodRank : stateRank;
            if (best != 0 && best < target.rank) continue;
            best = target.rank;
        }
        sale.*(target.field) = std::move(text);
    }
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
