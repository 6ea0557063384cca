#pragma once
#include "data/services/invoice_service.h"

// Sales returns ("/default/sales-back"), with the lookup of the sales invoice a return copies.
class SaleBackService : public InvoiceService {
public:
    SaleBackService() : InvoiceService(InvoiceKind::SalesBack) {}

    // The rows and account of a sales invoice.
    QFuture<ResultMap> fetchFromSalesInvoice(qint64 branchId, const QString& invoiceNum) {
        return lookUpSourceInvoice(branchId, invoiceNum);
    }
};
