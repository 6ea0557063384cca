#pragma once
// What the states of the document holders (invoices and calibration, vouchers, gold locks) mean to
// the screen's DocumentGuard: a loading state records its request as in flight in the screen's mode,
// a result state ends it. The function answers whether the state may be applied: false for a page,
// show, init or new form asked in another mode than the screen is in now (it is dropped, and what
// was typed stays). Writes, links and every other state are always applied.
// The VAT declaration's state holder keeps flags rather than states: the guard is brought level
// with them (a load is a page, a save a store or an update, a delete a delete).
#include "enum/invoice.h"

class DocumentGuard;
class ValueAddedTaxScreenState;
struct SaleState;
struct GoldlockState;
namespace sanad {
struct SanadState;
}

bool followState(DocumentGuard& guard, const SaleState& state, InvoiceMode modeNow);
bool followState(DocumentGuard& guard, const sanad::SanadState& state, InvoiceMode modeNow);
bool followState(DocumentGuard& guard, const GoldlockState& state, InvoiceMode modeNow);
void followState(DocumentGuard& guard, const ValueAddedTaxScreenState& state);
