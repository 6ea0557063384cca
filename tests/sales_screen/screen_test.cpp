// The invoice screen in its real widgets, opened through its route against the loopback server:
// what it shows for each state, the bars and their keys, the lookup card and the layouts.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>

#include "core/date_text.h"
#include "presentation/screens/sale/sales_screen.h"
#include "routes.h"
#include "sales_fixture.h"
#include "support/headings.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/responsive/equal_height_row.h"
#include "widgets/sale/kayed_info.h"
#include "widgets/sale/products_invoice_builder.h"
#include "widgets/sale/products_invoice_views.h"
#include "widgets/sale/sale_invoice_builder.h"
#include "widgets/sale/totals_invoice_builder.h"
#include "widgets/sale/zatca_status_badge.h"
#include "widgets/webview/print_preview.h"

// Fixtures outside an anonymous namespace: the folder is compiled as one unit.
class ScreenTest : public SalesServerTest {
protected:
    // The screen and its holders go first, while the server and script of the base fixture still
    // exist for them to use. The base class cleans up only after that.
    void TearDown() override {
        close();
        SalesServerTest::TearDown();
    }
    // Opens the page of a route as the navigator does: the route's holders, then its page.
    SalesScreen* open(const QString& name, QSize size = {1280, 800}) {
        // A test may open several routes in a row, so the screen and scope of the previous one are
        // released before new ones are made.
        close();
        // An unknown route name gives an empty result and ends in nullptr. By then `screen` is
        // already null from close(), so nothing stale is left behind.
        auto route = Routes().generateRoutes({name, {}});
        if (!route) return nullptr;
        // The scope has to exist before the page is built, because build() takes its holders from
        // it. `scope` owns it until close().
        scope = std::make_unique<RouteScope>();
        route->provide(*scope);
        // A page of another class makes the cast null, and open() then reports failure just as it
        // does for an unknown route.
        screen = qobject_cast<SalesScreen*>(route->build(*scope, route->settings));
        if (!screen) return nullptr;
        // Sized before it is shown, so that the first visible layout is already the one for the
        // width under test.
        screen->resize(size);
        screen->show();
        return screen;
    }
    // The && keeps the wait from running when open() failed, so the lambda can use `screen`
    // without a null check. Both conditions count: the controller must have its data and the form
    // must be on display.
    bool openShown(const QString& name = "/sales-screen", QSize size = {1280, 800}) {
        return open(name, size) && waitUntil([&] { return screen->controller().loaded() && form()->isVisible(); });
    }
    // The order matters: the screen was built on the holders in the scope, so it is deleted before
    // they are closed and freed. A second call finds two null pointers and does nothing, which
    // lets open() and TearDown() both call it.
    void close() {
        delete screen;
        screen = nullptr;
        if (scope) scope->closeAll();
        scope.reset();
    }
    // Gives null when no child has both this name and this type. The lookup is made anew at each
    // call, so the result follows widgets that were replaced when the mode or the layout changed.
    template <class T>
    T* find(const QString& name) const { return screen->findChild<T*>(name); }
    QWidget* form() const { return find<QWidget>("salesForm"); }
    QString badge() const { return find<NumberBadge>("bondNumberBadge")->text(); }
    // The keys go to the top-level window once it has a native handle, otherwise to the screen
    // itself. Events are processed before returning, so a test may check a change of mode on the
    // next line.
    void press(QKeySequence keys) {
        QTest::keySequence(screen->window()->windowHandle() ? screen->window() : screen, keys);
        QCoreApplication::processEvents();
    }
    // The assertion returns from this helper only, so after a missing widget the test itself goes
    // on. A disabled widget drops the click, which the tests of blocked actions depend on.
    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Message of the newest visible snack bar, or an empty string if none shows. The whole window
    // is searched, and the list is walked backwards because later children come last in it, so an
    // older bar still on display does not hide the newer message.
    QString snack() const {
        const auto bars = screen->window()->findChildren<SnackBar*>();
        for (auto it = bars.rbegin(); it != bars.rend(); ++it)
            if ((*it)->isVisible()) return (*it)->message();
        return {};
    }
    // Not busy is not enough: the body may still stand on its placeholders. Both must be over
    // before a test presses the next key, since actions are ignored while an invoice is on its
    // way.
    bool settled() {
        return waitUntil([&] {
            return !screen->controller().busy() &&
                   screen->controller().body() != SalesScreenController::Body::Placeholder;
        });
    }

    std::unique_ptr<RouteScope> scope;
    // Owned by the fixture and deleted in close(), never by the scope. It is null between close()
    // and the next successful open().
    SalesScreen* screen = nullptr;
};

