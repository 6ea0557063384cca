// The calibration form without widgets: karats, clearing and filling, rows, the exact arithmetic,
// the payment count and the store body.
#include <gtest/gtest.h>

#include <QHash>

#include "business_logic/calibration/calibration_form.h"
#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "data/models/account_guide.h"

namespace {

// Six entries, each there for a case: percentages written as a whole number, as text and as a
// fraction, one entry whose id is no number, one without a percentage, and one that is not an
// object. The form keeps five of them and offers four for choosing, since "x" cannot serve as a
// whole-number id.
Json karats() {
    return Json::parse(R"({"gold_currencies": [
        {"id": 1, "name_a": "عيار 18", "percentage": 75},
        {"id": 2, "name_a": "عيار 21", "percentage": "87.5"},
        {"id": 4, "name_a": "عيار 24", "percentage": 100.0},
        {"id": "x", "name_a": "بلا رقم", "percentage": 50},
        {"id": 5, "name_a": "بلا نسبة"},
        "not an object"]})");
}

// Each id goes in as JSON text, while the tests expect numbers back: "7" comes out as cash box 7
// in the selection. The order of the ids matters, because the first one becomes the default cash
// box.
InitSaleInvoiceData initWithCashBoxes(QStringList ids) {
    InitSaleInvoiceData data;
    for (const QString& id : ids) data.salesSettings << json::decode<SaleSetting>(Json{{"id", json::utf8(id)}});
    return data;
}

// Each test starts from one blank row dated 2025/03/04, with the karat list loaded and cash boxes
// 7 and 8 known. The helpers read the figures as the texts held by the controllers, so the tests
// check rounding and trailing zeros as well as values.
class CalibrationFormTest : public ::testing::Test {
protected:
    // The init data has to be in place before populateEmpty, which takes the first cash box from
    // it; a form filled without init data ends up with no cash box.
    void SetUp() override {
        form.replaceGoldCurrencies(karats());
        form.setInitData(initWithCashBoxes({"7", "8"}));
        form.populateEmpty(QDate(2025, 3, 4));
    }
    // Types a row as the user would: karats picked, then weight and fees typed.
    void typeRow(int row, qint64 from, qint64 to, const QString& weight, const QString& fees) {
        // The karats come first because choosing one supplies the percentage that recalcRow works
        // with. A text set from code is followed by an explicit recalcRow, standing in for the
        // keystroke handling of the widgets.
        form.chooseKarat(row, CalibrationForm::Karat::Original, from);
        form.chooseKarat(row, CalibrationForm::Karat::New, to);
        form.weightControllers[row]->setText(weight);
        form.recalcRow(row);
        form.feesControllers[row]->setText(fees);
        form.recalcRow(row);
    }
    // The order is that of the calculation: new weight, total before VAT, VAT, total with VAT. The
    // expected lists in the tests follow it.
    QStringList figures(int row) {
        return {form.newWeightControllers[row]->text(), form.totalBeforeVatControllers[row]->text(),
                form.vatValueControllers[row]->text(), form.totalWithVatControllers[row]->text()};
    }
    // Same order as the last three row figures, so each total can be checked against the column it
    // adds up.
    QStringList totals() {
        return {form.invoiceTotalController->text(), form.invoiceVatController->text(),
                form.invoiceAmountController->text()};
    }

    // Must stay declared above the form: members are built in this order and destroyed in reverse,
    // and the form is constructed on this selection.
    InitSaleSelectionCubit selection;
    CalibrationForm form{selection};
};

}  // namespace

