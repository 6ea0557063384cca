// The customer and supplier browser and the VAT declaration in the real window, against the
// service stand-in, used as a trader would: step, search, edit, delete; prepare, fetch, adjust,
// save, edit and cancel, delete.
#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "invoice_state/print_qstring.h"
#include "business_logic/cubit/rate/cubit/rate_cubit.h"
#include "business_logic/vat/vat_table.h"
#include "data/services/value_added_tax_service.h"
#include "nuvarel.h"
#include "platform/localization.h"
#include "presentation/screens/customers/customer_management_screen.h"
#include "presentation/screens/customers/customer_search_sheet.h"
#include "presentation/screens/customers/customer_table.h"
#include "presentation/screens/customers/edit_customer_screen.h"
#include "presentation/screens/value_added_tax/value_added_tax_screen.h"
#include "routes.h"
#include "service_double/double_fixture.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/report/ledger_table.h"
#include "widgets/typing.h"

namespace {
// Fixture that signs in, shows the real window and leaves each test to drive it with mouse and key
// events. A test opens a screen by its route, acts through click, retype or pickDate, and then
// polls with waitUntil, because replies arrive later than the event that asks for them. The window
// is built anew for each test and torn down before the base fixture.
class MainRoad : public DoubleFixture {
protected:
    void SetUp() override {
        DoubleFixture::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // window that has no signed-in user.
        ASSERT_EQ(signInAsAdmin(), QString());
        // The window takes plain pointers to the user and the two cubits and is built only after
        // the sign-in has succeeded.
        root = std::make_unique<nuvarel::Nuvarel>(std::make_shared<Routes>(), &user(), &di::sl().get<BranchCubit>(),
                                                  &di::sl().get<RateCubit>());
        // At this width the customer browser shows its table; tests of the one-record browser
        // resize to 560 themselves.
        root->resize(1100, 800);
        root->show();
        // Clicks, focus and painted colours mean something only once the window is really on the
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }
    void TearDown() override {
        // The window goes first, since it holds pointers to objects it does not own and the base
        // fixture has yet to clean up.
        root.reset();
        // Widgets released with deleteLater are still queued here. A null receiver covers every
        // object, so their destructors run before the base fixture is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DoubleFixture::TearDown();
    }
    template <class Screen>
    Screen* open(const QString& route) {
        // The predicate answers false for every route, so the whole stack is removed and the new
        // screen stands alone. Pointers to screens opened earlier must not be used after this.
        root->navigator().pushNamedAndRemoveUntil(route, [](const RouteSettings&) { return false; });
        // Gives null when the current screen is of another type than the one asked for.
        return qobject_cast<Screen*>(root->navigator().currentScreen());
    }
    template <class T = QWidget>
    T* find(QWidget* in, const QString& name) {
        // The search goes down through all descendants and finds hidden widgets too. A null
        // therefore means the widget does not exist, and visibility has to be checked apart.
        return in->findChild<T*>(name);
    }
    void click(QWidget* w) {
        // A failed ASSERT in a helper ends only the helper: the failure is recorded and the
        // calling test goes on.
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Reads text such as "2 / 4", counted from one. The label must exist on the screen, as it is
    // used without a null check.
    QString position(QWidget* screen) { return find<QLabel>(screen, "navPosition")->text(); }
    // The snack bars are listed afresh on each poll, so one that appears later is still found. The
    // text must match in full.
    bool snackSays(const QString& text) {
        return waitUntil([&] {
            for (SnackBar* bar : root->findChildren<SnackBar*>())
                if (bar->message() == text) return true;
            return false;
        });
    }
    void confirmDialog() {
        QPushButton* confirm = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // Hidden buttons of the same name are passed over, and of several visible ones the
            // last found is clicked.
            for (QPushButton* b : root->findChildren<QPushButton*>("confirmButton"))
                if (b->isVisible()) confirm = b;
            return confirm != nullptr;
        }));
        click(confirm);
    }
    // Picks a day in a date field's calendar, as the keyboard does.
    void pickDate(CustomDatePicker* picker, const QDate& day) {
        click(picker->calendarButton());
        ASSERT_TRUE(waitUntil([&] { return picker->openCalendar() != nullptr; }));
        auto* calendar = picker->openCalendar()->findChild<QCalendarWidget*>("datePickerCalendar");
        calendar->setSelectedDate(day);
        // setSelectedDate only moves the selection. Return in the calendar's inner table activates
        // the day, and the closing calendar shows that the picker has taken it.
        QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return picker->openCalendar() == nullptr; }));
    }
    static void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        // Selecting everything and pressing Backspace empties the field by a key event, unlike
        // setText, so handlers of user edits run as well. In an empty field it changes nothing.
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, text);
    }

    std::unique_ptr<nuvarel::Nuvarel> root;
};
}  // namespace

