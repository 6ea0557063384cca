// The invoice and customer information section in real widgets: its rules, its layouts and quick add.
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "data/models/init_sale_invoice_data.h"
#include "data/models/sale_invoice_data.h"
#include "invoice_services/service_fixture.h"
#include "platform/localization.h"
#include "platform/preferences.h"
#include "widgets/card/section_card.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/sale/quick_add_customer_dialog.h"
#include "widgets/sale/sale_invoice_builder.h"
#include "widgets/typing.h"

namespace {
// Shows the real SaleInvoiceBuilder over a small hand-made set of lists and follows data both
// ways: what its controls write to the selection and the form, and what changes there do to the
// controls. SectionTest needs no server; SectionQuickAddTest adds the loopback server to follow a
// new account from the quick-add page into the list, the selection and the customer name. The
// section works on the fixture's own lists, form and cubits, so tests change or read those
// directly. Preferences are cleared before the settings are read, and the section goes before its
// form is disposed.
AccountGuide account(const char* id, const char* code, const char* nameA, const char* original) {
    AccountGuide a;
    a.id = id;
    a.totalCode = code;
    a.nameA = QString::fromUtf8(nameA);
    a.nameAOriginal = QString::fromUtf8(original);
    return a;
}

InitSaleInvoiceData lists() {
    InitSaleInvoiceData d;
    // Each setting has a cash and a credit name, because the status picker shows one or the other
    // depending on the payment type.
    SaleSetting first{}, second{};
    first.id = "1";
    first.cashNameAr = "cash box";
    first.agelNameAr = "credit box";
    second.id = "2";
    second.cashNameAr = "vip cash";
    second.agelNameAr = "vip credit";
    d.salesSettings = {first, second};
    for (const char* id : {"1", "2"}) {
        Branch b;
        b.id = id;
        b.nameAOriginal = QStringLiteral("branch %1").arg(id);
        d.branches << b;
    }
    for (const char* id : {"11", "12"}) {
        User u;
        u.id = id;
        u.nameAr = QStringLiteral("seller %1").arg(id);
        d.staff << u;
    }
    // Two codes contain "12" (1201001 and 1201002), and "Gold" and "gold" differ in case alone;
    // the search test counts on both. A row added here changes its counts and the 6 expected after
    // a quick add.
    d.accountGuides = {
        account("101", "1201001", "Ali", "Ali Original"),
        account("102", "1201002", "Gold 12 house", "Gold 12 house"),
        account("103", "1301005", "Plain", ""),  // no original name: the Arabic name is written
        account("104", "1301006", "", ""),       // no name at all: the typed one stays
        account("105", "1301007", "gold", "gold"),
    };
    return d;
}

// Holds everything the section is built on, so a test can change a list or a cubit after make()
// and watch the section follow.
class SectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The preferences are one shared instance: without clearing them first, a card collapsed
        // by an earlier test would be read back by initializeSettings().
        Preferences::instance().clear();
        settings.initializeSettings();
        init = lists();
        form = SaleInvoiceData::fromSales({Sale::empty({.branchCodeId = 2})});
        InitSaleSelectionState values;
        // Setting 2, seller 12 and branch 2 are each second in their list, so a picker that simply
        // fell back to its first row would be caught.
        values.paymentType = PaymentType::Cash;
        values.paymentMethodSales = 2;
        values.staffUserId = 12;
        selection.init(values);
    }
    void TearDown() override {
        // The section goes first, as it is built on the form disposed next. The pointer is null
        // when a test has deleted the section itself, and deleting null does nothing.
        delete builder;
        form->dispose();
    }

    // Meant for one call per test: the fixture keeps a single pointer, and TearDown deletes what
    // that points to.
    SaleInvoiceBuilder* make(SaleInvoiceBuilderOptions options = {}, QSize size = {500, 900}) {
        builder = new SaleInvoiceBuilder(*form, init, selection, settings, options);
        builder->resize(size);
        builder->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(builder));
        return builder;
    }
    // Opens a picker and picks the row that shows text.
    static void pick(SearchableDropdown* picker, const QString& text) {
        picker->openPopup();
        QListView* list = picker->listView();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            // The text has to match exactly, trailing spaces included.
            if (list->model()->index(row, 0).data().toString() != text) continue;
            list->setCurrentIndex(list->model()->index(row, 0));
            // Setting the current row does not choose it yet; Return in the search box does, as it
            // would for a user.
            QTest::keyClick(picker->searchBox(), Qt::Key_Return);
            return;
        }
        // A missing row is recorded as a failure but does not stop the test, so later checks may
        // fail as a result of it.
        ADD_FAILURE() << "no row " << text.toStdString();
    }
    // Reads the list's model as it stands now, so a filter that has been applied shows in the
    // result.
    static QStringList rows(SearchableDropdown* picker) {
        QStringList out;
        for (int row = 0; row < picker->listView()->model()->rowCount(); ++row)
            out << picker->listView()->model()->index(row, 0).data().toString();
        return out;
    }

    SaleSettingCubit settings;
    InitSaleSelectionCubit selection;
    InitSaleInvoiceData init;
    std::shared_ptr<SaleInvoiceData> form;
    SaleInvoiceBuilder* builder = nullptr;
};
}  // namespace

