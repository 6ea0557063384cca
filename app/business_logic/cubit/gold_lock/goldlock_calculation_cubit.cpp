/*
 * Reads the field texts of the editing model as decimals and writes the results back as texts.
 * updateTotalPrice fills the total of one row, and calculateTotals later reads that same field, so
 * a row's total must be up to date before the statistics are computed. Sell and buy locks are
 * gathered in two separate KindSums; each fills its own tab, and their difference fills the daily
 * tab.
 */
#include "business_logic/cubit/gold_lock/goldlock_calculation_cubit.h"

#include "core/number_format.h"
#include "platform/localization.h"

namespace {
// Both factors are parsed from text because a binary double cannot hold 31.106 exactly.
const Decimal kTolaFactor = Decimal::parse(std::string_view("3.75"));
const Decimal kOunceGrams = Decimal::parse(std::string_view("31.106"));

QString fixed(const Decimal& value) { return numfmt::toFixed(value, 2); }

// The sums of one kind of lock over the shown locks.
struct KindSums {
    int count = 0;
    Decimal netPrices;
    Decimal totals;
    Decimal pureWeight;
    Decimal karat18, karat21, karat22, karat24;

    // Returns a pointer so that the caller can add to the matching sum. Another karat gives null:
    // such a lock still counts in the price, total and pure weight sums but in no karat line.
    Decimal* karat(qint64 k) {
        switch (k) {
        case 18: return &karat18;
        case 21: return &karat21;
        case 22: return &karat22;
        case 24: return &karat24;
        default: return nullptr;
        }
    }
    // A plain mean over the locks, not weighted by quantity: prices 200 and 300 give 250 whatever
    // was bought. With no locks it gives 0 instead of dividing by zero.
    Decimal averageNetPrice() const { return count == 0 ? Decimal(0) : netPrices / count; }
};

// The tab must hold at least seven controllers in this order; nothing here checks its size.
void writeKindTab(const TextControllerList& tab, const KindSums& sums) {
    tab[0]->setText(fixed(sums.pureWeight) + QLatin1Char(' ') + tx(QStringLiteral("unit.gram")));
    tab[1]->setText(fixed(sums.totals) + QLatin1Char(' ') + tx(QStringLiteral("unit.riyal")));
    tab[2]->setText(fixed(sums.averageNetPrice()));
    tab[3]->setText(fixed(sums.karat18));
    tab[4]->setText(fixed(sums.karat21));
    tab[5]->setText(fixed(sums.karat22));
    tab[6]->setText(fixed(sums.karat24));
}
}  // namespace

Decimal GoldlockCalculationCubit::parseDouble(const QString& text) { return numfmt::parseDouble(text, 0); }

// A premium of 10 gives 37.5 / 31.106, about 1.2056 per gram.
Decimal GoldlockCalculationCubit::premiumPerGram(const Decimal& premium) { return (premium * kTolaFactor) / kOunceGrams; }

void GoldlockCalculationCubit::updateTotalPrice(GoldLockInvoiceData& model, int row) const {
    // Only the total list is measured, so the quantity, stock price and premium lists must be at
    // least as long.
    if (row < 0 || row >= model.totalPriceControllers.size()) return;
    const Decimal quantity = parseDouble(model.quantityControllers[row]->text());
    const Decimal stockPrice = parseDouble(model.stockPriceControllers[row]->text());
    const Decimal premium = parseDouble(model.premiumControllers[row]->text());
    Decimal unitPrice = stockPrice;
    // With quantity 10, stock price 250 and premium 10, the unit price is about 251.2056 and the
    // total field shows 2512.06. A zero, empty or unreadable premium leaves the stock price
    // untouched.
    if (!premium.isZero()) unitPrice = stockPrice + premiumPerGram(premium);
    model.totalPriceControllers[row]->setText(fixed(quantity * unitPrice));
}

void GoldlockCalculationCubit::calculateTotals(GoldLockInvoiceData& model) const {
    KindSums sales, purchases;
    for (int i = 0; i < model.goldlocks.size(); ++i) {
        const GoldLock& lock = model.goldlocks[i];
        // The type must match exactly; a lock of another type is left out of the statistics.
        KindSums* sums = lock.type == QLatin1String("Sell") ? &sales : lock.type == QLatin1String("Buy") ? &purchases : nullptr;
        if (!sums) continue;
        const Decimal quantity = parseDouble(model.quantityControllers[i]->text());
        const Decimal stockPrice = parseDouble(model.stockPriceControllers[i]->text());
        // The sum uses the total as shown in the field, already rounded to two decimals when
        // updateTotalPrice wrote it.
        const Decimal total = parseDouble(model.totalPriceControllers[i]->text());
        const Decimal purity = parseDouble(lock.percentage);
        // A lock's net price is its stock price per gram; the premium is not carried into it.
        sums->count += 1;
        sums->netPrices += stockPrice;
        sums->totals += total;
        // The percentage text works as a plain factor: "0.875" with quantity 100 adds 87.5.
        sums->pureWeight += purity * quantity;
        // A text that is not a whole number becomes 0, for which karat returns null, so nothing is
        // added.
        if (Decimal* karat = sums->karat(numfmt::wholeNumber(lock.relatedCurrency).value_or(0))) *karat += quantity;
    }
    writeKindTab(model.allBuyingTabControllers(), purchases);
    writeKindTab(model.allSellingTabControllers(), sales);

    const TextControllerList daily = model.allMakshoofTabControllers();
    const Decimal position = sales.pureWeight - purchases.pureWeight;
    // Sales of 100 and purchases of 130 give -30, shown as covered with its minus sign; an exact
    // balance of 0 counts as exposed.
    const QString word = tx(position < 0 ? QStringLiteral("goldlock.covered") : QStringLiteral("goldlock.exposed"));
    daily[0]->setText(word + QLatin1Char(' ') + fixed(position) + QLatin1Char(' ') + tx(QStringLiteral("unit.gram")));
    daily[1]->setText(fixed(sales.totals - purchases.totals) + QLatin1Char(' ') + tx(QStringLiteral("unit.riyal")));
    // The daily tab has no average price; blanking this slot clears an older text and keeps the
    // karat lines at the same positions as in the other tabs.
    daily[2]->setText(QString());
    daily[3]->setText(fixed(sales.karat18 - purchases.karat18));
    daily[4]->setText(fixed(sales.karat21 - purchases.karat21));
    daily[5]->setText(fixed(sales.karat22 - purchases.karat22));
    daily[6]->setText(fixed(sales.karat24 - purchases.karat24));
}
