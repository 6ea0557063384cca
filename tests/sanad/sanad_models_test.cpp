// The voucher records and the editing model: reading server rows, the body of a store or update
// (key order, every value a text, "null" for an id not chosen) and the per-row id getters.
#include <gtest/gtest.h>

#include <QDate>

#include "data/models/sanad.h"
#include "platform/json_reader.h"
#include "sanad_fixture.h"

namespace {

// Reads one row from JSON text. The type decides which statement key fills sanadState:
// sanad_kabd_state for Kabd, sanad_sarf_state for Sarf.
Sanad row(const char* text, SanadType type = SanadType::Kabd) {
    return json::Document(QString::fromUtf8(text)).decode([&](const json::Value& v) { return Sanad::fromJson(v, type); });
}

// Numbers keep their written form, so 250 becomes "250" and 12.5 becomes "12.5", while null
// becomes an empty text. A key the record does not know, here a list, does not make the read fail.
TEST(SanadModelTest, RowsReadEveryValueAsTextAndTheStatementOfTheirKind) {
    const Sanad money = row(R"({"money": 250, "currency_id": 3, "bank_id": null, "state": 12.5, "extra": [1]})");
    EXPECT_EQ(money.money, "250");
    EXPECT_EQ(money.currencyId, "3");
    EXPECT_EQ(money.bankId, "");
    EXPECT_EQ(money.state, "12.5");

    const char* both = R"({"sanad_kabd_state": "receipt", "sanad_sarf_state": "payment"})";
    EXPECT_EQ(row(both, SanadType::Kabd).sanadState, "receipt");
    EXPECT_EQ(row(both, SanadType::Sarf).sanadState, "payment");

    EXPECT_EQ(Sanad::empty().branchCodeId, "");
    EXPECT_EQ(Sanad::empty(-1).branchCodeId, "-1");
    EXPECT_EQ(Sanad::empty().bondDate, QDate::currentDate().toString("yyyy/MM/dd"));
}

// No rows still give a usable model, with an empty header and no row controllers.
TEST(SanadModelTest, EditingModelTakesTheHeaderFromTheFirstRow) {
    const auto none = SanadInvoiceData::fromSanads({});
    EXPECT_EQ(none->bondNumController->text(), "");
    EXPECT_TRUE(none->moneyControllers.isEmpty());

    Sanad a = row(R"({"bond_num": "7", "sanad_kabd_state": "first", "money": "1", "state": "s1"})");
    Sanad b = row(R"({"bond_num": "8", "sanad_kabd_state": "second", "money": "2", "state": "s2"})");
    // The second voucher is passed twice: equal rows are not merged, and the number and statement
    // still come from the first.
    const auto model = SanadInvoiceData::fromSanads({a, b, b});
    EXPECT_EQ(model->moneyControllers.size(), 3);
    EXPECT_EQ(model->stateControllers.size(), 3);
    EXPECT_EQ(model->bondNumController->text(), "7");
    EXPECT_EQ(model->statementController->text(), "first");
    EXPECT_EQ(model->moneyControllers[1]->text(), "2");

    // This copy is kept across dispose() so that the row's controller can be asked afterwards
    // whether it was released.
    const TextControllerPtr money = model->moneyControllers[0];
    model->dispose();
    EXPECT_TRUE(money->isReleased());
    EXPECT_TRUE(model->bondNumController->isReleased());
}

// The dumped text is compared whole, so the order of the keys counts. The statement "S" goes out
// under two keys, sales_state and sanad_kabd_state, and branch 5 under four: two in the row and
// two beside the list.
TEST(SanadModelTest, NewOneRowReceiptBody) {
    Sanad fresh = Sanad::empty(5);
    fresh.bondDate = "2024/05/07";
    const auto model = SanadInvoiceData::fromSanads({fresh});
    model->statementController->setText("S");
    SanadSelectionState selection;
    // One entry per row, here a single row with nothing chosen, which the body sends as the text
    // "null".
    selection.currencyIds = selection.bankIds = selection.accountGuideIds = selection.definitionPaymentMethods = {std::nullopt};
    EXPECT_EQ(model->toSanads(selection, SanadType::Kabd).dump(),
              R"({"val":[{"bond_num":"","bond_date":"2024/05/07","sales_state":"S","money":"","sanad_kabd_state":"S",)"
              R"("state":"","customer_phone":"","currency_id":"null","account_guide_id":"null",)"
              R"("parent_account_guide_id":"null","bank_id":"null","payment_method_id":"null",)"
              R"("opposite_sanad_num":"","branch_id":"5","related_branch_id":"5","cost_center_id_1":"-1"}],)"
              R"("def_branch":"5","kayed_num":"","related_branch_id":"5","customer_phone":""})");
}

// Row 0's account, 12, goes out as the parent account of both rows, while row 1 still sends its
// own account, 13.
TEST(SanadModelTest, TwoRowPaymentSendsTheMainAccountOnEveryRowAndTextsAsTyped) {
    const auto model = SanadInvoiceData::fromSanads(
        {row(R"({"bond_num":"77","branch_code_id":"2","kayed_num":"K1"})", SanadType::Sarf), Sanad::empty()});
    // Set on the controller directly, without the field that converts typed digits, so the body
    // must carry the spaces and the Arabic-Indic digits unchanged.
    model->moneyControllers[0]->setText(" ١٠ ");
    model->moneyControllers[1]->setText("20");
    model->customerPhoneController->setText("055");
    SanadSelectionState selection;
    selection.accountGuideIds = {12, 13};
    selection.currencyIds = {1, std::nullopt};
    selection.bankIds = {std::nullopt, 4};
    selection.definitionPaymentMethods = {0, 2};
    const Json body = model->toSanads(selection, SanadType::Sarf);
    ASSERT_EQ(body["val"].size(), 2u);
    for (const Json& r : body["val"]) {
        EXPECT_EQ(r["parent_account_guide_id"], "12");
        EXPECT_EQ(r["bond_num"], "77");
        EXPECT_EQ(r["customer_phone"], "055");
        EXPECT_TRUE(r.contains("sanad_sarf_state"));
        EXPECT_FALSE(r.contains("sanad_kabd_state"));
        // The second row was made without a branch, yet it sends "2", the branch of the first row.
        EXPECT_EQ(r["branch_id"], "2");
    }
    EXPECT_EQ(body["val"][0]["money"], " ١٠ ");
    EXPECT_EQ(body["val"][1]["account_guide_id"], "13");
    EXPECT_EQ(body["val"][1]["currency_id"], "null");
    EXPECT_EQ(body["val"][1]["bank_id"], "4");
    EXPECT_EQ(body["val"][1]["payment_method_id"], "2");
    EXPECT_EQ(body["kayed_num"], "K1");
    EXPECT_EQ(body["def_branch"], "2");
}

// The result has one entry per row whether or not an id could be read: "3" gives 3, while an empty
// text, "x" and "4.0" give nullopt. Leaving a bad entry out would shift the ids of later rows.
TEST(SanadModelTest, IdGettersReadWholeNumbersOnly) {
    SanadList rows(3);
    rows[0].currencyId = "3";
    rows[2].currencyId = "x";
    rows[1].bankId = "4.0";
    const auto model = SanadInvoiceData::fromSanads(rows);
    EXPECT_EQ(model->allCurrencyIds(), (IdList{3, std::nullopt, std::nullopt}));
    EXPECT_EQ(model->allBankIds(), (IdList{std::nullopt, std::nullopt, std::nullopt}));
}

}  // namespace
