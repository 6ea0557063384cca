// The balance inquiry screen in its real widgets, against the loopback HTTPS server.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "invoice_services/service_fixture.h"
#include "kashf_hesab/screen_helpers.h"
#include "platform/localization.h"
#include "presentation/screens/balance_inquiry/balance_inquiry_screen.h"
#include "widgets/card/section_card.h"

using namespace kashf_test;

namespace {

// The second branch has an empty Arabic name to force the English fallback, and the third has an
// id that is not a number. The two accounts differ in code and name, so a short search text picks
// out just one.
const QByteArray kInit = R"({"branches":[{"id":1,"name_a":"الرياض"},{"id":2,"name_a":"","name_e":"Jeddah"},{"id":"x","name_a":"فرع بلا رقم"}],
  "currencies":[{"id":1,"name_a":"ريال"},{"id":3,"name_a":"ذهب 21"}],
  "account_guides":[{"id":17,"total_code":"110101","name_a_original":"صندوق الرياض"},{"id":18,"total_code":"1201002","name_a_original":"مؤسسة الندى"}]})";

class BalanceScreenTest : public ServiceFixture {
protected:
    void SetUp() override {
        // The base fixture comes first. The locale is fixed because the tests compare English
        // texts, and branch 2 must be current before a screen is created for its picker to start
        // on Jeddah.
        ServiceFixture::SetUp();
        Localization::instance().setLocale("en");
        di::sl().get<BranchCubit>().setCurrentBranchId(2);
    }
    void TearDown() override {
        // The screen works on a reference to the cubit, so it goes first; the cubit is released
        // later, with the fixture. In a test that failed before creating a screen the pointer is
        // null and the delete does nothing.
        delete screen;
        clearMessages();
        ServiceFixture::TearDown();
    }
    void open(const QByteArray& init = kInit) {
        // Queued before the screen exists, because the screen requests its init data without any
        // action from the test.
        server.enqueue(ScriptedAnswer::json(200, init));
        cubit = std::make_unique<BalanceInquiryCubit>(BalanceInquiryRepo(std::make_shared<BalanceInquiryService>()),
                                                      KashfHesabRepo(std::make_shared<KashfHesabService>()));
        screen = new BalanceInquiryScreen(*cubit, std::make_shared<ScaffoldKey>());
        screen->resize(1000, 760);
        screen->show();
        // The pickers are built only once the init data has arrived, so finding one marks the end
        // of loading. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return picker("accountPicker") != nullptr; }));
    }
    // Looks the picker up by object name on each call and gives null while the screen has not
    // built it.
    SearchableDropdown* picker(const char* name) { return screen->findChild<SearchableDropdown*>(name); }
    QPushButton* display() { return screen->findChild<QPushButton*>("displayButton"); }
    QList<AmountCell*> cells() { return screen->findChildren<AmountCell*>("amountCell"); }
    // Presses display and waits for the outcome of the inquiry.
    void displayAndWait() {
        // waitForRequests takes a total, not an increment, so the count is read before the click.
        // With one init request already logged, it waits for 2.
        const auto before = server.requests.size();
        QTest::mouseClick(display(), Qt::LeftButton);
        ASSERT_TRUE(server.waitForRequests(int(before) + 1));
        // The button is also enabled before the click, so this says something only after the
        // request has been seen. It then means that the inquiry has ended, well or badly.
        ASSERT_TRUE(waitUntil([&] { return display()->isEnabled(); }));
        QCoreApplication::processEvents();
    }

    std::unique_ptr<BalanceInquiryCubit> cubit;
    // Null until a test creates the screen; owned by the fixture and deleted in TearDown.
    BalanceInquiryScreen* screen = nullptr;
};

}  // namespace

TEST(BalanceAmountText, ThreeDecimalsTrimmedAndRoundedHalfAwayFromZero) {
    // Trimming touches only the fraction, so 100.000 becomes 100 and not 1. Halves move away from
    // zero on both sides: 1.0005 gives 1.001 and -2.0005 gives -2.001. An amount that rounds to
    // zero loses its sign, so -0.0004 shows as 0.
    const struct {
        const char* amount;
        const char* shown;
    } cases[] = {{"1250", "1250"},   {"12.5", "12.5"},     {"0.1234", "0.123"}, {"-3.1", "-3.1"},
                 {"0.0004", "0"},    {"-0.0004", "0"},     {"1.0005", "1.001"}, {"12.3455", "12.346"},
                 {"-2.0005", "-2.001"}, {"100.000", "100"}, {"1e3", "1000"}};
    for (const auto& c : cases) EXPECT_EQ(balance_inquiry::amountText(Decimal::parse(std::string_view(c.amount))), c.shown) << c.amount;
}