// One pass through the narrow browser: step by the buttons, jump by search, edit the record found,
// then delete the last supplier. Positions count from one while ids start at 101, so account 102
// is "2 / 4".
TEST_F(MainRoad, CustomersStepSearchEditAndSuppliersDelete) {
    root->resize(560, 800);  // the one-record browser of narrow windows
    auto* screen = open<CustomerManagementScreen>("/customers-screen");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(position(screen), "1 / 4");
    EXPECT_EQ(screen->shownAccount()->id, "101");

    click(find(screen, "navNext"));
    // Not loading is also the state before a step begins, so the position is checked with it to
    // know that the step is done.
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && position(screen) == "2 / 4"; }));
    click(find(screen, "navLast"));
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && position(screen) == "4 / 4"; }));
    // Details kept as plain text: the code and names alone.
    EXPECT_TRUE(find(screen, "basicCard"));
    EXPECT_FALSE(find(screen, "contactCard"));

    // The key event goes to the screen itself, so it is given the focus before Ctrl+F is pressed.
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(screen->searchSheet());
    typeText(screen->searchSheet()->queryField(), QString::fromUtf8("الندى"));
    // Return is pressed only when a single row is left, so there is no doubt which account it
    // chooses.
    ASSERT_TRUE(waitUntil([&] { return screen->searchSheet()->model()->rowCount() == 1; }));
    QTest::keyClick(screen->searchSheet()->queryField(), Qt::Key_Return);
    // The search jumps from the fourth record to the second: the sheet has to be gone, the load
    // finished and the position moved.
    ASSERT_TRUE(waitUntil([&] { return !screen->searchSheet() && !screen->isLoading() && position(screen) == "2 / 4"; }));
    EXPECT_EQ(screen->shownAccount()->id, "102");
    ASSERT_TRUE(find(screen, "contactCard"));
    ASSERT_TRUE(find(screen, "zatcaCard"));

    click(find(screen, "button.edit"));
    EditCustomerScreen* page = nullptr;
    // The assignment inside the condition keeps the page found by the last poll for use below.
    ASSERT_TRUE(waitUntil([&] { return (page = root->findChild<EditCustomerScreen*>()) != nullptr; }));
    EXPECT_EQ(page->field("tax_number")->text(), "300123456700003");
    // Typed in Arabic-Indic digits on purpose: ٠٥٠١١١٢٢٢٢ must come back as 0501112222 in the
    // contact card below.
    retype(page->field("mobile_phone1")->lineEdit(), QString::fromUtf8("٠٥٠١١١٢٢٢٢"));
    QTest::keyClick(page->field("mobile_phone1")->lineEdit(), Qt::Key_Return);  // Enter moves on
    EXPECT_TRUE(page->field("mobile_phone2")->lineEdit()->hasFocus());
    click(page->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !root->findChild<EditCustomerScreen*>() && !screen->isLoading(); }));
    EXPECT_EQ(screen->shownAccount()->id, "102");
    // The card's values are gathered first and searched for the number, so the check does not
    // depend on their order.
    QStringList contact;
    for (QLabel* value : find(screen, "contactCard")->findChildren<QLabel*>("value")) contact << value->text();
    EXPECT_TRUE(contact.contains("0501112222")) << contact.join(",").toStdString();
    // Kept beside the names and in the details, where the browser reads it; the credit limit stays.
    EXPECT_TRUE(screen->shownAccount()->details.contains(R"("tax_number":"300123456700003")"));
    EXPECT_TRUE(screen->shownAccount()->details.contains(R"("had_eetman":"50000")"));

    auto* suppliers = open<CustomerManagementScreen>("/suppliers-screen");
    ASSERT_TRUE(waitUntil([&] { return !suppliers->isLoading(); }));
    suppliers->setFocus();
    QTest::keyClick(suppliers, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !suppliers->isLoading() && position(suppliers) == "3 / 3"; }));
    click(find(suppliers, "button.delete"));
    confirmDialog();
    ASSERT_TRUE(snackSays(tx("message.delete_success")));
    // After the third of three is deleted the browser starts again at the first of the remaining
    // two, not at the neighbour of the deleted one.
    ASSERT_TRUE(waitUntil([&] { return !suppliers->isLoading() && position(suppliers) == "1 / 2"; }));
}

