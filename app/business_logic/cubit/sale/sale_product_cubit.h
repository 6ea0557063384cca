#pragma once
// Adds and deletes the item rows of a sales-family invoice form, keeping the rows and their eight
// controller lists in step, and recomputes the totals after a deletion. The last row is never
// deleted. The form belongs to SaleCubit; this holder owns nothing.
#include <QFuture>
#include <functional>

#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale/sale_product_state.h"
#include "platform/cubit.h"

// What the screen lends the holder to ask and to tell the user: the confirmation dialog and the
// snack bar. The holder supplies the translated texts.
struct ProductDeletePrompt {
    // Shows the question; completes with true when the user confirmed.
    std::function<QFuture<bool>(const QString& title, const QString& message, const QString& confirmText,
                                const QString& cancelText)>
        confirm;
    std::function<void(const QString& message)> showMessage;
};

class SaleProductCubit : public Cubit<SaleProductState> {
    Q_OBJECT
public:
    explicit SaleProductCubit(SaleCalculationCubit* calculationCubit, QObject* parent = nullptr)
        : Cubit(std::make_shared<SaleProductAdded>(), parent), _calculationCubit(calculationCubit) {}

    // Appends a blank row of the form's branch, payment type and seller, and one empty controller to
    // each per-row list; nothing is recomputed.
    void addNewProduct(SaleInvoiceData& form);
    // With two rows or more: asks, and on confirmation deletes the row and recomputes the totals.
    // With one row: tells the user the last row cannot be deleted. Completes when it is done.
    // A form replaced or released while the question is open is left alone.
    QFuture<void> deleteProduct(const ProductDeletePrompt& prompt, int index, const SaleInvoiceDataPtr& form);

private:
    void confirmDeleteProduct(int index, SaleInvoiceData& form);

    SaleCalculationCubit* _calculationCubit;
};