// Each route is opened in turn and checked three ways: the title, the three kind flags and the
// addresses of the first two requests.
TEST_F(ScreenTest, TheFourRoutesOpenTheScreenOfTheirKind) {
    struct Case {
        const char* name;
        const char* word;
        std::optional<QString> title;
        bool isPurchase, isSalesBack, isPurchasesBack;
    };
    // A purchase return carries two flags, isPurchase and isPurchasesBack, while a sales return
    // carries just isSalesBack. The plain sales route passes no title at all, so its heading comes
    // from the screen's fallback text.
    const Case cases[] = {
        {"/sales-screen", "sales", std::nullopt, false, false, false},
        {"/purchases-screen", "purchases", "Purchase invoice", true, false, false},
        {"/sales-back-screen", "sales-back", "Sales return invoice", false, true, false},
        {"/purchases-back-screen", "purchases-back", "Purchase return invoice", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's request list grows over the whole test. Remembering its length here lets
        // targets(before) give just what this route asked for.
        const int before = requestCount();
        ASSERT_NE(open(c.name), nullptr);
        EXPECT_EQ(screen->screenTitle(), c.title);
        // For the sales route screenTitle() is empty, yet the label must still read "Sales
        // invoice".
        EXPECT_EQ(find<QLabel>("screenTitle")->text(), c.title.value_or("Sales invoice"));
        EXPECT_EQ(screen->flags().isPurchase, c.isPurchase);
        EXPECT_EQ(screen->flags().isSalesBack, c.isSalesBack);
        EXPECT_EQ(screen->flags().isPurchasesBack, c.isPurchasesBack);
        // The group is there, in its order, and the main holder talks to the kind's endpoints.
        EXPECT_TRUE(scope->created<SaleCubit>());
        EXPECT_TRUE(scope->created<SaleSettingCubit>());
        ASSERT_TRUE(waitForRequests(before + 2));
        // The order is part of the check: init data first, then the first page. For "sales-back"
        // the first target is "GET /default/sales-back-init-data?def_branch=5".
        EXPECT_EQ(targets(before).first(), QStringLiteral("GET /default/%1-init-data?def_branch=5").arg(c.word));
        // Compared by its start, so further query parameters after page=1 do not matter.
        EXPECT_TRUE(targets(before)[1].startsWith(QStringLiteral("GET /default/%1?page=1").arg(c.word)));
    }
    // Names match exactly: one trailing slash makes the route unknown.
    EXPECT_FALSE(Routes().generateRoutes({"/sales-screen/", {}}).has_value());
}

TEST_F(ScreenTest, OpensOnPlaceholdersThenTheOldestInvoice) {
    // Must come before open(). Otherwise the answers could arrive first and the placeholder would
    // be gone before it is looked at.
    server.holdAnswers(true);
    ASSERT_NE(open("/sales-screen"), nullptr);
    auto* placeholder = find<ShimmerLoading>("salesPlaceholder");
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->boxCount(), 3);
    EXPECT_EQ(placeholder->boxRect(0).height(), 100);
    EXPECT_FALSE(form()->isVisible());
    EXPECT_FALSE(find<BottomAction>("newAction")->isEnabled()) << "new waits for the init data";
    EXPECT_FALSE(find<QToolButton>("searchBondButton")->isEnabled());
    server.holdAnswers(false);
    // The form appears once the held answers are released. Before that the placeholder, and not an
    // empty form, fills the body.
    ASSERT_TRUE(waitUntil([&] { return form()->isVisible(); }));
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_EQ(badge(), "#1001");
    EXPECT_TRUE(find<BottomAction>("newAction")->isEnabled());
    EXPECT_TRUE(find<BottomAction>("editAction")->isEnabled());
    EXPECT_TRUE(find<QToolButton>("nextPageButton")->isEnabled());
    // A sales invoice with rows shows the e-invoicing badge and the entry card, side by side from 900 px.
    ASSERT_NE(screen->zatcaBadge(), nullptr);
    ASSERT_NE(screen->kayedInfo(), nullptr);
    // The class of "salesExtras" tells which layout is in use: an EqualHeightRow when the two
    // cards stand side by side, another widget when they are stacked.
    EXPECT_NE(qobject_cast<EqualHeightRow*>(screen->findChild<QWidget*>("salesExtras")), nullptr);
    // The invoice and customer cards stand side by side with their headings level.
    screen->resize(1440, 900);
    // The heading's top in the coordinates of the screen. The two labels sit in different cards,
    // so their own y values could not be compared.
    auto titleTop = [&](const char* card) {
        return find<QWidget>(card)->findChild<QLabel*>("sectionTitle")->mapTo(screen, QPoint()).y();
    };
    // A resize is laid out over later events, so the positions are read only once both cards have
    // reached the same height.
    ASSERT_TRUE(waitUntil([&] {
        return find<QWidget>("invoiceInfoCard")->height() == find<QWidget>("customerInfoCard")->height();
    }));
    EXPECT_EQ(find<QWidget>("invoiceInfoCard")->mapTo(screen, QPoint()).y(),
              find<QWidget>("customerInfoCard")->mapTo(screen, QPoint()).y());
    EXPECT_EQ(titleTop("invoiceInfoCard"), titleTop("customerInfoCard"));
    // One pixel below the limit of 900 px, so this catches a comparison that is off by one.
    screen->resize(899, 800);
    QCoreApplication::processEvents();
    // The container is looked up again, because the one found at the larger width was of another
    // kind.
    EXPECT_EQ(qobject_cast<EqualHeightRow*>(screen->findChild<QWidget*>("salesExtras")), nullptr);
    ASSERT_NE(screen->zatcaBadge(), nullptr);
    // Stacked, the e-invoicing badge comes above the entry card.
    EXPECT_LT(screen->zatcaBadge()->mapTo(screen, QPoint()).y(), screen->kayedInfo()->mapTo(screen, QPoint()).y());
}

// In a window 1280 or 1440 wide every heading of the item rows stands on one line, uncut, in both
// languages, and the columns still fill the table.
TEST_F(ScreenTest, ItemHeadingsFitOnOneLineFrom1280) {
    for (const int width : {1280, 1440}) {
        // Opened afresh for each width, so the columns get their widths from that window and not
        // from a resize of an earlier one.
        ASSERT_TRUE(openShown("/sales-screen", {width, 900}));
        auto* table = find<ProductsTableView>("productsTable");
        ASSERT_NE(table, nullptr);
        for (const char* locale : {"ar", "en"}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(locale).arg(width).toStdString());
            Localization::instance().setLocale(locale);
            QCoreApplication::processEvents();
            // The padding counts on both sides of a heading, hence twice. The result is the list
            // of headings that do not fit, and the failure message names them.
            const QStringList cut = headingsThatDoNotFit(table->horizontalHeader(), 2 * ProductsTableView::kHeadingPadding);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
            // Hidden columns are left out of the sum. It must equal the inner width exactly: less
            // would leave a gap at the edge, more would push a column out of view.
            int sum = 0;
            for (int c = 0; c < table->model()->columnCount(); ++c)
                if (!table->isColumnHidden(c)) sum += table->columnWidth(c);
            EXPECT_EQ(sum, table->contentsRect().width());
            // The bound lies between one line and two lines with their padding. With a font 20 px
            // high the header must stay under 44.
            EXPECT_LT(table->horizontalHeader()->height(), 2 * QFontMetrics(table->horizontalHeader()->font()).height() + 4)
                << "one line of heading";
        }
        // The locale belongs to a shared instance and outlives the screen. The other tests compare
        // English texts, so it is left on English.
        Localization::instance().setLocale("en");
    }
}

