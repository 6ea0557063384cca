/*
 * Holds the ids chosen in each voucher row as four parallel lists, one entry per row, where
 * nullopt means no choice. A change copies the current state, edits the copy and emits it, so a
 * state already handed out stays unchanged.
 */
#include "business_logic/cubit/sanad/sanad_selection_cubit.h"

// Replaces all four lists in a single emission; their lengths are taken as given.
void SanadSelectionCubit::init(IdList accountGuideIds, IdList bankIds, IdList currencyIds,
                               IdList definitionPaymentMethods) {
    auto next = std::make_shared<SanadSelectionState>();
    next->accountGuideIds = std::move(accountGuideIds);
    next->bankIds = std::move(bankIds);
    next->currencyIds = std::move(currencyIds);
    next->definitionPaymentMethods = std::move(definitionPaymentMethods);
    emitState(std::move(next));
}

// The pointer to member picks the list to edit, so the four public updaters share one bounds
// check. A null id clears the choice, and an index outside the list emits nothing.
void SanadSelectionCubit::update(IdList SanadSelectionState::*list, int index, std::optional<qint64> id) {
    auto next = std::make_shared<SanadSelectionState>(*state());
    IdList& ids = (*next).*list;
    // An index past the end never changes a list's length.
    if (index < 0 || index >= ids.size()) return;
    ids[index] = id;
    emitState(std::move(next));
}

void SanadSelectionCubit::updateCurrencyIds(int index, std::optional<qint64> id) {
    update(&SanadSelectionState::currencyIds, index, id);
}
void SanadSelectionCubit::updateBankIds(int index, std::optional<qint64> id) {
    update(&SanadSelectionState::bankIds, index, id);
}
void SanadSelectionCubit::updateAccountGuideIds(int index, std::optional<qint64> id) {
    update(&SanadSelectionState::accountGuideIds, index, id);
}
void SanadSelectionCubit::updateDefinitionPaymentMethods(int index, std::optional<qint64> id) {
    update(&SanadSelectionState::definitionPaymentMethods, index, id);
}

// Each list grows by one nullopt, keeping the new row's index equal in all of them.
void SanadSelectionCubit::addNewRowDefaults() {
    auto next = std::make_shared<SanadSelectionState>(*state());
    for (IdList* list : {&next->currencyIds, &next->bankIds, &next->accountGuideIds, &next->definitionPaymentMethods})
        list->append(std::nullopt);
    emitState(std::move(next));
}

void SanadSelectionCubit::removeRowAtIndex(int index) {
    auto next = std::make_shared<SanadSelectionState>(*state());
    // Each list is checked on its own, so a shorter one is skipped while the others still lose the
    // entry. The state is emitted even when no list had that index.
    for (IdList* list : {&next->currencyIds, &next->bankIds, &next->accountGuideIds, &next->definitionPaymentMethods})
        if (index >= 0 && index < list->size()) list->removeAt(index);
    emitState(std::move(next));
}
