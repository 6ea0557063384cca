/*
 * Changes the form's rows, controllers and selection lists together, so that one index means the
 * same row in each. An addition happens at once, while a deletion waits for the user's answer and
 * checks the form again before touching it.
 */
#include "business_logic/cubit/sanad/sanad_row_cubit.h"

#include "platform/continuation.h"
#include "platform/localization.h"

using namespace sanad;

void SanadRowCubit::addNewRow(SanadInvoiceData& data) {
    if (isClosed() || data.isDisposed()) return;
    data.sanads.append(Sanad::empty());
    data.moneyControllers.append(SanadInvoiceData::makeController());
    data.stateControllers.append(SanadInvoiceData::makeController());
    // Called after the form has grown, because it emits a selection state whose listeners may look
    // up the new row.
    _selectionCubit->addNewRowDefaults();
    emitNew<SanadRowAdded>();
}

QFuture<void> SanadRowCubit::deleteRow(const RowDeletePrompt& prompt, int index, const SanadInvoiceDataPtr& data) {
    if (isClosed() || !data) return QtFuture::makeReadyFuture();
    if (data->sanads.size() < 2) {
        if (prompt.showMessage) prompt.showMessage(tx(QStringLiteral("sanad.cannot_delete_last_row")));
        return QtFuture::makeReadyFuture();
    }
    if (!prompt.confirm) return QtFuture::makeReadyFuture();
    // A weak pointer lets the form be released while the question is open; the answer is then
    // ignored.
    const std::weak_ptr<SanadInvoiceData> target = data;
    return thenWhileAlive(this,
                          prompt.confirm(tx(QStringLiteral("dialog.confirm_delete")), tx(QStringLiteral("dialog.confirm_delete_row")),
                                         tx(QStringLiteral("button.delete")), tx(QStringLiteral("button.cancel_action"))),
                          [this, target, index](bool confirmed) {
                              const SanadInvoiceDataPtr model = target.lock();
                              if (!confirmed || !model || model->isDisposed() || isClosed()) return;
                              _confirmDeleteRow(index, *model);
                          });
}

void SanadRowCubit::_confirmDeleteRow(int index, SanadInvoiceData& data) {
    // Checked again because rows may have gone while the question was open: with two rows and two
    // open questions, the second confirmation finds one row and removes nothing.
    if (index < 0 || index >= data.sanads.size() || data.sanads.size() < 2) return;
    data.sanads.removeAt(index);
    // The controller leaves the list before it is released, so the list never holds a released
    // one.
    if (index < data.moneyControllers.size()) data.moneyControllers.takeAt(index)->release();
    if (index < data.stateControllers.size()) data.stateControllers.takeAt(index)->release();
    _selectionCubit->removeRowAtIndex(index);
    emitNew<SanadRowDeleted>();
}
