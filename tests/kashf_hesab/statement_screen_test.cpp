// The statement screen in its real widgets, against the loopback HTTPS server.
#include <gtest/gtest.h>

#include <QLabel>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "invoice_services/service_fixture.h"
#include "kashf_hesab/screen_helpers.h"
#include "support/table_in_card.h"
#include "platform/localization.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_content.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_screen.h"
#include "widgets/card/section_card.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/report/ledger_table.h"
#include "widgets/theme/theme.h"

using namespace kashf_test;

namespace statement_screen_test {

const QByteArray kStatementInit = R"({"branches":[{"id":1,"name_a_original":"الرياض"},{"id":3,"name_a_original":"الدمام"}],
  "currencies":[{"id":1,"name_a_original":"ريال"}],
  "account_guides":[{"id":17,"total_code":"110101","name_a_original":"صندوق الرياض"},{"id":18,"total_code":"1201002","name_a_original":"مؤسسة الندى"}]})";

class StatementScreenTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        Localization::instance().setLocale("en");
        di::sl().get<BranchCubit>().setCurrentBranchId(3);
        server.enqueue(ScriptedAnswer::json(200, kStatementInit));
        screen = new KashfHesabScreen(cubit, selection, settings, std::make_shared<ScaffoldKey>());
        screen->resize(1000, 760);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return picker("accountFromPicker") != nullptr; }));
    }
    void TearDown() override {
        delete screen;
        clearMessages();
        KashfHesabSettingCubit().setExpanded(KashfHesabSettingCubit::keyResults, true);
        ServiceFixture::TearDown();
    }
    SearchableDropdown* picker(const char* name) { return screen->findChild<SearchableDropdown*>(name); }
    void press(const char* action) { QTest::mouseClick(screen->findChild<BottomAction*>(action), Qt::LeftButton); }

    KashfHesabCubit cubit{KashfHesabRepo(std::make_shared<KashfHesabService>())};
    KashfHesabSelectionCubit selection;
    KashfHesabSettingCubit settings;
    KashfHesabScreen* screen = nullptr;
};

}  // namespace statement_screen_test
using namespace statement_screen_test;

TEST_F(StatementScreenTest, MissingDatesStopPrintShareAndCurrencyValuesButNotView) {
    screen->dateToController()->setText("2024/01/31");
    screen->dateFromController()->setText("   ");  // blanks count as empty for the checks
    for (const char* action : {"printAction", "shareAction", "currencyValuesAction"}) {
        clearMessages();
        press(action);
        EXPECT_EQ(toastText(), "Choose the start and end dates first") << action;
    }
    EXPECT_EQ(server.requests.size(), 1) << "only the init";

    // View sends what is there: the blanks, the current branch, no account, no currency.
    screen->dateFromController()->setText("");
    server.enqueue(ScriptedAnswer::json(200, R"({"kashf":[{"state":"a"},{"state":"b","ref_num":"7"}]})"));
    press("viewAction");
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<QLabel*>("linesBadge") != nullptr; }));
    EXPECT_EQ(server.requests.last().target,
              "/api/v1/default/kashf-hesab-report?account_from=&account_to=&date_from=&date_to=2024%2F01%2F31&branch=3"
              "&currency_id=&cost_center_id_1=&filter=&kashf_hesab_without_ifttahy=0&general_report_sort="
              "&general_report_sort_direction=ASC");
    EXPECT_EQ(screen->findChild<QLabel*>("linesBadge")->text(), "2");
    EXPECT_EQ(screen->content()->model()->rowCount(), 2);

    // The branch follows the current branch until one is chosen.
    di::sl().get<BranchCubit>().setCurrentBranchId(std::nullopt);
    EXPECT_EQ(screen->filterParams().branch, -1);
    ASSERT_TRUE(pickByKeyboard(picker("branchPicker"), QStringLiteral("الرياض")));
    EXPECT_EQ(screen->filterParams().branch, 1);
}

