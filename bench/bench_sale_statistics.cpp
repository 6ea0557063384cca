// Recomputing the statistics and totals of an invoice of 50 rows and of 500 rows, in one run, next
// to a bare baseline that only reads the same row texts as numbers. Every keystroke in a row runs
// this over all rows, so the cost must grow no faster than the rows: the 500-row invoice may cost no
// more per row than the 50-row one, within 20%.
//
//   bench_sale_statistics              times both sizes and prints the ratios
//   bench_sale_statistics --callgrind  one recalculation of the 500-row invoice between callgrind's
//                                      start and stop marks (run under valgrind by scripts/bench.sh)
#include <valgrind/callgrind.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "core/number_format.h"
#include "support/figures.h"

namespace {

const char* const kKarats[] = {"18", "21", "22", "24", "21", ""};

// An invoice of n rows as typed: weights, prices and charges that vary, VAT 15, mixed karats.
SaleInvoiceDataPtr invoice(int n) {
    SaleList rows;
    for (int i = 0; i < n; ++i) {
        Sale row = Sale::empty({.branchCodeId = 1});
        row.relatedCurrency = QString::fromLatin1(kKarats[i % 6]);
        rows << row;
    }
    auto form = SaleInvoiceData::fromSales(rows);
    for (int i = 0; i < n; ++i) {
        form->quantityControllers[i]->setText(QString::number(2.5 + (i % 17) * 0.731, 'f', 3));
        form->sellingPriceControllers[i]->setText(QString::number(245.75 + i % 5, 'f', 3));
        form->salaryControllers[i]->setText(QString::number(10 + i % 3));
        form->vatControllers[i]->setText(QStringLiteral("15"));
        form->quantityNumControllers[i]->setText(QString::number(1 + i % 2));
    }
    SaleCalculationCubit calc;
    for (int i = 0; i < n; ++i) calc.updateGenerals(i, *form);
    form->discountTotalValueController->setText(QStringLiteral("100"));
    return form;
}

// The least any recalculation must do: read each row's texts as numbers.
Decimal bareRead(const SaleInvoiceData& form) {
    Decimal sum;
    for (int i = 0; i < form.sales.size(); ++i) {
        sum += numfmt::parseDouble(form.quantityNumControllers[i]->text(), 1);
        sum += numfmt::parseDouble(form.quantityControllers[i]->text());
        sum += numfmt::parseDouble(form.sales[i].relatedCurrency);
        sum += numfmt::parseDouble(form.totalControllers[i]->text());
        sum += numfmt::parseDouble(form.vatControllers[i]->text());
    }
    return sum;
}

template <class Fn>
double nanosPerRow(int rows, Fn fn) {
    // Enough repetitions for about 30 ms a batch; the median of 9 batches.
    int reps = 1;
    for (;;) {
        QElapsedTimer t;
        t.start();
        for (int r = 0; r < reps; ++r) fn(r);
        if (t.nsecsElapsed() > 30'000'000 || reps > (1 << 24)) break;
        reps *= 2;
    }
    std::vector<double> batches;
    for (int b = 0; b < 9; ++b) {
        QElapsedTimer t;
        t.start();
        for (int r = 0; r < reps; ++r) fn(r);
        batches.push_back(double(t.nsecsElapsed()) / reps / rows);
    }
    std::sort(batches.begin(), batches.end());
    return batches[batches.size() / 2];
}

volatile bool g_sink;

struct Measured {
    double recalcPerRow;
    double barePerRow;
};

Measured measure(int rows) {
    SaleInvoiceDataPtr form = invoice(rows);
    SaleCalculationCubit calc;
    // Each repetition changes one weight, as a keystroke does, then recomputes everything.
    const QString weights[2] = {QStringLiteral("3.125"), QStringLiteral("3.5")};
    const double recalc = nanosPerRow(rows, [&](int r) {
        form->quantityControllers[0]->setText(weights[r & 1]);
        calc.calculateTotalsStatistics(false, *form);
    });
    const double bare = nanosPerRow(rows, [&](int) { g_sink = bareRead(*form).isZero(); });
    return {recalc, bare};
}

int callgrindOnce() {
    SaleInvoiceDataPtr form = invoice(500);
    SaleCalculationCubit calc;
    calc.calculateTotalsStatistics(false, *form);  // warm: first-use costs stay outside the count
    form->quantityControllers[0]->setText(QStringLiteral("3.125"));
    CALLGRIND_START_INSTRUMENTATION;
    calc.calculateTotalsStatistics(false, *form);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("weight in 24: %s\n", qPrintable(form->weightIn24Controller->text()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--callgrind") == 0) return callgrindOnce();

    const Measured small = measure(50);
    const Measured large = measure(500);
    bench::Figures figures;
    figures.note("recalculation,  50 rows: %8.1f ns per row (%.2fx the bare read of the row texts)",
                 small.recalcPerRow, small.recalcPerRow / small.barePerRow);
    figures.note("recalculation, 500 rows: %8.1f ns per row (%.2fx the bare read of the row texts)",
                 large.recalcPerRow, large.recalcPerRow / large.barePerRow);
    figures.atMost("invoice recalculation per row, 500 rows / 50 rows", large.recalcPerRow / small.recalcPerRow, 1.2);
    return figures.exitCode();
}
