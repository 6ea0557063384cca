#pragma once
// Deletes one gold lock: it asks through the prompt the screen lends it, then asks the server.
// The row leaves the editing model (and the selection and read-only flags) only once the server
// has confirmed the deletion: a refused deletion leaves the lock on screen.
#include <QFuture>
#include <functional>

#include "business_logic/cubit/gold_lock/gold_lock_selection_cubit.h"
#include "business_logic/cubit/gold_lock/goldlock_cubit.h"
#include "business_logic/cubit/sale/sale_product_cubit.h"
#include "platform/cubit.h"

struct GoldLockRowState {
    virtual ~GoldLockRowState() = default;
};
struct GoldLockRowAdded : GoldLockRowState {};
struct GoldLockRowDeleted : GoldLockRowState {};

// The screen lends the holder its confirmation dialog (the holder never touches a widget).
using RowDeletePrompt = ProductDeletePrompt;

class GoldLockRowCubit : public Cubit<GoldLockRowState> {
    Q_OBJECT
public:
    GoldLockRowCubit(GoldLockSelectionCubit* selection, GoldlockCubit* goldlocks);

    // Asks; on confirmation sends the deletion of the lock of row index (its stored bond number).
    // Completes when the question is answered. A model replaced while the question is open is left alone.
    QFuture<void> deleteRow(const RowDeletePrompt& prompt, const GoldLockInvoiceDataPtr& model, int index);

private:
    // The server confirmed: the row of that lock leaves the current model.
    void removeConfirmed(const QString& bondNum);

    GoldLockSelectionCubit* _selection;
    GoldlockCubit* _goldlocks;
};
