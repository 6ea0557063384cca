// The two per-screen settings: product columns shown (saved on the server) and sections expanded
// (kept on this device, one preference per section, missing meaning expanded).
#include "business_logic/cubit/sale/sale_products_visibility_cubit.h"
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "invoice_fixture.h"
#include "platform/localization.h"

namespace {

TEST(SaleSettingCubitTest, SectionFlagsOutliveTheScreenUntilSignOut) {
    // The preferences are one shared instance, so flags left by an earlier test would otherwise be
    // read here.
    Preferences::instance().clear();
    {
        // The inner block ends this holder's life before the next one loads, so nothing can pass
        // between them except through the preferences.
        SaleSettingCubit first;
        EXPECT_TRUE(first.isExpanded("sales_totals"));  // before loading
        first.initializeSettings();
        const auto* loaded = stateAs<SaleSettingLoaded>(first.state());
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->expansionStates.size(), 6);
        for (const auto& [key, expanded] : loaded->expansionStates) EXPECT_TRUE(expanded) << key.toStdString();
        first.setExpanded("sales_totals", false);
        // Collapsing a section emits a new state; the one handed out earlier keeps its values, so
        // a listener can compare the two.
        EXPECT_TRUE(loaded->isExpanded("sales_totals")) << "an emitted state never changes afterwards";
        EXPECT_FALSE(stateAs<SaleSettingLoaded>(first.state())->isExpanded("sales_totals"));
    }
    Preferences::instance().reload();  // a new run reads the file again
    SaleSettingCubit next;
    next.initializeSettings();
    const auto* loaded = stateAs<SaleSettingLoaded>(next.state());
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->isExpanded("sales_totals"));
    EXPECT_TRUE(loaded->isExpanded("sales_invoice_info"));
    // A key outside the known sections is answered as expanded too, so a misspelt key shows an
    // open section and raises no error.
    EXPECT_TRUE(loaded->isExpanded("not_a_section"));
    EXPECT_EQ(loaded->expansionStates.at(0).first, "sales_invoice_options");

    Preferences::instance().clear();  // what signing out does
    // Loading again on the same holder rereads the preferences, and the collapsed flag it held
    // gives way to the default.
    next.initializeSettings();
    EXPECT_TRUE(stateAs<SaleSettingLoaded>(next.state())->isExpanded("sales_totals"));
}

// Records each state the holder emits, in order, so tests can check both what was emitted and that
// nothing was.
class SaleProductsVisibilityTest : public InvoiceServerTest {
protected:
    void SetUp() override {
        // The base set-up goes first, because the repository made next talks to its server.
        InvoiceServerTest::SetUp();
        cubit = std::make_unique<SaleProductsVisibilityCubit>(repo());
        // Listening does not replay the current state: the list stays empty until something is
        // emitted.
        cubit->listen(&context, [this](const auto& s) { states.push_back(s); });
    }
    // The listener is bound to this object. Members are destroyed in reverse order, so it outlives
    // the holder declared after it.
    QObject context;
    std::unique_ptr<SaleProductsVisibilityCubit> cubit;
    std::vector<SaleProductsVisibilityCubit::StatePtr> states;
};

TEST_F(SaleProductsVisibilityTest, ClosedColumnsDecideWhatIsShown) {
    EXPECT_TRUE(cubit->isFieldVisible("vat"));  // before initialisation
    // "discount" is not one of the nine columns, so it is neither stored as hidden nor returned
    // among the closed ones.
    cubit->initializeVisibility({"vat", "discount"});
    EXPECT_FALSE(cubit->isFieldVisible("vat"));
    EXPECT_TRUE(cubit->isFieldVisible("discount"));
    EXPECT_EQ(cubit->getClosedColumns(), QStringList{"vat"});
    EXPECT_EQ(cubit->fieldVisibility().size(), 9);
    // With no fields named, none is visible, so the answer is false.
    EXPECT_FALSE(cubit->isAnyFieldVisible({}));
    EXPECT_TRUE(cubit->isAnyFieldVisible({"salary", "total_salaries"}));
    cubit->updateMultipleFieldsVisibility({{"salary", false}, {"total_salaries", false}});
    EXPECT_FALSE(cubit->isAnyFieldVisible({"salary", "total_salaries"}));
    // Initialising and changing visibility are silent; only saving emits states.
    EXPECT_TRUE(states.empty());
}

