#include "business_logic/cubit/sale/sale_product_cubit.h"

#include <QPointer>

#include "platform/continuation.h"
#include "platform/localization.h"

namespace {
// The eight per-row lists, in the order their controllers are added and released.
QList<TextControllerList*> rowLists(SaleInvoiceData& form) {
    return {&form.productCodeControllers,  &form.quantityNumControllers, &form.quantityControllers,
            &form.sellingPriceControllers, &form.salaryControllers,      &form.totalSalariesControllers,
            &form.vatControllers,          &form.totalControllers};
}
}  // namespace

void SaleProductCubit::addNewProduct(SaleInvoiceData& form) {
    // The new row belongs to the form's invoice: it takes the branch, payment type and seller of the
    // first row, which the request body reads, so they survive the deletion of any other row.
    Sale row = Sale::empty();
    if (!form.sales.isEmpty()) {
        const Sale& first = form.sales.first();
        row.branchCodeId = first.branchCodeId;
        row.paymentType = first.paymentType;
        row.staffUserId = first.staffUserId;
    }
    form.sales.append(row);
    for (TextControllerList* list : rowLists(form)) list->append(SaleInvoiceData::makeController());
    // Like the first row of a new invoice, an added row counts one piece until the trader says otherwise.
    form.quantityNumControllers.last()->setText(row.quantityNum);
    emitNew<SaleProductAdded>();
}

QFuture<void> SaleProductCubit::deleteProduct(const ProductDeletePrompt& prompt, int index,
                                              const SaleInvoiceDataPtr& form) {
    if (!form || form->isDisposed()) return QtFuture::makeReadyFuture();
    if (form->sales.size() < 2) {
        if (prompt.showMessage) prompt.showMessage(tx(QStringLiteral("sale.cannot_delete_last_product")));
        return QtFuture::makeReadyFuture();
    }
    if (index < 0 || index >= form->sales.size()) return QtFuture::makeReadyFuture();
    if (!prompt.confirm) return QtFuture::makeReadyFuture();
    const std::weak_ptr<SaleInvoiceData> weakForm = form;
    const auto showMessage = prompt.showMessage;
    const QFuture<bool> answer =
        prompt.confirm(tx(QStringLiteral("dialog.confirm_delete")), tx(QStringLiteral("dialog.confirm_delete_product")),
                       tx(QStringLiteral("button.delete")), tx(QStringLiteral("button.cancel_action")));
    return thenWhileAlive(this, answer, [this, weakForm, index, showMessage](bool confirmed) {
        if (!confirmed || isClosed()) return;
        // The question was open for a while: the form may have been replaced, released or
        // shortened in the meantime.
        const SaleInvoiceDataPtr current = weakForm.lock();
        if (!current || current->isDisposed() || index >= current->sales.size()) return;
        if (current->sales.size() < 2) {
            if (showMessage) showMessage(tx(QStringLiteral("sale.cannot_delete_last_product")));
            return;
        }
        confirmDeleteProduct(index, *current);
        if (_calculationCubit) _calculationCubit->calculateTotalsStatistics(false, *current);
    });
}

void SaleProductCubit::confirmDeleteProduct(int index, SaleInvoiceData& form) {
    form.sales.removeAt(index);
    for (TextControllerList* list : rowLists(form)) {
        if (index >= list->size()) continue;
        list->at(index)->release();
        list->removeAt(index);
    }
    emitNew<SaleProductDeleted>();
}
