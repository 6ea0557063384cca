#pragma once
#include "business_logic/cubit/sale/init_sale_selection_state.h"
#include "platform/cubit.h"

// Holds the non-text choices of the invoice on screen. Every operation emits exactly one new state;
// states already handed out are never changed.
class InitSaleSelectionCubit : public Cubit<InitSaleSelectionState> {
    Q_OBJECT
public:
    explicit InitSaleSelectionCubit(QObject* parent = nullptr);

    // A state with exactly these values: cubit.init({.paymentType = PaymentType::Cash, .staffUserId = 4}).
    void init(const InitSaleSelectionState& values);

    void updatePaymentType(std::optional<PaymentType> paymentType);
    void updatePaymentMethodSales(std::optional<qint64> id);
    void updateParentAccountGuideId(std::optional<qint64> id);
    void updateStaffUserId(std::optional<qint64> id);

    // Slot updates, index 0 to 4; an index outside that range changes nothing and emits nothing.
    void updateDefinitionPaymentMethods(int index, std::optional<qint64> value);
    void updatePaymentCurrencies(int index, std::optional<qint64> value);
    void updatePaymentAccountGuides(int index, std::optional<qint64> value);

private:
    void emitChanged(const InitSaleSelectionState::Changes& changes);
    static bool isSlot(int index) { return index >= 0 && index < int(PaymentSlots().size()); }
};
