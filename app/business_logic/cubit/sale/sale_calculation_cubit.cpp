/*
 * Keeps the numbers of an invoice form consistent while its cells are edited. The form's text
 * controllers are the only store: a method parses their texts, computes, and writes texts that
 * later steps parse again, so the order of the writes matters. A row edit first derives the
 * dependent cells of that row, then calculateTotalsStatistics sums the rows, and
 * _recalculateTotals takes off the discount and scales the VAT. Discount edits skip the rows'
 * cells and go straight to that last step.
 */
#include "business_logic/cubit/sale/sale_calculation_cubit.h"

#include <algorithm>

#include "core/number_format.h"

using numfmt::fixedThree;
using numfmt::fixedTwo;
using numfmt::parseDouble;

namespace salemath {

// VAT is a percentage on top of metal and making charges together. Weight 10, price 200, charge 20
// and VAT 15 give a base of 2200 and a total of 2530.
Decimal rowTotal(const Decimal& weight, const Decimal& pricePerGram, const Decimal& chargePerGram, const Decimal& vat) {
    Decimal base = weight * pricePerGram + weight * chargePerGram;
    if (base.isNaN()) base = 0;
    return (base * 1000 + vat / 100 * base * 1000) / 1000;
}

// The inverse of rowTotal, solved for the price: total 2530, weight 10, charge 20 and VAT 15 give
// 2530 / 11.5 = 220, less the charge 200. A zero weight makes the divisor zero, and the price is
// then 0.
Decimal pricePerGramFromTotal(const Decimal& total, const Decimal& weight, const Decimal& chargePerGram,
                              const Decimal& vat) {
    const Decimal d = (vat / 100 + 1) * weight;
    return d != 0 ? total / d - chargePerGram : Decimal(0);
}

// The total already includes VAT, so the share is taken out of it, not added: 2530 at 15 percent
// holds 2530 * 15 / 115 = 330. A VAT of -100 would divide by zero and gives 0.
Decimal vatShare(const Decimal& total, const Decimal& vat) {
    const Decimal divisor = vat + 100;
    return divisor != 0 ? total * vat / divisor : Decimal(0);
}

bool isCountedKarat(const Decimal& karat) { return karat == 18 || karat == 21 || karat == 22 || karat == 24; }

}  // namespace salemath

namespace {

// The index must be within the list; callers make sure of it through validRow or rowCount.
Decimal numberAt(const TextControllerList& list, int index, Decimal fallback = 0) {
    return parseDouble(list.at(index)->text(), fallback);
}
Decimal numberOf(const TextControllerPtr& controller) { return parseDouble(controller->text()); }

// The statistics' piece count: a row without a readable count counts one piece.
QString piecesText(const Decimal& pieces) { return numfmt::setEmptyTextIfZero(numfmt::countText(pieces)); }

// The row's price per gram from its total, weight, charge per gram and VAT (the total stays as typed).
void repricePerGram(SaleInvoiceData& form, int index) {
    const Decimal w = numberAt(form.quantityControllers, index);
    const Decimal f = numberAt(form.salaryControllers, index);
    const Decimal v = numberAt(form.vatControllers, index);
    const Decimal t = numberAt(form.totalControllers, index);
    form.sellingPriceControllers.at(index)->setText(fixedThree(salemath::pricePerGramFromTotal(t, w, f, v)));
}

// The rows that have all eight controllers; the form keeps them equal, this only guards an index.
int rowCount(const SaleInvoiceData& form) {
    return int(std::min({form.sales.size(), form.productCodeControllers.size(), form.quantityNumControllers.size(),
                         form.quantityControllers.size(), form.sellingPriceControllers.size(),
                         form.salaryControllers.size(), form.totalSalariesControllers.size(),
                         form.vatControllers.size(), form.totalControllers.size()}));
}
bool validRow(const SaleInvoiceData& form, int index) { return index >= 0 && index < rowCount(form); }

}  // namespace

