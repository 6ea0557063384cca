/*
 * Checks the selection state of a sale and the cubit that holds it. Updates work by copying: each
 * accepted operation builds a new state and emits it, so states delivered earlier keep their
 * values. The payment lists have five fixed slots, addressed by index 0 to 4.
 */
#include <gtest/gtest.h>

#include "business_logic/cubit/sale/init_sale_selection_cubit.h"

using Slots = PaymentSlots;

TEST(InitSaleSelectionState, CopyWithTellsLeftOutFromNone) {
    InitSaleSelectionState state;
    state.paymentType = PaymentType::Cash;
    state.paymentMethodSales = 1;
    state.parentAccountGuideId = 2;
    state.staffUserId = 3;
    // Slots 0 and 4 are filled, so a copy that shifted or shortened the list would be noticed.
    state.paymentCurrencies = {4, std::nullopt, std::nullopt, std::nullopt, 5};

    const auto kept = state.copyWith();
    EXPECT_EQ(kept.paymentType, PaymentType::Cash);
    EXPECT_EQ(kept.paymentMethodSales, 1);
    EXPECT_EQ(kept.parentAccountGuideId, 2);
    EXPECT_EQ(kept.staffUserId, 3);
    EXPECT_EQ(kept.paymentCurrencies, state.paymentCurrencies);

    // A field named with nullopt is cleared, while one left out of the braces keeps its value.
    // Without that difference a choice could not be undone.
    const auto cleared = state.copyWith({.paymentType = std::nullopt, .staffUserId = std::nullopt});
    EXPECT_EQ(cleared.paymentType, std::nullopt);
    EXPECT_EQ(cleared.staffUserId, std::nullopt);
    EXPECT_EQ(cleared.paymentMethodSales, 1);

    const auto set = state.copyWith({.paymentType = PaymentType::Credit, .staffUserId = 12});
    EXPECT_EQ(set.paymentType, PaymentType::Credit);
    EXPECT_EQ(set.staffUserId, 12);
}

TEST(InitSaleSelectionCubitTest, EveryOperationEmitsANewStateAndLeavesEarlierOnesAlone) {
    InitSaleSelectionCubit cubit;
    QObject context;
    QList<InitSaleSelectionCubit::StatePtr> seen;
    cubit.listen(&context, [&](const auto& s) { seen << s; });
    const auto initial = cubit.state();
    EXPECT_EQ(initial->definitionPaymentMethods, Slots{});

    cubit.init({.paymentType = PaymentType::Cash, .staffUserId = 7});
    cubit.updatePaymentCurrencies(1, 5);
    // Repeats the previous call on purpose: equal content is emitted again and not filtered out.
    cubit.updatePaymentCurrencies(1, 5);
    cubit.updateDefinitionPaymentMethods(4, 2);
    cubit.updatePaymentAccountGuides(0, 9);
    cubit.updatePaymentType(std::nullopt);
    cubit.updateStaffUserId(8);
    cubit.updateParentAccountGuideId(3);
    cubit.updatePaymentMethodSales(6);
    // One init and eight updates. The check is fatal because the lines below index into the list.
    ASSERT_EQ(seen.size(), 9);
    EXPECT_NE(seen[1], seen[2]) << "an equal state is still a new emission";

    EXPECT_EQ(seen[0]->paymentCurrencies, Slots{}) << "a delivered state is never changed afterwards";
    EXPECT_EQ(seen[1]->paymentCurrencies, (Slots{std::nullopt, 5, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(seen[2]->definitionPaymentMethods, Slots{});
    const auto& last = *cubit.state();
    EXPECT_EQ(last.paymentType, std::nullopt);
    EXPECT_EQ(last.staffUserId, 8);
    EXPECT_EQ(last.parentAccountGuideId, 3);
    EXPECT_EQ(last.paymentMethodSales, 6);
    EXPECT_EQ(last.paymentCurrencies, (Slots{std::nullopt, 5, std::nullopt, std::nullopt, std::nullopt}));
    // The call with slot 4 and id 2 fills the last place; the slot comes first in the arguments.
    EXPECT_EQ(last.definitionPaymentMethods, (Slots{std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2}));
    EXPECT_EQ(last.paymentAccountGuides, (Slots{9, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(initial->paymentAccountGuides, Slots{});

    // An unknown slot is refused without an emission.
    cubit.updatePaymentCurrencies(5, 1);
    // Together with 5 above, -1 lies just outside the valid slots on either side.
    cubit.updatePaymentAccountGuides(-1, 1);
    EXPECT_EQ(seen.size(), 9);
}
