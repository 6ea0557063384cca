/*
 * Filters a BranchCubit's states down to CurrentBranchChanged and hands the id, read from the
 * cubit and not from the state, to the callback; the constructors differ in where the cubit comes
 * from.
 */
#include "widgets/invoice/branch_changed_listener.h"

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"

BranchChangedListener::BranchChangedListener(std::function<void(qint64)> onBranchChanged, QObject* parent)
    : BranchChangedListener(di::sl().get<BranchCubit>(), std::move(onBranchChanged), parent) {}

BranchChangedListener::BranchChangedListener(BranchCubit& branchCubit, std::function<void(qint64)> onBranchChanged,
                                             QObject* parent)
    : QObject(parent), _onBranchChanged(std::move(onBranchChanged)) {
    BranchCubit* cubit = &branchCubit;
    cubit->listen(this, [this, cubit](const BranchCubit::StatePtr& state) {
        // An empty callback is tolerated: the state is then dropped.
        if (!stateIs<CurrentBranchChanged>(state) || !_onBranchChanged) return;
        _onBranchChanged(cubit->currentBranchId().value_or(-1));
    });
}
