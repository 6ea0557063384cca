/*
 * Builds each new selection from a changed copy of the current one, so the account, item card and
 * kind lists keep one entry per row. init replaces the three lists together, the update methods
 * change one entry of one list, and removeRowAtIndex takes the same index out of each. An index
 * outside a list leaves that list unchanged, although a state is still built and passed to
 * emitNew.
 */
#include "business_logic/cubit/gold_lock/gold_lock_selection_cubit.h"

namespace {
template <class T>
QList<T> withEntry(QList<T> list, int index, const T& value) {
    // The list arrives by value, so this write lands in a separate copy and the state it came from
    // keeps its old entry.
    if (index >= 0 && index < list.size()) list[index] = value;
    return list;
}
template <class T>
QList<T> withoutEntry(QList<T> list, int index) {
    if (index >= 0 && index < list.size()) list.removeAt(index);
    return list;
}
}  // namespace

void GoldLockSelectionCubit::init(OptionalIdList accountGuideIds, OptionalIdList itemCardIds,
                                  TaskeerTypeList taskeerTypes) {
    emitNew<GoldLockSelectionState>(
        GoldLockSelectionState{std::move(accountGuideIds), std::move(itemCardIds), std::move(taskeerTypes)});
}

void GoldLockSelectionCubit::updateAccountGuideIds(int index, std::optional<qint64> accountGuideId) {
    emitNew<GoldLockSelectionState>(state()->copyWith(withEntry(state()->accountGuideIds, index, accountGuideId)));
}

void GoldLockSelectionCubit::updateItemCardIds(int index, std::optional<qint64> itemCardId) {
    // The leading nullopt fills copyWith's accounts parameter and so keeps the account list; the
    // item cards are its second parameter.
    emitNew<GoldLockSelectionState>(state()->copyWith(std::nullopt, withEntry(state()->itemCardIds, index, itemCardId)));
}

void GoldLockSelectionCubit::removeRowAtIndex(int index) {
    const GoldLockSelectionState& s = *state();
    // The kinds are cut along with the two id lists: removing index 1 of three rows moves the
    // third row to index 1 in each list.
    emitNew<GoldLockSelectionState>(GoldLockSelectionState{
        withoutEntry(s.accountGuideIds, index), withoutEntry(s.itemCardIds, index), withoutEntry(s.taskeerTypes, index)});
}
