/*
 * Turns each choice made on an invoice into a new state and emits it. init replaces the whole
 * state; the update methods go through emitChanged, which copies the current state and replaces
 * just the given field. For a payment slot the whole list is copied, changed at one place and
 * handed over as that field.
 */
#include "business_logic/cubit/sale/init_sale_selection_cubit.h"

InitSaleSelectionCubit::InitSaleSelectionCubit(QObject* parent)
    : Cubit(std::make_shared<const InitSaleSelectionState>(), parent) {}

void InitSaleSelectionCubit::init(const InitSaleSelectionState& values) {
    emitState(std::make_shared<const InitSaleSelectionState>(values));
}

void InitSaleSelectionCubit::emitChanged(const InitSaleSelectionState::Changes& changes) {
    emitState(std::make_shared<const InitSaleSelectionState>(state()->copyWith(changes)));
}

void InitSaleSelectionCubit::updatePaymentType(std::optional<PaymentType> paymentType) {
    // The optional argument counts as given even when it holds nothing, so passing none clears the
    // payment type instead of keeping it.
    emitChanged({.paymentType = paymentType});
}
void InitSaleSelectionCubit::updatePaymentMethodSales(std::optional<qint64> id) {
    emitChanged({.paymentMethodSales = id});
}
void InitSaleSelectionCubit::updateParentAccountGuideId(std::optional<qint64> id) {
    emitChanged({.parentAccountGuideId = id});
}
void InitSaleSelectionCubit::updateStaffUserId(std::optional<qint64> id) { emitChanged({.staffUserId = id}); }

// The slot is written into a copy of the list, so the state that listeners already hold keeps its values.
void InitSaleSelectionCubit::updateDefinitionPaymentMethods(int index, std::optional<qint64> value) {
    // Checked first because operator[] of the array does no range check: -1 would turn into a huge
    // size_t, and 5 is one past the last slot.
    if (!isSlot(index)) return;
    PaymentSlots entries = state()->definitionPaymentMethods;
    entries[size_t(index)] = value;
    emitChanged({.definitionPaymentMethods = entries});
}
void InitSaleSelectionCubit::updatePaymentCurrencies(int index, std::optional<qint64> value) {
    if (!isSlot(index)) return;
    PaymentSlots entries = state()->paymentCurrencies;
    entries[size_t(index)] = value;
    emitChanged({.paymentCurrencies = entries});
}
void InitSaleSelectionCubit::updatePaymentAccountGuides(int index, std::optional<qint64> value) {
    if (!isSlot(index)) return;
    PaymentSlots entries = state()->paymentAccountGuides;
    entries[size_t(index)] = value;
    emitChanged({.paymentAccountGuides = entries});
}
