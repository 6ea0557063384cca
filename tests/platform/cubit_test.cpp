// State delivery: each listener gets the emitted state itself, every state once, in emission order,
// also when a listener emits while the others are still receiving.
#include <gtest/gtest.h>

#include "platform/cubit.h"

namespace {

struct NumberState {
    explicit NumberState(int v) : value(v) {}
    int value;
};

class NumberCubit : public Cubit<NumberState> {
public:
    NumberCubit() : Cubit(std::make_shared<NumberState>(0)) {}
    void set(int v) { emitNew<NumberState>(v); }
};

}  // namespace

TEST(CubitDelivery, NestedEmissionsReachEveryListenerOnceInOrder) {
    NumberCubit cubit;
    QObject context;
    std::vector<int> first, second, third;
    // The first listener answers state 1 with state 2 and state 2 with state 3, as a screen that
    // starts a follow-up request from a result does.
    cubit.listen(&context, [&](const NumberCubit::StatePtr& s) {
        first.push_back(s->value);
        if (s->value < 3) cubit.set(s->value + 1);
    });
    cubit.listen(&context, [&](const NumberCubit::StatePtr& s) { second.push_back(s->value); });
    cubit.listen(&context, [&](const NumberCubit::StatePtr& s) { third.push_back(s->value); });

    cubit.set(1);
    const std::vector<int> expected{1, 2, 3};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    EXPECT_EQ(third, expected);
    EXPECT_EQ(cubit.state()->value, 3);

    // Delivery goes on normally afterwards; closing stops it.
    cubit.set(7);
    cubit.close();
    cubit.set(8);
    EXPECT_EQ(second, (std::vector<int>{1, 2, 3, 7}));
}

TEST(CubitDelivery, AListenerMayDeleteTheHolder) {
    auto* cubit = new NumberCubit;
    QObject context;
    std::vector<int> seen;
    cubit->listen(&context, [&](const NumberCubit::StatePtr& s) {
        seen.push_back(s->value);
        delete cubit;
    });
    cubit->set(1);
    EXPECT_EQ(seen, std::vector<int>{1});
}