// The two cards follow different rules: a purchase lacks just the e-invoicing badge, while a new
// invoice has neither card. Both accessors return null for a card that is not there.
TEST_F(ScreenTest, PurchasesAndNewInvoicesShowNoEInvoicingBadge) {
    ASSERT_TRUE(openShown("/purchases-screen"));
    EXPECT_EQ(screen->zatcaBadge(), nullptr);
    EXPECT_NE(screen->kayedInfo(), nullptr);
    ASSERT_TRUE(openShown("/sales-screen"));
    EXPECT_NE(screen->zatcaBadge(), nullptr);
    press(QKeySequence(Qt::CTRL | Qt::Key_N));
    // Checked without a wait: Ctrl+N changes the mode within the events that press() handles.
    ASSERT_EQ(screen->controller().mode(), InvoiceMode::Add);
    EXPECT_EQ(screen->zatcaBadge(), nullptr);
    EXPECT_EQ(screen->kayedInfo(), nullptr);
    EXPECT_EQ(find<ModeBanner>("modeBanner")->text(), "New invoice");
}

// Walks one screen through view, edit and add, checking at each stage which keys act. The last
// stage covers two quick saves that must store a single invoice.
TEST_F(ScreenTest, TheKeyboardCreatesAndSavesOnceAndTheBarFollowsTheMode) {
    ASSERT_TRUE(openShown());
    // View mode: Page Down steps to the next invoice.
    press(QKeySequence(Qt::Key_PageDown));
    ASSERT_TRUE(waitUntil([&] { return badge() == "#1002"; }));
    press(QKeySequence(Qt::Key_PageUp));
    ASSERT_TRUE(waitUntil([&] { return badge() == "#1001"; }));

    // Edit: the number stays locked, paging keys do nothing, Escape keeps the form.
    click(find<BottomAction>("editAction"));
    ASSERT_EQ(screen->controller().mode(), InvoiceMode::Edit);
    // The mode changes at once, but the fields may unlock later, so the test waits before it reads
    // which of them are locked.
    ASSERT_TRUE(waitUntil([&] { return !screen->controller().readOnly(); }));
    ASSERT_NE(screen->invoiceBuilder()->voucherNumberField(), nullptr);
    // Editing unlocks the customer name but not the number. In add mode the number field does not
    // exist at all, which is checked further down.
    EXPECT_TRUE(screen->invoiceBuilder()->voucherNumberField()->lineEdit()->isReadOnly());
    EXPECT_FALSE(screen->invoiceBuilder()->clientNameField()->lineEdit()->isReadOnly());
    // Counted after the edit form is ready, so anything requested on the way into it is not blamed
    // on the keys below.
    const int before = requestCount();
    press(QKeySequence(Qt::Key_PageDown));
    screen->invoiceBuilder()->clientNameField()->lineEdit()->setFocus();
    // Escape is sent to the focused field, as when it is pressed while typing. It must not leave
    // edit mode and lose what was entered.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(staysAt(before));
    EXPECT_EQ(screen->controller().mode(), InvoiceMode::Edit);
    click(find<QPushButton>("cancelButton"));
    // Cancelling may load the invoice again, and Ctrl+N would be ignored while that is under way.
    ASSERT_TRUE(settled());

    // Ctrl+N, then Ctrl+S twice: one invoice stored, shown by its number.
    press(QKeySequence(Qt::CTRL | Qt::Key_N));
    ASSERT_EQ(screen->controller().mode(), InvoiceMode::Add);
    EXPECT_EQ(screen->invoiceBuilder()->voucherNumberField(), nullptr);
    EXPECT_FALSE(find<QWidget>("sourceLookupCard")->isVisible()) << "only returns look up a source";
    const int atSave = requestCount();
    // The second press comes with no wait between, while the first write is still unanswered.
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Has to be read before any wait. The bar is disabled from the press until the answer, and
    // that is what swallows the second Ctrl+S.
    EXPECT_FALSE(find<QWidget>("documentBottomBar")->isEnabled()) << "one write at a time";
    ASSERT_TRUE(waitUntil([&] { return badge() == "#1024"; }));
    // Whole entries are compared, so the requests that load the stored invoice afterwards do not
    // count. Two presses must give exactly one POST.
    EXPECT_EQ(targets(atSave).count("POST /default/sales"), 1);
    EXPECT_EQ(snack(), "Saved successfully");
    EXPECT_TRUE(find<QWidget>("documentBottomBar")->isEnabled());
}

