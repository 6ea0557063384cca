#pragma once
#include "data/services/invoice_service.h"

// Purchase returns ("/default/purchases-back"), with the lookup of the purchase invoice a return copies.
class PurchaseBackService : public InvoiceService {
public:
    PurchaseBackService() : InvoiceService(InvoiceKind::PurchasesBack) {}

    // The rows and account of a purchase invoice.
    QFuture<ResultMap> fetchFromPurchasesInvoice(qint64 branchId, const QString& invoiceNum) {
        return lookUpSourceInvoice(branchId, invoiceNum);
    }
};