TEST_F(CalibrationFormTest, TwoRowsComputeExactlyAndTheTotalsAddTheWrittenFigures) {
    EXPECT_EQ(totals(), QStringList({"0", "0", "0"})) << "a fresh form until the first recalculation";
    typeRow(0, 2, 1, "10", "5");  // 87.5 -> 75
    EXPECT_EQ(form.defPercentageControllers[0]->text(), "87.5");
    EXPECT_EQ(form.newPercentageControllers[0]->text(), "75.0") << "the shortest text, always with a fraction";
    // The new weight is 10 × 87.5 / 75 = 11.6667 and the fees are charged on that unrounded
    // weight: 11.6667 × 5 = 58.333. Charging them on the written 11.667 would give 58.335. VAT is
    // 15 % of it, 8.750, and the sum is 67.083.
    EXPECT_EQ(figures(0), QStringList({"11.667", "58.333", "8.750", "67.083"}));
    form.addRow();
    typeRow(1, 4, 2, "5", "3");  // 100 -> 87.5
    // 5 × 100 / 87.5 = 5.7143, times 3 is 17.143, and 15 % of that is 2.571. Rounding happens when
    // a figure is written, to three decimals.
    EXPECT_EQ(figures(1), QStringList({"5.714", "17.143", "2.571", "19.714"}));
    // 67.083 + 19.714: the rows' written figures, not the unrounded 86.798.
    EXPECT_EQ(totals(), QStringList({"75.476", "11.321", "86.797"}));
    EXPECT_EQ(form.weightControllers[0]->text(), "10") << "typed texts are never rewritten";
}

TEST_F(CalibrationFormTest, UnreadableTextsCountAsZeroAndAnEmptyVatAsFifteen) {
    typeRow(0, 2, 1, "10", "5");
    // The rate falls back to 15 in the calculation alone. Writing "15" back into the field would
    // stop the user from emptying it to type another rate.
    form.vatControllers[0]->setText("");
    form.recalcRow(0);
    EXPECT_EQ(form.vatControllers[0]->text(), "") << "the field stays empty";
    EXPECT_EQ(figures(0), QStringList({"11.667", "58.333", "8.750", "67.083"}));
    form.vatControllers[0]->setText("abc");
    form.recalcRow(0);
    EXPECT_EQ(form.vatValueControllers[0]->text(), "8.750");
    // A readable zero is a real rate and must not fall back to 15 as the empty and unreadable
    // texts do. The blanks around it are ignored.
    form.vatControllers[0]->setText(" 0 ");
    form.recalcRow(0);
    EXPECT_EQ(form.vatValueControllers[0]->text(), "0.000");

    // Each case changes the weight text or the new karat and reads the new weight. "1e1" is read
    // as 10, hence 11.667 again. Karat 5 has no percentage and 99 is not in the list; both give a
    // divisor of 0, which has to end as "0.000" and not as a division error.
    struct Case {
        const char* weight;
        qint64 to;
        const char* newWeight;
    };
    // Not a number counts as 0; a new karat without a percentage (or an unknown one) gives 0 for the row.
    for (const Case& c : {Case{"x", 1, "0.000"}, Case{"1e1", 1, "11.667"}, Case{"10", 5, "0.000"},
                          Case{"10", 99, "0.000"}}) {
        SCOPED_TRACE(c.weight);
        // The karat is chosen anew in each case, so a case does not depend on the percentage the
        // one before it left behind.
        form.chooseKarat(0, CalibrationForm::Karat::New, c.to);
        form.weightControllers[0]->setText(c.weight);
        form.recalcRow(0);
        EXPECT_EQ(form.newWeightControllers[0]->text(), c.newWeight);
    }
    EXPECT_EQ(form.newPercentageControllers[0]->text(), "0.0");
    form.chooseKarat(0, CalibrationForm::Karat::New, std::nullopt);
    EXPECT_EQ(form.totalWithVatControllers[0]->text(), "0.000");
}

TEST_F(CalibrationFormTest, TheKaratListIsReplacedOnlyByAListAndOffersWholeNumberIds) {
    // The list keeps the entry with id "x" and karatChoices leaves it out, so the two sizes
    // differ: five entries, four choices. Code that pairs the two by index would go wrong from the
    // fourth entry on.
    ASSERT_EQ(form.goldCurrencies().size(), 5) << "elements that are not objects are left out";
    QList<qint64> ids;
    for (const auto& choice : form.karatChoices()) ids << choice.id;
    EXPECT_EQ(ids, QList<qint64>({1, 2, 4, 5}));
    EXPECT_EQ(form.karatChoices()[1].name, QStringLiteral("عيار 21"));
    // Percentages are compared as Decimal, the exact type, and a missing percentage or no karat at
    // all reads as 0 rather than as an error.
    EXPECT_EQ(form.currencyPercentage(4), Decimal(100));
    EXPECT_EQ(form.currencyPercentage(5), Decimal(0));
    EXPECT_EQ(form.currencyPercentage(std::nullopt), Decimal(0));

    // An answer with the key missing, null or holding an object leaves the known karats alone, so
    // a malformed answer cannot empty the pickers. An empty list is still a list and does clear
    // them, as the last step shows.
    for (const char* answer : {R"({})", R"({"gold_currencies": null})", R"({"gold_currencies": {"id": 1}})"}) {
        form.replaceGoldCurrencies(Json::parse(answer));
        EXPECT_EQ(form.goldCurrencies().size(), 5) << answer;
    }
    form.replaceGoldCurrencies(std::nullopt);
    EXPECT_EQ(form.goldCurrencies().size(), 5);
    form.replaceGoldCurrencies(Json::parse(R"({"gold_currencies": []})"));
    EXPECT_TRUE(form.goldCurrencies().isEmpty());
}