// At desktop width the accounts are a table beside the chosen one's details; the search field filters
// the table, and edit and delete act on the chosen row.
TEST_F(MainRoad, CustomersAsATableFilteredChosenEditedAndDeleted) {
    auto* screen = open<CustomerManagementScreen>("/customers-screen");
    ASSERT_TRUE(screen);
    // table() is tested before tableModel() is used, and four rows mean the whole list has
    // arrived.
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->table() && screen->tableModel()->rowCount() == 4; }));
    EXPECT_FALSE(find(screen, "navBar")->isVisible());
    LedgerTableView* table = screen->table();
    QAbstractItemModel* rows = table->model();
    QStringList header;
    for (int c = 0; c < rows->columnCount(); ++c) header << rows->headerData(c, Qt::Horizontal).toString();
    // This column order is relied on further down, where column 0 is read as the account code and
    // column 2 as the English name.
    EXPECT_EQ(header, (QStringList{tx("field.account_code"), tx("customer_form.arabic_name"), tx("customer_form.english_name"),
                                   tx("customer_form.mobile"), tx("customer_form.tax_number")}));
    // Captures by reference, so it reads whichever model rows points to at the time of the call.
    auto rowText = [&](int row) {
        QStringList cells;
        for (int c = 0; c < rows->columnCount(); ++c) cells << rows->index(row, c).data().toString();
        return cells;
    };
    EXPECT_EQ(rowText(1), (QStringList{"1201002", QString::fromUtf8("مؤسسة الندى للمجوهرات"), "Alnada Jewellery Est.",
                                       "0551234567", "300123456700003"}));
    EXPECT_EQ(rowText(3).first(), "1201004");
    // The first account is shown, and its row is the chosen one.
    EXPECT_EQ(screen->shownAccount()->id, "101");
    // The current index and the selection are separate states in Qt, so both are checked for row
    // 0.
    EXPECT_EQ(table->currentIndex().row(), 0);
    EXPECT_TRUE(table->selectionModel()->isRowSelected(0, {}));

    // The chosen row is painted as chosen in both reading directions, whether the table has the focus
    // or the search field has it.
    auto shownColor = [&](int row) {
        const QRect cell = table->visualRect(rows->index(row, 1));
        return table->viewport()->grab().toImage().pixelColor(cell.center().x(), cell.top() + 3);
    };
    // An ordinary row may have either of these two colours, so a chosen row has to differ from
    // both.
    const QColor plain = table->palette().color(QPalette::Base);
    const QColor alternate = table->palette().color(QPalette::AlternateBase);
    // The locale belongs to a shared instance that outlives this test, so it is remembered here
    // and put back after the loop.
    const QString before = Localization::instance().locale();
    for (const char* locale : {"ar", "en"}) {
        Localization::instance().setLocale(locale);
        // Lets the widgets handle the change of language and reading direction before anything is
        // measured or painted.
        QCoreApplication::processEvents();
        // The casts give both widgets one type, without which the braced list could not be
        // deduced.
        for (QWidget* focus : {static_cast<QWidget*>(table), static_cast<QWidget*>(screen->filterField())}) {
            SCOPED_TRACE(testing::Message() << locale << " focus on " << focus->objectName().toStdString());
            focus->setFocus();
            QCoreApplication::processEvents();
            ASSERT_TRUE(table->selectionModel()->isRowSelected(0, {}));
            EXPECT_NE(shownColor(0), plain);
            EXPECT_NE(shownColor(0), alternate);
            EXPECT_TRUE(shownColor(2) == plain || shownColor(2) == alternate) << "a row not chosen looks plain";
        }
    }
    Localization::instance().setLocale(before);

    // Down in the table chooses the next account: its details show beside the table.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down);
    // Read straight after the key, without a wait: the choice has to follow the press itself.
    EXPECT_EQ(screen->shownAccount()->id, "102");
    ASSERT_TRUE(find(screen, "contactCard"));
    EXPECT_TRUE(waitUntil([&] { return find(screen, "contactCard")->isVisible(); }));

    // The search field filters the table; emptied, the whole list is back.
    typeText(screen->filterField(), QString::fromUtf8("اللؤلؤة"));
    // showsResults tells the filtered rows from the full list, so the count is not read from a
    // list still in between.
    ASSERT_TRUE(waitUntil([&] { return screen->tableModel()->showsResults() && rows->rowCount() == 1; }));
    EXPECT_EQ(rowText(0).first(), "1201004");
    QTest::keyClick(screen->filterField(), Qt::Key_Down);  // on to the rows: the result is chosen
    EXPECT_EQ(screen->shownAccount()->id, "104");

    // Edit acts on the chosen row.
    click(find(screen, "button.edit"));
    EditCustomerScreen* page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = root->findChild<EditCustomerScreen*>()) != nullptr; }));
    retype(page->field("name_e")->lineEdit(), "Golden Pearl Trading");
    click(page->saveButton());
    // The filter outlives the edit: the table still holds its one result, now with the new name in
    // column 2.
    ASSERT_TRUE(waitUntil([&] {
        return !root->findChild<EditCustomerScreen*>() && !screen->isLoading() && rows->rowCount() == 1 &&
               rowText(0).at(2) == "Golden Pearl Trading";
    }));
    EXPECT_EQ(screen->shownAccount()->id, "104");

    screen->filterField()->clear();
    ASSERT_TRUE(waitUntil([&] { return !screen->tableModel()->showsResults() && rows->rowCount() == 4; }));
    // Account 104 was row 0 among the results and is row 3 of the full list, so the choice follows
    // the account and not the row number.
    EXPECT_EQ(table->currentIndex().row(), 3) << "the account shown stays chosen";

    // Delete acts on the chosen row (a supplier no invoice names); the list is walked again without it.
    auto* suppliers = open<CustomerManagementScreen>("/suppliers-screen");
    ASSERT_TRUE(waitUntil([&] { return !suppliers->isLoading() && suppliers->table() && suppliers->tableModel()->rowCount() == 3; }));
    // The customer screen has been removed by open, so table and rows are pointed at the suppliers
    // before further use.
    table = suppliers->table();
    rows = table->model();
    table->setFocus();
    QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(suppliers->shownAccount()->id, "203");
    click(find(suppliers, "button.delete"));
    confirmDialog();
    ASSERT_TRUE(snackSays(tx("message.delete_success")));
    // Two rows may already be there while the list is still being walked, so the end of the walk
    // is awaited too.
    ASSERT_TRUE(waitUntil([&] { return !suppliers->isLoading() && rows->rowCount() == 2 && !suppliers->tableModel()->isWalking(); }));
    QStringList codes;
    for (int r = 0; r < rows->rowCount(); ++r) codes << rows->index(r, 0).data().toString();
    EXPECT_EQ(codes, (QStringList{"2101001", "2101002"}));
    screen = suppliers;

    // Narrower than the tablet breakpoint the one-record browser is back.
    root->resize(560, 800);
    ASSERT_TRUE(waitUntil([&] { return find(screen, "navBar")->isVisible(); }));
    // The table is only hidden at this width, not destroyed, so the pointer can still be asked.
    EXPECT_FALSE(table->isVisible());
}

