// The route table: every name opens its screen and nothing else does; the account and VAT routes
// ask the server nothing until their screen shows; the report, gold-lock, statement and voucher
// routes hand their screens what they were given and the holders they need.
#include <gtest/gtest.h>

#include "invoice_services/service_fixture.h"
#include "invoice_state/print_qstring.h"
#include "presentation/screens/customers/customer_management_screen.h"
#include "presentation/screens/value_added_tax/value_added_tax_screen.h"
#include "business_logic/cubit/sanad/sanad_cubit.h"
#include "business_logic/cubit/sanad/sanad_field_visibility_cubit.h"
#include "business_logic/cubit/sanad/sanad_row_cubit.h"
#include "business_logic/cubit/sanad/sanad_selection_cubit.h"
#include "business_logic/cubit/section_flag/sanad_setting_cubit.h"
#include "presentation/screens/sanad/sanad_screen.h"
#include "business_logic/cubit/balance_inquiry/balance_inquiry_cubit.h"
#include "business_logic/cubit/kashf_hesab/kashf_hesab_cubit.h"
#include "business_logic/cubit/kashf_hesab/kashf_hesab_selection_cubit.h"
#include "business_logic/cubit/report/report_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "platform/localization.h"
#include "presentation/screens/balance_inquiry/balance_inquiry_screen.h"
#include "presentation/screens/gold_lock/gold_lock_screen.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_screen.h"
#include "presentation/screens/report/invoice_report_screen.h"
#include "presentation/screens/report/report_screen.h"
#include "routes.h"

#include <QLabel>

#include <QSet>

// Each page is built but not shown, the event loop gets a turn, and the server's request list is
// then read, so a page that loaded data from its constructor would be caught. The argument 7 goes
// with every name and must not stop a route from opening.
TEST_F(ServiceFixture, AccountRoutesBuildTheirScreensAndSendNothingUntilShown) {
    Routes routes;
    // A supplier of 0 or 1 expects the customer screen with isSupplier() false or true; a negative
    // value expects the VAT screen, which has no such flag to compare here.
    struct Row {
        const char* name;
        int supplier;  // -1: the VAT screen
    } rows[] = {{"/customers-screen", 0}, {"/suppliers-screen", 1}, {"/value-added-tax-screen", -1}};
    for (const Row& row : rows) {
        auto route = routes.generateRoutes({row.name, QVariant(7)});
        ASSERT_TRUE(route) << row.name;
        EXPECT_FALSE(route->provide) << row.name;  // no state holder
        RouteScope scope;
        // The page is declared after the scope, so it is destroyed first and the scope it was
        // built with outlives it.
        std::unique_ptr<QWidget> page(route->build(scope, route->settings));
        if (row.supplier < 0) {
            EXPECT_TRUE(qobject_cast<ValueAddedTaxScreen*>(page.get())) << row.name;
        } else {
            auto* screen = qobject_cast<CustomerManagementScreen*>(page.get());
            ASSERT_TRUE(screen) << row.name;
            EXPECT_EQ(screen->isSupplier(), row.supplier == 1);
        }
        // Work queued by a constructor gets its turn here. Without it a deferred request would not
        // be in the list yet and the next check would pass too early.
        QCoreApplication::processEvents();
        EXPECT_TRUE(server.requests.isEmpty()) << row.name;
        EXPECT_FALSE(routes.generateRoutes({QString::fromLatin1(row.name) + "/", {}})) << row.name;
    }
}

