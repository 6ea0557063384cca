// The invoice arithmetic on a real form: row totals, making charges, discount, VAT, grand total and
// the karat statistics, to the last digit, and the item rows kept in step with their controllers.
#include <gtest/gtest.h>

#include "print_qstring.h"

#include <numeric>
#include <random>

#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale/sale_product_cubit.h"
#include "support/await.h"

namespace {

// Types texts into a real invoice form, runs the two cubits on it and compares the texts they
// write back. formOf turns RowInput rows into a form, a test then calls an update method for a row
// or for the discount, and the results are read from the form's controllers. The form carries the
// values from one call to the next, so a text typed over a field takes effect with the next update
// call. Fraction works out the expected texts independently for random invoices, and PromptDouble
// answers in place of the user when rows are deleted.
struct RowInput {
    // Rows are written as brace lists, so the order of these fields is part of the test data. A
    // list that stops after the karat gets one piece, while an explicit "" leaves the pieces field
    // empty.
    QString weight, price, charge, vat, karat, pieces = QStringLiteral("1");
};

// A form of the given rows as the user typed them (controllers), with the karats on the rows.
SaleInvoiceDataPtr formOf(const QList<RowInput>& inputs) {
    SaleList rows;
    for (const RowInput& in : inputs) {
        Sale row = Sale::empty({.branchCodeId = 2});
        // The karat travels on the Sale itself rather than through a controller here, so it must
        // be set before the rows are handed to fromSales.
        row.relatedCurrency = in.karat;
        rows << row;
    }
    // fromSales builds the controller lists with one entry per row, which is why the texts can be
    // typed by the same index afterwards.
    auto form = SaleInvoiceData::fromSales(rows);
    for (int i = 0; i < inputs.size(); ++i) {
        form->quantityControllers[i]->setText(inputs[i].weight);
        form->sellingPriceControllers[i]->setText(inputs[i].price);
        form->salaryControllers[i]->setText(inputs[i].charge);
        form->vatControllers[i]->setText(inputs[i].vat);
        form->quantityNumControllers[i]->setText(inputs[i].pieces);
    }
    return form;
}

// GoogleTest builds a new fixture for each test, so nothing the cubit might hold passes from one
// test to the next.
class SaleCalculationTest : public ::testing::Test {
protected:
    SaleCalculationCubit calc;
};

// Worked by hand: 2 x (50 + 5) = 110 before VAT, 110 x 1.15 = 126.5 with it, and the VAT share is
// 126.5 x 15 / 115 = 16.5. Two grams of 21 karat hold as much gold as 2 x 21 / 24 = 1.75 grams of
// 24 karat.
TEST_F(SaleCalculationTest, OneRowGivesEveryTotalAndStatistic) {
    auto form = formOf({{"2", "50", "5", "15", "21"}});
    // One call does both stages: it computes the totals of row 0 and then the invoice totals and
    // statistics over the form.
    calc.updateGenerals(0, *form);
    EXPECT_EQ(form->totalControllers[0]->text(), "126.500");
    EXPECT_EQ(form->totalSalariesControllers[0]->text(), "10.000");
    EXPECT_EQ(form->invoiceTotalController->text(), "110.000");
    EXPECT_EQ(form->invoiceNetTotalController->text(), "110.000");
    EXPECT_EQ(form->vatTotalValueController->text(), "16.500");
    EXPECT_EQ(form->totalSellingPriceController->text(), "126.500");
    EXPECT_EQ(form->weight21Controller->text(), "2.000");
    EXPECT_EQ(form->weightIn21Controller->text(), "2.000");
    EXPECT_EQ(form->weightIn24Controller->text(), "1.750");
    // Zero results show as empty fields, never as 0.000.
    EXPECT_EQ(form->discountTotalController->text(), "");
    EXPECT_EQ(form->discountTotalValueController->text(), "0");  // untouched: only the percentage is derived
    EXPECT_EQ(form->weight18Controller->text(), "");
    EXPECT_EQ(form->weight24Controller->text(), "");
    EXPECT_EQ(form->totalPiecesController->text(), "1");
}

// A weight is converted by the ratio of the karats: 6 g of 18 karat are 6 x 18 / 21 = 5.142857,
// shown as 5.143, and 6 x 18 / 24 = 4.5.
TEST_F(SaleCalculationTest, KaratStatistics) {
    struct Case {
        const char* karat;
        const char* in21;
        const char* in24;
        // Points to the form field that collects this karat's weight; null for a karat that has no
        // such field.
        TextControllerPtr SaleInvoiceData::*weight;
    };
    // "18.0" must land in the 18 karat field, so the karat is matched by value and not by its
    // text. Karat 20 and an empty karat add nothing to the converted weights, yet their pieces
    // still count.
    const Case cases[] = {
        {"18", "5.143", "4.500", &SaleInvoiceData::weight18Controller},
        {"22", "6.286", "5.500", &SaleInvoiceData::weight22Controller},
        {"24", "6.857", "6.000", &SaleInvoiceData::weight24Controller},
        {"18.0", "5.143", "4.500", &SaleInvoiceData::weight18Controller},
        {"20", "", "", nullptr},
        {"", "", "", nullptr},
    };
    for (const Case& c : cases) {
        auto form = formOf({{"6", "10", "", "", c.karat}});
        // false means the invoice total is derived from the rows; true, used for a loaded invoice,
        // keeps the text already in the field.
        calc.calculateTotalsStatistics(false, *form);
        EXPECT_EQ(form->weightIn21Controller->text(), c.in21) << c.karat;
        EXPECT_EQ(form->weightIn24Controller->text(), c.in24) << c.karat;
        if (c.weight) EXPECT_EQ(((*form).*(c.weight))->text(), "6.000") << c.karat;
        EXPECT_EQ(form->totalPiecesController->text(), "1") << "pieces count whatever the karat";
    }
}

// The reverse direction: the user types a total and the per-gram value follows. 1150 / (5 x 1.15)
// = 200 per gram, and taking off the charge of 10 leaves a price of 190.
TEST_F(SaleCalculationTest, TypedTotalsAndChargesWorkBackPerGram) {
    auto form = formOf({{"5", "", "10", "15", "21"}});
    form->totalControllers[0]->setText("1150");
    calc.updateTotals(0, *form);
    EXPECT_EQ(form->sellingPriceControllers[0]->text(), "190.000");
    EXPECT_EQ(form->totalControllers[0]->text(), "1150");  // kept as typed
    EXPECT_EQ(form->totalSalariesControllers[0]->text(), "50.000");

    form->totalSalariesControllers[0]->setText("75");
    // 75 / 5 = 15 per gram. The row total is then computed forward from the price found before, so
    // this step depends on the one above.
    calc.updateTotalSalaries(0, *form);
    EXPECT_EQ(form->salaryControllers[0]->text(), "15.000");
    // The field the user typed in keeps its text; rewriting it as 75.000 would change it under the
    // user's hands.
    EXPECT_EQ(form->totalSalariesControllers[0]->text(), "75");
    EXPECT_EQ(form->totalControllers[0]->text(), "1178.750");  // 5 x (190 + 15) x 1.15

    // A weight change keeps the total, works back the price and makes the charges follow the weight.
    form->quantityControllers[0]->setText("4");
    calc.updateQuantity(0, *form);
    EXPECT_EQ(form->totalControllers[0]->text(), "1178.750");
    EXPECT_EQ(form->sellingPriceControllers[0]->text(), "241.250");  // 1178.75 / 4.6 - 15
    EXPECT_EQ(form->totalSalariesControllers[0]->text(), "60.000");
    EXPECT_EQ(form->weight21Controller->text(), "4.000");
}

// Working back divides by weight x (1 + VAT), which is zero here. The three calls below reach that
// division from different fields, and each must leave the per-gram field empty instead of failing.
TEST_F(SaleCalculationTest, ZeroWeightGivesEmptyPerGramValues) {
    auto form = formOf({{"0", "50", "5", "15", "21"}});
    form->totalControllers[0]->setText("100");
    calc.updateTotals(0, *form);
    EXPECT_EQ(form->sellingPriceControllers[0]->text(), "");
    form->totalSalariesControllers[0]->setText("30");
    calc.updateTotalSalaries(0, *form);
    EXPECT_EQ(form->salaryControllers[0]->text(), "");
    calc.updateQuantity(0, *form);
    EXPECT_EQ(form->sellingPriceControllers[0]->text(), "");
}

// Ten percent of 1000 is 100, so the net is 900. The VAT shrinks by the same proportion, 150 x (1
// - 100 / 1000) = 135, and the grand total is 900 + 135 = 1035.
TEST_F(SaleCalculationTest, DiscountLowersNetAndVatInProportion) {
    auto form = formOf({{"", "", "", "15", ""}});
    form->totalControllers[0]->setText("1150");  // VAT share 150
    // The discount methods read the invoice total from its field and do not derive it from the
    // rows, so the test has to fill it first.
    form->invoiceTotalController->setText("1000");
    form->discountTotalController->setText("10");
    calc.updateDiscountTotalPercentage(*form);
    EXPECT_EQ(form->discountTotalValueController->text(), "100.000");
    EXPECT_EQ(form->invoiceNetTotalController->text(), "900.000");
    EXPECT_EQ(form->vatTotalValueController->text(), "135.000");
    EXPECT_EQ(form->totalSellingPriceController->text(), "1035.000");

    form->discountTotalValueController->setText("250");
    calc.updateDiscountTotalValue(*form);
    // 250 / 1000 = 25 percent. Percentages are written with two decimals, amounts and weights with
    // three.
    EXPECT_EQ(form->discountTotalController->text(), "25.00");
    EXPECT_EQ(form->invoiceNetTotalController->text(), "750.000");

    // No invoice total: no percentage, and the VAT is not reduced.
    form->invoiceTotalController->setText("");
    calc.updateDiscountTotalValue(*form);
    EXPECT_EQ(form->discountTotalController->text(), "");
    EXPECT_EQ(form->vatTotalValueController->text(), "150.000");
}

TEST_F(SaleCalculationTest, LoadedInvoiceKeepsTheServerTotal) {
    auto form = formOf({{"2", "50", "5", "15", "21"}});
    form->totalControllers[0]->setText("126.5");
    // The rows alone would give 126.5 - 16.5 = 110, so 111 shows which of the two values survives.
    // The discount then follows it: 11.1 / 111 is 10 percent and 111 - 11.1 = 99.9.
    form->invoiceTotalController->setText("111");
    form->discountTotalValueController->setText("11.1");
    calc.calculateTotalsStatistics(true, *form);
    EXPECT_EQ(form->invoiceTotalController->text(), "111");
    EXPECT_EQ(form->discountTotalController->text(), "10.00");
    EXPECT_EQ(form->invoiceNetTotalController->text(), "99.900");
}

// The VAT share of a row is total x VAT / (100 + VAT), which has no value at -100. Such a row adds
// nothing, so the 15.000 comes from the second row alone: 115 x 15 / 115.
TEST_F(SaleCalculationTest, VatOfMinusHundredHasNoShare) {
    auto form = formOf({{"2", "50", "", "-100", ""}, {"1", "100", "", "15", ""}});
    calc.updateGenerals(0, *form);
    calc.updateGenerals(1, *form);
    EXPECT_EQ(form->totalControllers[0]->text(), "");  // 100 x (1 - 1)
    EXPECT_EQ(form->vatTotalValueController->text(), "15.000");
    EXPECT_EQ(form->totalSellingPriceController->text(), "115.000");
    // A total typed on this row cannot be worked back either, since 2 x (1 - 1) is zero; the price
    // stays empty and the VAT total does not move.
    form->totalControllers[0]->setText("50");
    calc.updateTotals(0, *form);
    EXPECT_EQ(form->sellingPriceControllers[0]->text(), "");
    EXPECT_EQ(form->vatTotalValueController->text(), "15.000");
}

TEST_F(SaleCalculationTest, PiecesAndMultipleRows) {
    // Pieces that are empty or not a number count as one, hence 1 + 1 = 2 here and 1 + 0.5 = 1.5
    // after the second row is given a real value.
    auto form = formOf({{"2", "50", "5", "15", "21", ""}, {"6", "10", "", "", "18", "abc"}});
    calc.updateGenerals(0, *form);
    calc.updateGenerals(1, *form);
    EXPECT_EQ(form->totalPiecesController->text(), "2");
    form->quantityNumControllers[1]->setText("0.5");
    calc.calculateTotalsStatistics(false, *form);
    EXPECT_EQ(form->totalPiecesController->text(), "1.5");
    EXPECT_EQ(form->invoiceTotalController->text(), "170.000");  // 110 + 60
    EXPECT_EQ(form->weightIn24Controller->text(), "6.250");      // 1.75 + 4.5
}

TEST_F(SaleCalculationTest, HalfThousandthsRoundAwayFromZeroExactly) {
    // 1.005 x 0.5 is 0.5025 and shows 0.503 (binary floating point holds 1.005 as 1.00499... and
    // showed 0.502); 33.3 g at 0.15 with no VAT is 4.995, the discount percentage rounds 4.995 to 5.00.
    auto form = formOf({{"1.005", "", "0.5", "", "21"}, {"33.3", "0.15", "", "", ""}});
    calc.updateGenerals(0, *form);
    calc.updateGenerals(1, *form);
    EXPECT_EQ(form->totalSalariesControllers[0]->text(), "0.503");
    EXPECT_EQ(form->totalControllers[0]->text(), "0.503");
    EXPECT_EQ(form->totalControllers[1]->text(), "4.995");
    // Replaces the computed total with 100, so that the percentage equals the typed amount and
    // lands exactly on a half.
    form->invoiceTotalController->setText("100");
    form->discountTotalValueController->setText("4.995");
    calc.updateDiscountTotalValue(*form);
    EXPECT_EQ(form->discountTotalController->text(), "5.00");
}

// An exact fraction over 128-bit integers: the reference the invoice arithmetic is checked against.
// Every input is small enough that no step overflows; one that did would fail the test.
struct Fraction {
    // A value made by of() is in lowest terms with d above zero. positive() looks at n alone and
    // fixed() divides by d, so both rely on that sign rule.
    __int128 n = 0, d = 1;