// Ctrl+Return views from a field. Tab goes from the last filter straight to View, on through the
// actions to the lines, which start at a current row, and round to the first field; the totals row
// is never a stop, nor is a table without lines.
TEST_F(StatementScreenTest, TheKeysViewAndTabGoesFromTheFiltersToViewThenTheLines) {
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    const QStringList stops{"accountFromPicker", "accountToPicker", "branchPicker", "currencyPicker",
                            "dateFromPicker", "dateToPicker", "withoutOpeningCheck", "viewAction",
                            "printAction", "currencyValuesAction", "shareAction", "kashfHesabTable", "ledgerFooter"};
    auto at = [&]() -> QString {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (stops.contains(w->objectName())) return w->objectName();
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing");
    };
    auto walk = [&](int steps, bool forward) {
        QStringList seen;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
            seen << at();
        }
        return seen.join(' ').toStdString();
    };
    auto* check = screen->findChild<QWidget*>("withoutOpeningCheck");
    check->setFocus(Qt::TabFocusReason);
    server.enqueue(ScriptedAnswer::json(200, R"({"kashf":[{"debit":"1","credit":"0"},{"debit":"2","credit":"0"},{"debit":"0","credit":"3"}]})"));
    QTest::keyClick(check, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen->content() && screen->content()->table() && screen->content()->model()->rowCount() == 3; }));
    EXPECT_TRUE(server.requests.last().target.startsWith("/api/v1/default/kashf-hesab-report?"));
    LedgerTableView* table = screen->content()->table()->table();
    ASSERT_TRUE(waitUntil([&] { return table->isVisible(); }));
    EXPECT_EQ(at(), "withoutOpeningCheck");

    EXPECT_EQ(walk(6, true), "viewAction printAction currencyValuesAction shareAction kashfHesabTable accountFromPicker");
    EXPECT_EQ(walk(6, true), "accountToPicker branchPicker currencyPicker dateFromPicker dateToPicker withoutOpeningCheck");
    EXPECT_EQ(walk(1, true), "viewAction");
    EXPECT_EQ(walk(1, false), "withoutOpeningCheck");
    // The lines take the keyboard at the first row they show, and give it back both ways.
    screen->findChild<QWidget*>("shareAction")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(walk(1, true), "kashfHesabTable");
    ASSERT_TRUE(table->currentIndex().isValid());
    EXPECT_EQ(table->currentIndex().row(), 0);
    EXPECT_TRUE(table->viewport()->rect().intersects(table->visualRect(table->currentIndex())));
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1);
    EXPECT_EQ(walk(1, false), "shareAction");

    // Without lines the walk goes from the actions back to the first field.
    server.enqueue(ScriptedAnswer::json(200, R"({"kashf":[]})"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return screen->content() && screen->content()->table() && screen->content()->model()->rowCount() == 0; }));
    ASSERT_TRUE(waitUntil([&] { return screen->content()->table()->isVisible(); }));
    EXPECT_EQ(at(), "shareAction");
    EXPECT_EQ(walk(1, true), "accountFromPicker");
}

TEST_F(StatementScreenTest, FailuresShowTheirMessageAndKeepTheChoices) {
    ASSERT_TRUE(pickByKeyboard(picker("accountFromPicker"), "1101"));
    ASSERT_TRUE(pickByKeyboard(picker("accountToPicker"), "1201"));
    screen->dateFromController()->setText("2024/02/01");
    screen->dateToController()->setText("2024/01/01");
    const std::vector<std::pair<ScriptedAnswer, QString>> failures{
        {ScriptedAnswer::json(422, R"({"message":"الفترة غير صحيحة"})"), QStringLiteral("الفترة غير صحيحة")},
        {{500, "text/html", "<html><body>Server Error</body></html>", {}}, "SomeThing Went Wrong"},
        {ScriptedAnswer::reset(), "SomeThing Went Wrong"},  // as a refused connection
    };
    for (const auto& [answer, message] : failures) {
        clearMessages();
        if (answer.delivery == ScriptedAnswer::Delivery::Reset) pointTenantAt(kRefusingHost);
        else server.enqueue(answer);
        press("viewAction");
        ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
        pointTenantAt(server.host());
        EXPECT_EQ(snackText(), message);
        EXPECT_EQ(screen->content(), nullptr);
        EXPECT_EQ(selection.state()->accountFrom, "110101");
        EXPECT_EQ(selection.state()->accountTo, "1201002");
        EXPECT_EQ(screen->dateFromController()->text(), "2024/02/01");
    }
    EXPECT_TRUE(server.requests.last().target.contains("account_from=110101&account_to=1201002"));
}

TEST_F(StatementScreenTest, TheResultsCardKeepsItsFlagAndCountsWhileCollapsed) {
    server.enqueue(ScriptedAnswer::json(200, R"({"kashf":[]})"));
    press("viewAction");
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<QLabel*>("linesBadge") != nullptr; }));
    EXPECT_EQ(screen->findChild<QLabel*>("linesBadge")->text(), "0");
    SectionCard* card = screen->content()->card();
    ASSERT_TRUE(waitUntil([&] { return card->heading()->isVisible(); }));
    ASSERT_TRUE(card->isExpanded());
    QTest::mouseClick(card->heading()->findChild<QWidget*>("sectionTapArea"), Qt::LeftButton);
    EXPECT_FALSE(card->isExpanded());
    EXPECT_FALSE(SectionFlagRepo().getAllExpansionStates({KashfHesabSettingCubit::keyResults}).first().second)
        << "kept for the next opening";
    EXPECT_TRUE(screen->findChild<QLabel*>("linesBadge")->isVisible());
    // Collapsed, it shrinks to its heading at the top of the results, although the table gives the
    // results the page's remaining height.
    QTest::qWait(450);
    EXPECT_LE(card->height() - card->heading()->height(), 2) << "card " << card->height();
    EXPECT_EQ(card->mapTo(screen->content(), QPoint(0, 0)).y(), 0);
}