TEST_F(SectionTest, TheControlsShowTheFormAndTheSelectionInFocusOrder) {
    // Set before the section exists, so the fields have to take over the text the form already
    // holds.
    form->bondNumController->setText("1002");
    form->bondDateController->setText("2025/01/14");
    make();
    EXPECT_EQ(builder->voucherNumberField()->text(), "1002");
    EXPECT_EQ(builder->datePicker()->input()->text(), "2025/01/14");
    EXPECT_EQ(builder->paymentTypePicker()->displayText(), tx("payment_type.cash"));
    // Setting 2 under the cash type; under credit the same setting would read "vip credit".
    EXPECT_EQ(builder->salesSettingPicker()->displayText(), "vip cash");
    EXPECT_EQ(builder->branchPicker()->displayText(), "branch 2");
    EXPECT_TRUE(builder->branchPicker()->isReadOnly());  // never changed here
    EXPECT_EQ(builder->staffPicker()->displayText(), "seller 12");
    const std::pair<CustomFormInput*, double> orders[] = {
        {builder->voucherNumberField(), 100}, {builder->clientNameField(), 110}, {builder->phoneField(), 120},
        {builder->taxField(), 130}, {builder->statementField(), 140}};
    // The values rise in steps of ten down the form, from 100 for the voucher number to 140 for
    // the statement.
    for (const auto& [field, order] : orders)
        EXPECT_EQ(field->lineEdit()->property("focusOrder").toDouble(), order) << field->objectName().toStdString();
    EXPECT_EQ(builder->voucherNumberField()->lineEdit()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(builder->taxField()->lineEdit()->layoutDirection(), Qt::LeftToRight);
    EXPECT_FALSE(builder->clientCodeFocusNode()->skipTraversal()) << "the customer code is a Tab stop";
    EXPECT_EQ(builder->clientCodePicker()->filterDebounce(), 300);

    // Unknown ids show empty pickers.
    selection.updateStaffUserId(99);
    selection.updatePaymentMethodSales(7);
    selection.updateParentAccountGuideId(999);
    EXPECT_EQ(builder->staffPicker()->currentItem(), nullptr);
    EXPECT_EQ(builder->salesSettingPicker()->currentItem(), nullptr);
    EXPECT_EQ(builder->clientCodePicker()->currentItem(), nullptr);
}

TEST_F(SectionTest, ATypeChangeRestartsTheStatusAtTheFirstSettingWithTheTypesNames) {
    make();
    pick(builder->paymentTypePicker(), tx("payment_type.credit"));
    EXPECT_EQ(selection.state()->paymentType, PaymentType::Credit);
    // The selection was at setting 2 and falls back to the first one, here id 1.
    EXPECT_EQ(selection.state()->paymentMethodSales, 1);
    EXPECT_EQ(builder->salesSettingPicker()->displayText(), "credit box");
    // Moves off the first setting again; otherwise the next type change would find 1 already there
    // and prove nothing.
    pick(builder->salesSettingPicker(), "vip credit");
    EXPECT_EQ(selection.state()->paymentMethodSales, 2);
    pick(builder->paymentTypePicker(), tx("payment_type.cash"));
    EXPECT_EQ(selection.state()->paymentMethodSales, 1);
    EXPECT_EQ(builder->salesSettingPicker()->displayText(), "cash box");

    // Without any sales setting the status is emptied.
    init.salesSettings.clear();
    pick(builder->paymentTypePicker(), tx("payment_type.credit"));
    EXPECT_EQ(selection.state()->paymentMethodSales, std::nullopt);
}

TEST_F(SectionTest, PickingWritesTheNameTypingDropsTheAccountCodeDoesNot) {
    make();
    SearchableDropdown* code = builder->clientCodePicker();
    // A row reads code, two spaces, original name, so an account without an original name ends in
    // two spaces. The order of the cases matters: the third expects "Plain" because the second
    // wrote it.
    struct Case {
        QString row;
        qint64 id;
        QString name;
    } cases[] = {
        {QString("1201001  Ali Original"), 101, "Ali Original"},
        {QString("1301005  "), 103, "Plain"},         // the original is empty: the Arabic name
        {QString("1301006  "), 104, "Plain"},         // both empty: the name already there stays
    };
    for (const Case& c : cases) {
        pick(code, c.row);
        EXPECT_EQ(selection.state()->parentAccountGuideId, c.id) << c.row.toStdString();
        EXPECT_EQ(form->clientNameController->text(), c.name) << c.row.toStdString();
        EXPECT_EQ(builder->clientNameField()->text(), c.name);
    }
    pick(code, "1201001  Ali Original");
    EXPECT_EQ(code->displayText(), "1201001");  // the closed field shows the code alone

    // Text set from code is not typing.
    form->clientNameController->setText("Set by the screen");
    EXPECT_EQ(selection.state()->parentAccountGuideId, 101);
    // One typed character drops the account and keeps the name.
    builder->clientNameField()->lineEdit()->setFocus();
    // The key without Shift types a small x at the end of the text, which gives "screenx".
    QTest::keyClick(builder->clientNameField()->lineEdit(), Qt::Key_X);
    EXPECT_EQ(selection.state()->parentAccountGuideId, std::nullopt);
    EXPECT_EQ(code->currentItem(), nullptr);
    EXPECT_EQ(form->clientNameController->text(), "Set by the screenx");

    // The clear button empties the code and leaves the name.
    pick(code, "1201002  Gold 12 house");
    QTest::mouseClick(code->findChild<QToolButton*>("dropdownClear"), Qt::LeftButton);
    EXPECT_EQ(selection.state()->parentAccountGuideId, std::nullopt);
    EXPECT_EQ(form->clientNameController->text(), "Gold 12 house");
}

TEST_F(SectionTest, TheAccountSearchIsACaseSensitiveSubstringOfCodeOrNameAfter300Ms) {
    make();
    SearchableDropdown* code = builder->clientCodePicker();
    code->openPopup();
    // "12" occurs in 1201001 and 1201002 but in none of the three codes that begin with 13, so
    // five rows become two.
    typeText(code->searchBox(), "12");
    // Read at once after typing, well inside the 300 ms pause, so the full list must still be
    // there.
    EXPECT_EQ(rows(code).size(), 5);  // not filtered before the pause
    ASSERT_TRUE(waitUntil([&] { return rows(code).size() == 2; }, 2000));
    EXPECT_EQ(rows(code), QStringList({"1201001  Ali Original", "1201002  Gold 12 house"}));
    // Clearing and typing fall within one pause; the wait is for the single row of the new text.
    code->searchBox()->clear();
    typeText(code->searchBox(), "Gold");
    ASSERT_TRUE(waitUntil([&] { return rows(code).size() == 1; }, 2000));
    EXPECT_EQ(rows(code), QStringList({"1201002  Gold 12 house"}));  // "gold" does not match
}

TEST_F(SectionTest, TheTaxNumberHintShowsForLengthsOtherThan0_10_15) {
    make();
    CustomFormInput* tax = builder->taxField();
    tax->lineEdit()->setFocus();
    // Lengths that are wrong, right and wrong again make the hint switch both ways. The 0 stands
    // last, so the hint has to go away on deleting alone, as no key follows.
    for (int length : {9, 10, 11, 14, 15, 16, 0}) {
        // Empties the field before each length; otherwise the digits would add to those of the
        // round before.
        tax->lineEdit()->selectAll();
        QTest::keyClick(tax->lineEdit(), Qt::Key_Backspace);
        typeText(tax->lineEdit(), QString(length, QChar('7')));
        const bool hint = !(length == 0 || length == 10 || length == 15);
        EXPECT_EQ(builder->taxIdError(), hint) << length;
        EXPECT_EQ(builder->taxHint()->isVisible(), hint) << length;
    }
    EXPECT_EQ(builder->taxHint()->text(), tx("validation.enter_10_or_15_digits"));
    // A loaded number is not tested until it is edited.
    form->taxOrIdentityNumberController->setText("123");
    EXPECT_FALSE(builder->taxIdError());
}

TEST_F(SectionTest, ReadOnlyLocksEveryControlAddModeShowsTheDateAlonePurchaseSaysSupplier) {
    make({.readOnly = true});
    EXPECT_EQ(builder->addCustomerButton(), nullptr);
    EXPECT_FALSE(builder->findChild<QToolButton*>("addCustomerButton"));
    for (SearchableDropdown* p : {builder->paymentTypePicker(), builder->salesSettingPicker(), builder->branchPicker(),
                                  builder->staffPicker(), builder->clientCodePicker()})
        EXPECT_TRUE(p->isReadOnly()) << p->objectName().toStdString();
    for (CustomFormInput* f : {builder->voucherNumberField(), builder->clientNameField(), builder->phoneField(),
                               builder->taxField(), builder->statementField()}) {
        EXPECT_TRUE(f->isReadOnly());
        // Tab passes over the locked fields as well.
        EXPECT_TRUE(f->focusNode()->skipTraversal());
    }
    EXPECT_TRUE(builder->datePicker()->isDisabled());

    // The new options replace the old ones as a whole: readOnly is not named, so it is false again
    // and the controls are unlocked.
    builder->setOptions({.isAddMode = true, .isPurchase = true});
    // In add mode the field does not exist at all, so the accessor gives null.
    EXPECT_EQ(builder->voucherNumberField(), nullptr);
    EXPECT_TRUE(builder->addCustomerButton());
    EXPECT_FALSE(builder->clientCodePicker()->isReadOnly());
    EXPECT_EQ(builder->clientNameField()->options().label, tx("field.supplier_name"));
    // No account is selected in this test, so the closed picker shows its label instead of a code.
    EXPECT_EQ(builder->clientCodePicker()->displayText(), tx("field.supplier_code"));
}

TEST_F(SectionTest, WideTabletsSetTheTwoCardsSideBySideAtEqualHeightPhonesStackThem) {
    make({}, {420, 1000});
    EXPECT_FALSE(builder->isSideBySide());
    // The lower edge of the invoice card, measured in the section's own coordinates, may touch the
    // top of the customer card but not pass it.
    EXPECT_LE(builder->invoiceCard()->mapTo(builder, QPoint(0, builder->invoiceCard()->height())).y(),
              builder->customerCard()->mapTo(builder, QPoint(0, 0)).y());
    builder->setOptions({.isWide = true, .isTablet = true});
    builder->resize(1280, 900);
    EXPECT_TRUE(builder->isSideBySide());
    // Equal heights may take a few turns of the event loop to settle, hence the wait before the
    // tops are compared.
    ASSERT_TRUE(waitUntil([&] { return builder->invoiceCard()->height() == builder->customerCard()->height(); }, 3000));
    EXPECT_EQ(builder->invoiceCard()->mapTo(builder, QPoint(0, 0)).y(), builder->customerCard()->mapTo(builder, QPoint(0, 0)).y());
}

TEST_F(SectionTest, TheBranchFollowsTheFormOnScreenAndACollapsedCardIsRemembered) {
    make();
    EXPECT_EQ(builder->branchId(), 2);
    auto other = SaleInvoiceData::fromSales({Sale::empty({.branchCodeId = 1})});
    builder->setForm(*other);
    EXPECT_EQ(builder->branchPicker()->displayText(), "branch 1");
    // The section goes back to the fixture's form before the other one is disposed, so it is not
    // left showing a form that has ended.
    builder->setForm(*form);
    other->dispose();

    QTest::mouseClick(builder->customerCard()->findChild<QToolButton*>("sectionChevron"), Qt::LeftButton);
    EXPECT_FALSE(builder->customerCard()->isExpanded());
    EXPECT_TRUE(builder->invoiceCard()->isExpanded());
    delete builder;
    // Set to null so that TearDown does not delete the section a second time.
    builder = nullptr;
    // A second cubit that has seen no click: what it knows about the collapsed card can come only
    // from the preferences.
    SaleSettingCubit again;
    again.initializeSettings();
    // Built on the stack, so it is gone when the test body ends, before TearDown disposes the
    // form.
    SaleInvoiceBuilder next(*form, init, selection, again, {});
    EXPECT_FALSE(next.customerCard()->isExpanded());
    EXPECT_FALSE(again.isExpanded(SaleInvoiceBuilder::kCustomerInfoKey));
}

// Quick add against the loopback server: the section's branch and kind reach the page, the new
// account joins the list, is selected and names the customer.
class SectionQuickAddTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        Preferences::instance().clear();
        settings.initializeSettings();
        init = lists();
    }
    void TearDown() override {
        // The section goes before its form, and both before the base class clears up. The form may
        // be null, as the branch test lets go of it after each round.
        builder.reset();
        if (form) form->dispose();
        ServiceFixture::TearDown();
    }
    // The section has no parent and is its own window, so the quick-add page is looked up under
    // builder->window().
    SaleInvoiceBuilder* make(const Sale& row, bool purchase) {
        form = SaleInvoiceData::fromSales({row});
        builder = std::make_unique<SaleInvoiceBuilder>(*form, init, selection, settings,
                                                       SaleInvoiceBuilderOptions{.isPurchase = purchase});
        builder->resize(600, 900);
        builder->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(builder.get()));
        return builder.get();
    }

    SaleSettingCubit settings;
    InitSaleSelectionCubit selection;
    InitSaleInvoiceData init;
    std::shared_ptr<SaleInvoiceData> form;
    std::unique_ptr<SaleInvoiceBuilder> builder;
};