TEST_F(CalibrationFormTest, ANewInvoiceIsOneBlankRowOnCashWithTheFirstCashBox) {
    // Dirties a header text, a payment in a later slot and the number of extra cards, so the
    // checks below show that populateEmpty clears what was there and does not merely start from a
    // clean form.
    form.customerNameController->setText("x");
    form.paymentAmountControllers[2]->setText("5");
    form.extraPaymentSlots = 2;
    form.populateEmpty(QDate(2026, 1, 9));
    EXPECT_EQ(form.bondDateController->text(), "2026/01/09");
    EXPECT_EQ(form.customerNameController->text(), "");
    EXPECT_EQ(form.paymentAmountControllers[2]->text(), "");
    EXPECT_EQ(form.extraPaymentSlots, 0);
    EXPECT_EQ(form.paymentType, 1);
    EXPECT_EQ(form.parentAccountGuideId, std::nullopt);
    ASSERT_EQ(form.rowCount(), 1);
    EXPECT_EQ(form.vatControllers[0]->text(), "15");
    EXPECT_EQ(form.weightControllers[0]->text(), "");
    // No karat is one empty entry for the one row, not an empty list: the karat ids keep the same
    // length as the controller lists.
    EXPECT_EQ(form.defCurrencyIds, CalibrationForm::KaratIds({std::nullopt}));
    const auto& state = *selection.state();
    // The form and the selection both hold the payment type and the account, so both sides are
    // checked; they have to be filled together.
    EXPECT_EQ(state.paymentType, PaymentType::Cash);
    EXPECT_EQ(state.paymentMethodSales, 7);
    EXPECT_EQ(state.staffUserId, std::nullopt);
    EXPECT_EQ(state.paymentCurrencies, PaymentSlots{});

    // Before the init data arrives there is no cash box.
    InitSaleSelectionCubit otherSelection;
    CalibrationForm early(otherSelection);
    early.populateEmpty();
    EXPECT_EQ(otherSelection.state()->paymentMethodSales, std::nullopt);
}

