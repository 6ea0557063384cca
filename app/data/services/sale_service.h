#pragma once
#include "data/services/invoice_service.h"

// Sales invoices ("/default/sales"); payloads are sent unchanged.
class SaleService : public InvoiceService {
public:
    SaleService() : InvoiceService(InvoiceKind::Sales) {}
};
