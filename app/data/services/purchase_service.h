#pragma once
#include "data/services/invoice_service.h"

// Purchase invoices ("/default/purchases"); payloads are sent unchanged.
class PurchaseService : public InvoiceService {
public:
    PurchaseService() : InvoiceService(InvoiceKind::Purchases) {}
};