TEST_F(SectionQuickAddTest, WithoutARealBranchNothingOpens) {
    // Empty, not a number, zero and negative: only a positive branch number opens the page.
    for (const char* branch : {"", "x", "0", "-1"}) {
        Sale row = Sale::empty();
        row.branchCodeId = branch;
        make(row, false);
        QTest::mouseClick(builder->addCustomerButton(), Qt::LeftButton);
        EXPECT_FALSE(builder->window()->findChild<QuickAddCustomerDialog*>()) << branch;
        form->dispose();
        form.reset();
    }
    // Time for a request sent by mistake to arrive; not even an init may be asked for.
    QTest::qWait(30);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(SectionQuickAddTest, ACompletedQuickAddJoinsTheListSelectsAndNames) {
    make(Sale::empty({.branchCodeId = 2}), true);
    builder->clientNameField()->lineEdit()->setFocus();
    // Text already in the name field, which the new account's name has to replace.
    typeText(builder->clientNameField()->lineEdit(), "typed");
    server.enqueue(ScriptedAnswer::json(200, R"({"status":"success","code":"2101009","parent_id":22,"level_num":4})"));
    QTest::mouseClick(builder->addCustomerButton(), Qt::LeftButton);
    auto* page = builder->window()->findChild<QuickAddCustomerDialog*>();
    ASSERT_TRUE(page);
    // The page is filled in once its init answer has been read.
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/quick-add-supplier/init?def_branch=2");
    typeText(page->field("name_a")->lineEdit(), "New supplier");
    server.enqueue(ScriptedAnswer::json(
        200, R"({"account_guide":{"id":88,"total_code":"2101009","name_a":"New supplier","name_a_original":""}})"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // The store finishes later than the click; the selection is the sign that the section has
    // taken the account over.
    ASSERT_TRUE(waitUntil([&] { return selection.state()->parentAccountGuideId == 88; }));
    // The five accounts of lists() and the new one, added at the end of the fixture's own list.
    EXPECT_EQ(init.accountGuides.size(), 6);
    EXPECT_EQ(init.accountGuides.last().totalCode, "2101009");
    EXPECT_EQ(builder->clientCodePicker()->displayText(), "2101009");
    EXPECT_EQ(form->clientNameController->text(), "New supplier");  // the original is empty: the Arabic name
}