TEST_F(StatementScreenTest, TheTableCarriesTheDebitAndCreditTotalsAsItsFooter) {
    server.enqueue(ScriptedAnswer::json(200, R"({"kashf":[
      {"kayed_date":"2024/01/02","debit":"1500.5","credit":"0","debit_minus_credit":"1500.5"},
      {"kayed_date":"2024/01/03","debit":"0","credit":"2750.250","debit_minus_credit":"-1249.75"},
      {"kayed_date":"2024/01/04","debit":"","credit":"—","debit_minus_credit":"x"},
      {"kayed_date":"2024/01/05","debit":100,"credit":"0.125","debit_minus_credit":"-1249.875"}]})"));
    press("viewAction");
    ASSERT_TRUE(waitUntil([&] { return screen->content() && screen->content()->table(); }));
    LedgerFooterView* footer = screen->content()->table()->footer();
    ASSERT_NE(footer, nullptr);
    ASSERT_TRUE(waitUntil([&] { return footer->isVisible() && footer->model()->rowCount() == 1; }));
    QStringList shown;
    for (int c = 0; c < footer->model()->columnCount(); ++c) shown << footer->model()->index(0, c).data().toString();
    const QAbstractItemModel* lines = screen->content()->table()->table()->model();
    QStringList headers;
    for (int c = 0; c < lines->columnCount(); ++c) headers << lines->headerData(c, Qt::Horizontal).toString();
    ASSERT_EQ(shown.size(), headers.size()) << "one footer cell under each column";
    // Exact sums with the most precise line's decimals, an empty side adding nothing; a column with
    // a text that is not a number has no total (a sum without that line would not be exact); the
    // balance, per line or running as the server keeps it, gets no sum.
    EXPECT_EQ(shown.at(0), tx("report.totals"));
    EXPECT_EQ(shown.at(headers.indexOf(tx("kashf_hesab.debit"))), "1600.5");
    EXPECT_EQ(shown.at(headers.indexOf(tx("kashf_hesab.credit"))), "");
    EXPECT_EQ(shown.at(headers.indexOf(tx("kashf_hesab.balance"))), "");
}

// In a window of 1440 x 900 the table takes all the height its card has under the filter: it shows
// as many whole rows as that height holds, and no empty card is left under it, for a hundred lines
// and for ten thousand alike.
TEST_F(StatementScreenTest, AtDesktopSizeTheTableFillsItsCard) {
    Theme::install();
    screen->resize(1440, 900);
    for (const int count : {100, 10000}) {
        SCOPED_TRACE(count);
        QByteArray lines;
        for (int i = 1; i <= count; ++i)
            lines += (i > 1 ? "," : "") + QByteArray(R"({"kayed_date":"2024/01/02","kayed_num":")") + QByteArray::number(i) +
                     R"(","debit":"15.5","credit":"0","debit_minus_credit":")" + QByteArray::number(i * 15.5) + "\"}";
        server.enqueue(ScriptedAnswer::json(200, R"({"kashf":[)" + lines + "]}"));
        press("viewAction");
        ASSERT_TRUE(waitUntil([&] {
            return screen->content() && screen->content()->table() && screen->content()->table()->table()->model()->rowCount() == count;
        }));
        LedgerTable* box = screen->content()->table();
        ASSERT_TRUE(waitUntil([&] { return box->isVisible(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const TableInCard shown = tableInCard(box->table(), box, screen->content()->card());
        EXPECT_LE(shown.emptyBelow, 14) << "the card's body margin, no more";
        EXPECT_EQ(shown.wholeRows, shown.rowsRoom);
        EXPECT_GE(shown.wholeRows, 5) << "rows " << shown.wholeRows;
    }
}

// A total is exact or absent: written with the most precise line's decimals (an exponent counted);
// one line whose text is not a number, or a sum too long to be held exactly, leaves it blank.
TEST(StatementTotals, ATotalIsExactOrAbsent) {
    const struct {
        QStringList debits;
        const char* total;
    } cases[] = {
        {{"1500.5", "0", "100"}, "1600.5"},
        {{"1500.5", "", "  ", "0.125"}, "1500.625"},  // an empty side adds nothing
        {{"", ""}, ""},
        {{"1500.5", "—", "100"}, ""},
        {{"1500.5", "1,000"}, ""},
        {{"x"}, ""},
        {{"10", "Infinity"}, ""},
        {{"12345678901234.0005", "0.0005"}, "12345678901234.0010"},
        {{"1e-7", "2.5e-7"}, "0.00000035"},
        {{"100", "1E-7"}, "100.0000001"},
        {{"1.50e2", "0.5", "-2e+1"}, "130.5"},
        {{"2.500E1", "1"}, "26.00"},
        {{"1e-40", "1"}, ""},             // 41 digits: more than a decimal number holds exactly
        {{"1e-99999999999", "1"}, ""},    // a far exponent
    };
    for (const auto& c : cases) {
        KashfHesabData data;
        for (const QString& debit : c.debits) {
            KashfHesab line;
            line.debit = debit;
            data.kashfHesabs << line;
        }
        EXPECT_EQ(KashfHesabTotalsModel::sumOf(&data, &KashfHesab::debit).toStdString(), std::string(c.total)) << c.debits.join('|').toStdString();
    }
}
