#pragma once
#include "data/services/invoice_service.h"

// Buying calibration ("/default/buying-calibration"); rows take the kind's state and cash-box keys.
class BuyingCalibrationService : public InvoiceService {
public:
    BuyingCalibrationService() : InvoiceService(InvoiceKind::BuyingCalibration) {}
};
