#pragma once
#include <QList>
#include <QMetaType>
#include <memory>
#include <optional>

#include "business_logic/cubit/sale/init_sale_selection_state.h"
#include "data/models/item_card.h"
#include "data/models/sale.h"
#include "platform/json_text.h"
#include "platform/text_controller.h"

// A text controller of the form. The form owns it and releases it; a field widget may keep a
// reference, which stays valid (and inert once released) after the form is gone.
using TextControllerPtr = std::shared_ptr<TextController>;
using TextControllerList = QList<TextControllerPtr>;

// The editable form of one invoice of the sales family: its rows and one text controller for every
// field the form shows. The controllers hold the user's edits; the rows keep what the server sent.
// Not copyable: the form is shared by pointer (see fromSales) and released once by its owner.
class SaleInvoiceData {
public:
    // Builds the form; throws std::invalid_argument for an empty list (there is no first row).
    static std::shared_ptr<SaleInvoiceData> fromSales(SaleList sales);

    explicit SaleInvoiceData(SaleList sales);
    ~SaleInvoiceData();
    SaleInvoiceData(const SaleInvoiceData&) = delete;
    SaleInvoiceData& operator=(const SaleInvoiceData&) = delete;

    // The rows; the row operations append to and remove from this list, keeping the eight
    // per-row controller lists in step.
    SaleList sales;

    // Header, filled from the first row.
    TextControllerPtr bondNumController;
    TextControllerPtr bondDateController;
    TextControllerPtr customerPhoneController;
    TextControllerPtr clientNameController;
    TextControllerPtr salesStateController;
    TextControllerPtr taxOrIdentityNumberController;
    TextControllerPtr kayedNumController;

    // Payments, filled from the first row.
    TextControllerPtr payment1AmountController;
    TextControllerPtr payment2AmountController;
    TextControllerPtr payment3AmountController;
    TextControllerPtr payment4AmountController;
    TextControllerPtr payment5AmountController;
    TextControllerPtr payment1ReferenceController;
    TextControllerPtr payment2ReferenceController;
    TextControllerPtr payment3ReferenceController;
    TextControllerPtr payment4ReferenceController;
    TextControllerPtr payment5ReferenceController;

    // Totals, filled from the last row (the server repeats them on every row).
    TextControllerPtr invoiceTotalController;
    TextControllerPtr discountTotalController;       // discount percentage
    TextControllerPtr discountTotalValueController;  // discount amount
    TextControllerPtr invoiceNetTotalController;
    TextControllerPtr vatTotalValueController;
    TextControllerPtr totalSellingPriceController;  // grand total; "0" when the row has none

    // Statistics, all starting at "0"; the invoice arithmetic fills them.
    TextControllerPtr weight18Controller;
    TextControllerPtr weight21Controller;
    TextControllerPtr weight22Controller;
    TextControllerPtr weight24Controller;
    TextControllerPtr totalPiecesController;
    TextControllerPtr weightIn21Controller;
    TextControllerPtr weightIn24Controller;

    // One controller per row, in row order.
    TextControllerList productCodeControllers;
    TextControllerList quantityNumControllers;
    TextControllerList quantityControllers;
    TextControllerList totalControllers;
    TextControllerList sellingPriceControllers;
    TextControllerList salaryControllers;
    TextControllerList totalSalariesControllers;
    TextControllerList vatControllers;

    // The store and update body, keys in the server's order; the texts go out exactly as typed.
    Json toSales(const InitSaleSelectionState& selection, const QList<ItemCard>& itemCards) const;

    // Releases every controller of the form; a second call does nothing.
    void dispose();
    bool isDisposed() const { return _disposed; }

    TextControllerList allPaymentAmountControllers() const;
    TextControllerList allPaymentReferenceControllers() const;
    // The first row's slot ids parsed as whole numbers, slot 1 first; none where the text is not one.
    PaymentSlots allPaymentAccountGuides() const;
    PaymentSlots allPaymentCurrencies() const;
    PaymentSlots allDefinitionPaymentMethods() const;

    // A new controller holding text (the row operations use it for blank rows).
    static TextControllerPtr makeController(const QString& text = {});

private:
    bool _disposed = false;
};
