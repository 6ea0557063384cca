// The invoice screen's rules without its widgets: the controller over a real SaleCubit against the
// loopback server, read through the requests that arrive and what it asks its view to show.
#include "presentation/screens/sale/sales_screen_controller.h"
#include "sales_fixture.h"

namespace {

// Stands in for the screen: the calls the controller makes on its view are counted or kept in
// order, so a test can compare whole lists of messages, and prints and shares as pairs of their
// two arguments.
struct RecordingView : SalesScreenView {
    void render() override { ++renders; }
    void showMessage(const QString& text) override { messages << text; }
    void openPrint(const QString& url, const QString& viewUrl) override { prints << QStringList{url, viewUrl}; }
    void share(const QString& url, const QString& message) override { shares << QStringList{url, message}; }
    void clearSourceLookup() override { ++lookupClears; }
    int renders = 0;
    QStringList messages;
    QList<QStringList> prints;
    QList<QStringList> shares;
    int lookupClears = 0;
};

// The text the fixture's server sends with its 404 for an unknown number. Waits compare it by
// equality with the last message, so the two must stay identical.
const QString kNotFound = QStringLiteral("الفاتورة غير موجودة");

// Owns the cubits, the recording view and the controller built over them. The controller is
// declared last, so that it would be destroyed before the objects it was given even without
// TearDown().
class ControllerTest : public SalesServerTest {
protected:
    // The controller goes first because it was built over *sale; the cubit is closed before it is
    // freed, and the base class resets the service locator last. sale is null when SetUp() failed
    // or the test opened nothing, hence the check.
    void TearDown() override {
        controller.reset();
        if (sale) sale->close();
        sale.reset();
        SalesServerTest::TearDown();
    }

    // Returns once start() has been called, with no answer awaited. A test that opens a second
    // time must reset the controller first: assigning sale destroys the cubit the old controller
    // was built over.
    void open(InvoiceKind kind = InvoiceKind::Sales, SalesScreenFlags flags = {}, qint64 branch = 5) {
        sale = std::make_unique<SaleCubit>(std::make_shared<SaleRepo>(makeInvoiceService(kind)));
        controller = std::make_unique<SalesScreenController>(*sale, selection, settings, view, flags, branch);
        // Listening begins before start(), so that states emitted during the start already reach
        // onState().
        sale->listen(controller.get(), [this](const auto& state) { controller->onState(state); });
        controller->start();
    }
    // Opens and waits for the first invoice.
    void openShown(InvoiceKind kind = InvoiceKind::Sales, SalesScreenFlags flags = {}) {
        open(kind, flags);
        // A fatal assertion in a helper ends only the helper. The test itself goes on after a
        // timeout, with the requests and messages printed to tell why.
        ASSERT_TRUE(waitUntil([&] { return controller->loaded(); }))
            << targets().join('\n') << "\n" << view.messages.join('\n');
    }
    // Empty for a new invoice, which has no number until the server gives one. Tests use this to
    // tell a blank form from a loaded one.
    QString shown() const { return controller->invoiceNumber(); }
    // Runs fn and waits until the body settles (no load under way) and no request is in flight.
    void settle() {
        // The result is dropped, so a timeout is no failure here and the expectations that follow
        // decide. The extra 50 ms keep the event loop running for work the last answer queued.
        waitUntil([&] { return controller->body() != SalesScreenController::Body::Placeholder && !controller->busy(); });
        QTest::qWait(50);
    }
    // last() must not be called on an empty list. The null string returned instead equals none of
    // the awaited texts.
    QString lastMessage() const { return view.messages.isEmpty() ? QString() : view.messages.last(); }

    std::unique_ptr<SaleCubit> sale;
    InitSaleSelectionCubit selection;
    SaleSettingCubit settings;
    RecordingView view;
    std::unique_ptr<SalesScreenController> controller;
};

}  // namespace