    // Multiplies or adds, as the flag says. ADD_FAILURE does not stop the test, so after an
    // overflow the sum goes on with the wrapped result, but the test is already marked as failed.
    static __int128 checked(__int128 a, __int128 b, bool multiply) {
        __int128 r;
        const bool overflow = multiply ? __builtin_mul_overflow(a, b, &r) : __builtin_add_overflow(a, b, &r);
        if (overflow) ADD_FAILURE() << "reference overflow";
        return r;
    }
    // Euclid's algorithm on absolute values. The result is at least 1, even for two zeros, so of()
    // can divide by it; for 0 / d it returns d, which reduces a zero to 0 / 1.
    static __int128 gcd(__int128 a, __int128 b) {
        if (a < 0) a = -a;
        while (b != 0) {
            const __int128 t = a % b;
            a = b;
            b = t < 0 ? -t : t;
        }
        return a == 0 ? 1 : a;
    }
    // Moves the sign to the numerator before reducing, so 6 / -4 becomes -3 / 2. Reducing after
    // each operation also keeps the numbers small enough for long sums.
    static Fraction of(__int128 n, __int128 d) {
        if (d < 0) n = -n, d = -d;
        const __int128 g = gcd(n, d);
        return {n / g, d / g};
    }
    // A form text; `fallback` when empty.
    static Fraction parse(const QString& text, int fallback = 0) {
        // Callers choose what an empty field means: 0 for weights and amounts, 1 for pieces.
        if (text.isEmpty()) return {fallback, 1};
        const QStringList parts = text.split('.');
        // The decimals are appended digit by digit while d grows tenfold: "1.005" runs through 1,
        // 10, 100 and 1005 over 1000, and is reduced to 201 / 200.
        __int128 n = parts[0].toLongLong(), d = 1;
        if (parts.size() > 1)
            for (QChar c : parts[1]) n = n * 10 + c.digitValue(), d *= 10;
        return of(text.startsWith('-') && n > 0 ? -n : n, d);
    }
    Fraction operator+(const Fraction& o) const {
        return of(checked(checked(n, o.d, true), checked(o.n, d, true), false), checked(d, o.d, true));
    }
    Fraction operator-(const Fraction& o) const { return *this + Fraction{-o.n, o.d}; }
    Fraction operator*(const Fraction& o) const { return of(checked(n, o.n, true), checked(d, o.d, true)); }
    // Multiplies by the reciprocal, so a zero divisor would give a zero denominator. Callers test
    // the divisor first wherever it can be zero.
    Fraction operator/(const Fraction& o) const { return of(checked(n, o.d, true), checked(d, o.n, true)); }
    bool isZero() const { return n == 0; }
    bool positive() const { return n > 0; }