void SaleCalculationCubit::updateGenerals(int index, SaleInvoiceData& form, const TextController* changedController) {
    if (!validRow(form, index)) return;
    const Decimal w = numberAt(form.quantityControllers, index);
    const Decimal s = numberAt(form.sellingPriceControllers, index);
    const Decimal f = numberAt(form.salaryControllers, index);
    const Decimal v = numberAt(form.vatControllers, index);

    const TextControllerPtr& total = form.totalControllers.at(index);
    // Controllers are compared by address, so the cell the user is typing in is not overwritten.
    // With a null changedController both the total and the charges are written.
    if (total.get() != changedController) total->setText(fixedThree(salemath::rowTotal(w, s, f, v)));
    const TextControllerPtr& charges = form.totalSalariesControllers.at(index);
    if (charges.get() != changedController) charges->setText(fixedThree(w * f));

    calculateTotalsStatistics(false, form);
}

void SaleCalculationCubit::updateTotals(int index, SaleInvoiceData& form) {
    if (!validRow(form, index)) return;
    repricePerGram(form, index);
    // Passing the total's own controller keeps the typed amount. Recomputing it from the written
    // price could shift it: a total of 100 for weight 3 without charge or VAT gives a price of
    // 33.333, which would bring back 99.999.
    updateGenerals(index, form, form.totalControllers.at(index).get());
}

void SaleCalculationCubit::updateTotalSalaries(int index, SaleInvoiceData& form) {
    if (!validRow(form, index)) return;
    const Decimal w = numberAt(form.quantityControllers, index);
    const Decimal ft = numberAt(form.totalSalariesControllers, index);
    // The typed charges are spread over the weight, and updateGenerals then computes the row total
    // from this new charge per gram. A zero weight gives 0 per gram.
    form.salaryControllers.at(index)->setText(fixedThree(w != 0 ? ft / w : Decimal(0)));
    updateGenerals(index, form, form.totalSalariesControllers.at(index).get());
}

void SaleCalculationCubit::updateQuantity(int index, SaleInvoiceData& form) {
    if (!validRow(form, index)) return;
    // A new weight leaves the row total fixed and moves the price instead. With total 2530, charge
    // 20 and VAT 15, going from weight 10 to 11 lowers the price from 200 to 180, since 2530 /
    // 12.65 = 200 before the charge comes off.
    repricePerGram(form, index);
    const Decimal w = numberAt(form.quantityControllers, index);
    const Decimal f = numberAt(form.salaryControllers, index);
    // The making charges follow the new weight, as when the row is first computed; the stored
    // "total_salaries" would otherwise keep the old weight's charges.
    form.totalSalariesControllers.at(index)->setText(fixedThree(w * f));
    calculateTotalsStatistics(false, form);
}

void SaleCalculationCubit::updatePieceCount(SaleInvoiceData& form) {
    Decimal pieces;
    for (int i = 0; i < rowCount(form); ++i) pieces += numberAt(form.quantityNumControllers, i, 1);
    form.totalPiecesController->setText(piecesText(pieces));
}

void SaleCalculationCubit::calculateTotalsStatistics(bool skipRowTotals, SaleInvoiceData& form) {
    Decimal pieces, weight18, weight21, weight22, weight24, in21, in24;
    Decimal rowTotals, rowVat;
    const int rows = rowCount(form);
    for (int i = 0; i < rows; ++i) {
        pieces += numberAt(form.quantityNumControllers, i, 1);
        const Decimal w = numberAt(form.quantityControllers, i);
        const Decimal k = parseDouble(form.sales.at(i).relatedCurrency);
        // A row of another karat still counts in the pieces and the money totals, but adds to none
        // of the weights.
        if (salemath::isCountedKarat(k)) {
            if (k == 18) weight18 += w;
            else if (k == 21) weight21 += w;
            else if (k == 22) weight22 += w;
            else weight24 += w;
            // Weights are converted by their share of gold: 10 at karat 18 counts as 8.571 in
            // karat 21 and as 7.5 in karat 24.
            in21 += w * k / 21;
            in24 += w * k / 24;
        }
        if (!skipRowTotals) {
            const Decimal t = numberAt(form.totalControllers, i);
            rowTotals += t;
            rowVat += salemath::vatShare(t, numberAt(form.vatControllers, i));
        }
    }
    // The running sums after the last row are what stands; writing them once gives the same texts
    // without a change notice per row.
    if (!skipRowTotals && rows > 0) {
        // The invoice total is the sum without VAT and before discount. The net, VAT and selling
        // totals written here have no discount yet; _recalculateTotals writes them again with it
        // taken off.
        form.invoiceTotalController->setText(fixedThree(rowTotals - rowVat));
        form.invoiceNetTotalController->setText(fixedThree(rowTotals - rowVat));
        form.vatTotalValueController->setText(fixedThree(rowVat));
        form.totalSellingPriceController->setText(fixedThree(rowTotals));
    }
    // Must follow the block above, because getDiscountPercentage reads the invoice total back from
    // its controller. The amount is fixed here, so a changed total changes the percentage.
    form.discountTotalController->setText(fixedTwo(getDiscountPercentage(form)));
    // The discount amount stays as it is (updateDiscountTotalPercentage without changing it). The
    // rows' VAT was just summed from the same texts in the same order, so it is not read again.
    _recalculateTotals(form, skipRowTotals ? calculateTotalVatFromRows(form) : rowVat);

    form.totalPiecesController->setText(piecesText(pieces));
    form.weight18Controller->setText(fixedThree(weight18));
    form.weight21Controller->setText(fixedThree(weight21));
    form.weight22Controller->setText(fixedThree(weight22));
    form.weight24Controller->setText(fixedThree(weight24));
    form.weightIn21Controller->setText(fixedThree(in21));
    form.weightIn24Controller->setText(fixedThree(in24));
}

