// The invoice report screen's main road in the real window against the service stand-in: view,
// choose and order fields by keyboard, save, read the conditions, print, and the date checks.
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "../service_double/double_fixture.h"
#include "presentation/screens/report/invoice_report_screen.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "routes.h"
#include "widgets/dialog/modal_overlay.h"
#include "widgets/feedback/toast.h"
#include "support/table_in_card.h"
#include "widgets/report/ledger_table.h"
#include "widgets/report/report_fields_visibility.h"
#include "widgets/theme/theme.h"
#include "widgets/webview/webview_dialog.h"

namespace {

class InvoiceReportRoad : public DoubleFixture {
protected:
    void SetUp() override {
        DoubleFixture::SetUp();
        Localization::instance().setLocale(QStringLiteral("en"));
        // An empty text means the sign-in worked. If it fails, the assertion ends the set-up and
        // the test body does not run.
        ASSERT_EQ(signInAsAdmin(), QString());
        window.resize(1000, 760);
        navigator = std::make_unique<Navigator>(&window, [](const RouteSettings& s) { return Routes().generateRoutes(s); });
        window.show();
    }
    void TearDown() override {
        // The navigator goes before anything it works on. Screens waiting for deletion are then
        // deleted by delivering those events by hand, as no event loop runs here to do it.
        navigator.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DoubleFixture::TearDown();
    }
    // Gives null when the route is refused, the screen is of another type, or the report dropdown
    // does not appear in time, so one ASSERT_TRUE in the test covers the three.
    InvoiceReportScreen* open(const QString& route) {
        if (!navigator->pushNamed(route)) return nullptr;
        auto* screen = qobject_cast<InvoiceReportScreen*>(navigator->currentScreen());
        if (!screen || !waitUntil([&] { return screen->findChild<QComboBox*>("reportTypeDropdown") != nullptr; })) return nullptr;
        return screen;
    }
    static QString toastText(QWidget* screen) {
        // Toasts already marked for deletion are cleared first, so an old message is not read as
        // the new one. With no toast left the text is empty.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto toasts = screen->window()->findChildren<Toast*>();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    }

    // Declared before the navigator, which holds a pointer to it: members are destroyed in reverse
    // order, so the window outlives the navigator.
    QStackedWidget window;
    std::unique_ptr<Navigator> navigator;
};

}  // namespace

TEST_F(InvoiceReportRoad, ViewChooseFieldsSaveConditionsAndPrint) {
    InvoiceReportScreen* screen = open(QStringLiteral("/sales-report-screen"));
    ASSERT_TRUE(screen);
    auto* types = screen->findChild<QComboBox*>("reportTypeDropdown");
    EXPECT_EQ(types->count(), 5);
    EXPECT_EQ(types->currentText(), QStringLiteral("تقرير المبيعات الإجمالي"));

    // Opened today, the default range (the last month) holds the stand-in's recent invoices.
    const auto [defaultFrom, defaultTo] = InvoiceReportScreen::defaultDates(QDate::currentDate());
    EXPECT_EQ(screen->dateFromController().text(), defaultFrom);
    EXPECT_EQ(screen->dateToController().text(), defaultTo);
    // The actions are used by index throughout: 0 views, 1 prints, 2 opens the field chooser and 3
    // shows the conditions.
    screen->action(0)->click();
    ASSERT_TRUE(waitUntil([&] { return screen->content() != nullptr; }));
    EXPECT_GT(screen->content()->model()->rowCount(), 0);

    // The first results are still on screen when the second query starts, so waiting for content
    // alone would end at once with the old rows. The QPointer turns null when the old builder is
    // destroyed, which proves the new one is being read.
    QPointer<ReportContentBuilder> previous = screen->content();
    screen->dateFromController().setText(QStringLiteral("2025/01/01"));
    // The end date is typed in Arabic-Indic digits and must work like 2025/01/31.
    screen->dateToController().setText(QStringLiteral("٢٠٢٥/٠١/٣١"));
    screen->action(0)->click();
    ASSERT_TRUE(waitUntil([&] { return !previous && screen->content() != nullptr; }));
    ReportContentBuilder* content = screen->content();
    EXPECT_EQ(content->model()->rowCount(), 3);
    EXPECT_EQ(content->badgeText(), "3");
    EXPECT_EQ(content->model()->keys().first(), "bond_num");
    // At this width the rows are a table with the totals as its footer row.
    ASSERT_TRUE(content->table());
    EXPECT_EQ(content->table()->table()->model()->headerData(0, Qt::Horizontal).toString(), "#");
    EXPECT_EQ(content->totalsRow()->index(0, 0).data().toString(), tx("report.totals"));
    EXPECT_TRUE(waitUntil([&] { return content->table()->isVisible(); }));
    // Narrower than the tablet breakpoint the same rows are cards, with the totals card under them.
    window.resize(560, 760);
    ASSERT_TRUE(waitUntil([&] { return screen->content() && screen->content()->rowsView(); }));
    // Fetched again after the resize, because the screen may have built a new content for the
    // other layout and the earlier pointer must not be used.
    content = screen->content();
    EXPECT_EQ(content->model()->rowCount(), 3);
    EXPECT_FALSE(content->totalsCard()->cells().isEmpty());
    EXPECT_EQ(content->model()->linesOf(0).first().first.first, "#");
    window.resize(1000, 760);
    // The table layout is brought back and waited for before the chooser opens, so the steps below
    // start from settled content.
    ASSERT_TRUE(waitUntil([&] { return screen->content() && screen->content()->table(); }));

    // The chooser: hide the second field, move the first one down by keyboard, save.
    screen->action(2)->click();
    auto* list = screen->window()->findChild<ReportFieldList*>();
    ASSERT_TRUE(list);
    list->setFocus();
    // Space hides row 1, bond_date. Alt+Down on row 0 then swaps the two, which leaves bond_date
    // hidden at 0 and bond_num shown at 1.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Space);
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list->working().at(1).first, "bond_num");
    EXPECT_FALSE(list->working().at(0).second);
    QTest::mouseClick(screen->window()->findChild<QPushButton*>("saveFieldsButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return stateIs<ReportFieldVisibilityUpdateSuccess>(screen->cubits().visibility.state()); }));
    EXPECT_EQ(toastText(screen), QStringLiteral("تم حفظ أعمدة التقرير"));
    // bond_num is second in the chooser but still the first key of the table, since the hidden
    // bond_date before it is left out.
    EXPECT_EQ(screen->content()->model()->keys().first(), "bond_num");
    EXPECT_FALSE(screen->content()->model()->keys().contains("bond_date"));

    // Reopened, the chooser shows the saved order.
    screen->action(2)->click();
    // The closed chooser may still await deletion; clearing it, and taking the last list found,
    // makes sure the reopened one is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    list = screen->window()->findChildren<ReportFieldList*>().last();
    EXPECT_EQ(list->working().at(0), (QPair<QString, bool>{"bond_date", false}));
    EXPECT_EQ(list->working().at(1), (QPair<QString, bool>{"bond_num", true}));
    QTest::keyClick(list, Qt::Key_Escape);

    // The conditions of a report with stored conditions.
    types->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it to make the screen react.
    emit types->activated(1);
    screen->action(3)->click();
    auto* sheet = screen->window()->findChild<ModalOverlay*>("reportConditionsSheet");
    ASSERT_TRUE(sheet);
    QStringList fields;
    for (auto* label : sheet->findChildren<QLabel*>("conditionField")) fields << label->text();
    EXPECT_EQ(fields, (QStringList{QStringLiteral("البائع"), "Item name", "total selling price"}));
    // Of the three conditions one is negated, so a single "not" label is expected.
    EXPECT_EQ(sheet->findChildren<QLabel*>("conditionNot").size(), 1);
    sheet->finish();

    // Print opens the preview.
    screen->action(1)->click();
    ASSERT_TRUE(waitUntil([&] { return screen->window()->findChild<WebViewDialog*>() != nullptr; }));
}

TEST_F(InvoiceReportRoad, DateChecksSendNothingAndRefusalsShowTheirMessage) {
    InvoiceReportScreen* screen = open(QStringLiteral("/sales-report-screen"));
    ASSERT_TRUE(screen);
    // Blanks count as no date. View and print each refuse with a message of their own, which is
    // why both are tried.
    screen->dateFromController().setText(QStringLiteral("  "));
    screen->action(0)->click();
    EXPECT_EQ(toastText(screen), tx("invoice_report.select_dates_before_search"));
    screen->action(1)->click();
    EXPECT_EQ(toastText(screen), tx("report.select_dates_before_print"));
    // One day too late, 1 February against 31 January, is enough to make the range invalid.
    screen->dateFromController().setText(QStringLiteral("2025/02/01"));
    screen->dateToController().setText(QStringLiteral("2025/01/31"));
    screen->action(0)->click();
    EXPECT_EQ(toastText(screen), tx("invoice_report.invalid_date_range"));
    // The catalogue's state is still the current one, so the three refused clicks did not even
    // start loading a query.
    EXPECT_TRUE(stateIs<InitReportSuccess>(screen->cubits().report.state()));

    // A refused query shows its message in place of the results.
    auto* types = screen->findChild<QComboBox*>("reportTypeDropdown");
    types->setCurrentIndex(3);
    emit types->activated(3);
    screen->dateFromController().setText(QStringLiteral("2025/01/01"));
    screen->action(0)->click();
    ASSERT_TRUE(waitUntil([&] { return stateIs<ReportContentError>(screen->cubits().report.state()); }));
    auto* message = screen->findChild<QLabel*>("reportMessageText");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("هذا التقرير غير متاح للفرع المختار"));

    // A refused save shows it in the top toast and keeps the edited fields.
    types->setCurrentIndex(4);
    emit types->activated(4);
    screen->action(2)->click();
    auto* list = screen->window()->findChild<ReportFieldList*>();
    ASSERT_TRUE(list);
    // Hides the first field, bond_num. After the refusal it must still be missing from the chosen
    // fields, so the user can try again without repeating the edit.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    QTest::mouseClick(screen->window()->findChild<QPushButton*>("saveFieldsButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return stateIs<ReportFieldVisibilityUpdateError>(screen->cubits().visibility.state()); }));
    EXPECT_EQ(toastText(screen), QStringLiteral("لا تملك صلاحية تعديل أعمدة هذا التقرير"));
    EXPECT_FALSE(screen->cubits().visibility.getChosenFieldsValues().contains("bond_num"));

    // An unreachable server: the fixed text in the toast and in place of the results.
    stand.stop();
    screen->action(0)->click();
    ASSERT_TRUE(waitUntil([&] { return stateIs<ReportContentError>(screen->cubits().report.state()); }));
    // With no answer there is no server message to show, so both places fall back to the same
    // fixed text.
    EXPECT_EQ(toastText(screen), failure::kSomethingWentWrong);
    message = screen->findChild<QLabel*>("reportMessageText");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), failure::kSomethingWentWrong);
}

