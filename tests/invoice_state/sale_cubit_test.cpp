// The invoice state holder over the real repository and services: the states of every operation,
// the form it owns and releases exactly once, answers overtaken by a later form request, answers
// that arrive after it was closed or deleted, and the source invoice a return is linked to.
#include <QDate>
#include <algorithm>

#include "business_logic/cubit/sale/sale_cubit.h"
#include "invoice_fixture.h"
#include "platform/localization.h"

namespace {

// Runs SaleCubit against a test server and checks the states it emits, the form it holds and the
// bodies it sends. A test queues answers, calls the cubit and waits until the expected state
// arrives in states, which a listener fills in order. Answers can be held back, so a later call
// overtakes an earlier one or the cubit is closed or deleted before they arrive. make() swaps in a
// cubit for another invoice kind and starts with an empty list of states.
class SaleCubitTest : public InvoiceServerTest {
protected:
    void SetUp() override {
        // The base set-up runs first, because make() already takes a repository from the base
        // fixture.
        InvoiceServerTest::SetUp();
        make(InvoiceKind::Sales);
    }
    void make(InvoiceKind kind) {
        cubit = std::make_unique<SaleCubit>(repo(kind));
        // Cleared after the old cubit is gone and before listening, so the list holds states of
        // the new cubit alone.
        states.clear();
        cubit->listen(&context, [this](const SaleCubit::StatePtr& s) { states.push_back(s); });
    }
    // Looks at the newest state only and gives null when it is of another type, so an earlier
    // success does not hide a later error.
    template <class T>
    const T* last() const {
        return states.empty() ? nullptr : stateAs<T>(states.back());
    }
    // Returns at once when the newest state already has this type. A test that expects the same
    // type twice therefore clears the list, counts the states or checks their content.
    template <class T>
    bool waitFor() {
        return waitUntil([this] { return last<T>() != nullptr; });
    }
    // The kinds of the states emitted so far, by name.
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& s : states) {
            const std::string name = typeid(*s).name();
            // GCC and Clang put the length before a class name, as in "11SaleLoading"; the digits
            // are cut off to leave the plain name.
            out.push_back(name.substr(name.find_first_not_of("0123456789")));
        }
        return out;
    }

    // The value of a key in the first row of the last request's body.
    Json sentInFirstRow(const char* key) const {
        return Json::parse(server.requests.last().body.toStdString())["val"][0][key];
    }

    QObject context;
    std::unique_ptr<SaleCubit> cubit;
    std::vector<SaleCubit::StatePtr> states;
};

// A row that names the invoice its return was made from.
QByteArray withSource(const QByteArray& row, const char* key, const char* number) {
    // Drops the opening brace of the row and writes a new one followed by the extra key, so the
    // row must be a non-empty JSON object.
    return QByteArray("{\"") + key + "\":\"" + number + "\"," + row.mid(1);
}