// Looks at the controller twice per case: right after open(), when no answer has been awaited yet,
// and again once the first invoice is loaded.
TEST_F(ControllerTest, StartUpAsksTheInitDataThenTheOldestInvoiceOfTheBranch) {
    struct Case {
        std::optional<qint64> mainRole;
        qint64 branch;
        QStringList expected;
    };
    // The cases differ in main role and branch: role 0 at branch 5 puts slider_mode=nine on the
    // page request, role 2 at branch -1 leaves it off, and -1 goes out as it stands.
    const Case cases[] = {
        {0, 5,
         {"GET /default/sales-init-data?def_branch=5",
          "GET /default/sales?page=1&def_branch=5&ordering=asc&slider_mode=nine"}},
        {2, -1,
         {"GET /default/sales-init-data?def_branch=-1", "GET /default/sales?page=1&def_branch=-1&ordering=asc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.branch);
        // targets() is read from index 0 below, so the requests of the first case must be gone
        // before the second.
        server.requests.clear();
        signInAs(QStringLiteral("12"), c.mainRole);
        controller.reset();
        open(InvoiceKind::Sales, {}, c.branch);
        EXPECT_EQ(controller->body(), SalesScreenController::Body::Placeholder);
        EXPECT_FALSE(controller->canStart()) << "new and search wait for the init data";
        ASSERT_TRUE(waitUntil([&] { return controller->loaded(); }));
        EXPECT_EQ(targets(), c.expected);
        EXPECT_EQ(shown(), "1001");
        EXPECT_EQ(controller->body(), SalesScreenController::Body::Form);
        EXPECT_TRUE(controller->canStart());
        // The selection follows row 0 of the invoice.
        const auto& chosen = *selection.state();
        // Taken from the texts of the fixture's row: payment_type "1" becomes Cash,
        // payment_method_sales "3" becomes 3, staff_user_id "7" becomes 7, and the empty
        // parent_account_guide_id becomes no value rather than 0.
        EXPECT_EQ(chosen.paymentType, PaymentType::Cash);
        EXPECT_EQ(chosen.paymentMethodSales, 3);
        EXPECT_EQ(chosen.staffUserId, 7);
        EXPECT_EQ(chosen.parentAccountGuideId, std::nullopt);
    }
}

// Follows one store from the press to the shown invoice: the POST answers with number 1024, the
// controller fetches 1024 by number, and view mode is back once it is shown.
TEST_F(ControllerTest, AStoredInvoiceIsShownByItsNumberAndNextCountsFromTheNewest) {
    openShown();
    controller->onAddPressed();
    EXPECT_EQ(controller->mode(), InvoiceMode::Add);
    EXPECT_FALSE(controller->readOnly());
    EXPECT_EQ(shown(), "");
    const int before = requestCount();
    controller->onSaveNewPressed();
    controller->onSaveNewPressed();  // a second press (or Ctrl+S) while the first is under way
    EXPECT_TRUE(controller->busy());
    ASSERT_TRUE(waitUntil([&] { return shown() == "1024"; }));
    // Exactly two more, the store and the show. A second store from the repeated press would make
    // at least three.
    EXPECT_TRUE(staysAt(before + 2));
    EXPECT_EQ(targets(before), (QStringList{"POST /default/sales", "GET /default/sales/1024?def_branch=5&slider_mode=nine"}));
    EXPECT_EQ(view.messages, QStringList{"Saved successfully"});
    EXPECT_EQ(controller->mode(), InvoiceMode::View);
    EXPECT_TRUE(controller->readOnly());
    // The stored invoice is the newest, so its place is page 1 counted from the newest end,
    // although it was fetched by number and browsing had begun in "asc".
    EXPECT_EQ(controller->page(), 1);
    EXPECT_EQ(controller->ordering(), "desc");

    // Newer invoices have lower page numbers in "desc". From page 1 there is no lower page, so the
    // step asks for page 1 again.
    controller->onNextPage();
    ASSERT_TRUE(waitForRequests(before + 3));
    EXPECT_EQ(targets(before + 2), QStringList{"GET /default/sales?page=1&def_branch=5&ordering=desc&slider_mode=nine"});
}

// Covers two ways a show by number can fail: the store answer carries no number, or it carries
// 1024 but the show answers 404. Both must end at page 1 "desc".
TEST_F(ControllerTest, ASaveThatCannotBeShownByNumberLoadsTheNewestInvoice) {
    for (bool withoutNumber : {true, false}) {
        SCOPED_TRACE(withoutNumber);
        // The first pass changed the script, so the second starts from a fresh one: keepStored
        // true again, three invoices and 1024 as the next number.
        script = {};
        script.storeWithoutNumber = withoutNumber;
        openShown();
        controller->onAddPressed();
        script.keepStored = false;  // the show after the save misses
        const int before = requestCount();
        controller->onSaveNewPressed();
        ASSERT_TRUE(waitUntil([&] { return targets(before).contains(
            QStringLiteral("GET /default/sales?page=1&def_branch=5&ordering=desc&slider_mode=nine")); }));
        // An empty number must not be put into the show path, where it would leave a bare
        // "/sales/".
        EXPECT_FALSE(targets(before).contains("GET /default/sales/?def_branch=5&slider_mode=nine"));
        settle();
        EXPECT_TRUE(controller->loaded());
        EXPECT_EQ(controller->mode(), InvoiceMode::View);
        // Same order as in TearDown(), so that the next openShown() replaces the cubit with no
        // controller left on it.
        controller.reset();
        sale->close();
    }
}

// Refuses a store, an update and a delete in turn on one controller, so each attempt starts from
// the state that the refusal and cancel before it left behind.
TEST_F(ControllerTest, ARefusedWriteGoesBackToItsModeWithTheFormAsTyped) {
    openShown();
    script.refuseWrite = QStringLiteral("يرجى اختيار الصنف في السطر 1");
    // A refused store: add mode again, unlocked, the same form and what was typed in it.
    controller->onAddPressed();
    // Holding the shared pointer lets the comparison below show that the very same form object is
    // back, not another one filled with equal values.
    const SaleInvoiceDataPtr blank = controller->form();
    blank->clientNameController->setText(QStringLiteral("Typed name"));
    controller->onSaveNewPressed();
    ASSERT_TRUE(waitUntil([&] { return lastMessage() == *script.refuseWrite; }));
    settle();
    EXPECT_EQ(controller->mode(), InvoiceMode::Add);
    EXPECT_FALSE(controller->readOnly());
    EXPECT_EQ(controller->body(), SalesScreenController::Body::Form);
    EXPECT_EQ(controller->form(), blank);
    EXPECT_EQ(blank->clientNameController->text(), "Typed name");
    EXPECT_FALSE(controller->busy());

    // A refused update: edit mode again.
    controller->onCancelPressed();
    // The blank form of add mode has no number, so a non-empty one shows that the cancel has
    // brought a stored invoice back.
    ASSERT_TRUE(waitUntil([&] { return controller->loaded() && !shown().isEmpty(); }));
    settle();
    controller->onEditPressed();
    EXPECT_EQ(controller->mode(), InvoiceMode::Edit);
    controller->form()->clientNameController->setText(QStringLiteral("Edited"));
    // The update is refused with the same text as the store. Left in the list, that text would
    // satisfy the wait below before the update was answered.
    view.messages.clear();
    controller->onSaveEditPressed();
    ASSERT_TRUE(waitUntil([&] { return lastMessage() == *script.refuseWrite; }));
    settle();
    EXPECT_EQ(controller->mode(), InvoiceMode::Edit);
    EXPECT_FALSE(controller->readOnly());
    EXPECT_EQ(controller->form()->clientNameController->text(), "Edited");

    // A refused delete: still delete mode, the invoice still shown.
    controller->onCancelPressed();
    settle();
    script.refuseDelete = QStringLiteral("لا يمكن حذف فاتورة مرحلة");
    // Deleting takes two steps: the first press enters delete mode, the second sends the request.
    // A refusal leaves the mode as the first step set it.
    controller->onDeletePressed();
    controller->onConfirmDeletePressed();
    ASSERT_TRUE(waitUntil([&] { return lastMessage() == *script.refuseDelete; }));
    settle();
    EXPECT_EQ(controller->mode(), InvoiceMode::Delete);
    EXPECT_EQ(controller->body(), SalesScreenController::Body::Form);
    EXPECT_TRUE(controller->loaded());
    EXPECT_EQ(shown(), "1001");
}

// After a delete the same page is asked for again, because in "asc" the later invoices move down
// by one: with 1002 deleted from page 2 of three, page 2 would hold 1003. The step back follows
// when that page turns out empty.
TEST_F(ControllerTest, DeletingLoadsTheSamePageOrTheOneBeforeOrTheEmptyCard) {
    openShown();
    controller->onNextPage();
    ASSERT_TRUE(waitUntil([&] { return shown() == "1002"; }));
    controller->onNextPage();
    ASSERT_TRUE(waitUntil([&] { return shown() == "1003"; }));
    // The newest of three deleted from page 3 "asc": page 3 is empty, page 2 follows.
    const int before = requestCount();
    controller->onDeletePressed();
    controller->onConfirmDeletePressed();
    ASSERT_TRUE(waitUntil([&] { return shown() == "1002" && controller->loaded(); }));
    EXPECT_EQ(targets(before), (QStringList{"DELETE /default/sales/1003/delete",
                                            "GET /default/sales?page=3&def_branch=5&ordering=asc&slider_mode=nine",
                                            "GET /default/sales?page=2&def_branch=5&ordering=asc&slider_mode=nine"}));
    // One message only: the empty page 3 met on the way is not reported as the end of the records,
    // as it is when paging.
    EXPECT_EQ(view.messages, QStringList{"Deleted successfully"});
    EXPECT_EQ(controller->mode(), InvoiceMode::View);

    // The only invoice of the branch: the empty card.
    script.invoices = QStringList{"1002"};
    controller->onFirstPage();
    settle();
    controller->onDeletePressed();
    controller->onConfirmDeletePressed();
    ASSERT_TRUE(waitUntil([&] { return controller->body() == SalesScreenController::Body::Empty; }));
    EXPECT_TRUE(controller->bodyMessage().isEmpty());  // the screen words the empty card when it draws it
    EXPECT_FALSE(controller->loaded());
}

// An empty answer must not move the page. "desc" runs 1003, 1002, 1001; with 1001 gone, page 3 is
// empty and the controller stays at page 2. Had it moved to 3, the next step would ask for page 2
// and show 1002 again instead of 1003.
TEST_F(ControllerTest, PagingPastTheEndKeepsTheInvoiceAndThePage) {
    openShown();
    controller->onLastPage();
    ASSERT_TRUE(waitUntil([&] { return shown() == "1003"; }));
    const int before = requestCount();
    controller->onPreviousPage();  // page 2 "desc"
    ASSERT_TRUE(waitUntil([&] { return shown() == "1002"; }));
    script.invoices.removeAll("1001");  // someone deleted the oldest meanwhile
    controller->onPreviousPage();      // page 3 "desc": nothing
    ASSERT_TRUE(waitUntil([&] { return lastMessage() == "No more records"; }));
    settle();
    EXPECT_TRUE(controller->loaded());
    EXPECT_EQ(controller->body(), SalesScreenController::Body::Form);
    EXPECT_EQ(shown(), "1002");
    EXPECT_EQ(controller->page(), 2);
    EXPECT_EQ(controller->ordering(), "desc");
    controller->onNextPage();
    ASSERT_TRUE(waitUntil([&] { return shown() == "1003"; }));
    EXPECT_EQ(targets(before).last(), "GET /default/sales?page=1&def_branch=5&ordering=desc&slider_mode=nine");
}

// Runs a failed search and a failed page over invoice 1001, then prints and shares it. That shows
// that the data behind those requests has survived as well as the visible form.
TEST_F(ControllerTest, FailuresShowTheirMessageOverTheInvoiceShownBefore) {
    openShown();
    // An unknown number.
    controller->onSearchNumber(QStringLiteral("9999"));
    ASSERT_TRUE(waitUntil([&] { return lastMessage() == kNotFound; }));
    settle();
    EXPECT_EQ(controller->body(), SalesScreenController::Body::Form);
    EXPECT_EQ(shown(), "1001");
    EXPECT_TRUE(controller->loaded());
    // A failed page: the invoice stays, and so does the page it came from.
    script.failPages = true;
    controller->onNextPage();
    ASSERT_TRUE(waitUntil([&] { return lastMessage() == "page failed"; }));
    settle();
    EXPECT_EQ(controller->body(), SalesScreenController::Body::Form);
    EXPECT_EQ(shown(), "1001");
    EXPECT_EQ(controller->page(), 1);
    // Edit, print and share act on it.
    script.failPages = false;
    const int before = requestCount();
    controller->onPrintPressed();
    ASSERT_TRUE(waitUntil([&] { return view.prints.size() == 1; }));
    // bond_num 1001, payment_type 1 and payment_method 3 are the values of the invoice still
    // shown. A failure that had blanked the form or the selection would change this request.
    EXPECT_EQ(targets(before), QStringList{"GET /default/print-sales-report-signed-url?bond_num=1001&payment_type=1&"
                                           "payment_method=3&branch_id=5&doc_type=0&print_without_header=0&"
                                           "print_grouped_items=0&print_with_background=0"});
    EXPECT_EQ(view.prints.first(), (QStringList{"https://print.test/1001", "https://print.test/v"}));
    controller->onSharePressed();
    ASSERT_TRUE(waitUntil([&] { return view.shares.size() == 1; }));
    EXPECT_EQ(view.shares.first(), (QStringList{"https://print.test/1001", "The invoice link was copied"}));
}

// Checks two guards: an empty number stops update, delete, print and share before a request is
// made, and a store under way holds back the other actions until it is answered.
TEST_F(ControllerTest, NothingIsSentForAnInvoiceWithoutNumberOrWhileAWriteIsUnderWay) {
    openShown();
    // Without a number: update, delete, print and share send nothing.
    controller->form()->bondNumController->setText(QString());
    const int before = requestCount();
    controller->onPrintPressed();
    controller->onSharePressed();
    controller->onEditPressed();
    controller->onSaveEditPressed();
    EXPECT_EQ(controller->mode(), InvoiceMode::Edit);
    controller->onCancelPressed();  // the loaded invoice at once, then the page: no number to show
    ASSERT_TRUE(waitForRequests(before + 1));
    // The number is back at once, before the page request is answered. Waiting for the guard as
    // well keeps the delete press below from falling inside that load.
    ASSERT_TRUE(waitUntil([&] { return shown() == "1001" && !controller->guard().busy(); }));
    EXPECT_EQ(targets(before), QStringList{"GET /default/sales?page=1&def_branch=5&ordering=asc&slider_mode=nine"});
    controller->onDeletePressed();
    // Cleared after delete mode was entered, so it is the confirm step that has to find no number.
    controller->form()->bondNumController->setText(QString());
    controller->onConfirmDeletePressed();
    EXPECT_TRUE(staysAt(before + 1));
    controller->onCancelPressed();
    settle();

    // While a store is under way every other action waits.
    controller->onAddPressed();
    // Held answers keep the POST open while the calls below are made, so that each of them really
    // meets a store under way.
    server.holdAnswers(true);
    const int atStore = requestCount();
    controller->onSaveNewPressed();
    ASSERT_TRUE(waitForRequests(atStore + 1));
    EXPECT_TRUE(controller->busy());
    EXPECT_FALSE(controller->canStart());
    controller->onAddPressed();
    controller->onSearchNumber("1001");
    controller->onNextPage();  // the bar is disabled; the paging step itself is the frame's
    controller->onPrintPressed();
    controller->onEditPressed();
    controller->onCancelPressed();
    server.holdAnswers(false);
    // Number 1024 on screen also means that neither the search for 1001 nor the cancel took the
    // place of the stored invoice.
    ASSERT_TRUE(waitUntil([&] { return shown() == "1024"; }));
    const QStringList sent = targets(atStore);
    EXPECT_EQ(sent.count("POST /default/sales"), 1);
    EXPECT_FALSE(sent.join(' ').contains("print-")) << sent.join('\n');
}

// Tests the choice of seller on its own first, then its effect on the first row and the selection
// when add mode is entered.
TEST_F(ControllerTest, ANewInvoiceTakesTheSellerAndTheFirstCashBox) {
    struct Case {
        QString user;
        QList<QString> staff;
        std::optional<qint64> seller;
    };
    auto staff = [](const QList<QString>& ids) {
        QList<User> out;
        for (const QString& id : ids) out << User{.id = id};
        return out;
    };
    // User 12 is not among 7 and 9, so the first one, 7, is taken; user 9 is listed and stays 9;
    // with no staff the user's own id 12 is used; "x" is not a number and gives no seller.
    const Case cases[] = {{"12", {"7", "9"}, 7}, {"9", {"7", "9"}, 9}, {"12", {}, 12}, {"x", {}, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(SalesScreenController::sellerFor(c.user, staff(c.staff)), c.seller) << c.user;

    for (bool settingsListed : {true, false}) {
        SCOPED_TRACE(settingsListed);
        // Set before opening, because the settings arrive with the init data that the start asks
        // for.
        script.withSalesSettings = settingsListed;
        openShown();
        controller->onAddPressed();
        // ASSERT rather than EXPECT, since first() below must not be called on an empty list.
        ASSERT_EQ(controller->form()->sales.size(), 1);
        EXPECT_EQ(controller->form()->sales.first().staffUserId, "7");
        EXPECT_EQ(controller->form()->sales.first().branchCodeId, "5");
        const auto& chosen = *selection.state();
        EXPECT_EQ(chosen.staffUserId, 7);
        EXPECT_EQ(chosen.paymentType, PaymentType::Cash);
        // The listed settings have ids 3 and 4, and the first is taken. With none listed the
        // method is left without a value, not set to 0.
        EXPECT_EQ(chosen.paymentMethodSales, settingsListed ? std::optional<qint64>(3) : std::nullopt);
        controller.reset();
        sale->close();
    }
}

// Makes four passes: store and update, each against a server that keeps the discount and one that
// drops it. The loss shows in the invoice fetched after the write, whose amounts are the server's.
TEST_F(ControllerTest, TheDiscountIsSentAndAServiceThatDropsItIsCalledOut) {
    const QString notKept = tx(QStringLiteral("sale.discount_not_kept"));
    for (const bool keeps : {true, false})
        for (const bool update : {false, true}) {
            SCOPED_TRACE(testing::Message() << "keeps " << keeps << " update " << update);
            script = {};
            script.keepDiscount = keeps;
            view.messages.clear();
            openShown();
            if (update) controller->onEditPressed();
            else controller->onAddPressed();
            // Typed with trailing zeros on purpose: the rows must carry "10.00" and "235.750" as
            // text, not reformatted to 10 or 235.75.
            controller->form()->discountTotalController->setText("10.00");
            controller->form()->discountTotalValueController->setText("235.750");
            const int before = requestCount();
            if (update) controller->onSaveEditPressed();
            else controller->onSaveNewPressed();
            // The second request is the show after the write, and its discount is what the form is
            // checked against below.
            ASSERT_TRUE(waitForRequests(before + 2));
            settle();

            // Both keys in every row, right after "vat".
            const Json body = Json::parse(server.requests[before].body.toStdString());
            for (const Json& row : body.at("val")) {
                // Collected in the order Json iterates, which has to be the order of the body:
                // sorted keys would put discount_total before vat and fail the check.
                std::vector<std::string> keys;
                for (const auto& [key, value] : row.items()) keys.push_back(key);
                const auto vat = std::find(keys.begin(), keys.end(), "vat");
                // Keeps vat + 3 inside the vector. If a row has no "vat", the distance is 0 and
                // the test stops here with that row printed.
                ASSERT_GE(std::distance(vat, keys.end()), 3) << row.dump();
                EXPECT_EQ(std::vector<std::string>(vat, vat + 3),
                          (std::vector<std::string>{"vat", "discount_total", "discount_total_value"}));
                EXPECT_EQ(row.at("discount_total"), "10.00");
                EXPECT_EQ(row.at("discount_total_value"), "235.750");
            }
            // After a drop the show answers "0", and the form follows the server rather than what
            // was typed.
            EXPECT_EQ(controller->form()->discountTotalValueController->text(), keeps ? "235.750" : "0");
            EXPECT_EQ(view.messages.contains(notKept), !keeps) << view.messages.join('\n').toStdString();
            if (!keeps) EXPECT_EQ(lastMessage(), notKept);

            // A show that does not follow a write says nothing about the discount.
            view.messages.clear();
            // Shows the same invoice again, with the amount still 0 on a server that drops it. No
            // notice is due, because no write came before.
            controller->onSearchNumber(shown());
            settle();
            EXPECT_FALSE(view.messages.contains(notKept));
            controller.reset();
            sale->close();
        }
}

TEST_F(ControllerTest, AReturnStartsFromItsSourceInvoice) {
    openShown(InvoiceKind::PurchasesBack, {.isPurchase = true, .isPurchasesBack = true});
    controller->onFetchSourceSalesPressed("105");  // not in add mode: nothing
    controller->onAddPressed();
    const int before = requestCount();
    controller->onFetchSourceSalesPressed("   ");
    EXPECT_TRUE(staysAt(before));
    controller->onFetchSourceSalesPressed("  105 ");
    // The clearing of the lookup entry marks success. A failed lookup leaves the entry alone,
    // which is why the count is still 1 after the unknown number below.
    ASSERT_TRUE(waitUntil([&] { return view.lookupClears == 1; })) << targets().join('\n') << view.messages.join('\n');
    EXPECT_EQ(targets(before), QStringList{"GET /default/purchases-back/fetch-purchases-invoice-data/5/105"});
    EXPECT_EQ(lastMessage(), "The original invoice was loaded");
    EXPECT_EQ(controller->mode(), InvoiceMode::Add);
    // The server answers with two rows whose bond_num is empty, so the form gets both rows and
    // remains a new invoice without a number.
    EXPECT_EQ(controller->form()->sales.size(), 2);
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(controller->loaded());

    // Digits of any script go out in ASCII; a number the server does not know keeps the form.
    const SaleInvoiceDataPtr filled = controller->form();
    controller->onFetchSourceSalesPressed(QStringLiteral("٧٧٧"));
    ASSERT_TRUE(waitUntil([&] { return lastMessage() == kNotFound; }));
    EXPECT_EQ(targets(before).last(), "GET /default/purchases-back/fetch-purchases-invoice-data/5/777");
    EXPECT_EQ(view.lookupClears, 1);
    EXPECT_EQ(controller->form(), filled);
    EXPECT_EQ(controller->mode(), InvoiceMode::Add);
}

// defBranch() stays 5 until the store is done and then becomes 7. The fixture's server ignores
// def_branch in its answers, so the request targets are what tells the branches apart.
TEST_F(ControllerTest, ABranchChosenWhileTypingWaitsForTheSaveOrCancel) {
    openShown();
    controller->onAddPressed();
    const int before = requestCount();
    ASSERT_EQ(controller->mode(), InvoiceMode::Add) << targets().join('\n');
    controller->onBranchChanged(7);
    EXPECT_TRUE(staysAt(before));
    EXPECT_EQ(controller->defBranch(), 5);
    EXPECT_EQ(controller->mode(), InvoiceMode::Add);
    controller->onSaveNewPressed();
    ASSERT_TRUE(waitForRequests(before + 2));
    settle();
    // No show by number follows this store: the waiting branch takes over and loads its own page 1
    // "asc" instead.
    ASSERT_EQ(targets(before), (QStringList{"POST /default/sales",
                                            "GET /default/sales?page=1&def_branch=7&ordering=asc&slider_mode=nine"}))
        << targets(before).join('\n');
    EXPECT_EQ(controller->defBranch(), 7);
    // The invoice belongs to the branch it was typed under, so the body must say 5 although 7 had
    // been chosen before it was sent.
    const Json body = json::parse(server.requests[before].body);
    EXPECT_EQ(json::textForm(body.value("def_branch", Json())), "5") << body.dump();

    // In view mode the new branch loads at once, from its oldest invoice.
    const int later = requestCount();
    controller->onBranchChanged(8);
    ASSERT_TRUE(waitForRequests(later + 1));
    EXPECT_EQ(targets(later), QStringList{"GET /default/sales?page=1&def_branch=8&ordering=asc&slider_mode=nine"});
}

TEST_F(ControllerTest, AFailedInitShowsItsMessageAndARetry) {
    script.refuseInit = QStringLiteral("service down");
    // Plain open(), because openShown() would wait for an invoice that a refused init does not
    // bring.
    open();
    ASSERT_TRUE(waitUntil([&] { return controller->body() == SalesScreenController::Body::InitFailed; }));
    EXPECT_EQ(controller->bodyMessage(), "service down");
    EXPECT_EQ(view.messages, QStringList()) << "the card alone says it";
    EXPECT_FALSE(controller->canStart());
    const int before = requestCount();
    // Both calls are turned away, not queued: the exact list of requests after the retry contains
    // neither of them.
    controller->onAddPressed();
    controller->onSearchNumber("1001");
    EXPECT_TRUE(staysAt(before));
    script.refuseInit.reset();
    controller->onRetryInit();
    ASSERT_TRUE(waitUntil([&] { return controller->loaded(); }));
    EXPECT_EQ(targets(before), (QStringList{"GET /default/sales-init-data?def_branch=5",
                                            "GET /default/sales?page=1&def_branch=5&ordering=asc&slider_mode=nine"}));
}