// A refusal from the server must cost the user nothing: the mode, the form and the typed text all
// stay, and the fields can be edited for another try.
TEST_F(ScreenTest, ARefusedSaveKeepsTheFormAndItsText) {
    ASSERT_TRUE(openShown());
    click(find<BottomAction>("newAction"));
    // Keys typed into a field that is still read-only would be lost.
    ASSERT_TRUE(waitUntil([&] { return !screen->controller().readOnly(); }));
    QLineEdit* name = screen->invoiceBuilder()->clientNameField()->lineEdit();
    name->setFocus();
    QTest::keyClicks(name, "Typed customer");
    // Set before the confirm click, because the server consults the script when it answers.
    script.refuseWrite = QStringLiteral("يرجى اختيار الصنف في السطر 1");
    click(find<QPushButton>("confirmButton"));
    // The server's own words are shown unchanged, in the language they came in.
    ASSERT_TRUE(waitUntil([&] { return snack() == *script.refuseWrite; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(screen->controller().mode(), InvoiceMode::Add);
    EXPECT_TRUE(form()->isVisible());
    // Reached through the builder again and not through `name`, so the check reads the field now
    // on display even if the form was rebuilt.
    EXPECT_EQ(screen->invoiceBuilder()->clientNameField()->lineEdit()->text(), "Typed customer");
    EXPECT_FALSE(screen->invoiceBuilder()->clientNameField()->lineEdit()->isReadOnly());
}

// Two states without an invoice: an empty list, which offers to create one, and a failed init,
// which offers a retry. Each has its own card in place of the form.
TEST_F(ScreenTest, TheEmptyCardAndTheFailedInit) {
    script.invoices.clear();
    ASSERT_NE(open("/sales-screen"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("emptyCard")->isVisible(); }));
    EXPECT_EQ(find<QLabel>("emptyMessage")->text(), "No invoices");
    EXPECT_EQ(find<QLabel>("emptyTitle")->text(), "Sales invoice");
    EXPECT_FALSE(find<QToolButton>("nextPageButton")->isEnabled());
    // With no invoice to number, the badge shows a dash instead of "#" and a number.
    EXPECT_EQ(badge(), "—");
    click(find<QPushButton>("createInvoiceButton"));
    ASSERT_TRUE(waitUntil([&] { return form()->isVisible(); }));
    EXPECT_EQ(screen->controller().mode(), InvoiceMode::Add);

    script.refuseInit = QStringLiteral("service down");
    ASSERT_NE(open("/sales-screen"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("initFailedCard")->isVisible(); }));
    EXPECT_EQ(find<QLabel>("initFailedMessage")->text(), "service down");
    // To show that something does not appear, the test must give it time to. Without the pause a
    // snack bar arriving a moment later would go unnoticed.
    QTest::qWait(50);
    EXPECT_EQ(snack(), "") << "the message is said once, in the card";
    EXPECT_EQ(find<QPushButton>("retryButton")->text(), "Retry");
    // Both parts of the script are put right before the retry. The list was emptied at the top of
    // the test, so without the second line the retry would end on the empty card.
    script.refuseInit.reset();
    script.invoices = QStringList{"1001"};
    click(find<QPushButton>("retryButton"));
    ASSERT_TRUE(waitUntil([&] { return form()->isVisible(); }));
    // The retry carries the opening through to the end: not only the init data but also the first
    // invoice.
    EXPECT_EQ(badge(), "#1001");
}

// The lookup card belongs to a new return and stays hidden while a stored one is viewed. A
// successful lookup fills the form and empties the field, and a failed one leaves the typed number
// to be corrected.
TEST_F(ScreenTest, ASalesReturnLoadsItsSourceInvoiceFromTheLookupCard) {
    ASSERT_TRUE(openShown("/sales-back-screen"));
    EXPECT_FALSE(find<QWidget>("sourceLookupCard")->isVisible());
    click(find<BottomAction>("newAction"));
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("sourceLookupCard")->isVisible(); }));
    auto* field = find<QLineEdit>("sourceLookupField");
    EXPECT_EQ(field->placeholderText(), "Sales invoice number");
    field->setFocus();
    // The blanks around the number are deliberate: the request below ends in "/105", so the text
    // is trimmed before it is used.
    QTest::keyClicks(field, " 105 ");
    const int before = requestCount();
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return snack() == "The original invoice was loaded"; }));
    // The whole list is compared, so Return must send this one request and no other.
    EXPECT_EQ(targets(before), QStringList{"GET /default/sales-back/fetch-sales-invoice-data/5/105"});
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(screen->products()->model()->rowCount(), 2);
    // Loading a source fills the new return. It does not switch to viewing the source invoice.
    EXPECT_EQ(screen->controller().mode(), InvoiceMode::Add);
    // The return is dated the day it is made, and the source stays in sight.
    EXPECT_EQ(screen->controller().form()->bondDateController->text(), date_text::today());
    auto* source = find<QLabel>("sourceLoadedLine");
    EXPECT_TRUE(source->isVisible());
    EXPECT_EQ(source->text(), "Loaded from invoice 105");
    // A number the server does not know keeps the text typed.
    QTest::keyClicks(field, "777");
    click(find<QPushButton>("sourceLookupButton"));
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("الفاتورة غير موجودة"); }));
    // The text is exactly "777" because the earlier success had emptied the field. It stays so
    // that a mistyped digit can be changed without entering the whole number again.
    EXPECT_EQ(field->text(), "777");
}

TEST_F(ScreenTest, TheScrollToTopButtonComesFrom200Pixels) {
    // A small window makes the form taller than its viewport, since the test needs something to
    // scroll.
    ASSERT_TRUE(openShown("/sales-screen", {400, 700}));
    QScrollBar* bar = find<QScrollArea>("salesScroll")->verticalScrollBar();
    // setValue() cuts values off at the maximum. If the range ended below 200, the later step
    // could not reach the limit and the test would check nothing.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 250; }, 3000)) << bar->maximum();
    auto* button = find<QToolButton>("scrollToTopButton");
    EXPECT_FALSE(button->isVisible());
    bar->setValue(199);
    // A pause before the negative check, so a button that appears late is still caught.
    QTest::qWait(50);
    EXPECT_FALSE(button->isVisible());
    bar->setValue(200);
    ASSERT_TRUE(waitUntil([&] { return button->isVisible(); }));
    click(button);
    // The way back to the top may take time, so the value is waited for instead of being read
    // right after the click.
    ASSERT_TRUE(waitUntil([&] { return bar->value() == 0; }, 3000));
    ASSERT_TRUE(waitUntil([&] { return !button->isVisible(); }, 3000));
}