TEST_F(CalibrationFormTest, ALoadedInvoiceFillsTheFormAndIsRecomputed) {
    // The header is expected from the first row, the second carrying just the bond number. Numbers
    // and number-like texts are mixed on purpose, and "x" as an account id has to come out as no
    // account.
    const SaleList rows{
        json::decode<Sale>(Json::parse(R"({"bond_num": 77, "bond_date": "2025/01/08", "client_name": "مصنع",
            "buying_calibration_state": "بيان", "kayed_num": 5040, "payment_type": 2, "parent_account_guide_id": 201,
            "payment_method_buying_calibration": null, "payment_3_amount": "40", "payment_3_reference": "R3",
            "payment_3_payment_method": "1", "payment_3_currency_id": 2, "payment_3_account_guide_id": "x",
            "def_currency_id": 1, "def_weight": "10", "def_percentage": "87.5", "new_currency_id": 2,
            "new_weight": "999", "new_percentage": "75.0", "salary": "5", "vat": "",
            "total_with_vat": "1"})")),
        json::decode<Sale>(Json::parse(R"({"bond_num": 77, "def_weight": "5", "def_percentage": "100",
            "new_percentage": "87.5", "salary": "3", "vat": "15", "def_currency_id": "4"})"))};
    form.populateFromSales(rows);
    EXPECT_EQ(form.bondNumController->text(), "77");
    EXPECT_EQ(form.statementController->text(), QStringLiteral("بيان"));
    EXPECT_EQ(form.kayedNumController->text(), "5040");
    EXPECT_EQ(form.paymentType, 2);
    EXPECT_EQ(form.parentAccountGuideId, 201);
    EXPECT_EQ(form.paymentReferenceControllers[2]->text(), "R3");
    ASSERT_EQ(form.rowCount(), 2);
    EXPECT_EQ(form.vatControllers[0]->text(), "15") << "an empty VAT shows the usual rate";
    // The stored percentages win over the karat list. Row 0 names karats 1 and 2 but stores 87.5
    // and 75.0, and its new weight is 11.667; looked up by karat it would be 10 × 75 / 87.5 =
    // 8.571. Row 1 has no new karat and still computes from its stored 87.5.
    EXPECT_EQ(form.defCurrencyIds, CalibrationForm::KaratIds({1, 4}));
    EXPECT_EQ(form.newCurrencyIds, CalibrationForm::KaratIds({2, std::nullopt}));
    EXPECT_EQ(figures(0), QStringList({"11.667", "58.333", "8.750", "67.083"})) << "stored figures are recomputed";
    EXPECT_EQ(totals(), QStringList({"75.476", "11.321", "86.797"}));
    const auto& state = *selection.state();
    EXPECT_EQ(state.paymentType, PaymentType::Credit);
    EXPECT_EQ(state.paymentMethodSales, 7) << "no cash box on the invoice: the default one";
    EXPECT_EQ(state.parentAccountGuideId, 201);
    // Slots count from 0 here and from 1 in the stored keys, so index 2 is payment_3.
    EXPECT_EQ(state.definitionPaymentMethods[2], 1);
    EXPECT_EQ(state.paymentCurrencies[2], 2);
    EXPECT_EQ(state.paymentAccountGuides[2], std::nullopt);
    // The first two slots are empty, yet the answer is 3: the count reaches up to the highest
    // filled slot so that the cards before it are shown too.
    EXPECT_EQ(form.countPopulatedPayments(), 3);

    // No rows: nothing changes.
    const auto weight = form.weightControllers[0];
    form.populateFromSales({});
    EXPECT_EQ(form.weightControllers[0], weight);
    EXPECT_EQ(form.bondNumController->text(), "77");
}

TEST_F(CalibrationFormTest, RowsStayInStepAndEveryControllerIsReleasedOnce) {
    InitSaleSelectionCubit ownSelection;
    // Held by pointer so that the test can destroy the form halfway and then look at the releases.
    // After the reset the reference f must not be used.
    auto owned = std::make_unique<CalibrationForm>(ownSelection);
    CalibrationForm& f = *owned;
    f.replaceGoldCurrencies(karats());
    QHash<TextController*, int> releases;
    QList<std::shared_ptr<TextController>> kept;  // alive to the end, so no address is reused
    auto watch = [&](const std::shared_ptr<TextController>& c) {
        // watchRows runs several times over rows that are already watched. A second connection to
        // the same controller would count one release twice.
        if (releases.contains(c.get())) return;
        kept << c;
        // The entry starts at 0, so a controller that is never released stays at 0 and fails the
        // final check instead of going unnoticed. The slot captures a plain pointer, since a
        // shared one stored in the controller's own connection would keep it alive for good.
        releases[c.get()] = 0;
        QObject::connect(c.get(), &TextController::released, [&releases, p = c.get()] { ++releases[p]; });
    };
    auto watchRows = [&] {
        for (const auto* list : {&f.weightControllers, &f.defPercentageControllers, &f.newWeightControllers,
                                 &f.newPercentageControllers, &f.feesControllers, &f.vatControllers,
                                 &f.totalBeforeVatControllers, &f.vatValueControllers, &f.totalWithVatControllers})
            for (const auto& c : *list) watch(c);
    };
    for (const auto& c : {f.bondNumController, f.bondDateController, f.customerNameController, f.statementController,
                          f.kayedNumController, f.invoiceTotalController, f.invoiceVatController,
                          f.invoiceAmountController})
        watch(c);
    for (int slot = 0; slot < CalibrationForm::kPaymentSlots; ++slot) {
        watch(f.paymentAmountControllers[slot]);
        watch(f.paymentReferenceControllers[slot]);
    }
    f.populateEmpty();
    watchRows();
    f.removeRow(0);
    EXPECT_EQ(f.rowCount(), 1) << "the last row is never removed";
    f.addRow();
    f.addRow();
    watchRows();
    // The last of the three rows is filled and the middle one removed, so a list that dropped the
    // wrong index would show at once: karat and figures must move together from index 2 to index
    // 1.
    f.chooseKarat(2, CalibrationForm::Karat::Original, 2);
    f.chooseKarat(2, CalibrationForm::Karat::New, 1);
    f.weightControllers[2]->setText("10");
    f.feesControllers[2]->setText("5");
    f.recalcRow(2);
    // This copy keeps the controller alive past the removal, so isReleased can still be asked.
    const auto removed = f.weightControllers[1];
    f.removeRow(1);
    EXPECT_TRUE(removed->isReleased());
    EXPECT_EQ(f.rowCount(), 2);
    for (const auto* list : {&f.vatControllers, &f.totalWithVatControllers}) EXPECT_EQ(list->size(), 2);
    EXPECT_EQ(f.newCurrencyIds, CalibrationForm::KaratIds({std::nullopt, 1}));
    EXPECT_EQ(f.invoiceAmountController->text(), "67.083") << "recomputed after the removal";
    f.populateEmpty();  // the rows are replaced
    watchRows();
    owned.reset();      // the form goes: everything it still holds is released
    // 8 header texts, 10 payment texts (amount and reference in five slots) and 9 lists for 4
    // rows, which are the first blank row, the two added and the blank one of the second
    // populateEmpty: 54 controllers in all.
    ASSERT_EQ(releases.size(), 8 + 10 + 9 * 4);
    for (auto it = releases.begin(); it != releases.end(); ++it) EXPECT_EQ(it.value(), 1);
}

TEST_F(CalibrationFormTest, PaymentCardsCountTheHighestFilledSlot) {
    EXPECT_EQ(form.countPopulatedPayments(), 0);
    EXPECT_EQ(form.effectivePaymentCount(false), 1) << "a new invoice shows one card";
    form.paymentAmountControllers[1]->setText("0.00");
    form.paymentReferenceControllers[3]->setText("   ");
    EXPECT_EQ(form.countPopulatedPayments(), 0) << "a zero amount and blank reference do not count";
    form.paymentAmountControllers[2]->setText(" 12 ");
    EXPECT_EQ(form.countPopulatedPayments(), 3);
    // An account alone makes slot 4 count as filled. The choices kept in the selection count along
    // with the texts kept in the form.
    selection.updatePaymentAccountGuides(3, 9);
    EXPECT_EQ(form.countPopulatedPayments(), 4);
    form.extraPaymentSlots = 3;
    // The flag decides whether the extra slots count: without it the answer stays at the 4 filled
    // ones, with it 4 + 3 = 7 is cut to the five slots there are.
    EXPECT_EQ(form.effectivePaymentCount(false), 4);
    EXPECT_EQ(form.effectivePaymentCount(true), 5);
}

TEST_F(CalibrationFormTest, HeaderChoicesFollowTheSelection) {
    AccountGuide account;
    account.id = "201";
    account.nameAOriginal = QStringLiteral("مصنع الخليج");
    // The account's id is text and the form keeps it as a number, so "201" becomes 201 on both the
    // form and the selection.
    form.chooseCustomer(account);
    EXPECT_EQ(form.customerNameController->text(), QStringLiteral("مصنع الخليج"));
    EXPECT_EQ(form.parentAccountGuideId, 201) << "the name the picker writes keeps the account";
    EXPECT_EQ(selection.state()->parentAccountGuideId, 201);
    form.customerNameTyped();
    EXPECT_EQ(form.parentAccountGuideId, std::nullopt);
    // Without an account the key is still sent, holding null, and is not left out.
    EXPECT_EQ(form.buildPayload()["parent_account_guide_id"], Json(nullptr));
    form.chooseCustomer(account);
    form.chooseCustomer(std::nullopt);
    EXPECT_EQ(form.parentAccountGuideId, std::nullopt);
    EXPECT_EQ(form.customerNameController->text(), QStringLiteral("مصنع الخليج")) << "clearing keeps the name";

    // Moves off the default cash box first; otherwise the 7 expected after the change of payment
    // type would prove nothing.
    selection.updatePaymentMethodSales(8);
    form.choosePaymentType(2);
    EXPECT_EQ(form.paymentType, 2);
    EXPECT_EQ(selection.state()->paymentType, PaymentType::Credit);
    EXPECT_EQ(selection.state()->paymentMethodSales, 7) << "the cash box goes back to the first one";
}

TEST_F(CalibrationFormTest, TheBodyCarriesEveryRowWithTheHeaderAndPaymentsInTheServersOrder) {
    form.defBranch = 3;
    // The trailing space is deliberate: the calculation reads 10, while the body must carry the
    // text unchanged.
    typeRow(0, 2, 1, "10 ", "5");
    form.addRow();
    form.statementController->setText(" بيان ");
    form.customerNameController->setText(QStringLiteral("عميل"));
    form.paymentAmountControllers[0]->setText("100");
    selection.updateDefinitionPaymentMethods(0, 2);
    selection.updatePaymentCurrencies(0, 1);
    const Json body = form.buildPayload();

    // The keys are read by iterating and compared in order. The expected list is not alphabetical,
    // so a Json type that sorts its keys would fail here.
    QStringList top;
    for (auto it = body.begin(); it != body.end(); ++it) top << QString::fromStdString(it.key());
    EXPECT_EQ(top, QStringList({"val", "def_branch", "client_name", "payment_type", "payment_method",
                                "parent_account_guide_id", "kayed_num", "selling_calibration_state",
                                "buying_calibration_state"}));
    QStringList keys{"bond_num", "bond_date", "def_branch", "def_currency_id", "def_weight", "def_percentage",
                     "new_currency_id", "new_weight", "new_percentage", "salary", "vat", "total_without_vat",
                     "vat_value", "total_with_vat", "payment_type", "sales_state", "payment_method_sales"};
    // Appends five keys for each slot, from payment_1_amount to payment_5_account_guide_id, so a
    // row has 17 + 25 = 42 keys whether or not a payment was made.
    for (int slot = 1; slot <= 5; ++slot)
        for (const char* k : {"amount", "payment_method", "reference", "currency_id", "account_guide_id"})
            keys << QStringLiteral("payment_%1_%2").arg(slot).arg(k);
    ASSERT_EQ(body["val"].size(), 2u);
    QStringList rowKeys;
    for (auto it = body["val"][0].begin(); it != body["val"][0].end(); ++it) rowKeys << QString::fromStdString(it.key());
    EXPECT_EQ(rowKeys, keys);

    const Json& row = body["val"][0];
    EXPECT_EQ(row["bond_date"], "2025/03/04");
    EXPECT_EQ(row["def_branch"], 3);
    EXPECT_EQ(row["def_currency_id"], 2);
    EXPECT_EQ(row["def_weight"], "10 ") << "texts go as typed";
    EXPECT_EQ(row["new_percentage"], "75.0");
    EXPECT_EQ(row["total_with_vat"], "67.083");
    EXPECT_EQ(row["payment_type"], 1);
    EXPECT_EQ(row["sales_state"], " بيان ");
    EXPECT_EQ(row["payment_method_sales"], 7);
    EXPECT_EQ(row["payment_1_amount"], "100");
    // Payment choices go as texts, unlike the karat, payment type and cash box above, which go as
    // numbers. An unset choice is null, while an unset reference is an empty text.
    EXPECT_EQ(row["payment_1_payment_method"], "2");
    EXPECT_EQ(row["payment_1_currency_id"], "1");
    EXPECT_EQ(row["payment_1_account_guide_id"], Json(nullptr));
    EXPECT_EQ(row["payment_2_reference"], "");
    EXPECT_EQ(row["payment_2_payment_method"], Json(nullptr));
    const Json& second = body["val"][1];
    EXPECT_EQ(second["def_currency_id"], Json(nullptr));
    EXPECT_EQ(second["vat"], "15");
    EXPECT_EQ(second["payment_1_amount"], "100") << "the header and payments repeat on every row";
    EXPECT_EQ(body["client_name"], "عميل");
    EXPECT_EQ(body["payment_method"], 7);
    EXPECT_EQ(body["kayed_num"], "");
    // The one statement is sent under both names here and as sales_state in each row, with its
    // blanks kept.
    EXPECT_EQ(body["selling_calibration_state"], " بيان ");
    EXPECT_EQ(body["buying_calibration_state"], " بيان ");
}