// Every name of the route table opens its screen, and only that exact name: with "/" added, or a
// name the table does not hold, nothing opens.
TEST_F(ServiceFixture, EveryNameOfTheTableOpensItsScreen) {
    // The screen is given as a class name, so several routes can share one: the four sales and
    // purchases names expect SalesScreen, and six report names expect InvoiceReportScreen.
    const struct {
        const char* name;
        const char* screen;
    } table[] = {
        {"/splash-screen", "SplashScreen"},
        {"/language-selection-screen", "LanguageSelectionScreen"},
        {"/onboarding-screen", "OnboardingScreen"},
        {"/login-screen", "LoginScreen"},
        {"/", "HomepageScreen"},
        {"/sales-screen", "SalesScreen"},
        {"/purchases-screen", "SalesScreen"},
        {"/sales-back-screen", "SalesScreen"},
        {"/purchases-back-screen", "SalesScreen"},
        {"/selling-calibration-screen", "CalibrationScreen"},
        {"/buying-calibration-screen", "CalibrationScreen"},
        {"/sanad-kabd-screen", "SanadScreen"},
        {"/sanad-sarf-screen", "SanadScreen"},
        {"/goldlock-screen", "GoldLockScreen"},
        {"/kashf-hesab-screen", "KashfHesabScreen"},
        {"/balance-inquiry-screen", "BalanceInquiryScreen"},
        {"/customers-screen", "CustomerManagementScreen"},
        {"/suppliers-screen", "CustomerManagementScreen"},
        {"/value-added-tax-screen", "ValueAddedTaxScreen"},
        {"/sales-report-screen", "InvoiceReportScreen"},
        {"/sales-back-report-screen", "InvoiceReportScreen"},
        {"/purchases-report-screen", "InvoiceReportScreen"},
        {"/purchases-back-report-screen", "InvoiceReportScreen"},
        {"/sales-details-report-screen", "InvoiceReportScreen"},
        {"/purchases-details-report-screen", "InvoiceReportScreen"},
        {"/report-screen", "ReportScreen"},
    };
    // The set drops duplicates, so a name entered twice would leave fewer than 26 and fail here,
    // before any route is tried.
    QSet<QString> names;
    for (const auto& row : table) names.insert(row.name);
    EXPECT_EQ(names.size(), 26);
    Routes routes;
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // No arguments are given, so this also requires each route to build its page from nothing
        // but its name.
        auto route = routes.generateRoutes({row.name, {}});
        ASSERT_TRUE(route);
        EXPECT_EQ(route->settings.name, row.name);
        RouteScope scope;
        // Some routes, such as the customer and VAT ones, have no provide step, so it is called
        // only where it is set.
        if (route->provide) route->provide(scope);
        std::unique_ptr<QWidget> page(route->build(scope, route->settings));
        ASSERT_TRUE(page);
        // The text is compared, not the pointer. It is also stricter than qobject_cast, which
        // would accept a subclass: the page's own meta-object must carry exactly this name.
        EXPECT_STREQ(page->metaObject()->className(), row.screen);
        // The page goes before its holders are closed, the same order the tests below use, so no
        // widget is left on top of a closed holder.
        page.reset();
        scope.closeAll();
        // For the name "/" this asks for "//", which must open nothing just like "/sales-screen/".
        EXPECT_FALSE(routes.generateRoutes({QString::fromLatin1(row.name) + "/", {}}));
    }
    // The near misses are an empty name, a name outside the table, one without its leading slash,
    // one in another letter case and a doubled slash. Together they rule out trimming, case
    // folding and a fallback screen.
    for (const char* unknown : {"", "/nope", "sales-screen", "/Sales-Screen", "//"})
        EXPECT_FALSE(routes.generateRoutes({unknown, {}})) << unknown;
}