// One chain of Tab presses has to cross three separate parts: the invoice header, the table's cell
// editors and the totals.
TEST_F(ScreenTest, TabWalksFromTheHeaderIntoTheRowsAndOnToTheDiscount) {
    ASSERT_TRUE(openShown());
    click(find<BottomAction>("newAction"));
    ASSERT_TRUE(waitUntil([&] { return !screen->controller().readOnly(); }));
    // The new form places the focus itself. The pause lets that happen first, or it could take the
    // focus away from the statement field set next.
    QTest::qWait(50);
    QLineEdit* statement = screen->invoiceBuilder()->statementField()->lineEdit();
    statement->setFocus();
    QTest::keyClick(statement, Qt::Key_Tab);
    // Tab must do more than focus the table: it has to open an editor on the first row.
    ASSERT_TRUE(waitUntil([&] { return screen->products()->editingRow() == 0; }, 2000));
    EXPECT_EQ(screen->products()->currentEditor()->property("focusOrder").toDouble(), 1000);
    // On through the row's cells to the discount percentage.
    const auto onDiscount = [] {
        // The focus is in an inner line edit with no telling name, so the name of its parent is
        // examined. No focus at all counts as not yet there.
        QWidget* focused = QApplication::focusWidget();
        return focused && focused->parentWidget() &&
               focused->parentWidget()->objectName().contains("discount", Qt::CaseInsensitive);
    };
    // Twelve presses at most: a broken chain makes the checks below fail instead of looping
    // forever.
    for (int i = 0; i < 12 && !onDiscount(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::qWait(20);
    }
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The order number sits on the composite field and not on the line edit inside it, so the
    // search climbs until an ancestor carries the property.
    QWidget* field = focused;
    while (field && field->property("focusOrder").isNull()) field = field->parentWidget();
    ASSERT_NE(field, nullptr) << focused->objectName().toStdString();
    // The loop stops at any field with "discount" in its name. This comparison narrows it down to
    // the percentage, which comes before the amount.
    EXPECT_EQ(field->property("focusOrder").toDouble(), TotalsInvoiceBuilder::kDiscountPercentFocusOrder);
}

// Races against an invoice still on its way: each press comes while the answer of the next page is
// held back. The press does nothing (no request, no mode, no dialog); once the page arrives, the
// next invoice shows read-only in view mode.
TEST_F(ScreenTest, NothingActsOnAnInvoiceStillArriving) {
    struct Race {
        const char* name;
        std::function<void()> act;
    };
    // Together these cover the bar's buttons, its shortcuts, a second paging press and the switch
    // of view, because each reaches the controller by its own way.
    const Race races[] = {
        {"edit", [&] { click(find<BottomAction>("editAction")); }},
        {"delete", [&] { click(find<BottomAction>("deleteAction")); }},
        {"new", [&] { press(QKeySequence(Qt::CTRL | Qt::Key_N)); }},
        {"print", [&] { press(QKeySequence(Qt::CTRL | Qt::Key_P)); }},
        {"share", [&] { click(find<BottomAction>("shareAction")); }},
        {"search", [&] { press(QKeySequence(Qt::CTRL | Qt::Key_F)); }},
        {"next page", [&] { press(QKeySequence(Qt::Key_PageDown)); }},
        {"series", [&] { click(find<QToolButton>("sliderModeButton")); }},
    };
    for (const Race& race : races) {
        SCOPED_TRACE(race.name);
        ASSERT_TRUE(openShown());
        // Held only after the screen is fully open, since opening needs answers too.
        server.holdAnswers(true);
        const int before = requestCount();
        press(QKeySequence(Qt::Key_PageDown));
        // Waiting for the request to reach the server makes sure the action falls inside the race
        // and not before it.
        ASSERT_TRUE(waitForRequests(before + 1));
        race.act();
        // Checked while the answer is still held. Afterwards an action that was carried out late
        // could no longer be told from one that was allowed.
        EXPECT_EQ(screen->controller().mode(), InvoiceMode::View);
        EXPECT_EQ(overlay_layers::top(screen), nullptr) << "no dialog over the arriving invoice";
        server.holdAnswers(false);
        ASSERT_TRUE(waitUntil([&] { return badge() == "#1002" && screen->controller().body() == SalesScreenController::Body::Form; }));
        // The one request allowed is that of the first Page Down. In the "next page" case a press
        // that was queued instead of dropped would show up here as a second one.
        EXPECT_TRUE(staysAt(before + 1)) << targets(before).join(", ");
        EXPECT_EQ(screen->controller().mode(), InvoiceMode::View);
        EXPECT_TRUE(screen->controller().readOnly());
    }
}

// Every overlay of the screen owns the keyboard: none of the bars' shortcuts reaches the invoice
// under it (no request, no change of mode), and the overlay is still the one on top.
TEST_F(ScreenTest, TheBarsKeysDoNothingUnderAnOverlay) {
    const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_S),
                                 QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_P),
                                 QKeySequence(Qt::Key_PageUp),        QKeySequence(Qt::Key_PageDown)};
    struct Overlay {
        const char* name;
        InvoiceMode mode;  // the mode the invoice is in under it
        std::function<void()> open;
    };
    // Each entry names the mode in which its overlay is opened, so Ctrl+S is also tried where it
    // would store something, in edit and add, and the paging keys where they would page, in view.
    const Overlay overlays[] = {
        {"search", InvoiceMode::View, [&] { press(QKeySequence(Qt::CTRL | Qt::Key_F)); }},
        {"drawer", InvoiceMode::View, [&] { click(find<QToolButton>("menuButton")); }},
        {"branch chooser", InvoiceMode::View, [&] { CustomDrawer::openBottomSheet(screen); }},
        {"confirmation", InvoiceMode::Edit, [&] { CustomConfirmationDialog::show(screen, "Delete?", "Sure?", "Yes", "No"); }},
        {"quick add", InvoiceMode::Add, [&] { click(find<QWidget>("addCustomerButton")); }},
        {"column chooser", InvoiceMode::Edit, [&] { click(find<QWidget>("columnsChip")); }},
        {"print preview", InvoiceMode::View, [&] { print_preview::open(screen, "https://127.0.0.1:1/p", "Invoice"); }},
    };
    for (const Overlay& overlay : overlays) {
        SCOPED_TRACE(overlay.name);
        ASSERT_TRUE(openShown());
        if (overlay.mode == InvoiceMode::Edit) click(find<BottomAction>("editAction"));
        if (overlay.mode == InvoiceMode::Add) press(QKeySequence(Qt::CTRL | Qt::Key_N));
        // The screen must be at rest before the overlay opens. Otherwise the keys might be ignored
        // for being busy, and the test would pass for the wrong reason.
        ASSERT_TRUE(waitUntil([&] { return screen->controller().mode() == overlay.mode && settled(); }));
        overlay.open();
        ASSERT_TRUE(waitUntil([&] { return overlay_layers::top(screen) != nullptr; }));
        // Kept so that the end of the loop can tell the same overlay from a new one opened on top
        // or in its place.
        QWidget* layer = overlay_layers::top(screen);
        QTest::qWait(400);  // what the overlay asks for when it opens
        const int before = requestCount();
        for (const QKeySequence& k : keys) {
            // The keys go wherever the focus is, as from a real keyboard. Sending them to the
            // screen each time would bypass the overlay and prove nothing about it.
            QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : screen, k);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(staysAt(before)) << targets(before).join(", ");
        EXPECT_EQ(screen->controller().mode(), overlay.mode);
        // The same pointer means that none of the six keys closed the overlay or stacked another
        // on it.
        EXPECT_EQ(overlay_layers::top(screen), layer);
    }
}

