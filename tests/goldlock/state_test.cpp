// The gold-lock state holders: their state sequences against the loopback server.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <typeinfo>

#include "business_logic/cubit/gold_lock/gold_lock_row_cubit.h"
#include "invoice_services/service_fixture.h"

namespace {

// Runs the gold-lock state holders against the scripted server and checks which states they emit
// and in what order. The listener set up here appends each state to one list; a test starts an
// operation, settle waits until enough states have come, and seen names and clears them so that
// the next wait counts from zero. The later tests cover flags, the selection and row deletion,
// where GoldLockRowCubit has to keep the model, the selection and the flags in step.
class GoldlockStateTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // The cubit gets the plain address of the calculation member, which therefore has to
        // outlive it.
        cubit = std::make_unique<GoldlockCubit>(std::make_shared<GoldlockRepo>(), &calculation);
        // Keeping the shared pointers lets a test look at a state long after the cubit has moved
        // on.
        cubit->listen(cubit.get(), [this](const GoldlockCubit::StatePtr& s) { states.push_back(s); });
    }
    void TearDown() override {
        // The cubit goes before the base fixture is torn down, the reverse of the order in SetUp.
        cubit.reset();
        ServiceFixture::TearDown();
    }
    // The names of the states seen so far, then forgets them.
    QStringList seen() {
        QStringList names;
        for (const auto& s : states) {
            QString name = typeid(*s).name();
            // typeid gives a mangled name, here in the Itanium form. "15GoldlockLoading" loses its
            // length prefix, and "N8goldlock14ToggleReadOnlyE" loses namespace, length and closing
            // E, leaving "ToggleReadOnly".
            name.remove(QRegularExpression("^[0-9]+|^N8goldlock[0-9]+|E$"));
            names << name;
        }
        states.clear();
        return names;
    }
    // Gives null when nothing has been recorded or the newest state is of another type, so tests
    // assert on it before reading a field. The pointer borrows from the recorded list and should
    // be read before that is cleared.
    template <class T>
    const T* last() const {
        return states.empty() ? nullptr : stateAs<T>(states.back());
    }
    // Searches the whole record, for cases where another state may follow the awaited one.
    template <class T>
    bool seenAny() const {
        for (const auto& s : states)
            if (stateIs<T>(s)) return true;
        return false;
    }
    // Waits for at least this many states. Any surplus that has arrived stays in the list and
    // shows up in seen. A failed assertion leaves just this helper, not the calling test.
    void settle(int count) { ASSERT_TRUE(waitUntil([&] { return int(states.size()) >= count; })); }

    // Declared before the cubit and so destroyed after it, since members go in reverse order.
    GoldlockCalculationCubit calculation;
    std::unique_ptr<GoldlockCubit> cubit;
    std::vector<GoldlockCubit::StatePtr> states;
};

// One sale of 2000.00 and one purchase of 1250.00, with different karats. Neither row has an
// account or item card id.
const char* kPage = R"({"data":[{"id":1,"bond_num":"1","bond_date":"2024-05-07","type":"Sell","quantity":"10",)"
                    R"("stock_price":"200","total_price":"2000.00","item_card":{"currency":{"related_currency":21,"percentage":0.875}}},)"
                    R"({"id":2,"bond_num":"2","bond_date":"2024-05-07","type":"Buy","quantity":"5","stock_price":"250",)"
                    R"("total_price":"1250.00","item_card":{"currency":{"related_currency":24,"percentage":1}}}]})";

}  // namespace

TEST_F(GoldlockStateTest, APageReplacesTheModelFlagsEachRowAndComputesTheDay) {
    server.enqueue(ScriptedAnswer::json(200, kPage));
    cubit->getGoldlocks(1, "asc", 1);
    // Four states: loading, one flag change for each of the two rows, then success. The flags come
    // first, so they are ready when success is announced.
    settle(4);
    EXPECT_EQ(seen(), (QStringList{"GoldlockLoading", "ToggleReadOnly", "ToggleReadOnly", "GoldlockSuccess"}));
    // Holding the old model keeps it alive after the next page replaces it, so its disposal can be
    // checked.
    const GoldLockInvoiceDataPtr first = cubit->invoiceData();
    ASSERT_TRUE(first);
    EXPECT_EQ(cubit->readOnlyRows(), (QList<bool>{true, true}));
    // 750.00 is the 2000.00 sold less the 1250.00 bought. Just the first six characters are
    // compared, whatever follows them.
    EXPECT_EQ(first->allMakshoofTabControllers()[1]->text().left(6), "750.00");

    // An empty page: success with no rows and no flag emissions; the previous model is released.
    server.enqueue(ScriptedAnswer::json(200, R"({"data":[]})"));
    cubit->getGoldlocks(1, "asc", 9);
    settle(2);
    EXPECT_EQ(seen(), (QStringList{"GoldlockLoading", "GoldlockSuccess"}));
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(cubit->invoiceData()->rowCount(), 0);
    EXPECT_TRUE(cubit->readOnlyRows().isEmpty());

    // A failed page leaves the model in place.
    const GoldLockInvoiceDataPtr current = cubit->invoiceData();
    server.enqueue(ScriptedAnswer::json(500, R"({"message":"down"})"));
    cubit->getGoldlocks(1, "asc", 2);
    settle(2);
    EXPECT_EQ(seen(), (QStringList{"GoldlockLoading", "GoldlockError"}));
    // Compares pointers: the very same model must remain, not an equal copy.
    EXPECT_EQ(cubit->invoiceData(), current);
    EXPECT_FALSE(current->isDisposed());
}