TEST_F(SaleProductsVisibilityTest, SavingSendsTheHiddenColumnsInLayoutOrder) {
    cubit->initializeVisibility({"vat"});
    QStringList initClosed{"vat"};
    answer(200, R"({"message": "تم"})");
    // Only the change is passed in, yet the request carries the full closed list: vat was hidden
    // before and quantity joins it. Quantity comes first as in the layout, although it was hidden
    // last. The callback receives that same list once the server has accepted it.
    awaitFuture(cubit->saveVisibilitySettings({{"quantity", false}}, [&](const QStringList& c) { initClosed = c; }));
    EXPECT_EQ(server.requests.last().target, "/api/v1/default/sales/settings/change-closed-columns");
    // Parsing both sides ignores spacing but still compares the order of the array.
    EXPECT_EQ(Json::parse(server.requests.last().body.toStdString()), Json::parse(R"({"closed_columns": ["quantity", "vat"]})"));
    EXPECT_EQ(initClosed, (QStringList{"quantity", "vat"}));
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(stateIs<SaleProductsVisibilityUpdateLoading>(states[0]));
    ASSERT_TRUE(stateAs<SaleProductsVisibilityUpdateSuccess>(states[1]));
    EXPECT_EQ(stateAs<SaleProductsVisibilityUpdateSuccess>(states[1])->msg, "تم");
}

TEST_F(SaleProductsVisibilityTest, AFailedSaveKeepsTheLocalChoiceButNotTheSavedList) {
    cubit->initializeVisibility({});
    bool saved = false;
    answer(422, R"({"message": "غير مسموح"})");
    awaitFuture(cubit->saveVisibilitySettings({{"total", false}}, [&](const QStringList&) { saved = true; }));
    EXPECT_FALSE(saved);
    // The choice is applied locally and a refusal does not undo it. The callback did not run, so
    // the caller's copy still holds the last list the server accepted.
    EXPECT_FALSE(cubit->isFieldVisible("total"));
    ASSERT_TRUE(stateAs<SaleProductsVisibilityUpdateError>(states.back()));
    EXPECT_EQ(stateAs<SaleProductsVisibilityUpdateError>(states.back())->msg, "غير مسموح");

    // A purchase screen's service answers a success without a message: the translated default.
    auto purchases = std::make_unique<SaleProductsVisibilityCubit>(repo(InvoiceKind::Purchases));
    answer(200, "{}");
    awaitFuture(purchases->saveVisibilitySettings({}));
    ASSERT_TRUE(stateAs<SaleProductsVisibilityUpdateSuccess>(purchases->state()));
    EXPECT_EQ(stateAs<SaleProductsVisibilityUpdateSuccess>(purchases->state())->msg, tx("message.settings_saved"));
}

// After close() nothing is sent and nothing changes (the page that saved is gone).
TEST_F(SaleProductsVisibilityTest, AClosedHolderSavesNothing) {
    cubit->initializeVisibility({});
    cubit->close();
    bool saved = false;
    const QFuture<void> done = cubit->saveVisibilitySettings({{"vat", false}}, [&](const QStringList&) { saved = true; });
    // The future comes back already finished, so a caller waiting on it does not hang.
    EXPECT_TRUE(done.isFinished());
    // Gives a request sent by mistake time to arrive; checked at once, the list would be empty
    // either way.
    QTest::qWait(200);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_FALSE(saved);
    // Unlike a refused save, a call after closing does not even change the local visibility.
    EXPECT_TRUE(cubit->isFieldVisible("vat"));
    EXPECT_TRUE(states.empty());
}

}  // namespace