// A print, a share and a store each leave the bar disabled while under way. Once each is over, every
// key of the bar works again: Page Down and Page Up step, Ctrl+P prints, Ctrl+F searches and Ctrl+N
// starts a new invoice; after a refused store Ctrl+S stores again.
TEST_F(ScreenTest, EveryKeyWorksAgainAfterAPrintAShareAndARefusedStore) {
    auto layerOpens = [&] { return waitUntil([&] { return overlay_layers::top(screen) != nullptr; }, 2000); };
    // Closes the top overlay with Escape and waits until none is left. With no overlay open it
    // returns quietly, so a step whose overlay failed to appear does not fail twice.
    auto closeLayer = [&] {
        QWidget* layer = overlay_layers::top(screen);
        if (!layer) return;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : layer, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return overlay_layers::top(screen) == nullptr; }, 2000));
    };
    struct Before {
        const char* name;
        std::function<void()> act;
    };
    // Each entry starts on invoice 1001 in view mode and must return there, because the key checks
    // that follow are shared by all three.
    const Before befores[] = {
        {"print", [&] {
             click(find<BottomAction>("printAction"));
             ASSERT_TRUE(layerOpens());
             // Settled while the preview is still open: the print has to be over before the
             // overlay is closed and the keys are tried.
             ASSERT_TRUE(settled());
             closeLayer();
         }},
        {"share", [&] {
             const int before = requestCount();
             click(find<BottomAction>("shareAction"));
             // Without this wait settled() could be true before the share had begun, and the test
             // would move on too early.
             ASSERT_TRUE(waitForRequests(before + 1));
             ASSERT_TRUE(settled());
         }},
        {"refused store", [&] {
             click(find<BottomAction>("newAction"));
             ASSERT_TRUE(waitUntil([&] { return screen->controller().mode() == InvoiceMode::Add && !screen->controller().readOnly(); }));
             script.refuseWrite = QStringLiteral("refused");
             click(find<QPushButton>("confirmButton"));
             ASSERT_TRUE(waitUntil([&] { return snack() == "refused"; }));
             ASSERT_TRUE(settled());
             // Counted after the refused store has ended, so the request seen next can come only
             // from Ctrl+S.
             const int before = requestCount();
             press(QKeySequence(Qt::CTRL | Qt::Key_S));
             EXPECT_TRUE(waitForRequests(before + 1)) << "Ctrl+S stores again";
             // value(0) gives an empty string when nothing was sent, so the comparison fails
             // cleanly instead of reading past the end.
             EXPECT_EQ(targets(before).value(0), "POST /default/sales");
             ASSERT_TRUE(settled());
             // Withdrawn once the second store has been answered, so that no later write is
             // refused.
             script.refuseWrite.reset();
             click(find<QPushButton>("cancelButton"));
             ASSERT_TRUE(waitUntil([&] { return screen->controller().mode() == InvoiceMode::View && badge() == "#1001"; }));
             ASSERT_TRUE(settled());
         }},
    };
    for (const Before& b : befores) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(openShown());
        // A failed assertion inside act() leaves only that lambda. The check of the badge then
        // confirms the starting point before the keys are tried.
        b.act();
        ASSERT_EQ(badge(), "#1001");
        press(QKeySequence(Qt::Key_PageDown));
        EXPECT_TRUE(waitUntil([&] { return badge() == "#1002"; }, 2000)) << "Page Down";
        // Each step waits for the screen to rest, because a key pressed while an invoice arrives
        // is ignored by design.
        ASSERT_TRUE(settled());
        press(QKeySequence(Qt::Key_PageUp));
        EXPECT_TRUE(waitUntil([&] { return badge() == "#1001"; }, 2000)) << "Page Up";
        ASSERT_TRUE(settled());
        press(QKeySequence(Qt::CTRL | Qt::Key_P));
        EXPECT_TRUE(layerOpens()) << "Ctrl+P";
        ASSERT_TRUE(settled());
        closeLayer();
        press(QKeySequence(Qt::CTRL | Qt::Key_F));
        EXPECT_TRUE(layerOpens()) << "Ctrl+F";
        closeLayer();
        // Last in the row, because it leaves view mode and the paging keys do nothing outside it.
        press(QKeySequence(Qt::CTRL | Qt::Key_N));
        EXPECT_TRUE(waitUntil([&] { return screen->controller().mode() == InvoiceMode::Add; }, 2000)) << "Ctrl+N";
    }
}

// The screen with a new invoice open for typing, its first row's code cell focused.
class TypedRowTest : public ScreenTest {
protected:
    ProductsInvoiceBuilder* items() const { return screen->products(); }
    // Null when the open editor is not a plain input, as with the product code, whose editor is a
    // dropdown.
    CustomFormInput* cell() const { return qobject_cast<CustomFormInput*>(items()->currentEditor()); }
    // The focused widget is looked up at each press, since Tab moves the focus to another editor
    // between one call and the next.
    void key(int k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
        QCoreApplication::processEvents();
    }
    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Waits for the item table as well as for the mode, since the tests go straight on to its
    // first row.
    void newInvoice() {
        ASSERT_TRUE(openShown());
        press(QKeySequence(Qt::CTRL | Qt::Key_N));
        ASSERT_TRUE(waitUntil([&] { return screen->controller().mode() == InvoiceMode::Add && !screen->controller().busy() && items(); }));
    }
    // The item 3101002 (VAT 15 %) on the first row, then the count, weight, price and fees typed,
    // each cell left by Tab; the focus ends in the fees cell with `fees` typed.
    void typeRow(const QString& weight, const QString& price, const QString& fees) {
        ASSERT_TRUE(items()->focusCell(0, "product_code"));
        auto* picker = qobject_cast<SearchableDropdown*>(items()->currentEditor());
        ASSERT_NE(picker, nullptr);
        // The first character is typed on the closed picker and brings up its search box. The rest
        // goes into that box, so "3" and "101002" make up the code 3101002.
        QTest::keyClicks(picker, "3");
        QTest::qWait(100);
        ASSERT_NE(picker->searchBox(), nullptr);
        QTest::keyClicks(picker->searchBox(), "101002");
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);
        // Choosing an item moves the editing on to the count by itself. The focus must really be
        // in the cell, because the keys below go to whatever has it.
        ASSERT_TRUE(waitUntil([&] { return items()->editingKey() == "quantity_num" && cell() && cell()->lineEdit()->hasFocus(); }));
        // The columns are listed in the order Tab visits them, and each is checked before anything
        // is typed. A changed order fails here instead of putting a price into the weight.
        for (auto [column, text] : {std::pair{"quantity_num", QString("1")}, {"quantity", weight}, {"selling_price", price}, {"salary", fees}}) {
            ASSERT_EQ(items()->editingKey(), column);
            // Selecting everything first makes the typed text replace what choosing the item
            // filled in, instead of being added to it.
            key(Qt::Key_A, Qt::ControlModifier);
            type(text);
            // The fees cell is not left, so its value has not been worked into the row yet. The
            // caller decides how to leave it.
            if (QString(column) != "salary") key(Qt::Key_Tab);
        }
    }
    // The first row of the last store or update body.
    Json sentRow(int from) const {
        // Walks back from the newest request, so later reads are skipped and the latest write is
        // found. `from` keeps writes of earlier steps out, and an empty list starts at -1 and
        // skips the loop.
        for (int i = int(server.requests.size()) - 1; i >= from; --i) {
            const RecordedRequest& r = server.requests[i];
            if (r.method == "POST" || r.method == "PATCH") return Json::parse(r.body.toStdString()).at("val").at(0);
        }
        // With no write found the result is a null value, which a caller can tell from a row with
        // is_object().
        return Json();
    }
};

