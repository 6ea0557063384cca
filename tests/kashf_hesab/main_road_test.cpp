// The statement and the balance inquiry in the real window, against the service stand-in: signed in
// as the host program starts the client, everything reached and driven as a trader would.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "kashf_hesab/screen_helpers.h"
#include "platform/localization.h"
#include "presentation/screens/balance_inquiry/balance_inquiry_screen.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_content.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_screen.h"
#include "widgets/report/ledger_table.h"
#include "support/real_window.h"
#include "widgets/card/section_card.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/webview/webview_dialog.h"

using namespace kashf_test;

namespace statement_main_road {

class MainRoad : public RealWindowTest {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        if (HasFatalFailure()) return;
        startSignedIn("en", QSize(1280, 860));
    }
    void TearDown() override {
        clearMessages();
        RealWindowTest::TearDown();
    }

    void openFromDrawer(const QString& row) {
        FeatureRow* found = drawerRow(row);
        ASSERT_NE(found, nullptr);
        click(found);
    }
    // Opens the date field's calendar, moves to the day and picks it with Enter.
    void pickDate(const char* field, const QDate& day) {
        auto* picker = on<CustomDatePicker>(field);
        ASSERT_NE(picker, nullptr);
        click(picker->calendarButton());
        ASSERT_NE(picker->openCalendar(), nullptr);
        auto* calendar = picker->openCalendar()->findChild<QCalendarWidget*>("datePickerCalendar");
        ASSERT_NE(calendar, nullptr);
        calendar->setSelectedDate(day);
        auto* grid = calendar->findChild<QAbstractItemView*>();
        ASSERT_NE(grid, nullptr);
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return picker->openCalendar() == nullptr; }, 3000));
    }
};

}  // namespace statement_main_road
using namespace statement_main_road;

TEST_F(MainRoad, AStatementFromTheDrawerToTheReportAndBack) {
    openFromDrawer("drawer.account_statement");
    ASSERT_TRUE(reaches({"/", "/kashf-hesab-screen"}));
    ASSERT_TRUE(waitUntil([&] { return on<SearchableDropdown>("accountFromPicker") != nullptr; }));
    auto* screen = qobject_cast<KashfHesabScreen*>(root->navigator().currentScreen());
    ASSERT_NE(screen, nullptr);

    // Both accounts by keyboard: the Riyadh cash box to the Dammam one.
    ASSERT_TRUE(pickByKeyboard(on<SearchableDropdown>("accountFromPicker"), "110101"));
    ASSERT_TRUE(pickByKeyboard(on<SearchableDropdown>("accountToPicker"), "110103"));
    EXPECT_EQ(on<SearchableDropdown>("accountFromPicker")->displayText(), QStringLiteral("صندوق المعرض الرئيسي - الرياض"));
    EXPECT_EQ(on<SearchableDropdown>("branchPicker")->displayText(), QStringLiteral("المعرض الرئيسي - الرياض"));

    // Print before the dates: the check stops it.
    click(on<BottomAction>("printAction"));
    EXPECT_EQ(toastText(), "Choose the start and end dates first");

    pickDate("dateFromPicker", QDate(2023, 1, 1));
    pickDate("dateToPicker", QDate(2024, 6, 30));
    EXPECT_EQ(screen->dateFromController()->text(), "2023/01/01");
    EXPECT_EQ(screen->dateToController()->text(), "2024/06/30");

    // View: the lines of the Riyadh branch, thousands of them, counted on the badge.
    click(on<BottomAction>("viewAction"));
    ASSERT_TRUE(waitUntil([&] { return on<QLabel>("linesBadge") != nullptr; }));
    const int lines = on<QLabel>("linesBadge")->text().toInt();
    EXPECT_GT(lines, 3000);
    // At this width the lines are a table under the filter; the page itself does not scroll.
    EXPECT_EQ(on<KashfHesabListView>("kashfHesabList"), nullptr);
    auto* table = on<LedgerTableView>("kashfHesabTable");
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(on<QScrollArea>("statementScroll")->isVisible());
    EXPECT_EQ(table->model()->rowCount(), lines);
    const auto* first = static_cast<KashfHesabModel*>(table->model())->line(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kayedDate, "2023/01/01");
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), "2023/01/01");
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), tx("kashf_hesab.entry_date"));
    // The table scrolls by itself, and the scroll-to-top button follows it.
    table->scrollToBottom();
    EXPECT_EQ(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([&] { return on<QToolButton>("scrollToTopButton")->isVisible(); }, 3000));
    click(on<QToolButton>("scrollToTopButton"));
    ASSERT_TRUE(waitUntil([&] { return table->verticalScrollBar()->value() == 0; }, 3000));

    // Print: the statement opens in the preview.
    click(on<BottomAction>("printAction"));
    WebViewDialog* preview = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (preview = root->findChild<WebViewDialog*>()) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] {
        auto* stack = preview->findChild<QStackedWidget*>();
        return stack && stack->currentWidget() && stack->currentWidget()->objectName() == "previewView";
    }, 20000));
    QTest::keyClick(preview, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return root->findChild<WebViewDialog*>() == nullptr; }, 5000));

    // Share: no share sheet here, so the link goes to the clipboard with a toast.
    QGuiApplication::clipboard()->setText("before");
    clearMessages();
    click(on<BottomAction>("shareAction"));
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() != "before"; }));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(standIn.origin() + "/api/statement-print/"));
    EXPECT_EQ(toastText(), "Statement link copied");

    // Currency values: the report screen on top, with the statement's six choices.
    click(on<BottomAction>("currencyValuesAction"));
    ASSERT_TRUE(waitUntil([&] { return names().size() == 3; }));
    EXPECT_EQ(names(), QStringList({"/", "/kashf-hesab-screen", "/report-screen"}));
    const QVariantMap arguments = root->navigator().currentSettings()->arguments.toMap();
    EXPECT_EQ(arguments.keys(), QStringList({"accountFrom", "accountTo", "currencyId", "dateFrom", "dateTo", "withoutIfttahy"}));
    EXPECT_EQ(arguments["accountFrom"].value<AccountGuide>().totalCode, "110101");
    EXPECT_EQ(arguments["accountTo"].value<AccountGuide>().totalCode, "110103");
    EXPECT_EQ(arguments["dateFrom"].toString(), "2023/01/01");
    EXPECT_EQ(arguments["dateTo"].toString(), "2024/06/30");
    EXPECT_FALSE(arguments["currencyId"].isValid());
    EXPECT_EQ(arguments["withoutIfttahy"].toLongLong(), 0);
    root->navigator().pop();
    ASSERT_TRUE(reaches({"/", "/kashf-hesab-screen"}));

    // A period that starts after it ends: the server's message; choices and dates stay.
    pickDate("dateFromPicker", QDate(2024, 7, 1));
    clearMessages();
    click(on<BottomAction>("viewAction"));
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("تاريخ البداية بعد تاريخ النهاية"));
    EXPECT_EQ(on<SearchableDropdown>("accountFromPicker")->currentKey(), "110101");
    EXPECT_EQ(screen->dateFromController()->text(), "2024/07/01");

    // Back: only the home page is left.
    click(on<QToolButton>("backButton"));
    ASSERT_TRUE(reaches({"/"}));
}

