// The quick-add page driven by keyboard and mouse against the real stand-in, and the richer data
// that `make run` starts the stand-in with.
#include <QPushButton>
#include <QTest>

#include "business_logic/cubit/user/user_cubit.h"
#include "data/repos/sale_repo.h"
#include "data/services/purchase_service.h"
#include "data/services/quick_add_customer_service.h"
#include "data/services/sale_service.h"
#include "double_fixture.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/sale/quick_add_customer_dialog.h"
#include "widgets/sale/zatca_status_badge.h"
#include "widgets/typing.h"

TEST_F(DoubleFixture, QuickAddPageCreatesTheAccountOnTheStandInAndHandsItBack) {
    ASSERT_EQ(signInAsAdmin(), QString());
    QWidget window;
    window.resize(900, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The future is kept and not awaited yet: it delivers the account after the save click further
    // down, so waiting here would block before anything was typed.
    auto answer = QuickAddCustomerDialog::show(&window, 1, false);
    auto* page = window.findChild<QuickAddCustomerDialog*>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(page->field("code")->text(), "1201005");
    EXPECT_EQ(page->parentId(), 12);
    EXPECT_EQ(page->levelNum(), 4);
    // The Arabic name has the focus: the keyboard goes straight into it.
    typeText(QApplication::focusWidget(), QString::fromUtf8("نورة للمجوهرات"));
    page->field("mobile_phone1")->lineEdit()->setFocus();
    // The digits are typed in their Arabic-Indic form, yet the details checked below hold
    // 0551234567, so the conversion to ASCII digits lies somewhere between key press and saved
    // account.
    typeText(page->field("mobile_phone1")->lineEdit(), QString::fromUtf8("٠٥٥١٢٣٤٥٦٧"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    const std::optional<AccountGuide> account = awaitFuture(answer);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->totalCode, "1201005");
    EXPECT_EQ(account->nameA, QString::fromUtf8("نورة للمجوهرات"));
    // The whole JSON text is compared, so a key for any other field, even an empty one, would fail
    // here.
    EXPECT_EQ(account->details, R"({"mobile_phone1":"0551234567"})");

    // The stand-in keeps it: the next code follows it.
    QuickAddCustomerService service;
    EXPECT_EQ(awaitFuture(service.init(1, false)).value("code").toString(), "1201006");
}

namespace {
class DemoDataTest : public DoubleFixture {
protected:
    void SetUp() override {
        // The argument is set before the base SetUp, so it is in place when the fixture's own
        // preparation runs.
        stand.setExtraArguments({"--demo"});
        DoubleFixture::SetUp();
    }
    static SaleList rows(const ResultMap& map) { return result::entry<SaleList>(map, "sales"); }
};
}  // namespace

TEST_F(DemoDataTest, HundredsOfAccountsEveryEInvoicingStateBothSeriesAndAnEmptyBranch) {
    ASSERT_EQ(signIn("demo", "manager", "manager123"), QString());
    ASSERT_TRUE(user().loggedInUser());
    EXPECT_EQ(user().loggedInUser()->mainRole, 0);

    // One repo class serves both sides. The service passed in decides between sales and purchases,
    // which lets the loop below treat them alike.
    SaleRepo sales(std::make_shared<SaleService>());
    SaleRepo purchases(std::make_shared<PurchaseService>());
    const auto customers = result::entry<AccountGuideList>(awaitFuture(sales.initSales(1)), "accountGuides");
    const auto suppliers = result::entry<AccountGuideList>(awaitFuture(purchases.initSales(1)), "accountGuides");
    EXPECT_GE(customers.size(), 300);
    EXPECT_GE(suppliers.size(), 300);
    // A set drops duplicates, so its size equals the sum of both lists only if no code repeats
    // within a list or across the two. With 300 and 300 accounts, one shared code would leave 599.
    QSet<QString> codes;
    for (const AccountGuide& a : customers + suppliers) codes << a.totalCode;
    EXPECT_EQ(codes.size(), customers.size() + suppliers.size());  // codes are unique

    struct Shown {
        const char* bond;
        ZatcaStatus status;
    } shown[] = {{"1001", ZatcaStatus::success}, {"1004", ZatcaStatus::warning}, {"1005", ZatcaStatus::error}};
    for (const Shown& s : shown) {
        const SaleList invoice = rows(awaitFuture(sales.showSale(s.bond, 1, std::nullopt)));
        // A row must exist before first() is called, because first() on an empty QList is not
        // allowed.
        ASSERT_FALSE(invoice.isEmpty()) << s.bond;
        EXPECT_EQ(ZatcaStatusBadge::statusOf(invoice.first()), s.status) << s.bond;
    }
    // Slots 2 and 4 are filled while 1, 3 and 5 are empty, so amounts may have gaps between them.
    const Sale paid = rows(awaitFuture(sales.showSale("1006", 1, std::nullopt))).first();
    EXPECT_TRUE(paid.payment1Amount.isEmpty());
    EXPECT_FALSE(paid.payment2Amount.isEmpty());
    EXPECT_TRUE(paid.payment3Amount.isEmpty());
    EXPECT_FALSE(paid.payment4Amount.isEmpty());
    EXPECT_TRUE(paid.payment5Amount.isEmpty());

    for (SaleRepo* repo : {&sales, &purchases})
        for (const char* series : {"main", "nine"})
            EXPECT_FALSE(rows(awaitFuture(repo->getSales(1, "asc", 1, QString(series)))).isEmpty()) << series;
    EXPECT_TRUE(rows(awaitFuture(sales.getSales(4, "asc", 1, std::nullopt))).isEmpty());
    EXPECT_TRUE(rows(awaitFuture(purchases.getSales(4, "asc", 1, std::nullopt))).isEmpty());
}
