#pragma once
// The ids chosen on each row of the voucher form (currency, bank, account, payment method), one
// entry per row. Entry 0 of the accounts is also the voucher's main account.
#include "data/models/sanad.h"
#include "platform/cubit.h"

class SanadSelectionCubit : public Cubit<SanadSelectionState> {
    Q_OBJECT
public:
    explicit SanadSelectionCubit(QObject* parent = nullptr) : Cubit(std::make_shared<SanadSelectionState>(), parent) {}

    // The lists of a voucher that arrived, one entry per row.
    void init(IdList accountGuideIds, IdList bankIds, IdList currencyIds, IdList definitionPaymentMethods);
    void updateCurrencyIds(int index, std::optional<qint64> id);
    void updateBankIds(int index, std::optional<qint64> id);
    void updateAccountGuideIds(int index, std::optional<qint64> id);
    void updateDefinitionPaymentMethods(int index, std::optional<qint64> id);
    // A new row: none appended to every list.
    void addNewRowDefaults();
    // Row index removed from every list.
    void removeRowAtIndex(int index);

private:
    void update(IdList SanadSelectionState::*list, int index, std::optional<qint64> id);
};