// Follows one declaration through its whole life and ends where it began, at "2 / 2" with number
// 3. The checks on the figures after typing have no wait, because the sums must be redone on the
// spot.
TEST_F(MainRoad, VatNewFetchAdjustSaveEditCancelDelete) {
    auto* screen = open<ValueAddedTaxScreen>("/value-added-tax-screen");
    ASSERT_TRUE(screen);
    // A reference into the screen, valid only while that screen stays open.
    ValueAddedTaxScreenState& state = screen->state();
    ASSERT_TRUE(waitUntil([&] { return !state.loading(); }));
    EXPECT_EQ(position(screen), "2 / 2");  // the last of branch 1
    // Number and position are different things: the second declaration of branch 1 bears the
    // number 3.
    EXPECT_EQ(find<QLabel>(screen, "sanadNum")->text(), "3");
    // The first entry stands for all branches, so more than one entry means the real branches have
    // been loaded.
    ASSERT_TRUE(waitUntil([&] { return screen->branchFilter()->count() > 1; }));
    EXPECT_EQ(screen->branchFilter()->itemText(0), tx("vat.all_branches"));

    click(find(screen, "button.new"));
    EXPECT_TRUE(state.editMode());
    // A new declaration has no number until it is saved.
    EXPECT_EQ(find<QLabel>(screen, "sanadNum")->text(), "");
    EXPECT_EQ(screen->shownValue("sales_basic_rate"), "0");
    pickDate(find<CustomDatePicker>(screen, "dateFrom"), QDate(2025, 1, 1));
    pickDate(find<CustomDatePicker>(screen, "dateTo"), QDate(2025, 1, 31));
    EXPECT_EQ(state.dateFrom()->text(), "2025/01/01");
    click(find(screen, "fetchValues"));
    // "0" is what the emptied form shows, so any other text means the fetched figures are in. This
    // needs sales in January 2025.
    ASSERT_TRUE(waitUntil([&] { return screen->shownValue("sales_basic_rate") != "0"; }));
    const QString amount = screen->shownValue("sales_basic_rate");

    // An adjustment typed: the VAT of line 1 and the net due follow at once.
    CustomFormInput* adjustment = screen->editableCell("sales_basic_rate_ta3dil");
    ASSERT_TRUE(adjustment);
    retype(adjustment->lineEdit(), QString::fromUtf8("١٠٠"));
    EXPECT_EQ(adjustment->text(), "100");
    // The adjustment is added before the 15 percent is taken: with 1000 fetched and 100 typed,
    // (1000 + 100) * 15 / 100 gives 165.
    const Decimal vat1 = (VatTable::_d(amount) + 100) * 15 / 100;
    EXPECT_EQ(screen->shownValue("sales_basic_rate_added_tax"), VatTable::_fmt(vat1));
    // The VAT passes through its formatted text before the subtraction, so the net due is worked
    // out from the figures as shown. With 165 on sales and 40 on purchases it would be 125.
    const Decimal due = VatTable::_d(VatTable::_fmt(vat1)) -
                        VatTable::_d(screen->shownValue("purchases_basic_rate_added_tax"));
    EXPECT_EQ(screen->shownValue("due_value_added_tax"), VatTable::_fmt(due));
    // Kept as the mark to compare with after the save, during the second edit and after the
    // cancel.
    const QString savedDue = screen->shownValue("due_value_added_tax");

    // The shortcut is pressed inside the field just typed in, so the value must be saved without
    // leaving the field first.
    QTest::keyClick(adjustment->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(snackSays(tx("message.save_success")));
    ASSERT_TRUE(waitUntil([&] { return !state.loading() && !state.saving() && !state.editMode(); }));
    EXPECT_EQ(position(screen), "3 / 3");  // shown as the last
    // The saved declaration gets the number 5 although it is only the third of its branch.
    EXPECT_EQ(find<QLabel>(screen, "sanadNum")->text(), "5");
    EXPECT_EQ(screen->shownValue("due_value_added_tax"), savedDue);
    EXPECT_EQ(screen->shownValue("sales_basic_rate_ta3dil"), "100");

    click(find(screen, "button.edit"));
    retype(screen->editableCell("corrections_last_period_added_tax")->lineEdit(), "1000");
    // The corrections count towards the net due, so typing them must move it away from the saved
    // figure.
    EXPECT_NE(screen->shownValue("due_value_added_tax"), savedDue);
    // Stepping away in edit mode asks first; staying keeps what was typed.
    click(find(screen, "navFirst"));
    QPushButton* stay = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QPushButton* b : root->findChildren<QPushButton*>("cancelButton"))
            if (b->isVisible()) stay = b;
        return stay != nullptr;
    }));
    click(stay);
    ASSERT_TRUE(waitUntil([&] { return !stay->isVisible() || !root->findChild<QPushButton*>("cancelButton"); }));
    EXPECT_TRUE(state.editMode());
    EXPECT_EQ(screen->shownValue("corrections_last_period_added_tax"), "1000");
    // Cancel drops the typed value only once the user says so.
    click(find(screen, "button.cancel"));
    // The click on cancel alone changes nothing yet; edit mode ends only after the dialog is
    // confirmed.
    EXPECT_TRUE(state.editMode());
    confirmDialog();
    ASSERT_TRUE(waitUntil([&] { return !state.editMode(); }));
    EXPECT_FALSE(state.editMode());
    EXPECT_EQ(screen->shownValue("due_value_added_tax"), savedDue);
    // This cell was blank before the edit and goes back to blank, not to "0".
    EXPECT_EQ(screen->shownValue("corrections_last_period_added_tax"), "");

    click(find(screen, "button.delete"));
    confirmDialog();
    ASSERT_TRUE(snackSays(tx("message.delete_success")));
    ASSERT_TRUE(waitUntil([&] { return !state.loading() && position(screen) == "2 / 2"; }));
    EXPECT_EQ(find<QLabel>(screen, "sanadNum")->text(), "3");
}