TEST_F(SaleCubitTest, NewInvoiceIsReadyWhenTheCallReturns) {
    // Under an Arabic locale, whose own digits are not ASCII, the date is still written in ASCII.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    cubit->createNewSale(2, 7);
    // Put back before the first check, so a failing check cannot leave the Arabic locale set for
    // the tests that follow.
    QLocale::setDefault(before);
    // Both states are there without any waiting: a new invoice is built locally, inside the call.
    EXPECT_EQ(kinds(), (std::vector<std::string>{"CreateNewSaleLoading", "CreateNewSaleSuccess"}));
    const auto* success = last<CreateNewSaleSuccess>();
    ASSERT_TRUE(success);
    const SaleInvoiceData& form = *success->saleInvoiceData;
    EXPECT_EQ(success->saleInvoiceData, cubit->currentInvoice());
    ASSERT_EQ(form.sales.size(), 1);
    EXPECT_EQ(form.sales[0].branchCodeId, "2");
    EXPECT_EQ(form.sales[0].paymentType, "1");
    EXPECT_EQ(form.sales[0].staffUserId, "7");
    EXPECT_EQ(form.quantityNumControllers[0]->text(), "1");
    EXPECT_EQ(form.invoiceTotalController->text(), "0");
    EXPECT_EQ(form.totalSellingPriceController->text(), "0");
    const QString today = form.bondDateController->text();
    EXPECT_EQ(today, QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{4}/[0-9]{2}/[0-9]{2}$")).match(today).hasMatch()) << today.toStdString();
}

TEST_F(SaleCubitTest, EmptyPageKeepsTheFormTheUserHas) {
    cubit->createNewSale(2, 7);
    const SaleInvoiceDataPtr blank = cubit->currentInvoice();
    states.clear();
    answer(200, R"({"data": []})");
    cubit->getSales(2, "desc", 1, std::nullopt);
    // An empty page is an answer of its own and not an error. It brings no form to show, so the
    // one in use must be neither replaced nor disposed.
    ASSERT_TRUE(waitFor<SaleEmpty>());
    EXPECT_EQ(kinds(), (std::vector<std::string>{"SaleLoading", "SaleEmpty"}));
    EXPECT_EQ(last<SaleEmpty>()->msg, tx("sale.no_invoices"));
    EXPECT_EQ(cubit->currentInvoice(), blank);
    EXPECT_FALSE(blank->isDisposed());
}

TEST_F(SaleCubitTest, LoadedPageReplacesAndReleasesThePreviousForm) {
    cubit->createNewSale(2, 7);
    const SaleInvoiceDataPtr blank = cubit->currentInvoice();
    // The two rows share one invoice number. Their totals would give 126.5 + 69 - 25.5 = 170, so
    // the 110 checked below can only be the server's figure. The fine weight is 2 x 21 / 24 + 6 x
    // 18 / 24 = 6.25.
    answer(200, "{\"data\": [" + saleRow("7", "2", "126.5", "21") + "," + saleRow("7", "6", "69", "18") + "]}");
    cubit->getSales(2, "desc", 1, std::nullopt);
    ASSERT_TRUE(waitFor<SaleSuccess>());
    const SaleInvoiceDataPtr loaded = last<SaleSuccess>()->saleInvoiceData;
    EXPECT_EQ(cubit->currentInvoice(), loaded);
    EXPECT_TRUE(blank->isDisposed());
    EXPECT_TRUE(blank->quantityControllers[0]->isReleased());
    // The server's invoice total stays; the rest follows it, and the statistics are filled.
    EXPECT_EQ(loaded->invoiceTotalController->text(), "110");
    EXPECT_EQ(loaded->vatTotalValueController->text(), "25.500");  // 16.5 + 9
    EXPECT_EQ(loaded->weightIn24Controller->text(), "6.250");
    EXPECT_EQ(loaded->totalPiecesController->text(), "2");
}

TEST_F(SaleCubitTest, ShowFailuresLeaveTheCurrentFormUsable) {
    cubit->createNewSale(2, 7);
    const SaleInvoiceDataPtr blank = cubit->currentInvoice();
    // A successful status with no rows still counts as a failure here, since there is no invoice
    // to show.
    answer(200, "[]");
    cubit->showSale("9", 2, std::nullopt);
    ASSERT_TRUE(waitFor<ShowSaleError>());
    EXPECT_EQ(last<ShowSaleError>()->msg, failure::kSomethingWentWrong);
    answer(404, R"({"message": "الفاتورة غير موجودة"})");
    cubit->showSale("9", 2, std::nullopt);
    // Two states from createNewSale and two from each of the two shows make six, so this waits for
    // the second refusal and not the first.
    ASSERT_TRUE(waitUntil([&] { return states.size() == 6; }));
    EXPECT_EQ(last<ShowSaleError>()->msg, "الفاتورة غير موجودة");
    EXPECT_EQ(cubit->currentInvoice(), blank);
    EXPECT_FALSE(blank->isDisposed());

    answer(200, "[" + saleRow("9", "1", "10", "24") + "]");
    cubit->showSale("9", 2, std::nullopt);
    ASSERT_TRUE(waitFor<ShowSaleSuccess>());
    EXPECT_EQ(cubit->currentInvoice()->bondNumController->text(), "9");
    // The old form is released at the moment a new one takes its place; the two failures before
    // left it alone.
    EXPECT_TRUE(blank->isDisposed());
}

TEST_F(SaleCubitTest, LatePageAnswerNeverReplacesTheNewInvoice) {
    server.holdAnswers(true);
    answer(200, "{\"data\": [" + saleRow("7", "2", "126.5", "21") + "]}");
    cubit->getSales(2, "desc", 1, std::nullopt);
    // The request must have reached the server before it is overtaken, otherwise the test would
    // not cover an answer already on its way.
    ASSERT_TRUE(server.waitForRequests(1));
    cubit->createNewSale(2, 7);
    const SaleInvoiceDataPtr blank = cubit->currentInvoice();
    server.holdAnswers(false);
    // There is no event to wait for when nothing should happen, so the test gives the late answer
    // time to arrive and then checks that it left no trace.
    QTest::qWait(300);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"SaleLoading", "CreateNewSaleLoading", "CreateNewSaleSuccess"}));
    EXPECT_EQ(cubit->currentInvoice(), blank);
    EXPECT_FALSE(blank->isDisposed());
}