TEST_F(GoldlockStateTest, ALaterLoadWinsAndAnEmptyDayKeepsItsDate) {
    // Two requests are open at once, so the answer is chosen by target and not by order of
    // arrival.
    server.setHandler([](const RecordedRequest& r) {
        return ScriptedAnswer::json(200, r.target.contains("by-date") ? QByteArray("[]") : QByteArray(kPage));
    });
    // Answers are held until both requests have reached the server, which makes sure that the page
    // is still pending when the day is asked for.
    server.holdAnswers(true);
    cubit->getGoldlocks(1, "asc", 1);
    cubit->showGoldlock("2024-05-09", 1);
    ASSERT_TRUE(server.waitForRequests(2));
    server.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] { return last<ShowGoldlockSuccess>() != nullptr; }));
    // Leaves time for the overtaken page answer to arrive. If it were not dropped, a
    // GoldlockSuccess would appear in the list below.
    QTest::qWait(50);
    EXPECT_EQ(seen(), (QStringList{"GoldlockLoading", "ShowGoldlockLoading", "ShowGoldlockSuccess"}));
    // An empty day has no lock to take a date from, so the requested date must be carried over.
    EXPECT_EQ(cubit->invoiceData()->dateController->text(), "2024-05-09");

    // A new lock supersedes a day still on its way.
    server.holdAnswers(true);
    cubit->getGoldlocks(1, "asc", 1);
    // The recorder was not cleared, so this third request is counted on top of the first two.
    ASSERT_TRUE(server.waitForRequests(3));
    cubit->createNewGoldlock(QString("  2024/05/10 "), 1);
    server.holdAnswers(false);
    QTest::qWait(200);
    EXPECT_EQ(seen(), (QStringList{"GoldlockLoading", "CreateNewGoldlockLoading", "CreateNewGoldlockSuccess"}));
    // The date is trimmed but keeps its slashes; the blank text further down counts as no date and
    // gives today.
    EXPECT_EQ(cubit->invoiceData()->dateController->text(), "2024/05/10");
    EXPECT_EQ(cubit->invoiceData()->goldlocks.first().type, "Sell");
    cubit->createNewGoldlock(QString("  "), 1);
    EXPECT_EQ(cubit->invoiceData()->dateController->text(), GoldLockInvoiceData::todayText());
}