TEST_F(TypedRowTest, ARowWalkedByTabToTheDiscountIsStoredAsTyped) {
    newInvoice();
    // Leaves the focus in the fees cell with 8 typed. The first Tab in the loop below is what
    // takes that value into the row.
    typeRow("0.1", "250.5", "8");
    // On through total fees, VAT % and total, touching none, to the discount.
    for (const char* column : {"total_salaries", "vat", "total"}) {
        key(Qt::Key_Tab);
        ASSERT_EQ(items()->editingKey(), column);
    }
    // The total is the last cell, so Tab leaves the table here and must land on the discount
    // percentage, not on a new row.
    key(Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == find<CustomFormInput>("discountPercentField")->lineEdit(); }));
    const int before = requestCount();
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_TRUE(waitForRequests(before + 1));
    const Json row = sentRow(before);
    ASSERT_TRUE(row.is_object()) << targets(before).join(", ");
    // Typed values travel as text exactly as entered, "0.1" and not "0.100". The computed ones
    // further down carry three decimals.
    EXPECT_EQ(row.at("quantity"), "0.1");
    EXPECT_EQ(row.at("selling_price"), "250.5");
    EXPECT_EQ(row.at("salary"), "8");
    // Never typed: it comes with the item and must survive being walked through.
    EXPECT_EQ(row.at("vat"), "15");
    // What leaving the typed cells computed: 0.1 x (250.5 + 8) x 1.15 = 29.7275.
    EXPECT_EQ(row.at("total_salaries"), "0.800");
    EXPECT_EQ(row.at("total"), "29.728");
}

TEST_F(TypedRowTest, ATotalOrTotalFeesTypedIsWorkedBackWhenLeft) {
    newInvoice();
    // Gives a row of weight 0.1 with fees of 8 per gram, the base for working back from the two
    // totals below.
    typeRow("0.1", "250.5", "8");
    key(Qt::Key_Tab);
    ASSERT_EQ(items()->editingKey(), "total_salaries");
    key(Qt::Key_A, Qt::ControlModifier);
    type("1.5");
    key(Qt::Key_Tab);  // fees per gram from the total fees: 1.5 / 0.1
    // A reference to the live form, so each later read shows what the last key changed.
    const SaleInvoiceData& form = *screen->controller().form();
    EXPECT_EQ(form.salaryControllers[0]->text(), "15.000");
    ASSERT_EQ(items()->editingKey(), "vat");
    key(Qt::Key_Tab);
    ASSERT_EQ(items()->editingKey(), "total");
    key(Qt::Key_A, Qt::ControlModifier);
    type("34.5");
    key(Qt::Key_Tab);  // the price from the total: 34.5 / (1.15 x 0.1) - 15
    EXPECT_EQ(form.sellingPriceControllers[0]->text(), "285.000");
    // Working back changes the price and leaves the total as typed: "34.5" is not rewritten as
    // "34.500".
    EXPECT_EQ(form.totalControllers[0]->text(), "34.5");

    // A discount amount typed sets the percentage; walking back through the percentage keeps both.
    auto* percent = find<CustomFormInput>("discountPercentField");
    auto* amount = find<CustomFormInput>("discountValueField");
    ASSERT_EQ(QApplication::focusWidget(), percent->lineEdit());
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), amount->lineEdit());
    type("1");
    // Going backwards also leaves the amount field, and leaving it is what works out the
    // percentage.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), percent->lineEdit());
    // The row is now worth 0.1 x (285 + 15) = 30 before VAT, so a discount of 1 is 1 / 30 = 3.33
    // %.
    const QString percentage = form.discountTotalController->text();
    EXPECT_EQ(percentage, "3.33");  // of the 30.000 before VAT
    // The percentage is left untouched. Were the amount worked out again from the rounded 3.33, it
    // would turn from 1 into 0.999, so leaving an unchanged field must compute nothing.
    key(Qt::Key_Tab);
    EXPECT_EQ(form.discountTotalValueController->text(), "1");
    EXPECT_EQ(form.discountTotalController->text(), percentage);
}