TEST_F(SaleCubitTest, OvertakenShowAndLookupAnswersAreDropped) {
    make(InvoiceKind::SalesBack);
    server.holdAnswers(true);
    // The answers are queued in the order of the calls below: first the one for the show, then the
    // one for the lookup.
    answer(200, "[" + saleRow("9", "1", "10", "24") + "]");
    answer(200, "{\"sales_back\": [" + saleRow("105", "2", "126.5", "21") + "]}");
    cubit->showSale("9", 2, std::nullopt);
    cubit->fetchFromSalesInvoice(2, "105");  // overtakes the show
    ASSERT_TRUE(server.waitForRequests(2));
    cubit->createNewSale(2, 7);  // overtakes the lookup
    const SaleInvoiceDataPtr blank = cubit->currentInvoice();
    server.holdAnswers(false);
    QTest::qWait(300);
    // Each overtaken operation leaves its loading state but gets neither success nor error; the
    // newest form request is the one that counts.
    EXPECT_EQ(kinds(), (std::vector<std::string>{"ShowSaleLoading", "FetchSourceSalesLoading",
                                                 "CreateNewSaleLoading", "CreateNewSaleSuccess"}));
    EXPECT_EQ(cubit->currentInvoice(), blank);
    EXPECT_FALSE(blank->isDisposed());

    // The blank invoice is not linked to the source invoice whose answer was dropped.
    answer(200, R"({"bond_num": 8})");
    cubit->storeSale(Json::parse(R"({"val": [{"bond_num": ""}]})"));
    ASSERT_TRUE(waitFor<StoreSaleSuccess>());
    // The key is still sent for a return, with an empty value, which tells an unlinked return from
    // one that carries a number.
    EXPECT_EQ(Json::parse(server.requests.last().body.toStdString())["val"][0]["sales_invoice_num"], "");
}

TEST_F(SaleCubitTest, AnswersAfterCloseEmitNothing) {
    cubit->createNewSale(2, 7);
    const SaleInvoiceDataPtr blank = cubit->currentInvoice();
    server.holdAnswers(true);
    answer(200, "{\"data\": [" + saleRow("7", "2", "126.5", "21") + "]}");
    answer(200, R"({"bond_num": 5})");
    cubit->getSales(2, "desc", 1, std::nullopt);
    cubit->storeSale(Json::parse(R"({"val": []})"));
    ASSERT_TRUE(server.waitForRequests(2));
    // Counted after both requests went out, so their loading states are included and whatever
    // comes later would show as a difference.
    const size_t before = states.size();
    // close() releases the form and clears the holder's pointer at once, without waiting for the
    // two open requests.
    cubit->close();
    EXPECT_TRUE(blank->isDisposed());
    EXPECT_EQ(cubit->currentInvoice(), nullptr);
    server.holdAnswers(false);
    QTest::qWait(300);
    EXPECT_EQ(states.size(), before);
    EXPECT_EQ(cubit->currentInvoice(), nullptr);
}