// The six invoice reports: their kind and title; each route's two report holders share one
// repository of their own; "/report-screen" takes the statement's values from a map, a value of
// another type counting as none.
TEST_F(ServiceFixture, TheReportRoutesGiveKindTitleSharedRepositoryAndValues) {
    // The kinds run from 4 to 9, sales before purchases, and each must reach the screen unchanged
    // through reportKind().
    const struct {
        const char* name;
        qint64 kind;
        const char* title;
    } reports[] = {
        {"/sales-report-screen", 4, "invoice_report.sales_report_title"},
        {"/sales-back-report-screen", 5, "invoice_report.sales_back_report_title"},
        {"/sales-details-report-screen", 6, "invoice_report.sales_details_report_title"},
        {"/purchases-report-screen", 7, "invoice_report.purchases_report_title"},
        {"/purchases-back-report-screen", 8, "invoice_report.purchases_back_report_title"},
        {"/purchases-details-report-screen", 9, "invoice_report.purchases_details_report_title"},
    };
    Routes routes;
    // Holding the last repository keeps it alive into the next turn, so a new one cannot be given
    // the same address and look equal by chance. It starts null, which makes the first comparison
    // pass for any repository.
    std::shared_ptr<ReportRepo> previous;
    for (const auto& report : reports) {
        SCOPED_TRACE(report.name);
        auto route = routes.generateRoutes({report.name, {}});
        ASSERT_TRUE(route);
        RouteScope scope;
        route->provide(scope);
        std::unique_ptr<QWidget> page(route->build(scope, route->settings));
        auto* screen = qobject_cast<InvoiceReportScreen*>(page.get());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->reportKind(), report.kind);
        EXPECT_EQ(screen->findChild<QLabel*>("reportTitle")->text(), tx(report.title));
        // If a key had no translation and came back as itself, the check above would still pass
        // with the bare key on both sides; this one rules that out.
        EXPECT_NE(tx(report.title), report.title) << "a translated title";
        const auto repo = scope.get<ReportCubit>().reportRepo;
        EXPECT_TRUE(repo);
        // Both holders must point at the same object, so what one loads through the repository is
        // there for the other.
        EXPECT_EQ(scope.get<ReportFieldVisibilityCubit>().reportRepo, repo);
        EXPECT_NE(repo, previous) << "one repository per route";
        previous = repo;
    }

    // The two accounts have different ids and codes, 1101 and 1199, so a route that swapped "from"
    // and "to" would fail.
    AccountGuide from;
    from.id = "11";
    from.totalCode = "1101";
    AccountGuide to;
    to.id = "12";
    to.totalCode = "1199";
    // The currency is stored as an int and the opening flag as a qint64, and both are expected to
    // be read, so the route has to accept either width.
    const QVariantMap given{{"accountFrom", QVariant::fromValue(from)}, {"accountTo", QVariant::fromValue(to)},
                            {"dateFrom", QString("2025/01/01")},     {"dateTo", QString("2025/01/31")},
                            {"currencyId", 3},                       {"withoutIfttahy", qint64(1)}};
    // Starts as a copy of the good map and changes three values. Each of them could be converted
    // by QVariant, such as the text "3" to the number 3, so the case fails if the route converts
    // instead of checking the type. The other three must still be read.
    QVariantMap wrongTypes = given;
    wrongTypes["accountFrom"] = QString("1101");
    wrongTypes["dateTo"] = 20250131;
    wrongTypes["currencyId"] = QString("3");
    const struct {
        const char* name;
        QVariant arguments;
        bool accountFrom, accountTo, dateFrom, dateTo, currency, opening;
    } cases[] = {
        {"all values", given, true, true, true, true, true, true},
        {"values of other types", wrongTypes, false, true, true, false, false, true},
        {"not a map", QVariant(QStringList{"1101"}), false, false, false, false, false, false},
        {"none", QVariant(), false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto route = routes.generateRoutes({"/report-screen", c.arguments});
        ASSERT_TRUE(route);
        RouteScope scope;
        route->provide(scope);
        std::unique_ptr<QWidget> page(route->build(scope, route->settings));
        auto* screen = qobject_cast<ReportScreen*>(page.get());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->accountFrom().has_value(), c.accountFrom);
        if (c.accountFrom) EXPECT_EQ(screen->accountFrom()->totalCode, "1101");
        EXPECT_EQ(screen->accountTo().has_value(), c.accountTo);
        if (c.accountTo) EXPECT_EQ(screen->accountTo()->totalCode, "1199");
        // An absent value and an empty text look the same here, since both end up as "". For the
        // two numbers below, -1 plays that part.
        EXPECT_EQ(screen->dateFrom().value_or(""), c.dateFrom ? "2025/01/01" : "");
        EXPECT_EQ(screen->dateTo().value_or(""), c.dateTo ? "2025/01/31" : "");
        EXPECT_EQ(screen->currencyId().value_or(-1), c.currency ? 3 : -1);
        EXPECT_EQ(screen->withoutIfttahy().value_or(-1), c.opening ? 1 : -1);
        // The statement route follows the same rule as the six invoice reports: its two holders
        // share one repository.
        EXPECT_EQ(scope.get<ReportFieldVisibilityCubit>().reportRepo, scope.get<ReportCubit>().reportRepo);
    }
}

