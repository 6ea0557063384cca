#pragma once
// The arithmetic of the gold-lock screen, on the texts of the editing model: the total of one row
// while it is typed, and the day's statistics after each load. Exact decimals throughout; results
// are written with two decimals, zero shown as "0.00". It never emits a state of its own.
#include "core/decimal.h"
#include "data/models/gold_lock_invoice_data.h"
#include "platform/cubit.h"

struct GoldlockCalculationState {
    virtual ~GoldlockCalculationState() = default;
};
struct GoldlockCalculationInitial : GoldlockCalculationState {};

class GoldlockCalculationCubit : public Cubit<GoldlockCalculationState> {
    Q_OBJECT
public:
    GoldlockCalculationCubit() : Cubit(std::make_shared<GoldlockCalculationInitial>()) {}

    // The number a text holds; 0 when it is empty or not a number.
    static Decimal parseDouble(const QString& text);
    // A premium is quoted per ounce: it adds premium × 3.75 / 31.106 to the price of a gram.
    static Decimal premiumPerGram(const Decimal& premium);

    // Total of row i: quantity × (stock price + the premium per gram), into its total field.
    void updateTotalPrice(GoldLockInvoiceData& model, int row) const;
    // The 21 statistics texts: purchases, sales and the daily position (exposed or covered).
    void calculateTotals(GoldLockInvoiceData& model) const;
};