// A holder deleted while its requests are in flight: the answers find nobody, and nothing breaks (a
// continuation bound to the deleted holder would trip Qt's context assertion and stop the program).
TEST_F(SaleCubitTest, DeletedWithRequestsInFlight) {
    server.holdAnswers(true);
    answer(200, "{\"data\": [" + saleRow("7", "2", "126.5", "21") + "]}");
    answer(200, R"({"bond_num": 5})");
    // Page, store and print take different paths back into the holder, so each has an answer
    // pending when it is deleted.
    answer(200, R"({"url": "https://p/1"})");
    cubit->getSales(2, "desc", 1, std::nullopt);
    cubit->storeSale(Json::parse(R"({"val": []})"));
    cubit->printSale("7", 2, 0, std::nullopt, std::nullopt);
    ASSERT_TRUE(server.waitForRequests(3));
    const size_t before = states.size();
    cubit.reset();
    server.holdAnswers(false);
    QTest::qWait(300);
    EXPECT_EQ(states.size(), before);
}

// Calls every operation on a closed holder. Creating a new invoice needs no server, so it is the
// check on states that covers it.
TEST_F(SaleCubitTest, AClosedHolderSendsNothing) {
    make(InvoiceKind::SalesBack);
    cubit->close();
    const Json payload = Json::parse(R"({"val": [{"bond_num": "7"}]})");
    cubit->initSales(2);
    cubit->getSales(2, "desc", 1, std::nullopt);
    cubit->showSale("7", 2, std::nullopt);
    cubit->storeSale(payload);
    cubit->updateSale(payload);
    cubit->deleteSale("7");
    cubit->printSale("7", 2, 0, std::nullopt, std::nullopt);
    cubit->getSalesShareUrl("7", 2, std::nullopt, std::nullopt);
    cubit->fetchFromSalesInvoice(2, "105");
    cubit->createNewSale(2, 7);
    QTest::qWait(200);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(states.empty());
}

// A return keeps the invoice it was made from: an update sends the number its rows were loaded with
// ("" when they carry none), and a loaded return stored again as a new invoice is not linked.
TEST_F(SaleCubitTest, UpdatedReturnKeepsItsSourceInvoice) {
    // Returns of sales and of purchases carry the source number under different keys, and each
    // kind runs through the same steps.
    struct Case {
        InvoiceKind kind;
        const char* key;
    };
    for (const Case& c : {Case{InvoiceKind::SalesBack, "sales_invoice_num"},
                          Case{InvoiceKind::PurchasesBack, "purchases_invoice_num"}}) {
        SCOPED_TRACE(c.key);
        make(c.kind);
        const Json payload = Json::parse(R"({"val": [{"bond_num": "7"}]})");
        answer(200, "[" + withSource(saleRow("7", "2", "126.5", "21"), c.key, "1001") + "]");
        cubit->showSale("7", 2, std::nullopt);
        ASSERT_TRUE(waitFor<ShowSaleSuccess>());
        answer(200, "{}");
        // The payload itself has no source number, so the 1001 in the sent row was added from the
        // invoice that was loaded.
        cubit->updateSale(payload);
        ASSERT_TRUE(waitFor<UpdateSaleSuccess>());
        EXPECT_EQ(sentInFirstRow(c.key), "1001");
        answer(200, R"({"bond_num": 8})");
        // The same payload stored instead of updated becomes a new invoice, and the old source
        // must not follow it.
        cubit->storeSale(payload);
        ASSERT_TRUE(waitFor<StoreSaleSuccess>());
        EXPECT_EQ(sentInFirstRow(c.key), "");

        // This page brings an invoice without a source number. The next update has to send "" and
        // not the 1001 remembered from the first one.
        answer(200, "{\"data\": [" + saleRow("9", "2", "126.5", "21") + "]}");
        cubit->getSales(2, "desc", 1, std::nullopt);
        ASSERT_TRUE(waitFor<SaleSuccess>());
        answer(200, "{}");
        cubit->updateSale(payload);
        ASSERT_TRUE(waitFor<UpdateSaleSuccess>());
        EXPECT_EQ(sentInFirstRow(c.key), "");
    }
}

// The holder knows which form a lookup filled: only that form's store carries the number, once it
// is stored its later stores do not, and a page that brings another invoice unlinks; a page with no
// invoice, or a lookup made while a store is under way, leaves the link where it belongs.
TEST_F(SaleCubitTest, LookedUpNumberGoesOnlyOnTheReturnItFilled) {
    make(InvoiceKind::SalesBack);
    const Json blank = Json::parse(R"({"val": [{"bond_num": ""}]})");
    auto lookUp = [&](const char* number) {
        answer(200, "{\"sales_back\": [" + saleRow(number, "2", "126.5", "21") + "]}");
        cubit->fetchFromSalesInvoice(2, number);
        // Also asks for a form in the success state, because a lookup that finds no rows succeeds
        // without one.
        return waitUntil([&] { return last<FetchSourceSalesSuccess>() && last<FetchSourceSalesSuccess>()->saleInvoiceData; });
    };
    auto store = [&](const char* answerBody) {
        answer(200, answerBody);
        // Cleared so that the success of an earlier store cannot end the wait before this answer
        // has come.
        states.clear();
        cubit->storeSale(blank);
        return waitFor<StoreSaleSuccess>();
    };

    ASSERT_TRUE(lookUp("105"));
    answer(200, R"({"data": []})");
    cubit->getSales(2, "desc", 99, std::nullopt);
    ASSERT_TRUE(waitFor<SaleEmpty>());
    answer(422, R"({"message": "x"})");
    cubit->storeSale(blank);
    ASSERT_TRUE(waitFor<StoreSaleError>());
    EXPECT_EQ(sentInFirstRow("sales_invoice_num"), "105");  // a refused store keeps it for the retry
    // The link survived the empty page and the refused store. This first accepted store uses it up
    // and ties 105 to the invoice B1.
    ASSERT_TRUE(store(R"({"bond_num": "B1"})"));
    EXPECT_EQ(sentInFirstRow("sales_invoice_num"), "105");
    answer(200, "{}");
    // An update of B1 is still an update of the return made from 105, so the number goes with it.
    cubit->updateSale(Json::parse(R"({"val": [{"bond_num": "B1"}]})"));
    ASSERT_TRUE(waitFor<UpdateSaleSuccess>());
    EXPECT_EQ(sentInFirstRow("sales_invoice_num"), "105");
    // Storing once more creates another invoice, which was not filled by the lookup and so is sent
    // without the number.
    ASSERT_TRUE(store(R"({"bond_num": "B2"})"));
    EXPECT_EQ(sentInFirstRow("sales_invoice_num"), "");

    ASSERT_TRUE(lookUp("200"));
    answer(200, "{\"data\": [" + saleRow("9", "2", "126.5", "21") + "]}");
    // The loaded page replaces the form that lookup 200 filled, and the link goes with that form.
    cubit->getSales(2, "desc", 1, std::nullopt);
    ASSERT_TRUE(waitFor<SaleSuccess>());
    ASSERT_TRUE(store("{}"));
    EXPECT_EQ(sentInFirstRow("sales_invoice_num"), "");

    // The store of the return filled from 400 is answered after a lookup of 402 filled a new form.
    ASSERT_TRUE(lookUp("400"));
    states.clear();
    // The server counts requests from the start of the test, so the waits below are relative to
    // this number.
    const int sent = int(server.requests.size());
    server.holdAnswers(true);
    answer(200, R"({"bond_num": "B3"})");
    cubit->storeSale(blank);
    ASSERT_TRUE(server.waitForRequests(sent + 1));
    EXPECT_EQ(sentInFirstRow("sales_invoice_num"), "400");
    answer(200, "{\"sales_back\": [" + saleRow("402", "2", "126.5", "21") + "]}");
    // The lookup fills another form while the store of 400 is still unanswered. It may overtake
    // requests for a form, but the store must still report its success.
    cubit->fetchFromSalesInvoice(2, "402");
    ASSERT_TRUE(server.waitForRequests(sent + 2));
    server.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] {
        // The two answers may arrive in either order, so the test counts both kinds instead of
        // waiting for the newest state.
        return std::count_if(states.begin(), states.end(), [](const auto& s) {
                   return stateIs<StoreSaleSuccess>(s) || stateIs<FetchSourceSalesSuccess>(s);
               }) == 2;
    }));
    // The late success of the first store must clear the link of its own form only; clearing
    // whatever link is current would lose 402.
    ASSERT_TRUE(store("{}"));
    EXPECT_EQ(sentInFirstRow("sales_invoice_num"), "402");
}

