/*
 * Checks how the JSON rows of an invoice become the Sale, ItemCard and SaleSetting models, along
 * with the blank sale row and the invoice enums. A Sale holds texts only, so most checks compare a
 * JSON value with the exact text it turns into. Rows are read in two ways, alone through
 * json::decode and one after another through a single Sale::Reader, and both must agree. The tests
 * also fix which key wins when several can fill the same field, and which wrongly typed values are
 * refused instead of read as empty.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "data/models/init_sale_invoice_data.h"
#include "data/models/item_card.h"
#include "data/models/sale.h"
#include "data/models/sale_setting.h"
#include "enum/invoice.h"
#include "platform/localization.h"

// The text follows the parsed number and not the typed digits: 3.0 keeps its decimal and gives
// "3.0", while 2.50 gives "2.5". A boolean becomes "true", and null or a missing key, as with
// client_name, becomes an empty text.
TEST(SaleFromJson, NumbersKeepTheirTextForm) {
    const Sale sale = json::decode<Sale>(Json::parse(R"({"quantity": 12.5, "quantity_num": 3.0, "kayed_num": null,
        "selling_price": 2.50, "vat": 15, "bond_num": "A/7", "zatca_reported": true, "total": -0.125})"));
    EXPECT_EQ(sale.quantity, "12.5");
    EXPECT_EQ(sale.quantityNum, "3.0");
    EXPECT_EQ(sale.kayedNum, "");
    EXPECT_EQ(sale.sellingPrice, "2.5");
    EXPECT_EQ(sale.vat, "15");
    EXPECT_EQ(sale.bondNum, "A/7");
    EXPECT_EQ(sale.zatcaReported, "true");
    EXPECT_EQ(sale.total, "-0.125");
    EXPECT_EQ(sale.clientName, "");
}

TEST(SaleFromJson, EveryFieldReadsItsKey) {
    // Each kept key gets a distinct value; the row also carries keys the model ignores.
    const std::vector<std::pair<const char*, QString Sale::*>> fields{
        {"product_code", &Sale::productCode}, {"quantity", &Sale::quantity}, {"quantity_num", &Sale::quantityNum},
        {"selling_price", &Sale::sellingPrice}, {"salary", &Sale::salary}, {"total_salaries", &Sale::totalSalaries},
        {"vat", &Sale::vat}, {"total", &Sale::total}, {"branch_code_id", &Sale::branchCodeId},
        {"parent_account_guide_id", &Sale::parentAccountGuideId}, {"invoice_total", &Sale::invoiceTotal},
        {"discount_total", &Sale::discountTotal}, {"discount_total_value", &Sale::discountTotalValue},
        {"vat_total_value", &Sale::vatTotalValue}, {"invoice_net_total", &Sale::invoiceNetTotal},
        {"kayed_num", &Sale::kayedNum}, {"bond_num", &Sale::bondNum}, {"bond_date", &Sale::bondDate},
        {"payment_type", &Sale::paymentType}, {"payment_method_sales", &Sale::paymentMethodSales},
        {"sales_state", &Sale::salesState}, {"total_selling_price", &Sale::totalSellingPrice},
        {"tax_or_identity_number", &Sale::taxOrIdentityNumber}, {"payment_1_amount", &Sale::payment1Amount},
        {"payment_1_payment_method", &Sale::payment1PaymentMethod}, {"payment_1_reference", &Sale::payment1Reference},
        {"payment_1_currency_id", &Sale::payment1CurrencyId}, {"payment_1_account_guide_id", &Sale::payment1AccountGuideId},
        {"payment_2_amount", &Sale::payment2Amount}, {"payment_2_payment_method", &Sale::payment2PaymentMethod},
        {"payment_2_reference", &Sale::payment2Reference}, {"payment_2_currency_id", &Sale::payment2CurrencyId},
        {"payment_2_account_guide_id", &Sale::payment2AccountGuideId}, {"payment_3_amount", &Sale::payment3Amount},
        {"payment_3_payment_method", &Sale::payment3PaymentMethod}, {"payment_3_reference", &Sale::payment3Reference},
        {"payment_3_currency_id", &Sale::payment3CurrencyId}, {"payment_3_account_guide_id", &Sale::payment3AccountGuideId},
        {"payment_4_amount", &Sale::payment4Amount}, {"payment_4_payment_method", &Sale::payment4PaymentMethod},
        {"payment_4_reference", &Sale::payment4Reference}, {"payment_4_currency_id", &Sale::payment4CurrencyId},
        {"payment_4_account_guide_id", &Sale::payment4AccountGuideId}, {"payment_5_amount", &Sale::payment5Amount},
        {"payment_5_payment_method", &Sale::payment5PaymentMethod}, {"payment_5_reference", &Sale::payment5Reference},
        {"payment_5_currency_id", &Sale::payment5CurrencyId}, {"payment_5_account_guide_id", &Sale::payment5AccountGuideId},
        {"client_name", &Sale::clientName}, {"original_invoice_num", &Sale::originalInvoiceNum},
        {"sales_invoice_num", &Sale::salesInvoiceNum}, {"purchases_invoice_num", &Sale::purchasesInvoiceNum},
        {"staff_user_id", &Sale::staffUserId}, {"customer_phone", &Sale::customerPhone},
        {"zatca_reported", &Sale::zatcaReported}, {"zatca_warning", &Sale::zatcaWarning},
        {"def_currency_id", &Sale::defCurrencyId}, {"def_weight", &Sale::defWeight},
        {"def_percentage", &Sale::defPercentage}, {"new_currency_id", &Sale::newCurrencyId},
        {"new_weight", &Sale::newWeight}, {"new_percentage", &Sale::newPercentage}};
    // The row starts with keys that have no field in Sale, which must not disturb the reading of
    // the others.
    Json row = Json::parse(R"({"id": 1, "product_name": "x", "carat": 21})");
    // Field i gets the text "v" followed by i, so two swapped keys show up as two wrong texts and
    // the failure names the key.
    for (size_t i = 0; i < fields.size(); ++i) row[fields[i].first] = "v" + std::to_string(i);
    row["item_card"] = Json::parse(R"({"currency": {"related_currency": 21}})");
    const Sale sale = json::decode<Sale>(row);
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(sale.*(fields[i].second), QString("v%1").arg(i)) << fields[i].first;
    EXPECT_EQ(sale.relatedCurrency, "21");
    // Sale consists of QString members alone, so its size divided by that of a QString is its
    // number of fields. The table lists them except relatedCurrency, which is the 1 added here. A
    // new field in Sale fails this check until it is added to the table.
    EXPECT_EQ(fields.size() + 1, sizeof(Sale) / sizeof(QString)) << "every field of the row is read";

    // Every field holds the same text form the tree library gives, whatever the value.
    const Json values = Json::parse(
        R"({"a":7,"b":12.5,"c":3.0,"d":1e3,"e":-0.0,"f":true,"g":null,"h":"3.0","i":1.10,"j":1e-7,"k":18446744073709551615,"l":0.30000000000000004,"m":"نص"})");
    // Puts one value under all the keys at once and expects json::textForm() of it in each field.
    // The values are the ones where number formatting easily differs: an exponent, negative zero,
    // the largest unsigned 64-bit number, and a double that needs 17 digits.
    for (const auto& [name, value] : values.items()) {
        Json same = Json::object();
        for (const auto& field : fields) same[field.first] = value;
        // The karat is read from a nested object, so it needs its own path and cannot be set in
        // the loop over the table.
        same["item_card"] = {{"currency", {{"related_currency", value}}}};
        const Sale decoded = json::decode<Sale>(same);
        const QString expected = json::textForm(value);
        for (const auto& field : fields) EXPECT_EQ(decoded.*(field.second), expected) << name << " " << field.first;
        EXPECT_EQ(decoded.relatedCurrency, expected) << name;
    }
}

TEST(SaleFromJson, CashBoxAndStatementFallBackToTheCalibrationKeys) {
    struct Case {
        const char* row;
        const char* paymentMethodSales;
        const char* salesState;
    };
    // The main key wins when it has a value, then the selling key, then the buying key: 9 under
    // buying and 7 under selling give "7", and adding a main value of 2 would give "2". A null
    // counts as missing, so it lets the next key through instead of emptying the field.
    const std::vector<Case> cases{
        {R"({"payment_method_sales": null, "payment_method_selling_calibration": 7})", "7", ""},
        {R"({"payment_method_buying_calibration": 9, "payment_method_selling_calibration": 7})", "7", ""},
        {R"({"payment_method_buying_calibration": 9, "payment_method_sales": 2})", "2", ""},
        {R"({"buying_calibration_state": "b"})", "", "b"},
        {R"({"buying_calibration_state": "b", "selling_calibration_state": null})", "", "b"},
        {R"({"selling_calibration_state": "s", "sales_state": "main"})", "", "main"},
        {R"({})", "", ""},
    };
    for (const Case& c : cases) {
        const Sale sale = json::decode<Sale>(Json::parse(c.row));
        EXPECT_EQ(sale.paymentMethodSales, c.paymentMethodSales) << c.row;
        EXPECT_EQ(sale.salesState, c.salesState) << c.row;
    }
}

TEST(SaleFromJson, KaratComesOnlyFromTheItemCardsCurrencyObject) {
    // The karat needs two nested objects, item_card and then currency. A number, null or array in
    // place of either gives an empty text and no error, and a related_currency at the top of the
    // row is not used.
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"({"item_card": {"currency": {"related_currency": "18"}}})", "18"},
        {R"({"item_card": {"currency": {"related_currency": 24.0}}})", "24.0"},
        {R"({"item_card": 5})", ""},
        {R"({"item_card": {"currency": null}})", ""},
        {R"({"item_card": {"currency": [1]}})", ""},
        {R"({"item_card": {}})", ""},
        {R"({"related_currency": "21"})", ""},
    };
    for (const auto& [row, karat] : cases) EXPECT_EQ(json::decode<Sale>(Json::parse(row)).relatedCurrency, karat) << row;
}

namespace {
// Every text of a row, in the order of its fields (a row holds texts only).
QStringList saleTexts(const Sale& sale) {
    // Reads the object as an array of QString, which holds only as long as Sale has no member of
    // another type. The list gets its own copies of the texts, so it stays valid after the row it
    // came from is gone.
    const auto* texts = reinterpret_cast<const QString*>(&sale);
    return QStringList(texts, texts + sizeof(Sale) / sizeof(QString));
}
}  // namespace

// The rows of a page read one after another give each what the row gives read alone, whether it
// repeats the keys of the row before or not; a repeated key keeps its last value.
TEST(SaleReader, RowsReadInTurnGiveWhatEachGivesAlone) {
    const char* rows[] = {
        R"({"vat": 15, "item_card": {"currency": {"related_currency": 21}}, "bond_num": "A/1", "x": [1]})",
        R"({"vat": 5, "item_card": {"currency": {"related_currency": 18}}, "bond_num": "A/2", "x": [2]})",
        R"({"vat": 5, "item_card": null, "bond_num": "A/\u0033", "x": {}})",
        R"({"vat": 5, "item_card": 7, "bond_num": null, "x": 1})",
        R"({"vaT": 5, "item_card": [], "bond_num": "A/4", "x": 1})",
        R"({"vat": 1, "vat": 2, "quantity": [1, 2.50], "quantity": {"a": null}, "sales_state": null})",
        R"({"vat": 3, "vat": null, "quantity": "q", "quantity": 4, "sales_state": "s"})",
        R"({"item_card": {"currency": {"related_currency": 21}}, "item_card": 5})",
        R"({"item_card": 5, "item_card": {"currency": {"related_currency": "24"}}})",
        R"({"buying_calibration_state": "b", "selling_calibration_state": "s", "payment_method_sales": 2})",
        R"({"selling_calibration_state": "s", "buying_calibration_state": "b", "payment_method_buying_calibration": 9})",
        R"({})",
    };
    QByteArray page = "[";
    // Joins the rows into one JSON array. The comparison is between pointers, and it picks out the
    // last row, which closes the array instead of adding a comma.
    for (const char* row : rows) page += QByteArray(row) + (row == rows[std::size(rows) - 1] ? "]" : ",");
    QList<QStringList> inTurn;
    json::Document(page).read([&](const json::Value& list) {
        // One Reader serves the whole page, so anything it wrongly kept from one row would show up
        // in the texts of the next. The texts are copied inside the callback, before the next row
        // is read.
        Sale::Reader reader;
        list.forEachElement([&](const json::Value& row) { inTurn << saleTexts(reader.read(row)); });
    });
    ASSERT_EQ(inTurn.size(), qsizetype(std::size(rows)));
    // The other side of the comparison decodes the row from its own bytes, where no earlier row
    // can have an influence.
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(inTurn[qsizetype(i)], saleTexts(json::decode<Sale>(QByteArray(rows[i])))) << rows[i];
    // What the rows give, as each field's last value.
    const auto row = [&](size_t i) { return json::decode<Sale>(QByteArray(rows[i])); };
    // Both readings could agree and still be wrong, so the lines from here on state the expected
    // texts themselves.
    EXPECT_EQ(row(2).bondNum, "A/3");
    EXPECT_EQ(row(2).relatedCurrency, "");
    EXPECT_EQ(row(3).relatedCurrency, "");
    EXPECT_EQ(row(4).vat, "");
    EXPECT_EQ(row(5).vat, "2");
    // The later value of quantity is an object, which is kept as its compact JSON text and
    // replaces the array that came before it.
    EXPECT_EQ(row(5).quantity, R"({"a":null})");
    // A later null does not erase what the key gave before: vat is 3 and then null, and stays "3".
    EXPECT_EQ(row(6).vat, "3");
    EXPECT_EQ(row(6).quantity, "4");
    // A repeated item_card is different: the later 5 has no currency, so the karat 21 from the
    // first one is dropped. In the next row the object comes last and its 24 stands.
    EXPECT_EQ(row(7).relatedCurrency, "");
    EXPECT_EQ(row(8).relatedCurrency, "24");
    // Rows 9 and 10 hold the two statement keys in opposite order, and "s" wins in both, so the
    // choice depends on the key and not on its position.
    EXPECT_EQ(row(9).salesState, "s");
    EXPECT_EQ(row(10).salesState, "s");
    EXPECT_EQ(row(10).paymentMethodSales, "9");
}

TEST(SaleEmpty, BlankRowWithTodayAndTheGivenIds) {
    const Sale blank = Sale::empty();
    EXPECT_EQ(blank.bondDate, QDate::currentDate().toString("yyyy/MM/dd"));
    EXPECT_EQ(blank.branchCodeId, "");
    EXPECT_EQ(blank.paymentType, "");
    EXPECT_EQ(blank.staffUserId, "");
    // A blank row starts with a count of one, and its invoice-wide amounts are "0", while the line
    // totals and the total selling price stay empty.
    EXPECT_EQ(blank.quantityNum, "1");
    for (const QString& zero : {blank.invoiceTotal, blank.discountTotal, blank.discountTotalValue, blank.vatTotalValue,
                                blank.invoiceNetTotal})
        EXPECT_EQ(zero, "0");
    EXPECT_EQ(blank.total, "");
    EXPECT_EQ(blank.totalSalaries, "");
    EXPECT_EQ(blank.totalSellingPrice, "");

    // Ids are given as numbers and stored as text, 3 becoming "3"; those left out, as in the blank
    // row above, stay empty.
    const Sale given = Sale::empty({.branchCodeId = 3, .paymentType = 1, .staffUserId = 12});
    EXPECT_EQ(given.branchCodeId, "3");
    EXPECT_EQ(given.paymentType, "1");
    EXPECT_EQ(given.staffUserId, "12");
}

TEST(InvoiceEnums, ValuesTextsAndLookup) {
    EXPECT_EQ(paymentTypeFromValue(1), PaymentType::Cash);
    EXPECT_EQ(paymentTypeFromValue(2), PaymentType::Credit);
    // The neighbours of the valid range, 0 and 3, and a missing value must give no payment type,
    // not a default one.
    for (std::optional<qint64> none : {std::optional<qint64>(0), std::optional<qint64>(3), std::optional<qint64>()})
        EXPECT_EQ(paymentTypeFromValue(none), std::nullopt);
    EXPECT_EQ(toString(PaymentType::Credit), "PaymentType.credit");
    EXPECT_EQ(paymentTypeLabelKey(PaymentType::Cash), "payment_type.cash");
    EXPECT_NE(paymentTypeLabel(PaymentType::Cash), "payment_type.cash") << "the label is translated";
    EXPECT_EQ(toString(InvoiceMode::Delete), "InvoiceMode.delete");
    // The numeric value is fixed here, so inserting a mode before Add or reordering the enum fails
    // this test.
    EXPECT_EQ(int(InvoiceMode::Add), 3);
    // The word is written with a hyphen because the invoice services put it into their request
    // paths as it stands.
    EXPECT_EQ(invoiceKindWord(InvoiceKind::PurchasesBack), "purchases-back");
}

// ItemCard is stricter than Sale about types. A missing or null apply_vat means false, but 1 or
// "true" throws, and so does a currency that is a number or a text, where a Sale row would read an
// odd currency as no karat.
TEST(ItemCardFromJson, ApplyVatAndCurrencyRules) {
    const ItemCard card = json::decode<ItemCard>(Json::parse(
        R"({"id": 5, "total_code": "01-5", "name_a_original": "خاتم", "karat": 21, "currency": {"id": 1}, "code": 9})"));
    EXPECT_EQ(card.id, "5");
    EXPECT_EQ(card.totalCode, "01-5");
    EXPECT_FALSE(card.applyVat);
    EXPECT_EQ(card.nameAOriginal, "خاتم");
    EXPECT_EQ(card.karat, "21");
    EXPECT_TRUE(json::decode<ItemCard>(Json::parse(R"({"apply_vat": true})")).applyVat);
    EXPECT_FALSE(json::decode<ItemCard>(Json::parse(R"({"apply_vat": null, "currency": null})")).applyVat);
    for (const char* bad : {R"({"apply_vat": 1})", R"({"apply_vat": "true"})", R"({"currency": 3})",
                            R"({"currency": "SAR"})"})
        EXPECT_ANY_THROW(json::decode<ItemCard>(Json::parse(bad))) << bad;
}

// A missing name and a null name both become an empty text, so a caller need not tell them apart.
// The type key has no effect on the fields checked here.
TEST(SaleSettingFromJson, MissingNamesAreEmpty) {
    const SaleSetting setting = json::decode<SaleSetting>(Json::parse(R"({"id": 2, "agel_name_ar": null, "type": 1})"));
    EXPECT_EQ(setting.id, "2");
    EXPECT_EQ(setting.cashNameAr, "");
    EXPECT_EQ(setting.agelNameAr, "");
    EXPECT_EQ(json::decode<SaleSetting>(Json::parse(R"({"cash_name_ar": "الصندوق"})")).cashNameAr, "الصندوق");
}
