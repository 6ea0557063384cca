// Recomputing the statistics and totals of an invoice of 50 rows and of 500 rows, in one run, next
// to a bare baseline that only reads the same row texts as numbers, the four settings alternating
// batch by batch; the figure is the median of five runs of the program. Every keystroke in a row runs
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
#include <functional>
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

// One timed setting: a repetition of fn, and as many repetitions as take about 30 ms a batch.
struct Setting {
    int rows;
    std::function<void(int)> fn;
    int reps = 1;
    std::vector<double> nanosPerRow;  // one per batch

    void calibrate() {
        for (;;) {
            QElapsedTimer t;
            t.start();
            for (int r = 0; r < reps; ++r) fn(r);
            if (t.nsecsElapsed() > 30'000'000 || reps > (1 << 24)) break;
            reps *= 2;
        }
    }
    void batch() {
        QElapsedTimer t;
        t.start();
        for (int r = 0; r < reps; ++r) fn(r);
        nanosPerRow.push_back(double(t.nsecsElapsed()) / reps / rows);
    }
};

volatile bool g_sink;

// An invoice and the calculation of its statistics: each repetition changes one weight, as a
// keystroke does, then recomputes everything.
struct Invoice {
    explicit Invoice(int rows) : form(invoice(rows)) {}
    SaleInvoiceDataPtr form;
    SaleCalculationCubit calc;
    void keystroke(int r) {
        static const QString weights[2] = {QStringLiteral("3.125"), QStringLiteral("3.5")};
        form->quantityControllers[0]->setText(weights[r & 1]);
        calc.calculateTotalsStatistics(false, *form);
    }
};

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

    if (auto code = bench::medianOfRuns(5)) return *code;
    Invoice small(50), large(500);
    // The four settings batch by batch in turn, so that each sees the same machine.
    Setting settings[4] = {{50, [&](int r) { small.keystroke(r); }},
                           {500, [&](int r) { large.keystroke(r); }},
                           {50, [&](int) { g_sink = bareRead(*small.form).isZero(); }},
                           {500, [&](int) { g_sink = bareRead(*large.form).isZero(); }}};
    for (Setting& s : settings) s.calibrate();
    for (int b = 0; b < 9; ++b)
        for (Setting& s : settings) s.batch();
    const double recalc50 = bench::median(settings[0].nanosPerRow), recalc500 = bench::median(settings[1].nanosPerRow);
    bench::Figures figures;
    figures.note("recalculation,  50 rows: %8.1f ns per row (%.2fx the bare read of the row texts)", recalc50,
                 recalc50 / bench::median(settings[2].nanosPerRow));
    figures.note("recalculation, 500 rows: %8.1f ns per row (%.2fx the bare read of the row texts)", recalc500,
                 recalc500 / bench::median(settings[3].nanosPerRow));
    figures.atMost("invoice recalculation per row, 500 rows / 50 rows", recalc500 / recalc50, 1.2);
    return figures.exitCode();
}