    // Rounded half away from zero to `places` and written as the form writes it, zero as "".
    QString fixed(int places) const {
        __int128 scale = 1;
        for (int i = 0; i < places; ++i) scale *= 10;
        const __int128 a = n < 0 ? -n : n;
        // Adds one half before an integer division that cuts off the rest. For 201 / 400 (0.5025)
        // at three places this is (402000 + 400) / 800 = 503, the exact half going up; the sign is
        // put back later.
        const __int128 r = (checked(checked(a, scale, true), 2, true) + d) / (2 * d);
        // Tested on the rounded value, so a tiny negative amount also becomes an empty text and
        // not a zero with a minus sign.
        if (r == 0) return {};
        std::string digits;
        for (__int128 v = r; v > 0; v /= 10) digits.insert(digits.begin(), char('0' + int(v % 10)));
        // Pads to one digit more than the decimals, so there is a whole part to write: 5 at three
        // places becomes 0005 and then 0.005.
        if (digits.size() < size_t(places) + 1) digits.insert(0, size_t(places) + 1 - digits.size(), '0');
        digits.insert(digits.size() - size_t(places), 1, '.');
        return QString::fromStdString((n < 0 ? "-" : "") + digits);
    }
    // Goes through the text on purpose of equality with the form, whose later steps read back a
    // rounded field and not the exact value.
    Fraction rounded(int places) const { return parse(fixed(places)); }
};

// Builds 400 invoices, fills some rows by price and others by a typed total, and repeats every
// result with Fraction. The expected texts must match to the last digit, so a rounding done too
// early or too late shows up.
TEST_F(SaleCalculationTest, AgreesWithExactArithmeticOnRandomInvoices) {
    std::mt19937 rng(20240610);
    auto amount = [&](int maxWhole) {
        // Draws whole thousandths with both ends included, so amount(200) runs from 0.000 to
        // 200.000. Even a zero is a non-empty text.
        const int thousandths = int(rng() % (unsigned(maxWhole) * 1000 + 1));
        return QString::asprintf("%d.%03d", thousandths / 1000, thousandths % 1000);
    };
    auto pick = [&](std::initializer_list<const char*> options) {
        return QString::fromLatin1(options.begin()[rng() % options.size()]);
    };
    for (int invoice = 0; invoice < 400; ++invoice) {
        const int rows = 1 + int(rng() % 8);
        QList<RowInput> inputs;
        QList<QString> typedTotals;
        for (int i = 0; i < rows; ++i) {
            // About one weight in ten and one charge in three are left empty. VAT 15 is listed
            // twice to come up more often, and karats "" and "9" exercise rows outside the
            // statistics.
            inputs << RowInput{rng() % 10 ? amount(200) : QString(), amount(400), rng() % 3 ? amount(50) : QString(),
                               pick({"", "0", "5", "15", "15", "15.5"}), pick({"18", "21", "22", "24", "", "9"}),
                               pick({"", "1", "2", "0.5"})};
            // An empty text marks a row computed from its price; about a quarter get a typed total
            // instead, and "0.000" still counts as typed.
            typedTotals << (rng() % 4 == 0 ? amount(100000) : QString());
        }
        auto form = formOf(inputs);
        for (int i = 0; i < rows; ++i) {
            if (typedTotals[i].isEmpty()) {
                calc.updateGenerals(i, *form);
            } else {
                form->totalControllers[i]->setText(typedTotals[i]);
                calc.updateTotals(i, *form);
            }
        }

        // byKarat follows the order 18, 21, 22, 24 of the karats array below. These sums stay
        // exact until they are compared.
        Fraction rowTotals, rowVat, pieces, in21, in24, byKarat[4];
        for (int i = 0; i < rows; ++i) {
            const RowInput& in = inputs[i];
            const Fraction w = Fraction::parse(in.weight), s = Fraction::parse(in.price),
                           f = Fraction::parse(in.charge), v = Fraction::parse(in.vat);
            Fraction t;
            if (typedTotals[i].isEmpty()) {
                // The row total is rounded here because the form stores it as text, and the VAT
                // share and invoice total start from that text.
                t = ((w * s + w * f) * (v / Fraction{100} + Fraction{1})).rounded(3);
                EXPECT_EQ(form->totalControllers[i]->text(), t.fixed(3));
            } else {
                t = Fraction::parse(typedTotals[i]);
                // Zero when the weight is empty or zero, the case in which the form shows no
                // price.
                const Fraction d = (v / Fraction{100} + Fraction{1}) * w;
                EXPECT_EQ(form->sellingPriceControllers[i]->text(), d.isZero() ? QString() : (t / d - f).fixed(3));
            }
            EXPECT_EQ(form->totalSalariesControllers[i]->text(), (w * f).fixed(3));
            rowTotals = rowTotals + t;
            // Takes the VAT contained in the total, as 126.5 x 15 / 115 = 16.5. It is added up
            // unrounded; rounding each row would let small errors pile up over the rows.
            rowVat = rowVat + t * v / (v + Fraction{100});
            pieces = pieces + Fraction::parse(in.pieces, 1);
            const int karats[] = {18, 21, 22, 24};
            for (int k = 0; k < 4; ++k) {
                if (in.karat != QString::number(karats[k])) continue;
                byKarat[k] = byKarat[k] + w;
                in21 = in21 + w * Fraction{karats[k]} / Fraction{21};
                in24 = in24 + w * Fraction{karats[k]} / Fraction{24};
            }
        }
        // Rounded once, after the sums, because the discount steps read the invoice total from its
        // field. The check is fatal since the rest of the loop builds on this value.
        const Fraction it = (rowTotals - rowVat).rounded(3);
        ASSERT_EQ(form->invoiceTotalController->text(), it.fixed(3)) << "invoice " << invoice;
        EXPECT_EQ(form->weight18Controller->text(), byKarat[0].fixed(3));
        EXPECT_EQ(form->weight21Controller->text(), byKarat[1].fixed(3));
        EXPECT_EQ(form->weight22Controller->text(), byKarat[2].fixed(3));
        EXPECT_EQ(form->weight24Controller->text(), byKarat[3].fixed(3));
        EXPECT_EQ(form->weightIn21Controller->text(), in21.fixed(3));
        EXPECT_EQ(form->weightIn24Controller->text(), in24.fixed(3));
        // Pieces are whole or half numbers, so the reduced denominator is 1 or 2: 5 / 2 is written
        // as "2" followed by ".5".
        EXPECT_EQ(form->totalPiecesController->text(),
                  QString::number(qint64(pieces.n / pieces.d)) + (pieces.d == 2 ? ".5" : ""));

        // Totals after a discount amount and after a discount percentage are typed.
        auto expectTotals = [&](const Fraction& dv) {
            Fraction vat = rowVat;
            // The VAT is reduced only when both the discount and the invoice total are above zero,
            // which also keeps the division away from zero.
            if (dv.positive() && it.positive()) vat = vat * (Fraction{1} - dv / it);
            EXPECT_EQ(form->invoiceNetTotalController->text(), (it - dv).fixed(3)) << "invoice " << invoice;
            EXPECT_EQ(form->vatTotalValueController->text(), vat.fixed(3)) << "invoice " << invoice;
            EXPECT_EQ(form->totalSellingPriceController->text(), (it - dv + vat).fixed(3)) << "invoice " << invoice;
        };
        // The limit is about a quarter of the total plus one. For very small invoices the discount
        // can exceed the total, so a negative net is covered too.
        const QString dvText = amount(int(it.n / it.d / 4) + 1);
        form->discountTotalValueController->setText(dvText);
        calc.updateDiscountTotalValue(*form);
        const Fraction dv = Fraction::parse(dvText);
        EXPECT_EQ(form->discountTotalController->text(),
                  it.isZero() ? QString() : (dv / it * Fraction{100}).fixed(2));
        expectTotals(dv);

        const QString dpText = QString::asprintf("%d.%02d", int(rng() % 30), int(rng() % 100));
        form->discountTotalController->setText(dpText);
        calc.updateDiscountTotalPercentage(*form);
        // The amount derived from the percentage is rounded to the text written in its field
        // before the totals use it, unlike a typed amount, which is taken as it stands.
        const Fraction dvFromPercent = (it * (Fraction::parse(dpText) / Fraction{100})).rounded(3);
        EXPECT_EQ(form->discountTotalValueController->text(), dvFromPercent.fixed(3));
        expectTotals(dvFromPercent);
    }
}

// The screen's dialog and snack bar, scripted.
struct PromptDouble {
    int asked = 0;
    QStringList messages;
    bool answer = true;
    // Both callbacks point back to this object, so it has to outlive the deletion that uses them.
    // The answer is ready at once; a test that needs an open question supplies its own future.
    ProductDeletePrompt prompt() {
        return {[this](const QString& title, const QString&, const QString&, const QString&) {
                    ++asked;
                    EXPECT_FALSE(title.isEmpty());
                    return QtFuture::makeReadyFuture(answer);
                },
                [this](const QString& m) { messages << m; }};
    }
};

class SaleProductTest : public SaleCalculationTest {
protected:
    // Shares the calculation cubit of the base fixture, which is built before this member and
    // destroyed after it, so the pointer stays valid.
    SaleProductCubit products{&calc};
    int emissions = 0;
    QObject context;
    void SetUp() override {
        products.listen(&context, [this](const auto&) { ++emissions; });
    }
    // A row is one Sale plus one entry in each of these eight lists, joined only by index. A list
    // left out when a row is added or removed would pair texts with the wrong product.
    static void expectInStep(const SaleInvoiceData& form, int rows) {
        EXPECT_EQ(form.sales.size(), rows);
        for (const auto* list : {&form.productCodeControllers, &form.quantityNumControllers, &form.quantityControllers,
                                 &form.sellingPriceControllers, &form.salaryControllers, &form.totalSalariesControllers,
                                 &form.vatControllers, &form.totalControllers})
            EXPECT_EQ(list->size(), rows);
    }
};

TEST_F(SaleProductTest, AddingARowLeavesTotalsAlone) {
    auto form = formOf({{"2", "50", "5", "15", "21"}});
    calc.updateGenerals(0, *form);
    products.addNewProduct(*form);
    expectInStep(*form, 2);
    EXPECT_TRUE(stateIs<SaleProductAdded>(products.state()));
    EXPECT_EQ(form->quantityNumControllers[1]->text(), "1") << "a whole row, counted as the first";
    EXPECT_EQ(form->quantityControllers[1]->text(), "");
    EXPECT_EQ(form->totalSellingPriceController->text(), "126.500");
}

// An added row belongs to the form's invoice: deleting the first row leaves the branch, payment type
// and seller in the store body.
TEST_F(SaleProductTest, AddedRowKeepsTheInvoicesBranch) {
    PromptDouble ui;
    auto form = SaleInvoiceData::fromSales({Sale::empty({.branchCodeId = 2, .paymentType = 1, .staffUserId = 7})});
    products.addNewProduct(*form);
    EXPECT_EQ(form->sales[1].branchCodeId, "2");
    // Removes the row that was loaded with the invoice, so what is checked next can come only from
    // the added one.
    awaitFuture(products.deleteProduct(ui.prompt(), 0, form));
    expectInStep(*form, 1);
    EXPECT_EQ(form->sales[0].paymentType, "1");
    EXPECT_EQ(form->sales[0].staffUserId, "7");
    const Json body = form->toSales(InitSaleSelectionState{}, {});
    EXPECT_EQ(body["def_branch"], "2");
    EXPECT_EQ(body["val"][0]["def_branch"], "2");
}

TEST_F(SaleProductTest, TheLastRowIsNeverDeleted) {
    PromptDouble ui;
    auto form = formOf({{"2", "50", "5", "15", "21"}});
    // Refused before the question is asked: the user sees one message, and no state is emitted.
    awaitFuture(products.deleteProduct(ui.prompt(), 0, form));
    EXPECT_EQ(ui.asked, 0);
    EXPECT_EQ(ui.messages.size(), 1);
    expectInStep(*form, 1);
    EXPECT_EQ(emissions, 0);
}

TEST_F(SaleProductTest, ConfirmedDeletionReleasesTheRowAndRecomputes) {
    PromptDouble ui;
    auto form = formOf({{"2", "50", "5", "15", "21"}, {"6", "10", "", "", "18"}});
    calc.updateGenerals(0, *form);
    calc.updateGenerals(1, *form);
    // Keeps hold of the controller so it can still be examined after its row has left the form.
    const TextControllerPtr deleted = form->quantityControllers[0];
    awaitFuture(products.deleteProduct(ui.prompt(), 0, form));
    EXPECT_EQ(ui.asked, 1);
    expectInStep(*form, 1);
    EXPECT_TRUE(deleted->isReleased());
    EXPECT_EQ(form->sales[0].relatedCurrency, "18");
    // What remains is 6 x 10 = 60 without VAT. The old second row has moved to index 0, and the
    // deletion recomputed the totals without a further call from the test.
    EXPECT_EQ(form->invoiceTotalController->text(), "60.000");
    EXPECT_EQ(form->weight21Controller->text(), "");
    EXPECT_EQ(form->totalPiecesController->text(), "1");
    EXPECT_TRUE(stateIs<SaleProductDeleted>(products.state()));
    EXPECT_EQ(emissions, 1);
}

TEST_F(SaleProductTest, CancelledOrStaleDeletionChangesNothing) {
    PromptDouble ui;
    ui.answer = false;
    auto form = formOf({{"2", "50", "5", "15", "21"}, {"6", "10", "", "", "18"}});
    awaitFuture(products.deleteProduct(ui.prompt(), 1, form));
    expectInStep(*form, 2);
    EXPECT_EQ(emissions, 0);

    // The form was replaced and released while the question was open.
    QPromise<bool> answer;
    ProductDeletePrompt slow{[&](auto&&...) { return answer.future(); }, {}};
    const QFuture<void> done = products.deleteProduct(slow, 1, form);
    form->dispose();
    answer.start();
    // The answer is yes, yet the rows must stay: the deletion has to notice after the wait that
    // the form was released meanwhile.
    answer.addResult(true);
    answer.finish();
    awaitFuture(done);
    expectInStep(*form, 2);
    EXPECT_EQ(emissions, 0);
}

}  // namespace