// An invoice of every kind is updated with the date it came with, whatever its year or time of day;
// the same date typed is refused at the field.
TEST_F(TypedRowTest, AnInvoiceIsUpdatedWithTheDateItCameWith) {
    // The stored dates differ in year and in form: two lie far from the present, one has a time
    // after a space and one is a full timestamp with a zone.
    const struct {
        const char* route;
        const char* stored;
    } cases[] = {
        {"/sales-screen", "2019/12/31"},
        {"/purchases-screen", "2024-05-05 00:00:00"},
        {"/sales-back-screen", "2101/01/01"},
        {"/purchases-back-screen", "2024-05-05T10:30:00.000000Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        // Set before opening, because the date arrives with the invoice while the screen loads.
        script.storedDate = c.stored;
        ASSERT_TRUE(openShown(c.route));
        click(find<BottomAction>("editAction"));
        ASSERT_EQ(screen->controller().mode(), InvoiceMode::Edit);
        CustomDatePicker* picker = screen->invoiceBuilder()->datePicker();
        // The field shows the stored text as it is, with no reformatting that could alter it on
        // the way back.
        ASSERT_EQ(picker->input()->text(), c.stored);
        int before = requestCount();
        press(QKeySequence(Qt::CTRL | Qt::Key_S));
        ASSERT_TRUE(waitForRequests(before + 1)) << snack();
        // Sent back character for character. Even "2024-05-05T10:30:00.000000Z" keeps its time and
        // zone when the user did not touch the date.
        EXPECT_EQ(sentRow(before).at("bond_date"), c.stored);
        ASSERT_TRUE(settled());

        // Typed, a day outside the calendar's years is the trader's slip: refused at the field.
        click(find<BottomAction>("editAction"));
        ASSERT_EQ(screen->controller().mode(), InvoiceMode::Edit);
        // Fetched again, since the form has been through a save and a new edit and may hold
        // another picker.
        picker = screen->invoiceBuilder()->datePicker();
        picker->input()->lineEdit()->setFocus();
        picker->input()->lineEdit()->selectAll();
        // A day next to the stored 2019/12/31, which was accepted above. What decides is that this
        // one was typed, not the year alone.
        QTest::keyClicks(picker->input()->lineEdit(), "2019/12/30");
        before = requestCount();
        press(QKeySequence(Qt::CTRL | Qt::Key_S));
        EXPECT_TRUE(staysAt(before)) << targets(before).join(", ");
        EXPECT_TRUE(picker->input()->errorShown());
        EXPECT_EQ(snack(), "Invalid date, type it as year/month/day");
    }
}

// Runs each bad date through both a store and an update, then corrects it on the same form and
// saves, so a refusal is shown to leave the form usable.
TEST_F(TypedRowTest, AStoreOrUpdateWithoutADateSendsNothingAndSaysSoAtTheField) {
    for (bool update : {false, true}) {
        // Three ways to be wrong: nothing entered, a well-formed date that does not exist in the
        // calendar, and a year of two digits.
        for (const char* date : {"", "2024/02/31", "24/02/03"}) {
            SCOPED_TRACE(std::string(update ? "update " : "store ") + date);
            if (update) {
                ASSERT_TRUE(openShown());
                click(find<BottomAction>("editAction"));
                ASSERT_EQ(screen->controller().mode(), InvoiceMode::Edit);
            } else {
                newInvoice();
            }
            // The form takes the focus where the trader types first (the customer code).
            ASSERT_TRUE(waitUntil([&] { return qobject_cast<SearchableDropdown*>(QApplication::focusWidget()); }, 3000));
            CustomDatePicker* picker = screen->invoiceBuilder()->datePicker();
            // Set through the controller, so the focus stays on the customer code. That the date
            // field has it after Ctrl+S shows that the refusal moved it there.
            screen->controller().form()->bondDateController->setText(date);
            const int before = requestCount();
            press(QKeySequence(Qt::CTRL | Qt::Key_S));
            EXPECT_TRUE(staysAt(before)) << targets(before).join(", ");
            EXPECT_EQ(screen->controller().mode(), update ? InvoiceMode::Edit : InvoiceMode::Add);
            EXPECT_TRUE(picker->input()->errorShown());
            EXPECT_TRUE(picker->input()->lineEdit()->hasFocus());
            // *date is the first character and is zero for the empty string, so a missing date and
            // a wrong one are told apart by their messages.
            EXPECT_EQ(snack(), *date ? "Invalid date, type it as year/month/day" : "Enter the date as year/month/day");
            // A date in any typed form goes in its written form.
            picker->input()->lineEdit()->selectAll();
            QTest::keyClicks(picker->input()->lineEdit(), "20240203");
            // The error goes away while the new date is typed and does not wait for the next save.
            EXPECT_FALSE(picker->input()->errorShown());
            press(QKeySequence(Qt::CTRL | Qt::Key_S));
            ASSERT_TRUE(waitForRequests(before + 1));
            // The eight digits 20240203 are sent as 2024/02/03.
            EXPECT_EQ(sentRow(before).at("bond_date"), "2024/02/03");
            ASSERT_TRUE(settled());
        }
    }
}

// A typed count is the row's piece count in the statistics once its cell is left, also when the
// cells after it are walked through untouched.
TEST_F(TypedRowTest, ATypedCountIsCountedWhenItsCellIsLeft) {
    newInvoice();
    typeRow("0.1", "250.5", "8");
    // Reads the piece count from the statistics on screen. Several tiles share the name
    // "goldTile", so the label key picks the right one, and the visibility check skips a hidden
    // copy.
    const auto shownPieces = [&] {
        for (auto* tile : screen->findChildren<QFrame*>("goldTile"))
            if (tile->property("labelKey").toString() == "field.count" && tile->isVisible())
                return tile->findChild<QLabel*>("liveValue")->text();
        // An ordinary text that matches no expected count, so a missing tile fails the comparison
        // with a readable message.
        return QString("no tile");
    };
    ASSERT_EQ(shownPieces(), "1");
    ASSERT_TRUE(items()->focusCell(0, "quantity_num"));
    key(Qt::Key_A, Qt::ControlModifier);
    type("3");
    // The first Tab leaves the count and the others walk on through the row. The tile is read
    // after each step, because a later cell that computes the row again could put the old count
    // back.
    for (const char* column : {"quantity", "selling_price", "salary", "total_salaries", "vat", "total"}) {
        key(Qt::Key_Tab);
        ASSERT_EQ(items()->editingKey(), column);
        EXPECT_EQ(shownPieces(), "3") << column;
    }
    // Typed again and left by a click elsewhere: the count follows.
    ASSERT_TRUE(items()->focusCell(0, "quantity_num"));
    key(Qt::Key_A, Qt::ControlModifier);
    // Not a whole number, to show that the count is neither rounded nor cut, on the tile or in the
    // request.
    type("2.5");
    // Leaves the cell by the mouse, so the count must be taken over whenever the editor loses the
    // focus and not just on Tab.
    click(find<CustomFormInput>("discountPercentField"));
    EXPECT_EQ(shownPieces(), "2.5");
    const int before = requestCount();
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_TRUE(waitForRequests(before + 1));
    // The stored row must hold the same count as the tile, not the 1 that was typed first.
    EXPECT_EQ(sentRow(before).at("quantity_num"), "2.5");
}
