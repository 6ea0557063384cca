#pragma once
// Adds and deletes the rows of the voucher form, keeping its rows, its money and statement
// controllers and the selection lists in step. A voucher always keeps at least one row.
#include <QFuture>

#include "business_logic/cubit/sale/sale_product_cubit.h"
#include "business_logic/cubit/sanad/sanad_selection_cubit.h"

namespace sanad {
struct SanadRowState {
    virtual ~SanadRowState() = default;
};
struct SanadRowAdded : SanadRowState {};
struct SanadRowDeleted : SanadRowState {};
}  // namespace sanad

// The screen lends the holder its confirmation dialog and snack bar (the holder never touches a widget).
using RowDeletePrompt = ProductDeletePrompt;

class SanadRowCubit : public Cubit<sanad::SanadRowState> {
    Q_OBJECT
public:
    explicit SanadRowCubit(SanadSelectionCubit* selectionCubit, QObject* parent = nullptr)
        : Cubit(std::make_shared<sanad::SanadRowAdded>(), parent), _selectionCubit(selectionCubit) {}

    // Appends an empty row with its two controllers and none in each selection list.
    void addNewRow(SanadInvoiceData& data);
    // With two rows or more: asks, and on confirmation removes the row. With one row: tells the
    // user the last row cannot be deleted. Completes when done. A model released while the question
    // is open is left alone.
    QFuture<void> deleteRow(const RowDeletePrompt& prompt, int index, const SanadInvoiceDataPtr& data);

    SanadSelectionCubit* selectionCubit() const { return _selectionCubit; }

private:
    void _confirmDeleteRow(int index, SanadInvoiceData& data);
    SanadSelectionCubit* _selectionCubit;
};