void SaleCalculationCubit::updateDiscountTotalPercentage(SaleInvoiceData& form, bool changeDiscountTotalValue) {
    // When true, the percentage is the input and sets the amount: 5 percent of 2000 gives 100.
    // When false, the amount stands and just the totals are renewed.
    if (changeDiscountTotalValue) {
        const Decimal dp = numberOf(form.discountTotalController);
        const Decimal it = numberOf(form.invoiceTotalController);
        form.discountTotalValueController->setText(fixedThree(it * (dp / 100)));
    }
    recalculateInvoiceTotalsStatistics(form);
}

void SaleCalculationCubit::updateDiscountTotalValue(SaleInvoiceData& form) {
    // The opposite direction: the amount is the input, and the percentage is derived from it
    // before the totals are renewed.
    form.discountTotalController->setText(fixedTwo(getDiscountPercentage(form)));
    recalculateInvoiceTotalsStatistics(form);
}

void SaleCalculationCubit::recalculateInvoiceTotalsStatistics(SaleInvoiceData& form) {
    _recalculateTotals(form, calculateTotalVatFromRows(form));
}

void SaleCalculationCubit::_recalculateTotals(SaleInvoiceData& form, const Decimal& rowsVat) {
    const Decimal it = numberOf(form.invoiceTotalController);
    const Decimal dv = numberOf(form.discountTotalValueController);
    form.invoiceNetTotalController->setText(fixedThree(it - dv));
    Decimal vat = rowsVat;
    // The discount lowers the VAT in proportion. Invoice total 2000, discount 200 and row VAT 300
    // give a VAT of 300 * 0.9 = 270, a net of 1800 and a selling total of 2070. Requiring a
    // positive invoice total also keeps the division from meeting zero.
    if (dv > 0 && it > 0) vat = vat * (1 - dv / it);
    form.vatTotalValueController->setText(fixedThree(vat));
    form.totalSellingPriceController->setText(fixedThree(it - dv + vat));
}

// The result is the VAT before discount, because the row totals know nothing of the invoice
// discount; _recalculateTotals scales it.
Decimal SaleCalculationCubit::calculateTotalVatFromRows(const SaleInvoiceData& form) const {
    Decimal vat;
    const int rows = rowCount(form);
    for (int i = 0; i < rows; ++i)
        vat += salemath::vatShare(numberAt(form.totalControllers, i), numberAt(form.vatControllers, i));
    return vat;
}

Decimal SaleCalculationCubit::getDiscountPercentage(const SaleInvoiceData& form) const {
    const Decimal it = numberOf(form.invoiceTotalController);
    const Decimal dv = numberOf(form.discountTotalValueController);
    // An empty invoice has no total to divide by, so its percentage is 0 whatever the discount
    // amount says.
    return it != 0 ? dv / it * 100 : Decimal(0);
}
