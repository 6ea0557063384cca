#pragma once
// The arithmetic of the sales-family invoice form: row totals and making charges, the price per gram
// worked back from a typed total, invoice total, discount, net, VAT and grand total, and the gold
// weight per karat with its 21- and 24-karat equivalents. It reads the controllers' texts, computes
// in exact decimals (Decimal), rounding only where a result is written, and writes the results back
// with three decimals (two for the discount percentage), a zero result shown as an empty field. The
// written texts are read back by the next step, so each rounding point is the text a trader sees.
// It keeps no data of its own.
#include "business_logic/cubit/sale/sale_calculation_state.h"
#include "core/decimal.h"
#include "data/models/sale_invoice_data.h"
#include "platform/cubit.h"

using SaleInvoiceDataPtr = std::shared_ptr<SaleInvoiceData>;

namespace salemath {
// The row total including VAT, computed in thousandths as the server does: base x (1 + V/100).
Decimal rowTotal(const Decimal& weight, const Decimal& pricePerGram, const Decimal& chargePerGram, const Decimal& vat);
// The price per gram that gives the typed total; 0 when weight x (1 + V/100) is 0.
Decimal pricePerGramFromTotal(const Decimal& total, const Decimal& weight, const Decimal& chargePerGram,
                              const Decimal& vat);
// The VAT contained in a VAT-inclusive row total; 0 for a VAT of -100, which has no share.
Decimal vatShare(const Decimal& total, const Decimal& vat);
// Whether a karat is one of the four that the weight statistics count.
bool isCountedKarat(const Decimal& karat);
}  // namespace salemath

class SaleCalculationCubit : public Cubit<SaleCalculationState> {
    Q_OBJECT
public:
    SaleCalculationCubit() : Cubit(std::make_shared<SaleCalculationInitial>()) {}

    // A row input changed: row total and making charges, then the statistics and totals. The
    // controller being edited is left as typed.
    void updateGenerals(int index, SaleInvoiceData& form, const TextController* changedController = nullptr);
    // The row total was typed: the price per gram is worked back from it.
    void updateTotals(int index, SaleInvoiceData& form);
    // The row's making charges were typed: the charge per gram is worked back from them.
    void updateTotalSalaries(int index, SaleInvoiceData& form);
    // The weight was typed and the total is to stay: the price per gram is worked back from the total
    // and the making charges follow the new weight.
    void updateQuantity(int index, SaleInvoiceData& form);
    // A row's piece count was typed: the statistics' piece count follows (nothing else changes).
    void updatePieceCount(SaleInvoiceData& form);
    // Statistics, then (unless skipRowTotals, for a form just loaded from the server) the invoice
    // totals from the rows, then discount, net, VAT and grand total.
    void calculateTotalsStatistics(bool skipRowTotals, SaleInvoiceData& form);
    // The discount percentage was typed: the amount follows (unless told not to), then the totals.
    void updateDiscountTotalPercentage(SaleInvoiceData& form, bool changeDiscountTotalValue = true);
    // The discount amount was typed: the percentage follows, then the totals.
    void updateDiscountTotalValue(SaleInvoiceData& form);
    // Net total, VAT (lowered in proportion to the discount) and grand total.
    void recalculateInvoiceTotalsStatistics(SaleInvoiceData& form);
    // The VAT contained in the row totals.
    Decimal calculateTotalVatFromRows(const SaleInvoiceData& form) const;
    // Discount amount / invoice total x 100; 0 when the invoice total is 0.
    Decimal getDiscountPercentage(const SaleInvoiceData& form) const;

private:
    // Net total, VAT and grand total with the rows' VAT already summed.
    void _recalculateTotals(SaleInvoiceData& form, const Decimal& rowsVat);
};