// At 1440 x 900 the statement of an account of a dozen lines shows every line whole, its closing
// balance and the totals under them without scrolling, in both languages.
TEST_F(MainRoad, AtDesktopSizeADozenLinesShowWholeWithTheirClosingBalance) {
    root->resize(1440, 900);
    openFromDrawer("drawer.account_statement");
    ASSERT_TRUE(reaches({"/", "/kashf-hesab-screen"}));
    ASSERT_TRUE(waitUntil([&] { return on<SearchableDropdown>("accountFromPicker") != nullptr; }));
    // The Dammam cash box in its branch.
    ASSERT_TRUE(pickByKeyboard(on<SearchableDropdown>("accountFromPicker"), "110103"));
    ASSERT_TRUE(pickByKeyboard(on<SearchableDropdown>("accountToPicker"), "110103"));
    ASSERT_TRUE(pickByKeyboard(on<SearchableDropdown>("branchPicker"), QStringLiteral("الدمام")));
    click(on<BottomAction>("viewAction"));
    ASSERT_TRUE(waitUntil([&] { return on<LedgerTableView>("kashfHesabTable") != nullptr; }));
    auto* table = on<LedgerTableView>("kashfHesabTable");
    const int lines = table->model()->rowCount();
    ASSERT_GE(lines, 12);
    const int balance = int(KashfHesabModel::columns().size()) - 1;
    for (const char* locale : {"en", "ar"}) {
        SCOPED_TRACE(locale);
        Localization::instance().setLocale(locale);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_TRUE(waitUntil([&] { return table->isVisible() && table->viewport()->height() > 0; }));
        const QModelIndex closing = table->model()->index(lines - 1, balance);
        const QRect cell = table->visualRect(closing);
        EXPECT_TRUE(table->viewport()->rect().contains(cell))
            << "the last line ends at " << cell.bottom() << " in a view of " << table->viewport()->height();
        EXPECT_FALSE(table->model()->data(closing).toString().isEmpty());
        EXPECT_EQ(table->verticalScrollBar()->value(), 0);
        // The totals row stands whole above the bottom bar.
        auto* footer = on<LedgerFooterView>("ledgerFooter");
        ASSERT_NE(footer, nullptr);
        const QRect footerInWindow(footer->mapTo(root, QPoint(0, 0)), footer->size());
        const QWidget* bar = on<QWidget>("statementBottomBar");
        EXPECT_LE(footerInWindow.bottom(), bar->mapTo(root, QPoint(0, 0)).y());
    }
}

TEST_F(MainRoad, ABalanceFromTheDrawerAndAnAmountCopied) {
    openFromDrawer("drawer.balance_inquiry");
    ASSERT_TRUE(reaches({"/", "/balance-inquiry-screen"}));
    ASSERT_TRUE(waitUntil([&] { return on<SearchableDropdown>("accountPicker") != nullptr; }));
    ASSERT_TRUE(pickByKeyboard(on<SearchableDropdown>("accountPicker"), "1301"));
    ASSERT_TRUE(pickByKeyboard(on<SearchableDropdown>("branchPicker"), QStringLiteral("الرياض")));
    click(on<QPushButton>("displayButton"));
    ASSERT_TRUE(waitUntil([&] { return on<SectionCard>("balanceResultCard") != nullptr; }));
    EXPECT_EQ(on<SectionCard>("balanceResultCard")->title(), QStringLiteral("Balance in ريال سعودي"));
    const auto names = root->navigator().currentScreen()->findChildren<QLabel*>("balanceCurrency");
    ASSERT_GE(names.size(), 2) << "gold 21 and 24 in the main branch";
    AmountCell* amount = nullptr;
    for (AmountCell* cell : root->navigator().currentScreen()->findChildren<AmountCell*>("amountCell"))
        if (!cell->isDash()) amount = cell;
    ASSERT_NE(amount, nullptr);
    QGuiApplication::clipboard()->setText("before");
    click(amount);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), amount->shownText());
    EXPECT_EQ(toastText(), "Copied");
    click(on<QToolButton>("backButton"));
    ASSERT_TRUE(reaches({"/"}));
}
