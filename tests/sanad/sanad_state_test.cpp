// The voucher state holders over the repository and the loopback server: the states emitted, the
// voucher they own, answers overtaken by later ones, rows added and deleted, the field choice saved,
// and the section flags of each kind.
#include "sanad_fixture.h"

#include <vector>

#include "business_logic/cubit/sanad/sanad_cubit.h"
#include "business_logic/cubit/sanad/sanad_field_visibility_cubit.h"
#include "business_logic/cubit/sanad/sanad_row_cubit.h"
#include "business_logic/cubit/section_flag/sanad_setting_cubit.h"
#include "platform/localization.h"

using namespace sanad;

namespace {

// Records the type names of the states a holder emits.
template <class C>
struct Recorder {
    // The listener captures this, so a recorder must stay where it was built and not be copied or
    // moved. The tests declare it after the cubit, which means it is destroyed first.
    explicit Recorder(C& cubit) {
        cubit.listen(&context, [this](const auto& s) { states.push_back(s); });
    }
    // Gives null when nothing was recorded or when the newest state is of another type, so tests
    // assert on the result before they dereference it. The pointer is borrowed from the recorded
    // states.
    template <class S>
    const S* last() const { return states.empty() ? nullptr : dynamic_cast<const S*>(states.back().get()); }
    QObject context;
    std::vector<typename C::StatePtr> states;
};

class SanadStateTest : public SanadServerTest {
protected:
    // The count is the total since the recorder was built, not the number for one call. A request
    // in these tests adds two states, the second being its outcome, hence 2, 4, 6 and so on. A
    // failed ASSERT here leaves only this helper and not the test, so callers check the last state
    // again.
    void settle(Recorder<SanadCubit>& rec, size_t count) {
        ASSERT_TRUE(waitUntil([&] { return rec.states.size() >= count; }));
    }
};

// What an empty page means depends on its number. Page 4 without rows is an error that says there
// are no more records, and the shown voucher stays usable. Page 1 without rows means there are no
// vouchers at all, so the cubit lets go of its voucher and disposes it.
TEST_F(SanadStateTest, EmptyFirstPageDropsTheVoucherAndAnEmptyLaterPageKeepsIt) {
    SanadCubit cubit(repo());
    Recorder rec(cubit);
    answer(200, "{\"data\": [" + sanadRow("1001", "150") + "]}");
    cubit.getSanads(1, std::nullopt, "asc", 1);
    settle(rec, 2);
    ASSERT_TRUE(rec.last<SanadSuccess>());
    // Holding this pointer lets the test ask the voucher whether it was disposed after the cubit
    // has dropped it.
    const SanadInvoiceDataPtr shown = cubit.currentInvoice();
    EXPECT_EQ(cubit.loadedBondNum(), "1001");

    answer(200, R"({"data": []})");
    cubit.getSanads(1, std::nullopt, "asc", 4);
    settle(rec, 4);
    ASSERT_TRUE(rec.last<SanadError>());
    EXPECT_EQ(rec.last<SanadError>()->msg, tx("message.no_more_records"));
    EXPECT_EQ(cubit.currentInvoice(), shown);
    EXPECT_FALSE(shown->isDisposed());

    answer(200, R"({"data": []})");
    cubit.getSanads(1, std::nullopt, "asc", 1);
    settle(rec, 6);
    ASSERT_TRUE(rec.last<SanadEmpty>());
    EXPECT_EQ(rec.last<SanadEmpty>()->msg, tx("sanad.no_vouchers"));
    EXPECT_FALSE(cubit.currentInvoice());
    EXPECT_TRUE(shown->isDisposed());
}

TEST_F(SanadStateTest, APageOvertakenByANewVoucherNeverReplacesIt) {
    SanadCubit cubit(repo());
    Recorder rec(cubit);
    // Answers are held back before the request is sent, so the page is certain to be still under
    // way when the new voucher is created.
    server.holdAnswers(true);
    answer(200, "{\"data\": [" + sanadRow("1001", "150") + "]}");
    cubit.getSanads(1, std::nullopt, "asc", 1);
    ASSERT_TRUE(server.waitForRequests(1));
    cubit.createNewSanad(5);  // synchronous
    // One state comes from the page request and two from the new voucher, all present without
    // waiting because creation is synchronous.
    ASSERT_EQ(rec.states.size(), 3u);
    ASSERT_TRUE(rec.last<CreateNewSanadSuccess>());
    const SanadInvoiceDataPtr fresh = cubit.currentInvoice();
    EXPECT_EQ(fresh->sanads.at(0).branchCodeId, "5");
    server.holdAnswers(false);
    // A dropped answer emits nothing that could be waited for, so the test gives the late page a
    // fixed time to arrive and then checks that neither the count nor the voucher has changed.
    QTest::qWait(300);
    EXPECT_EQ(rec.states.size(), 3u) << "the late page is dropped";
    EXPECT_EQ(cubit.currentInvoice(), fresh);
}

TEST_F(SanadStateTest, ShowWithoutRowsIsAnErrorAndTheShownVoucherStays) {
    SanadCubit cubit(repo());
    Recorder rec(cubit);
    answer(200, "[" + sanadRow("1001", "150") + "]");
    cubit.showSanad("1001", 1, std::nullopt);
    settle(rec, 2);
    const SanadInvoiceDataPtr shown = cubit.currentInvoice();
    // The request itself succeeds, but a list without rows holds no voucher to show. The cubit
    // turns it into an error with the general message, while the 404 below brings its own text.
    answer(200, "[]");
    cubit.showSanad("9999", 1, std::nullopt);
    settle(rec, 4);
    ASSERT_TRUE(rec.last<ShowSanadError>());
    EXPECT_EQ(rec.last<ShowSanadError>()->msg, "SomeThing Went Wrong");
    EXPECT_EQ(cubit.currentInvoice(), shown);
    answer(404, R"({"message": "السند غير موجود"})");
    cubit.showSanad("9999", 1, std::nullopt);
    settle(rec, 6);
    EXPECT_EQ(rec.last<ShowSanadError>()->msg, "السند غير موجود");
}

TEST_F(SanadStateTest, UpdateGoesToTheLoadedNumberAndDeleteDropsTheVoucher) {
    SanadCubit cubit(repo());
    Recorder rec(cubit);
    answer(200, "[" + sanadRow("1001", "150") + "]");
    cubit.showSanad("1001", 1, std::nullopt);
    settle(rec, 2);
    // The edited number must not redirect the update. The cubit keeps the number it loaded, so the
    // request still goes to 1001 although the text field now says 1002.
    cubit.currentInvoice()->bondNumController->setText("1002");  // someone else's number
    SanadSelectionState selection;
    // Each list needs one entry per voucher row; the voucher has a single row, and nullopt stands
    // for no choice made.
    selection.accountGuideIds = selection.bankIds = selection.currencyIds = selection.definitionPaymentMethods = {std::nullopt};
    answer(200, "{}");
    cubit.updateSanad(cubit.currentInvoice()->toSanads(selection, SanadType::Kabd));
    settle(rec, 4);
    EXPECT_TRUE(rec.last<UpdateSanadSuccess>());
    EXPECT_EQ(lastTarget(), "/api/v1/default/sanad-kabd/1001");

    const SanadInvoiceDataPtr shown = cubit.currentInvoice();
    answer(200, "{}");
    cubit.deleteSanad("1001");
    settle(rec, 6);
    EXPECT_TRUE(rec.last<DeleteSanadSuccess>());
    EXPECT_FALSE(cubit.currentInvoice());
    EXPECT_TRUE(shown->isDisposed());

    // Both calls are counted, taking the total from 6 to 8, even though the second repeats the
    // same value. After close() a request adds no further state.
    cubit.toggleReadOnly(true);
    cubit.toggleReadOnly(true);
    EXPECT_EQ(rec.states.size(), 8u);
    cubit.close();
    cubit.getSanads(1, std::nullopt, "asc", 1);
    EXPECT_EQ(rec.states.size(), 8u);
}

TEST_F(SanadStateTest, ResultsCarryTheirMessagesAndValues) {
    SanadCubit cubit(repo());
    Recorder rec(cubit);
    answer(200, R"({"bond_num": 1010})");
    cubit.storeSanad(Json::object());
    settle(rec, 2);
    EXPECT_EQ(rec.last<StoreSanadSuccess>()->bondNum, "1010");
    answer(422, R"({"message": "المبلغ مطلوب"})");
    cubit.storeSanad(Json::object());
    settle(rec, 4);
    EXPECT_EQ(rec.last<StoreSanadError>()->msg, "المبلغ مطلوب");
    answer(200, R"({"url": "https://h/p", "view_url": "https://h/v"})");
    cubit.printSanad("1010", 1);
    settle(rec, 6);
    EXPECT_EQ(rec.last<PrintSanadSuccess>()->printViewUrl, "https://h/v");
    answer(200, R"({"branches": [], "account_guide": [], "currencies": [], "pay_method": ["نقد"], "setting": {}})");
    cubit.initSanads(1);
    settle(rec, 8);
    ASSERT_TRUE(rec.last<InitSanadSuccess>());
    EXPECT_EQ(rec.last<InitSanadSuccess>()->initSanadInvoiceData.definitionPayMethods, QStringList{"نقد"});
}

// The voucher model and the selection cubit hold parallel lists matched by row index, so adding or
// deleting a row must change both. Otherwise the choices of one row would end up on another.
TEST_F(SanadStateTest, RowsAreAddedAndDeletedInStepWithTheirChoices) {
    SanadSelectionCubit selection;
    SanadRowCubit rows(&selection);
    const auto model = SanadInvoiceData::fromSanads({Sanad::empty(1)});
    // Starts with one entry per list to match the single row of the model. The new row then
    // appends an empty choice, which gives {7, nullopt} for the accounts.
    selection.init({7}, {std::nullopt}, {1}, {0});
    rows.addNewRow(*model);
    EXPECT_EQ(model->sanads.size(), 2);
    EXPECT_EQ(model->moneyControllers.size(), 2);
    EXPECT_EQ(selection.state()->accountGuideIds, (IdList{7, std::nullopt}));
    selection.updateAccountGuideIds(0, 12);
    EXPECT_EQ(selection.state()->accountGuideIds.at(0), 12);

    bool answerYes = false;
    QString told;
    // The prompt reads answerYes by reference, so the same prompt can first refuse and later
    // confirm.
    RowDeletePrompt prompt{[&](auto&&...) { return QtFuture::makeReadyFuture(answerYes); },
                           [&](const QString& m) { told = m; }};
    awaitFuture(rows.deleteRow(prompt, 0, model));
    EXPECT_EQ(model->sanads.size(), 2) << "cancelled";
    answerYes = true;
    // Taken before the deletion, since the model then drops the controller from its list and its
    // release could no longer be checked.
    const TextControllerPtr firstMoney = model->moneyControllers[0];
    awaitFuture(rows.deleteRow(prompt, 0, model));
    EXPECT_EQ(model->sanads.size(), 1);
    EXPECT_EQ(model->stateControllers.size(), 1);
    EXPECT_TRUE(firstMoney->isReleased());
    // The 12 chosen for row 0 goes away with that row, and the empty choice of the second row
    // moves up to index 0.
    EXPECT_EQ(selection.state()->accountGuideIds, (IdList{std::nullopt}));
    EXPECT_TRUE(stateIs<SanadRowDeleted>(rows.state()));
    // The prompt would still confirm, but the last row is refused with a message, so a voucher
    // keeps at least one row.
    awaitFuture(rows.deleteRow(prompt, 0, model));
    EXPECT_EQ(told, tx("sanad.cannot_delete_last_row"));
    EXPECT_EQ(model->sanads.size(), 1);
}

TEST_F(SanadStateTest, TheFieldChoiceIsSavedAndTheHiddenListFollowsOnlyASavedAnswer) {
    SanadFieldVisibilityCubit cubit(repo());
    // An unknown key is ignored and not kept as a hidden field, so it cannot be sent back to the
    // server with the next save.
    cubit.initializeVisibility({"bank_name", "nonsense"});
    EXPECT_EQ(cubit.getClosedColumns(), QStringList{"bank_name"});
    EXPECT_EQ(cubit.fieldVisibility().size(), 7);

    auto closed = std::make_shared<QStringList>(QStringList{"bank_name"});
    FieldVisibility edited;
    // Hides all fields except state, which makes six hidden keys out of seven, in the order of
    // fieldKeys().
    for (const QString& key : SanadFieldVisibilityCubit::fieldKeys()) edited.append({key, key == "state"});
    answer(500, R"({"message": "لا"})");
    awaitFuture(cubit.saveVisibilitySettings(edited, closed));
    ASSERT_TRUE(stateIs<SanadFieldVisibilityUpdateError>(cubit.state()));
    EXPECT_EQ(stateAs<SanadFieldVisibilityUpdateError>(cubit.state())->msg, "لا");
    // After a failed save the caller's shared list keeps its old content, yet the cubit itself
    // holds on to the edited choice: money, visible at the start, is now hidden. Only the
    // successful save below rewrites the shared list.
    EXPECT_EQ(*closed, QStringList{"bank_name"});
    EXPECT_FALSE(cubit.isFieldVisible("money"));

    answer(200, "{}");
    awaitFuture(cubit.saveVisibilitySettings(edited, closed));
    ASSERT_TRUE(stateIs<SanadFieldVisibilityUpdateSuccess>(cubit.state()));
    EXPECT_EQ(*closed, (QStringList{"money", "currency", "payment_method", "bank_name", "account_code", "account_name"}));
    EXPECT_EQ(server.requests.last().body,
              R"({"closed_columns":["money","currency","payment_method","bank_name","account_code","account_name"]})");
}

TEST_F(SanadStateTest, ReceiptsAndPaymentsRememberTheirSectionsApart) {
    SanadSettingCubit receipts(SanadSettingRepo{}, SanadType::Kabd);
    SanadSettingCubit payments(SanadSettingRepo{}, SanadType::Sarf);
    EXPECT_EQ(receipts.keyInvoiceInfo(), "sanadkabd_invoice_info");
    EXPECT_EQ(payments.keyInvoiceContent(), "sanadsarf_invoice_content");
    EXPECT_TRUE(stateIs<SanadSettingInitial>(receipts.state()));
    receipts.initializeSettings();
    // Sections start out expanded when nothing has been stored for them. The state can be read as
    // loaded only after initializeSettings(); until then it is the initial one.
    EXPECT_TRUE(stateAs<SanadSettingLoaded>(receipts.state())->isExpanded(receipts.keyInvoiceContent()));
    receipts.setExpanded(receipts.keyInvoiceContent(), false);
    // Loaded only after the receipts were collapsed, so a key shared by both kinds would show up
    // here as a collapsed section.
    payments.initializeSettings();
    EXPECT_TRUE(stateAs<SanadSettingLoaded>(payments.state())->isExpanded(payments.keyInvoiceContent()));
    // A fresh cubit of the same kind must find the section collapsed, which shows that
    // setExpanded() stored the value and did not just change the first cubit's state.
    SanadSettingCubit again(SanadSettingRepo{}, SanadType::Kabd);
    again.initializeSettings();
    EXPECT_FALSE(stateAs<SanadSettingLoaded>(again.state())->isExpanded("sanadkabd_invoice_content"));
}

}  // namespace