// The gold-lock route opens the day's list without arguments (or with arguments of another type)
// and a new lock of the kind and day given; the statement and balance holders are made when the
// screen first asks for them and closed with the page; the voucher group gives each page its five
// holders the same way.
TEST_F(ServiceFixture, GoldLockArgumentsAndHoldersMadeOnFirstUseAndClosedWithThePage) {
    Routes routes;
    // A kind of nullopt means the day's list; a kind means a new lock. The last row gives a kind
    // without a date, and the screen must then report no date instead of filling one in.
    const struct {
        const char* name;
        QVariant arguments;
        std::optional<TaskeerType> kind;
        QString date;
    } locks[] = {
        {"list", QVariant(), std::nullopt, {}},
        {"another type", QVariant(5), std::nullopt, {}},
        {"new buy", QVariant::fromValue(GoldLockScreenArgs{TaskeerType::buy, "2025/01/05"}), TaskeerType::buy, "2025/01/05"},
        {"new sell today", QVariant::fromValue(GoldLockScreenArgs{TaskeerType::sell, {}}), TaskeerType::sell, {}},
    };
    for (const auto& c : locks) {
        SCOPED_TRACE(c.name);
        auto route = routes.generateRoutes({"/goldlock-screen", c.arguments});
        ASSERT_TRUE(route);
        RouteScope scope;
        route->provide(scope);
        std::unique_ptr<QWidget> page(route->build(scope, route->settings));
        auto* screen = qobject_cast<GoldLockScreen*>(page.get());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->isStandaloneCreate(), c.kind.has_value());
        // Two optionals are compared, so the list rows pass only when the screen has no kind at
        // all, not some default one.
        EXPECT_EQ(screen->taskeerType(), c.kind);
        EXPECT_EQ(screen->lockDate().value_or(QString()), c.date);
    }

    {
        auto route = routes.generateRoutes({"/kashf-hesab-screen", {}});
        RouteScope scope;
        route->provide(scope);
        // created() asks without making the holder, so it can show that provide() has only
        // registered how to make it. Calling get() here would spoil the check.
        EXPECT_FALSE(scope.created<KashfHesabCubit>());
        EXPECT_FALSE(scope.created<KashfHesabSelectionCubit>());
        std::unique_ptr<QWidget> page(route->build(scope, route->settings));
        ASSERT_TRUE(qobject_cast<KashfHesabScreen*>(page.get()));
        // Nothing in the test asked for the holders between the two checks, so it is building the
        // page that made them.
        EXPECT_TRUE(scope.created<KashfHesabCubit>() && scope.created<KashfHesabSelectionCubit>() &&
                    scope.created<KashfHesabSettingCubit>());
        page.reset();
        scope.closeAll();
        // After closeAll() the scope still hands back the holder it had made, which is how its
        // closed state can be read.
        EXPECT_TRUE(scope.get<KashfHesabCubit>().isClosed());
        EXPECT_TRUE(scope.get<KashfHesabSelectionCubit>().isClosed());
    }
    {
        auto route = routes.generateRoutes({"/balance-inquiry-screen", {}});
        RouteScope scope;
        route->provide(scope);
        // The balance route has one holder and goes through the same steps: registered, made by
        // the page, closed with the scope.
        EXPECT_FALSE(scope.created<BalanceInquiryCubit>());
        std::unique_ptr<QWidget> page(route->build(scope, route->settings));
        ASSERT_TRUE(qobject_cast<BalanceInquiryScreen*>(page.get()));
        EXPECT_TRUE(scope.created<BalanceInquiryCubit>());
        page.reset();
        scope.closeAll();
        EXPECT_TRUE(scope.get<BalanceInquiryCubit>().isClosed());
    }

    // Both voucher routes build the same screen class, so type() is what tells them apart: Kabd
    // for the first name and Sarf for the second.
    for (SanadType type : {SanadType::Kabd, SanadType::Sarf}) {
        auto route = routes.generateRoutes({type == SanadType::Kabd ? "/sanad-kabd-screen" : "/sanad-sarf-screen", {}});
        RouteScope scope;
        route->provide(scope);
        EXPECT_FALSE(scope.created<SanadCubit>());
        std::unique_ptr<QWidget> page(route->build(scope, route->settings));
        auto* screen = qobject_cast<SanadScreen*>(page.get());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->type(), type);
        // All five must exist once the page is built, though none was asked for by the test
        // itself.
        EXPECT_TRUE(scope.created<SanadCubit>() && scope.created<SanadFieldVisibilityCubit>() &&
                    scope.created<SanadSelectionCubit>() && scope.created<SanadRowCubit>() &&
                    scope.created<SanadSettingCubit>());
        page.reset();
        scope.closeAll();
        EXPECT_TRUE(scope.get<SanadCubit>().isClosed());
        EXPECT_TRUE(scope.get<SanadFieldVisibilityCubit>().isClosed());
        EXPECT_TRUE(scope.get<SanadRowCubit>().isClosed());
    }
}
