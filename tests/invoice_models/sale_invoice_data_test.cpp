/*
 * Checks the form that SaleInvoiceData builds from the rows of a sale: the texts its controllers
 * start with, the JSON body it gives for saving, and the release of its controllers. Data goes
 * from the rows through fromSales() into the controllers, is edited there, and comes out of
 * toSales() joined with the selection state and the item cards. The tests share one three-row
 * fixture whose rows differ, so a value taken from the wrong row changes a checked text.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "data/models/sale_invoice_data.h"

namespace {

// Apart from the bond number, the header values stand in the first row alone, and the invoice
// totals are 1, 2 and 300.5, so reading either from another row is noticed. Identifiers come both
// as text ("4") and as numbers (9), because the form must accept both.
SaleList threeRows() {
    return {json::decode<Sale>(Json::parse(R"({"bond_num": "B1", "bond_date": "2024/01/02", "client_name": "علي",
                "customer_phone": "050", "sales_state": "بيان", "tax_or_identity_number": "300", "kayed_num": 11,
                "payment_1_amount": "100", "payment_2_reference": "R2", "payment_2_currency_id": "4",
                "payment_3_account_guide_id": 9, "payment_1_payment_method": "0", "product_code": "p1",
                "quantity": 2.5, "invoice_total": "1", "total_selling_price": "1", "branch_code_id": 3})")),
            json::decode<Sale>(Json::parse(R"({"bond_num": "B1", "product_code": "p2", "invoice_total": "2"})")),
            json::decode<Sale>(Json::parse(R"({"bond_num": "B1", "product_code": "p3", "invoice_total": "300.5",
                "discount_total": "10", "discount_total_value": 30, "invoice_net_total": "270.5",
                "vat_total_value": "40.5", "total_selling_price": "311"})"))};
}

}  // namespace

TEST(SaleInvoiceDataForm, HeaderFromTheFirstRowTotalsFromTheLast) {
    const auto form = SaleInvoiceData::fromSales(threeRows());
    EXPECT_EQ(form->sales.size(), 3);
    // The per-row controllers live in eight parallel lists that are matched to a sale by index, so
    // three rows must give three entries in each list.
    for (const TextControllerList* list :
         {&form->productCodeControllers, &form->quantityNumControllers, &form->quantityControllers,
          &form->totalControllers, &form->sellingPriceControllers, &form->salaryControllers,
          &form->totalSalariesControllers, &form->vatControllers})
        EXPECT_EQ(list->size(), 3);
    EXPECT_EQ(form->productCodeControllers[2]->text(), "p3");
    EXPECT_EQ(form->quantityControllers[0]->text(), "2.5");
    EXPECT_EQ(form->bondNumController->text(), "B1");
    EXPECT_EQ(form->clientNameController->text(), "علي");
    EXPECT_EQ(form->kayedNumController->text(), "11");
    EXPECT_EQ(form->payment1AmountController->text(), "100");
    EXPECT_EQ(form->payment2ReferenceController->text(), "R2");
    // The last row decides the totals: 300.5 is its value, where the first row would give 1.
    EXPECT_EQ(form->invoiceTotalController->text(), "300.5");
    EXPECT_EQ(form->discountTotalValueController->text(), "30");
    EXPECT_EQ(form->totalSellingPriceController->text(), "311");
    EXPECT_EQ(form->weightIn24Controller->text(), "0");
    EXPECT_EQ(form->totalPiecesController->text(), "0");
    // Slot n of the row sits at index n - 1, so payment_2_currency_id "4" becomes the number 4 at
    // index 1. A slot without text is nullopt, while the method "0" below is a real choice and
    // must stay 0.
    EXPECT_EQ(form->allPaymentCurrencies(), (PaymentSlots{std::nullopt, 4, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(form->allPaymentAccountGuides(), (PaymentSlots{std::nullopt, std::nullopt, 9, std::nullopt, std::nullopt}));
    EXPECT_EQ(form->allDefinitionPaymentMethods(), (PaymentSlots{0, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));

    // A blank row has an empty total_selling_price, yet the controller shows "0". An empty list
    // has no first or last row to read from, so it throws.
    EXPECT_EQ(SaleInvoiceData::fromSales({Sale::empty()})->totalSellingPriceController->text(), "0");
    EXPECT_THROW(SaleInvoiceData::fromSales({}), std::invalid_argument);
}

TEST(SaleInvoiceDataForm, BodyKeysInOrderTextsAsTyped) {
    const auto form = SaleInvoiceData::fromSales(threeRows());
    // Removing a row means shortening the sales and the eight lists together; otherwise index i
    // would stand for different rows in different lists. The total controllers were filled when
    // the form was built, so the body below still has the removed row's discount of 10 and 30.
    form->sales.removeLast();
    for (TextControllerList* list :
         {&form->productCodeControllers, &form->quantityNumControllers, &form->quantityControllers,
          &form->totalControllers, &form->sellingPriceControllers, &form->salaryControllers,
          &form->totalSalariesControllers, &form->vatControllers})
        list->removeLast();
    // The spaces and the trailing zero must reach the body unchanged: toSales() neither trims nor
    // reformats typed text.
    form->quantityControllers[1]->setText(" 3.10 ");
    form->payment2AmountController->setText("50");

    // The payment choices in the body come from this selection and not from the loaded rows: the
    // rows' currency 4 in slot 2 and account 9 in slot 3 are sent as null, because the selection
    // leaves those slots open.
    InitSaleSelectionState selection;
    selection.paymentType = PaymentType::Credit;
    selection.paymentMethodSales = 6;
    selection.parentAccountGuideId = 77;
    selection.definitionPaymentMethods = {0, 1, std::nullopt, std::nullopt, std::nullopt};
    selection.paymentCurrencies = {1, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    selection.paymentAccountGuides = {std::nullopt, 12, std::nullopt, std::nullopt, std::nullopt};
    // Two cards share the code p2 and the first one wins, giving "01-2". No card has the code p1,
    // so that row sends null.
    const QList<ItemCard> cards{ItemCard{"p2", "01-2", false, "", ""}, ItemCard{"p2", "later", false, "", ""}};

    // Amounts and references are sent as text even when empty, while an open method, currency or
    // account is null. Chosen ids are sent as text, so currency 1 becomes "1".
    const std::string slotKeys =
        R"("payment_1_amount":"100","payment_1_payment_method":"0","payment_1_reference":"","payment_1_currency_id":"1","payment_1_account_guide_id":null,)"
        R"("payment_2_amount":"50","payment_2_payment_method":"1","payment_2_reference":"R2","payment_2_currency_id":null,"payment_2_account_guide_id":"12",)"
        R"("payment_3_amount":"","payment_3_payment_method":null,"payment_3_reference":"","payment_3_currency_id":null,"payment_3_account_guide_id":null,)"
        R"("payment_4_amount":"","payment_4_payment_method":null,"payment_4_reference":"","payment_4_currency_id":null,"payment_4_account_guide_id":null,)"
        R"("payment_5_amount":"","payment_5_payment_method":null,"payment_5_reference":"","payment_5_currency_id":null,"payment_5_account_guide_id":null})";
    const std::string header =
        R"("bond_num":"B1","bond_date":"2024/01/02","client_name":"علي","sales_state":"بيان",)";
    const std::string choice =
        R"("def_branch":"3","parent_account_guide_id":77,"payment_type":2,"payment_method_sales":6,"payment_method":6,)";
    const std::string discount = R"("discount_total":"10","discount_total_value":"30",)";
    const std::string expected =
        R"({"val":[{)" + header +
        R"("product_code":"p1","quantity_num":"","quantity":"2.5","salary":"","selling_price":"","total":"","total_salaries":"","vat":"",)" +
        discount + choice + R"("visible_product_code":null,)" + slotKeys + R"(,{)" + header +
        R"("product_code":"p2","quantity_num":"","quantity":" 3.10 ","salary":"","selling_price":"","total":"","total_salaries":"","vat":"",)" +
        discount + choice + R"("visible_product_code":"01-2",)" + slotKeys +
        R"(],"def_branch":"3","customer_phone":"050","client_name":"علي","payment_type":2,"payment_method":6,)"
        R"("parent_account_guide_id":77,"kayed_num":"11","staff_user_id":null,"tax_or_identity_number":"300"})";
    // Comparing the dumped text and not the parsed tree also fixes the order of the keys and tells
    // a number from its text form, such as 77 from "77".
    EXPECT_EQ(form->toSales(selection, cards).dump(), expected);
}

// With no payment type chosen, the top level carries an empty text and the rows carry null. A
// change that builds both from one shared value would break one of the two.
TEST(SaleInvoiceDataForm, NoPaymentTypeIsEmptyAtTheTopAndNullInRows) {
    const auto form = SaleInvoiceData::fromSales({Sale::empty({.branchCodeId = 2})});
    const Json body = form->toSales(InitSaleSelectionState{}, {});
    EXPECT_EQ(body["payment_type"], "");
    EXPECT_TRUE(body["val"][0]["payment_type"].is_null());
    EXPECT_TRUE(body["payment_method"].is_null());
    EXPECT_EQ(body["def_branch"], "2");
    EXPECT_EQ(body["val"][0]["def_branch"], "2");
}

TEST(SaleInvoiceDataForm, DisposeReleasesEveryControllerOnce) {
    auto form = SaleInvoiceData::fromSales(threeRows());
    // This list shares ownership of the controllers, so they outlive form.reset() and can still be
    // watched and written to at the end.
    TextControllerList all{form->bondNumController, form->bondDateController, form->customerPhoneController,
                           form->clientNameController, form->salesStateController,
                           form->taxOrIdentityNumberController, form->kayedNumController,
                           form->invoiceTotalController, form->discountTotalController,
                           form->discountTotalValueController, form->invoiceNetTotalController,
                           form->vatTotalValueController, form->totalSellingPriceController,
                           form->weight18Controller, form->weight21Controller, form->weight22Controller,
                           form->weight24Controller, form->totalPiecesController, form->weightIn21Controller,
                           form->weightIn24Controller};
    all << form->allPaymentAmountControllers() << form->allPaymentReferenceControllers();
    for (const TextControllerList* list :
         {&form->productCodeControllers, &form->quantityNumControllers, &form->quantityControllers,
          &form->totalControllers, &form->sellingPriceControllers, &form->salaryControllers,
          &form->totalSalariesControllers, &form->vatControllers})
        all << *list;
    // Guards the list itself: 20 single controllers, 5 payment slots with an amount and a
    // reference (10), and 8 lists of 3 rows (24), 54 together.
    ASSERT_EQ(all.size(), 20 + 10 + 24);
    // A QSignalSpy is a QObject and cannot be copied, so the list holds it through shared
    // pointers.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (const auto& c : all) spies << std::make_shared<QSignalSpy>(c.get(), &TextController::released);

    form->dispose();
    // The second dispose() and the destruction of the form after it must not emit released()
    // again; the count of 1 below covers all three steps.
    form->dispose();
    form.reset();
    for (const auto& spy : spies) EXPECT_EQ(spy->count(), 1);
    // A field that still holds a controller of a released form cannot change it.
    all.first()->setText("late");
    EXPECT_EQ(all.first()->text(), "B1");
}