// Talks to the service directly, without a window, to pin down the replies that the screen tests
// build on.
TEST_F(DoubleFixture, VatStandInRefusesBadPeriodsAndUnknownIdsAndSumsThePeriod) {
    ASSERT_EQ(signInAsAdmin(), QString());
    ValueAddedTaxService service;
    ValueAddedTax vat;
    vat.dateFrom = "2025/02/01";
    vat.dateTo = "2025/01/01";
    // The period runs backwards, from February to January, and the refusal must carry exactly this
    // message.
    EXPECT_EQ(result::msg(awaitFuture(service.store(vat))), QString::fromUtf8("تاريخ بداية الفترة بعد تاريخ نهايتها"));
    vat.id = "999";
    // The period is now in order, so the refusal that follows can only come from the unknown id.
    vat.dateTo = "2025/03/01";
    EXPECT_EQ(result::msg(awaitFuture(service.update(vat))), QString::fromUtf8("الإقرار غير موجود"));
    EXPECT_FALSE(result::ok(awaitFuture(service.getTaxValue(1, "2025/02/01", "2025/01/01"))));

    const ResultMap january = awaitFuture(service.getTaxValue(1, "2025/01/01", "2025/01/31"));
    ASSERT_TRUE(result::ok(january));
    const Decimal basic = VatTable::_d(january.value("sales_basic_rate").toString());
    EXPECT_GT(basic, Decimal(0));
    // Total sales are the sum of the basic-rate and the zero-rate sales.
    EXPECT_EQ(VatTable::_d(january.value("total_sales").toString()),
              basic + VatTable::_d(january.value("sales_zero_rate").toString()));
    // A period without sales is answered with the text "0.0", not with a missing value.
    const ResultMap none = awaitFuture(service.getTaxValue(1, "2023/01/01", "2023/01/31"));
    EXPECT_EQ(none.value("total_sales").toString(), "0.0");

    // All branches see every declaration; a branch only its own.
    EXPECT_EQ(awaitFuture(service.index(0, std::nullopt, "last")).value("total_count").toLongLong(), 4);
    EXPECT_EQ(awaitFuture(service.index(2, std::nullopt, "last")).value("total_count").toLongLong(), 1);
    // Stepping back from id 3 within branch 1 lands on id 1, which is the first position there.
    const ResultMap previous = awaitFuture(service.index(1, 3, "previous"));
    EXPECT_EQ(previous.value("vat").value<ValueAddedTax>().id, "1");
    EXPECT_EQ(previous.value("current_position").toLongLong(), 1);
}

