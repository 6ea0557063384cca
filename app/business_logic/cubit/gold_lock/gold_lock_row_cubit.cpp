/*
 * Deletes gold lock rows in two stages: a confirmed prompt asks the gold lock cubit to delete, and
 * the row leaves the form only when that cubit reports success. The bond number links the two
 * stages.
 */
#include "business_logic/cubit/gold_lock/gold_lock_row_cubit.h"

#include "platform/continuation.h"
#include "platform/localization.h"

GoldLockRowCubit::GoldLockRowCubit(GoldLockSelectionCubit* selection, GoldlockCubit* goldlocks)
    : Cubit(std::make_shared<GoldLockRowAdded>()), _selection(selection), _goldlocks(goldlocks) {
    _goldlocks->listen(this, [this](const GoldlockCubit::StatePtr& state) {
        if (const auto* done = stateAs<DeleteGoldlockSuccess>(state)) removeConfirmed(done->bondNum);
    });
}

QFuture<void> GoldLockRowCubit::deleteRow(const RowDeletePrompt& prompt, const GoldLockInvoiceDataPtr& model, int index) {
    // Without a model, a valid index or a prompt, the caller gets a finished future and nothing is
    // asked.
    if (!model || index < 0 || index >= model->rowCount() || !prompt.confirm) return QtFuture::makeReadyFuture();
    const QFuture<bool> answer = prompt.confirm(tx(QStringLiteral("dialog.confirm_delete")),
                                                tx(QStringLiteral("dialog.confirm_delete_row")),
                                                tx(QStringLiteral("button.delete")),
                                                tx(QStringLiteral("button.cancel_action")));
    return thenWhileAlive(this, answer, [this, model, index](bool confirmed) {
        // The form may have changed while the prompt was open, so the model must still be the
        // current one and the index is checked again.
        if (!confirmed || isClosed() || model != _goldlocks->invoiceData() || model->isDisposed()) return;
        if (index >= model->rowCount()) return;
        _goldlocks->deleteGoldlock(model->goldlocks.at(index).bondNum);
    });
}

void GoldLockRowCubit::removeConfirmed(const QString& bondNum) {
    const GoldLockInvoiceDataPtr& model = _goldlocks->invoiceData();
    if (isClosed() || !model || model->isDisposed()) return;
    for (int i = 0; i < model->rowCount(); ++i) {
        // Rows are matched by bond number because indexes may have shifted since the request.
        if (model->goldlocks.at(i).bondNum != bondNum) continue;
        model->removeRow(i);
        // The selection drops the same index, keeping its rows aligned with the model's.
        _selection->removeRowAtIndex(i);
        _goldlocks->toggleReadOnly(i, true, false, true);
        emitNew<GoldLockRowDeleted>();
        // Stops at the first match; the loop must not go on over a list that has just shrunk.
        return;
    }
}