TEST_F(BalanceScreenTest, PickDisplayAndCopyAnAmount) {
    open();
    EXPECT_EQ(server.requests.first().target, "/api/v1/default/kashf-hesab-init-data");
    // The current branch and the currency "1" are preset; Jeddah's name falls back to English.
    EXPECT_EQ(picker("branchPicker")->displayText(), "Jeddah");
    EXPECT_EQ(picker("currencyPicker")->displayText(), QStringLiteral("ريال"));
    EXPECT_EQ(picker("currencyTypePicker")->displayText(), "Any");
    // The only card so far is not a result; that one appears after an inquiry.
    EXPECT_TRUE(screen->findChildren<SectionCard*>().size() == 1);

    // Without an account nothing is sent.
    QTest::mouseClick(display(), Qt::LeftButton);
    EXPECT_EQ(toastText(), "Choose an account first");
    // The one request is the init load from open().
    EXPECT_EQ(server.requests.size(), 1);

    // The search text is the start of the account code 1201002, so the picker matches codes as
    // well as names. This selects id 18.
    ASSERT_TRUE(pickByKeyboard(picker("accountPicker"), "1201"));
    EXPECT_EQ(picker("accountPicker")->displayText(), QStringLiteral("مؤسسة الندى"));
    ASSERT_TRUE(pickByKeyboard(picker("currencyTypePicker"), "Gold"));
    server.enqueue(ScriptedAnswer::json(200, R"({"rows":[{"currency_name_a":"ريال","net_debit":1250,"net_creditor":0},
        {"currency_name_e":"Gold 21","net_debit":"0.1234","net_creditor":-3.1}],
        "converted_to_currency":{"name_a":"ريال"},"net_total_debit":1.0005,"net_total_creditor":0.0004})"));
    // Holding the answer keeps the inquiry in its loading state for as long as the checks below
    // need. Otherwise the reply could arrive before they run.
    server.holdAnswers(true);
    QTest::mouseClick(display(), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(2));
    // While the inquiry runs the button waits and the result shows its placeholder.
    EXPECT_FALSE(display()->isEnabled());
    EXPECT_NE(screen->findChild<QWidget*>("resultPlaceholder"), nullptr);
    server.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] { return display()->isEnabled() && !cells().isEmpty(); }));
    // The account is the one just picked, branch 2 and currency 1 are the presets, and the Gold
    // choice is sent as type 0.
    EXPECT_EQ(server.requests.last().target,
              "/api/v1/default/account-balance-inquiry?account_id=18&branch_id=2&currency_id=1&currency_type=0");

    auto* card = screen->findChild<SectionCard*>("balanceResultCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title(), QStringLiteral("Balance in ريال"));
    QStringList shown;
    for (AmountCell* cell : cells()) shown << cell->shownText();
    // Creditor, then debit, row by row; then the totals.
    EXPECT_EQ(shown, QStringList({"—", "1250", "-3.1", "0.123", "0", "1.001"}));
    EXPECT_EQ(screen->findChild<QLabel*>("balanceTotalLabel")->text(), QStringLiteral("Total (ريال)"));
    // The second row has only an English name, which its label must fall back to.
    const auto names = screen->findChildren<QLabel*>("balanceCurrency");
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[1]->text(), "Gold 21");

    // A known text on the clipboard makes it visible when a click copies nothing, and clearing the
    // messages ties the later toast to the copy.
    QGuiApplication::clipboard()->setText("before");
    clearMessages();
    // The dash is not a button; an amount copies by click, or by Enter once Tab has reached it.
    QTest::mouseClick(cells()[0], Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_FALSE(cells()[0]->isEnabled());
    QTest::mouseClick(cells()[1], Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1250");
    EXPECT_EQ(toastText(), "Copied");
    cells()[2]->setFocus();
    QTest::keyClick(cells()[2], Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "-3.1");
    // Space works like Enter, and what is copied is the shown text "0", not the underlying 0.0004.
    QTest::keyClick(cells()[4], Qt::Key_Space);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0");
}

TEST_F(BalanceScreenTest, NoRowsFailuresAndTheBranchGuard) {
    open();
    // Matches by name this time and selects id 17, which must survive each failure below.
    ASSERT_TRUE(pickByKeyboard(picker("accountPicker"), QStringLiteral("صندوق")));

    // No rows: only the message, no header, no totals, whatever the totals say.
    server.enqueue(ScriptedAnswer::json(200, R"({"rows":[],"net_total_debit":5})"));
    displayAndWait();
    ASSERT_NE(screen->findChild<QLabel*>("balanceNoData"), nullptr);
    EXPECT_EQ(screen->findChild<QLabel*>("balanceNoData")->text(), "No balances for this account");
    EXPECT_EQ(screen->findChild<QWidget*>("balanceTotals"), nullptr);
    // The answer names no converted currency, so the title stays without one.
    EXPECT_EQ(screen->findChild<SectionCard*>("balanceResultCard")->title(), "Balance");

    // Refused, an HTML error page, a refused connection: the message in a snack bar, the choices stay.
    const std::vector<std::pair<ScriptedAnswer, QString>> failures{
        {ScriptedAnswer::json(422, R"({"message":"الفترة غير صحيحة"})"), QStringLiteral("الفترة غير صحيحة")},
        {{500, "text/html", "<html><body>Server Error</body></html>", {}}, "SomeThing Went Wrong"},
        {ScriptedAnswer::reset(), "SomeThing Went Wrong"},  // as a refused connection
    };
    for (const auto& [answer, message] : failures) {
        clearMessages();
        // The Reset entry only marks the case and is never queued. The tenant is pointed at a host
        // that refuses the connection instead.
        if (answer.delivery == ScriptedAnswer::Delivery::Reset) {
            pointTenantAt(kRefusingHost);
            QTest::mouseClick(display(), Qt::LeftButton);
            // displayAndWait() would not do here: it waits for a request to reach the server, and
            // none does.
            ASSERT_TRUE(waitUntil([&] { return display()->isEnabled(); }));
            pointTenantAt(server.host());
        } else {
            server.enqueue(answer);
            displayAndWait();
        }
        EXPECT_EQ(snackText(), message);
        // A failure also removes the result card of the inquiry before it, so no old balance stays
        // beside the error.
        EXPECT_EQ(screen->findChild<SectionCard*>("balanceResultCard"), nullptr);
        EXPECT_EQ(picker("accountPicker")->currentKey(), "17");
        EXPECT_EQ(picker("branchPicker")->currentKey(), "2");
    }

    // The current branch becomes none: the branch is none again and the display asks for one.
    di::sl().get<BranchCubit>().setCurrentBranchId(std::nullopt);
    // The open screen follows the branch cubit, with no need to create it again.
    EXPECT_EQ(screen->branchId(), std::nullopt);
    clearMessages();
    const auto sent = server.requests.size();
    QTest::mouseClick(display(), Qt::LeftButton);
    EXPECT_EQ(toastText(), "Choose a branch first");
    EXPECT_EQ(server.requests.size(), sent);
    // A branch whose id is no whole number leaves it none too.
    ASSERT_TRUE(pickByKeyboard(picker("branchPicker"), QStringLiteral("بلا")));
    // The picker accepts the entry with id "x", but the screen gives out a branch only when the id
    // reads as a whole number, as the next pick does with 1.
    EXPECT_EQ(screen->branchId(), std::nullopt);
    ASSERT_TRUE(pickByKeyboard(picker("branchPicker"), QStringLiteral("الرياض")));
    EXPECT_EQ(screen->branchId(), 1);
}

TEST_F(BalanceScreenTest, AnInitFailureShowsItsMessageAndARetry) {
    server.enqueue(ScriptedAnswer::json(500, R"({"message":"تعذر التحميل"})"));
    // Built by hand because open() waits for the account picker, which does not appear when the
    // init load fails.
    cubit = std::make_unique<BalanceInquiryCubit>(BalanceInquiryRepo(std::make_shared<BalanceInquiryService>()),
                                                  KashfHesabRepo(std::make_shared<KashfHesabService>()));
    screen = new BalanceInquiryScreen(*cubit, std::make_shared<ScaffoldKey>());
    screen->show();
    QPushButton* retry = nullptr;
    // The lambda stores the button as it finds it. The same pointer is used through the language
    // switches, so the screen must relabel the button in place and not replace it.
    ASSERT_TRUE(waitUntil([&] { return (retry = screen->findChild<QPushButton*>("retryButton")) != nullptr; }));
    EXPECT_EQ(screen->findChild<QLabel*>("initErrorMessage")->text(), QStringLiteral("تعذر التحميل"));
    EXPECT_EQ(snackText(), QStringLiteral("تعذر التحميل"));
    // The retry follows a language switch; the server's message stays as it was sent.
    const QString before = Localization::instance().locale();
    // tx() looks the text up in the locale just set, so the expected label changes with each pass.
    // The loop ends on "ar", hence the restored locale afterwards.
    for (const char* locale : {"en", "ar"}) {
        Localization::instance().setLocale(QString::fromLatin1(locale));
        EXPECT_EQ(retry->text(), tx(QStringLiteral("button.retry"))) << locale;
        EXPECT_EQ(screen->findChild<QLabel*>("initErrorMessage")->text(), QStringLiteral("تعذر التحميل"));
    }
    Localization::instance().setLocale(before);
    // The answer has to be waiting before the click, since the retry sends the init request again
    // at once.
    server.enqueue(ScriptedAnswer::json(200, kInit));
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return picker("accountPicker") != nullptr; }));
    // One failed load and one retry, with no further request in between.
    EXPECT_EQ(server.requests.size(), 2);
}