TEST(ReportDefaults, DefaultDates) {
    // The start is the same day one month back, cut to that month's last day: 31 March gives 29
    // February in the leap year 2024, and 30 March 2023 gives the 28th. 15 January goes back into
    // the year before.
    const std::vector<std::tuple<QDate, const char*>> cases{
        {QDate(2024, 3, 31), "2024/02/29"}, {QDate(2023, 3, 30), "2023/02/28"},
        {QDate(2025, 1, 15), "2024/12/15"}, {QDate(2024, 5, 31), "2024/04/30"}};
    for (const auto& [today, from] : cases) {
        const auto dates = InvoiceReportScreen::defaultDates(today);
        EXPECT_EQ(dates.first, QString::fromLatin1(from));
        EXPECT_EQ(dates.second, today.toString("yyyy/MM/dd"));
    }
}

// In a window of 1440 x 900 the sales report's table takes all the height of its card beside the
// filter, room for many more rows than the stand-in's three, and leaves no empty card under it.
TEST_F(InvoiceReportRoad, AtDesktopSizeTheTableFillsItsCard) {
    // Installed before the screen is made, so the rows and margins measured below are those of the
    // real theme.
    Theme::install();
    window.resize(1440, 900);
    InvoiceReportScreen* screen = open(QStringLiteral("/sales-report-screen"));
    ASSERT_TRUE(screen);
    screen->dateFromController().setText(QStringLiteral("2025/01/01"));
    screen->dateToController().setText(QStringLiteral("2025/01/31"));
    screen->action(0)->click();
    ASSERT_TRUE(waitUntil([&] { return screen->content() && screen->content()->table() && screen->content()->table()->isVisible(); }));
    ASSERT_EQ(screen->content()->model()->rowCount(), 3);
    // Delivers the pending layout requests, so the sizes are final before they are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    LedgerTable* box = screen->content()->table();
    const TableInCard shown = tableInCard(box->table(), box, screen->content()->card());
    EXPECT_LE(shown.emptyBelow, 14) << "the card's body margin, no more";
    // Only three rows exist, so the count of whole rows says nothing about the height; rowsRoom,
    // the number that would fit, does.
    EXPECT_EQ(shown.wholeRows, 3);
    EXPECT_GE(shown.rowsRoom, 16) << "room " << shown.rowsRoom;
}