TEST_F(SaleCubitTest, StorePrintShareAndReadOnly) {
    // The server may leave out the number of the stored invoice; the state then carries an empty
    // text and the store still counts as done.
    answer(200, "{}");
    cubit->storeSale(Json::parse(R"({"val": []})"));
    ASSERT_TRUE(waitFor<StoreSaleSuccess>());
    EXPECT_EQ(last<StoreSaleSuccess>()->bondNum, "");

    answer(200, R"({"url": "https://p/1"})");
    cubit->printSale("7", 2, 0, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitFor<PrintSaleSuccess>());
    EXPECT_EQ(last<PrintSaleSuccess>()->printUrl, "https://p/1");
    EXPECT_EQ(last<PrintSaleSuccess>()->printViewUrl, "");

    // A null value is read like a missing one and becomes an empty text, while the other fields of
    // the answer are kept.
    answer(200, R"({"url": "https://s/1", "code": null, "expires_at": "2030-01-01"})");
    cubit->getSalesShareUrl("7", 2, std::nullopt, 1);
    ASSERT_TRUE(waitFor<ShareSaleSuccess>());
    EXPECT_EQ(last<ShareSaleSuccess>()->code, "");
    EXPECT_EQ(last<ShareSaleSuccess>()->expiresAt, "2030-01-01");

    // The body is not JSON, so there is no server message to pass on and the general text is
    // shown.
    answer(500, "<html>");
    cubit->updateSale(Json::parse(R"({"val": [{"bond_num": "7"}]})"));
    ASSERT_TRUE(waitFor<UpdateSaleError>());
    EXPECT_EQ(last<UpdateSaleError>()->msg, failure::kSomethingWentWrong);

    answer(200, "{}");
    cubit->deleteSale("7");
    ASSERT_TRUE(waitFor<DeleteSaleSuccess>());

    states.clear();
    cubit->toggleReadOnly(true);
    // Setting the value it already has emits again: repeated states are not filtered out, so
    // listeners must cope with them.
    cubit->toggleReadOnly(true);
    ASSERT_EQ(kinds(), (std::vector<std::string>{"ToggleReadOnly", "ToggleReadOnly"}));
    EXPECT_TRUE(last<ToggleReadOnly>()->readOnly);
}

TEST_F(SaleCubitTest, InitBuildsTheFormLists) {
    answer(200, R"({"staff": [{"id": 7, "user_code": "s7"}], "pay_method": ["نقد"], "setting": {"sales_mobile_closedcolumns": ["vat"]}})");
    cubit->initSales(2);
    // Counts the states instead of waiting for success, so a failed load ends the wait as well and
    // the next check prints its message.
    ASSERT_TRUE(waitUntil([&] { return states.size() == 2; }));
    ASSERT_TRUE(last<InitSaleSuccess>()) << kinds().back() << (last<InitSaleError>() ? last<InitSaleError>()->msg.toStdString() : "");
    const InitSaleInvoiceData& data = last<InitSaleSuccess>()->initSaleInvoiceData;
    EXPECT_EQ(data.staff.size(), 1);
    EXPECT_EQ(data.salesMobileClosedColumns, QStringList{"vat"});
    // The raw answer is kept beside the parsed lists, so keys that have no field of their own can
    // still be read from it.
    ASSERT_TRUE(data.rawJson.has_value());
    EXPECT_TRUE(data.rawJson->contains("setting"));

    answer(401, R"({"message": "Unauthenticated."})");
    cubit->initSales(2);
    ASSERT_TRUE(waitFor<InitSaleError>());
    EXPECT_EQ(last<InitSaleError>()->msg, "Unauthenticated.");
}

TEST_F(SaleCubitTest, SourceLookupCopiesTheInvoiceAsANewReturn) {
    make(InvoiceKind::SalesBack);
    cubit->createNewSale(2, 7);
    const SaleInvoiceDataPtr blank = cubit->currentInvoice();
    answer(200, "{\"sales_back\": [" + saleRow("105", "2", "126.5", "21") + "]}");
    cubit->fetchFromSalesInvoice(2, "105");
    ASSERT_TRUE(waitFor<FetchSourceSalesSuccess>());
    // The pointer leads into a state kept in the list, so it stays usable further down as long as
    // the list is not cleared.
    const auto* found = last<FetchSourceSalesSuccess>();
    ASSERT_EQ(found->sales.size(), 1);
    EXPECT_EQ(found->sales[0].bondNum, "105");
    ASSERT_TRUE(found->saleInvoiceData);
    // The found row keeps its number 105, but the form is a new return that has not been stored,
    // so its own number is empty.
    EXPECT_EQ(found->saleInvoiceData->bondNumController->text(), "");
    EXPECT_EQ(cubit->currentInvoice(), found->saleInvoiceData);
    EXPECT_TRUE(blank->isDisposed());

    // No rows: nothing to copy, the form stays.
    answer(200, R"({"sales_back": []})");
    cubit->fetchFromSalesInvoice(2, "106");
    // Two states from createNewSale and two from each lookup. A lookup without rows is still a
    // success, and its missing form tells the screen to leave the current one in place.
    ASSERT_TRUE(waitUntil([&] { return states.size() == 6; }));
    EXPECT_TRUE(last<FetchSourceSalesSuccess>()->sales.isEmpty());
    EXPECT_EQ(last<FetchSourceSalesSuccess>()->saleInvoiceData, nullptr);
    EXPECT_EQ(cubit->currentInvoice(), found->saleInvoiceData);

    // Starting a new invoice unlinks it from the source invoice looked up for the previous one.
    answer(200, R"({"bond_num": 8})");
    cubit->storeSale(Json::parse(R"({"val": [{"bond_num": ""}]})"));
    ASSERT_TRUE(waitFor<StoreSaleSuccess>());
    // the form is still the one lookup "105" filled; the empty lookup of "106" linked nothing
    EXPECT_EQ(Json::parse(server.requests.last().body.toStdString())["val"][0]["sales_invoice_num"], "105");
    cubit->createNewSale(2, 7);
    answer(200, R"({"bond_num": 9})");
    cubit->storeSale(Json::parse(R"({"val": [{"bond_num": ""}]})"));
    // The bond number tells this answer from that of the earlier store, which ended in the same
    // type of state.
    ASSERT_TRUE(waitUntil([&] { return last<StoreSaleSuccess>() && last<StoreSaleSuccess>()->bondNum == "9"; }));
    EXPECT_EQ(Json::parse(server.requests.last().body.toStdString())["val"][0]["sales_invoice_num"], "");

    // An ordinary sales holder refuses the lookup with an error state, since a plain sale has no
    // source invoice to copy from.
    make(InvoiceKind::Sales);
    cubit->fetchFromSalesInvoice(2, "105");
    ASSERT_TRUE(waitFor<FetchSourceSalesError>());
    EXPECT_EQ(last<FetchSourceSalesError>()->msg, "Source-invoice lookup is only available for sales-back");
}

}  // namespace
