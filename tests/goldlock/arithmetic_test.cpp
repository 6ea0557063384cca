// The row total and the day's statistics, exact to the last digit.
#include <gtest/gtest.h>

#include "business_logic/cubit/gold_lock/goldlock_calculation_cubit.h"
#include "platform/localization.h"

namespace {

GoldLock lockOf(const char* type, const char* karat, const char* purity) {
    GoldLock lock;
    lock.type = type;
    // The karat travels in relatedCurrency; the tests' 18, 21 and 24 decide which karat field a
    // row's quantity lands in.
    lock.relatedCurrency = karat;
    lock.percentage = purity;
    return lock;
}

// The first three members go into the lock before the model is built; the last three are typed
// into its controllers afterwards. All are text, so a case can supply an empty or non-numeric
// entry.
struct Row {
    const char* type;
    const char* karat;
    const char* purity;
    const char* quantity;
    const char* price;
    const char* premium;
};

// A model of the rows, each total computed as the entry card does.
GoldLockInvoiceDataPtr dayOf(const std::vector<Row>& rows) {
    GoldLockList locks;
    for (const Row& r : rows) locks << lockOf(r.type, r.karat, r.purity);
    auto model = GoldLockInvoiceData::fromGoldLocks(locks);
    GoldlockCalculationCubit calculation;
    // Row i fills the controllers at index i, which relies on the model keeping the order of the
    // locks.
    for (int i = 0; i < int(rows.size()); ++i) {
        model->quantityControllers[i]->setText(rows[i].quantity);
        model->stockPriceControllers[i]->setText(rows[i].price);
        model->premiumControllers[i]->setText(rows[i].premium);
        calculation.updateTotalPrice(*model, i);
    }
    // Runs once every row has its total: the day's money is the sum of those, e.g. 2000.00 +
    // 722.41 = 2722.41.
    calculation.calculateTotals(*model);
    return model;
}

QStringList texts(const TextControllerList& controllers) {
    QStringList out;
    for (const auto& c : controllers) out << c->text();
    return out;
}

class GoldLockArithmetic : public ::testing::Test {
protected:
    // Expected texts are built with tx, so the locale is fixed before any model is filled or
    // compared.
    void SetUp() override { Localization::instance().setLocale("en"); }
    QString g(const char* n) { return QString(n) + " " + tx("unit.gram"); }
    QString r(const char* n) { return QString(n) + " " + tx("unit.riyal"); }
};

}  // namespace

TEST_F(GoldLockArithmetic, RowTotalAddsThePremiumPerGram) {
    struct Case {
        const char* quantity;
        const char* price;
        const char* premium;
        const char* total;
    };
    // A premium of 31.106 adds 3.75 per gram, so 5 on 4 grams adds 4 x 5 x 3.75 / 31.106 = 2.41.
    // Empty or unreadable numbers count as zero: "x" as premium leaves 720.00, "abc" as price
    // leaves 0.00.
    const Case cases[] = {
        {"10", "200", "", "2000.00"},      {"10", "200", "0", "2000.00"},    {"1", "0", "31.106", "3.75"},
        {"2", "250", "10", "502.41"},      {"2.5", "245.75", "12", "617.99"}, {"", "200", "5", "0.00"},
        {"3", "abc", "", "0.00"},          {"4", "180", "x", "720.00"},       {"4", "180", "5", "722.41"},
        {"1.005", "0.5", "", "0.50"},      {"0.333", "3", "", "1.00"},
    };
    for (const Case& c : cases) {
        // Purity does not enter the row total: 10 x 200 gives 2000.00 even at 0.875.
        auto model = dayOf({{"Sell", "21", "0.875", c.quantity, c.price, c.premium}});
        EXPECT_EQ(model->totalPriceControllers[0]->text(), c.total)
            << c.quantity << " x " << c.price << " + " << c.premium;
    }
}

TEST_F(GoldLockArithmetic, ADayOfSalesAndAPurchaseGivesEachTabInOrder) {
    auto model = dayOf({{"Sell", "21", "0.875", "10", "200", ""},
                        {"Sell", "18", "0.75", "4", "180", "5"},
                        {"Buy", "24", "1.0", "5", "250", ""}});
    // Pure weight is 10 x 0.875 + 4 x 0.75 = 11.75. The third value is the plain mean of the
    // prices, (200 + 180) / 2 = 190, not weighted by quantity. Karats 18, 21 and 24 fill the
    // fourth, fifth and seventh values with unconverted quantities.
    EXPECT_EQ(texts(model->allSellingTabControllers()),
              (QStringList{g("11.75"), r("2722.41"), "190.00", "4.00", "10.00", "0.00", "0.00"}));
    EXPECT_EQ(texts(model->allBuyingTabControllers()),
              (QStringList{g("5.00"), r("1250.00"), "250.00", "0.00", "0.00", "0.00", "5.00"}));
    // Sales minus purchases: 11.75 - 5.00 = 6.75 and 2722.41 - 1250.00 = 1472.41. The price stays
    // blank, and a karat only bought goes negative.
    EXPECT_EQ(texts(model->allMakshoofTabControllers()),
              (QStringList{tx("goldlock.exposed") + " " + g("6.75"), r("1472.41"), "", "4.00", "10.00", "0.00", "-5.00"}));
}

TEST_F(GoldLockArithmetic, PositionKindsAndKaratsAtTheEdges) {
    // No locks: zeros, and an even position counts as exposed.
    auto empty = dayOf({});
    EXPECT_EQ(texts(empty->allMakshoofTabControllers()),
              (QStringList{tx("goldlock.exposed") + " " + g("0.00"), r("0.00"), "", "0.00", "0.00", "0.00", "0.00"}));
    // With no sales the mean price is zero rather than a division by zero.
    EXPECT_EQ(texts(empty->allSellingTabControllers())[2], "0.00");

    // Bought more pure gold than sold: covered, with a negative weight.
    auto covered = dayOf({{"Buy", "24", "1", "5", "250", ""}});
    EXPECT_EQ(covered->allMakshoofTabControllers()[0]->text(), tx("goldlock.covered") + " " + g("-5.00"));

    // A lower-case kind counts nowhere; an unusual karat counts in the sums but in no karat field.
    auto odd = dayOf({{"sell", "21", "0.875", "10", "200", ""}, {"Sell", "20", "0.833", "2", "100", ""}});
    // Only the second row counts: 2 x 0.833 = 1.666 shows as 1.67, and the mean price stays
    // 100.00.
    EXPECT_EQ(texts(odd->allSellingTabControllers()),
              (QStringList{g("1.67"), r("200.00"), "100.00", "0.00", "0.00", "0.00", "0.00"}));
}