// Leaving with typed edits asks first: the VAT screen's back arrow and the customer edit page's
// back button. "Keep editing" keeps everything typed; nothing left is sent. A drawer row opens its
// screen over the declaration without asking, and back there returns to it as typed.
TEST_F(MainRoad, LeavingWithTypedEditsAsksFirst) {
    // Accepts only a visible button that sits directly in a confirmation dialog of this window, so
    // others of the same name do not count. It gives null when the wait runs out, which lets the
    // test check that a dialog is absent as well as present.
    auto visibleDialogButton = [&](const char* name) -> QPushButton* {
        QPushButton* found = nullptr;
        waitUntil([&] {
            for (QPushButton* b : root->findChildren<QPushButton*>(name))
                if (b->isVisible() && b->window() == root.get() && b->parentWidget() &&
                    b->parentWidget()->objectName() == "confirmationDialog")
                    found = b;
            return found != nullptr;
        }, 3000);
        return found;
    };
    auto* vat = open<ValueAddedTaxScreen>("/value-added-tax-screen");
    ASSERT_TRUE(vat);
    ASSERT_TRUE(waitUntil([&] { return !vat->state().loading(); }));
    click(find(vat, "button.edit"));
    ASSERT_TRUE(vat->state().editMode());
    retype(vat->editableCell("corrections_last_period_added_tax")->lineEdit(), "1000");
    // Each way of leaving is a name for the failure trace and an action; the loop puts the same
    // demands on every entry.
    const struct {
        const char* name;
        std::function<void()> leave;
    } ways[] = {
        {"back arrow", [&] { click(find(vat, "backButton")); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        way.leave();
        QPushButton* stay = visibleDialogButton("cancelButton");
        ASSERT_TRUE(stay) << "asked before the edits go";
        click(stay);
        // That nothing happens cannot be polled for, so a fixed pause gives a wrongful departure
        // time to show.
        QTest::qWait(400);
        EXPECT_EQ(root->navigator().names().last(), "/value-added-tax-screen");
        EXPECT_TRUE(vat->state().editMode());
        EXPECT_EQ(vat->shownValue("corrections_last_period_added_tax"), "1000");
    }
    click(find(vat, "menuButton"));
    QWidget* row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = root->findChild<QWidget*>("drawer.balance_inquiry")) != nullptr; }));
    // Gives the drawer time to settle, as the click aims at the centre of the row where it then
    // lies.
    QTest::qWait(300);
    click(row);
    ASSERT_TRUE(waitUntil([&] { return root->navigator().names().last() == "/balance-inquiry-screen"; }));
    QTest::qWait(300);
    EXPECT_EQ(visibleDialogButton("cancelButton"), nullptr) << "a drawer row asks nothing";
    click(find(root->navigator().currentScreen(), "backButton"));
    ASSERT_TRUE(waitUntil([&] { return root->navigator().names().last() == "/value-added-tax-screen"; }));
    // The declaration stayed in the stack below the other screen, so the same pointer still serves
    // and the edit is as it was left.
    EXPECT_TRUE(vat->state().editMode());
    EXPECT_EQ(vat->shownValue("corrections_last_period_added_tax"), "1000");

    // open replaces the whole stack by route, so the declaration goes while still in edit mode and
    // no dialog has to be answered.
    auto* customers = open<CustomerManagementScreen>("/customers-screen");
    ASSERT_TRUE(customers);
    ASSERT_TRUE(waitUntil([&] { return !customers->isLoading(); }));
    click(find(customers, "button.edit"));
    EditCustomerScreen* page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = root->findChild<EditCustomerScreen*>()) != nullptr; }));
    retype(page->field("email")->lineEdit(), "new@shop.sa");
    click(find(page, "backButton"));
    QPushButton* stay = visibleDialogButton("cancelButton");
    ASSERT_TRUE(stay);
    click(stay);
    QTest::qWait(300);
    // The same pointer is expected: the page itself must have stayed, not a new one built in its
    // place.
    ASSERT_EQ(root->findChild<EditCustomerScreen*>(), page);
    EXPECT_EQ(page->field("email")->text(), "new@shop.sa");
    // Staying once does not settle the matter: the second try asks again, and this time the edits
    // are given up.
    click(find(page, "backButton"));
    QPushButton* discard = visibleDialogButton("confirmButton");
    ASSERT_TRUE(discard);
    click(discard);
    // The page leaves the widget tree some time after the click, so its absence is awaited.
    ASSERT_TRUE(waitUntil([&] { return !root->findChild<EditCustomerScreen*>(); }));
}
