// One keystroke in a row of the calibration form (the row and the totals recomputed, the computed
// fields updated) in a 200-row invoice next to the same keystroke in a 20-row invoice, in one run,
// the two alternating; the figure is the median of five runs of the program.
// The 200-row keystroke may cost at most 2.0 times the 20-row one.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "business_logic/calibration/calibration_form.h"
#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "widgets/calibration/calibration_form_view.h"
#include "widgets/form/custom_form_input.h"
#include "support/figures.h"

namespace {

SaleList rowsOf(int count) {
    SaleList rows;
    for (int i = 0; i < count; ++i) {
        Sale row = Sale::empty();
        row.bondNum = QStringLiteral("77");
        row.defWeight = QString::number(5 + i % 9) + QStringLiteral(".250");
        row.defPercentage = QStringLiteral("87.5");
        row.newPercentage = QStringLiteral("75.0");
        row.salary = QStringLiteral("5");
        row.vat = QStringLiteral("15");
        row.defCurrencyId = QStringLiteral("2");
        row.newCurrencyId = QStringLiteral("1");
        rows << row;
    }
    return rows;
}

// Microseconds per keystroke: typing and erasing a digit in the last row's weight field.
double keystrokeMicros(int rows, int strokes) {
    InitSaleSelectionCubit selection;
    CalibrationForm form(selection);
    form.populateFromSales(rowsOf(rows));
    QScrollArea page;
    page.resize(1280, 800);
    page.setWidgetResizable(true);
    auto* view = new CalibrationFormView(form, selection);
    page.setWidget(view);
    view->setMode(InvoiceMode::Edit);
    page.show();
    QApplication::processEvents();
    auto* input = qobject_cast<CustomFormInput*>(view->openRowEditor(rows - 1, CalibrationField::Weight));
    QLineEdit* weight = input->lineEdit();
    weight->end(false);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < strokes; ++i) {
        QTest::keyClick(weight, Qt::Key_7);
        QTest::keyClick(weight, Qt::Key_Backspace);
        QApplication::processEvents();
    }
    const double us = double(timer.nsecsElapsed()) / 1000.0 / (2.0 * strokes);
    return us;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto code = bench::medianOfRuns(5)) return *code;
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    keystrokeMicros(20, 20);  // warm-up
    std::vector<double> smallTimes, largeTimes;
    for (int i = 0; i < 5; ++i) {
        smallTimes.push_back(keystrokeMicros(20, 100));
        largeTimes.push_back(keystrokeMicros(200, 100));
    }
    const double small = bench::median(smallTimes), large = bench::median(largeTimes);
    bench::Figures figures;
    figures.note("calibration keystroke,  20 rows: %8.1f us", small);
    figures.note("calibration keystroke, 200 rows: %8.1f us", large);
    figures.atMost("calibration keystroke, 200 rows / 20 rows", large / small, 2.0);
    return figures.exitCode();
}
