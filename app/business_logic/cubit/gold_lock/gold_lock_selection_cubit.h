#pragma once
// The account, item card and kind chosen on each gold-lock row. Every change emits a new state
// with new lists; states already emitted never change.
#include "business_logic/cubit/gold_lock/gold_lock_selection_state.h"
#include "platform/cubit.h"

class GoldLockSelectionCubit : public Cubit<GoldLockSelectionState> {
    Q_OBJECT
public:
    GoldLockSelectionCubit() : Cubit(std::make_shared<GoldLockSelectionState>()) {}

    void init(OptionalIdList accountGuideIds, OptionalIdList itemCardIds, TaskeerTypeList taskeerTypes);
    void updateAccountGuideIds(int index, std::optional<qint64> accountGuideId);
    void updateItemCardIds(int index, std::optional<qint64> itemCardId);
    void removeRowAtIndex(int index);
};