TEST_F(GoldlockStateTest, WritesCarryTheirRowAndTheServersMessage) {
    server.enqueue(ScriptedAnswer::json(422, R"({"message":"الكمية يجب أن تكون أكبر من صفر"})"));
    // No page is loaded here. Row 2 is simply carried through to the error state, which tells the
    // listener where the failure belongs.
    cubit->storeGoldlock(Json::object({{"close_gold_bond_num", ""}}), 2);
    settle(2);
    ASSERT_TRUE(last<StoreGoldlockError>());
    EXPECT_EQ(last<StoreGoldlockError>()->index, 2);
    EXPECT_EQ(last<StoreGoldlockError>()->message, "الكمية يجب أن تكون أكبر من صفر");
    states.clear();

    server.enqueue(ScriptedAnswer::reset());
    // Here the row comes before the body, the other way round from storeGoldlock.
    cubit->updateGoldlock(1, Json::object({{"close_gold_bond_num", "4"}}));
    settle(2);
    ASSERT_TRUE(last<UpdateGoldlockError>());
    EXPECT_EQ(last<UpdateGoldlockError>()->index, 1);
    EXPECT_EQ(last<UpdateGoldlockError>()->message, failure::kSomethingWentWrong);
    states.clear();

    server.enqueue(ScriptedAnswer::json(200, R"({"bond_num":"9"})"));
    cubit->storeGoldlock(Json::object({{"close_gold_bond_num", ""}}), 0);
    settle(2);
    EXPECT_EQ(seen(), (QStringList{"StoreGoldlockLoading", "StoreGoldlockSuccess"}));

    server.enqueue(ScriptedAnswer::json(200, R"({"url":"https://p","view_url":"https://v"})"));
    cubit->printGoldlock(1, "daily", QString("2024-05-07"));
    settle(2);
    ASSERT_TRUE(last<PrintGoldlockSuccess>());
    EXPECT_EQ(last<PrintGoldlockSuccess>()->printViewUrl, "https://v");
    states.clear();

    server.enqueue(ScriptedAnswer::json(200, R"({"url":"https://s"})"));
    // The unused way of naming the lock is passed as nullopt: a single share goes by number, the
    // daily print above by date.
    cubit->getGoldlockShareUrl(1, "single", std::nullopt, QString("4"));
    settle(2);
    ASSERT_TRUE(last<ShareGoldlockSuccess>());
    EXPECT_EQ(last<ShareGoldlockSuccess>()->url, "https://s");
    EXPECT_EQ(last<ShareGoldlockSuccess>()->code, "");
}

TEST_F(GoldlockStateTest, FlagsAndSelectionFollowTheirOperations) {
    // The third argument inserts at the index instead of overwriting. The list goes from {true} to
    // {false, true}, and the plain call on row 1 then makes it {false, false}.
    cubit->toggleReadOnly(0, true, true);
    cubit->toggleReadOnly(0, false, true);
    cubit->toggleReadOnly(1, false);
    EXPECT_EQ(cubit->readOnlyRows(), (QList<bool>{false, false}));
    // The fourth argument removes the row's entry, and the value true passed with it has no
    // effect.
    cubit->toggleReadOnly(0, true, false, true);
    EXPECT_EQ(cubit->readOnlyRows(), (QList<bool>{false}));
    // Every flag state carries the one list.
    auto* a = stateAs<goldlock::ToggleReadOnly>(states.front());
    auto* b = stateAs<goldlock::ToggleReadOnly>(states.back());
    EXPECT_EQ(a->readOnlyRows, b->readOnlyRows);

    GoldLockSelectionCubit selection;
    selection.init({1, std::nullopt}, {5, 6}, {TaskeerType::sell, std::nullopt});
    // Unlike the flags, a selection state is a snapshot: the updates below must leave this one as
    // it was.
    const auto before = selection.state();
    selection.updateAccountGuideIds(1, 7);
    selection.updateItemCardIds(0, std::nullopt);
    EXPECT_EQ(selection.state()->accountGuideIds, (OptionalIdList{1, 7}));
    EXPECT_EQ(selection.state()->itemCardIds, (OptionalIdList{std::nullopt, 6}));
    EXPECT_EQ(before->accountGuideIds, (OptionalIdList{1, std::nullopt}));
    selection.removeRowAtIndex(0);
    // The entry left over is the former row 1, which had no kind.
    EXPECT_EQ(selection.state()->taskeerTypes, (TaskeerTypeList{std::nullopt}));
}

TEST_F(GoldlockStateTest, ARowLeavesOnlyOnceTheServerConfirmedItsDeletion) {
    server.enqueue(ScriptedAnswer::json(200, kPage));
    cubit->getGoldlocks(1, "asc", 1);
    settle(4);
    GoldLockSelectionCubit selection;
    const auto model = cubit->invoiceData();
    // The selection is filled from the model so that a row index means the same lock in both.
    selection.init(model->allAccountGuideIds(), model->allItemCardIds(), model->allTaskeerTypes());
    GoldLockRowCubit rows(&selection, cubit.get());
    // One answer is used up by each prompt: cancel, then confirm twice.
    QList<bool> answers{false, true, true};
    RowDeletePrompt prompt{[&](auto&&...) { return QtFuture::makeReadyFuture(answers.takeFirst()); }};

    // Cancelled: nothing is sent.
    awaitFuture(rows.deleteRow(prompt, model, 0));
    // The single request is the page load from the start of the test.
    EXPECT_EQ(server.requests.size(), 1);

    // Refused: the lock stays.
    server.enqueue(ScriptedAnswer::json(422, R"({"message":"مرحّل"})"));
    awaitFuture(rows.deleteRow(prompt, model, 0));
    ASSERT_TRUE(waitUntil([&] { return seenAny<DeleteGoldlockError>(); }));
    // The path uses the bond number of row 0, which is "1", and not the row index.
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/gold-locks/1");
    EXPECT_EQ(model->rowCount(), 2);
    // After a refusal the row holder must not report a deletion either.
    EXPECT_TRUE(stateIs<GoldLockRowAdded>(rows.state()));

    // Confirmed: the row, its selection and its flag go.
    server.enqueue(ScriptedAnswer::json(200, "{}"));
    // Deletes the second row, so the sale with number "1" has to remain in the model, the
    // selection and the flags.
    awaitFuture(rows.deleteRow(prompt, model, 1));
    ASSERT_TRUE(waitUntil([&] { return seenAny<DeleteGoldlockSuccess>(); }));
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->bondNumControllers.first()->text(), "1");
    EXPECT_EQ(selection.state()->taskeerTypes, (TaskeerTypeList{TaskeerType::sell}));
    EXPECT_EQ(cubit->readOnlyRows(), (QList<bool>{true}));
    EXPECT_TRUE(stateIs<GoldLockRowDeleted>(rows.state()));
}
