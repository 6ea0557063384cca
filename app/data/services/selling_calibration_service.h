#pragma once
#include "data/services/invoice_service.h"

// Selling calibration ("/default/selling-calibration"); rows take the kind's state and cash-box keys.
class SellingCalibrationService : public InvoiceService {
public:
    SellingCalibrationService() : InvoiceService(InvoiceKind::SellingCalibration) {}
};
