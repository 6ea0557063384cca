// The invoice items section showing its rows (loading a form into the table, then scrolling the page
// through every row) next to a bare QTableView over a QStandardItemModel of the same texts, at the
// same row height, in one run. The section may cost at most 2.0 times the bare table, and its time
// per row at 50 and at 500 rows may differ by at most 20 %.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <cstdio>
#include <vector>

#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale/sale_product_cubit.h"
#include "business_logic/cubit/sale/sale_products_visibility_cubit.h"
#include "data/models/sale_invoice_data.h"
#include "data/services/invoice_service.h"
#include "widgets/sale/products_invoice_builder.h"
#include "widgets/sale/products_invoice_views.h"
#include "support/figures.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

QList<ItemCard> itemCards() {
    QList<ItemCard> items;
    for (int i = 0; i < 8; ++i) {
        ItemCard item;
        item.id = QString::number(i + 1);
        item.totalCode = QString::number(3101001 + i);
        item.nameAOriginal = QStringLiteral("خاتم ذهب عيار %1 رقم %2").arg(i % 2 ? 21 : 18).arg(i);
        item.karat = i % 2 ? QStringLiteral("21") : QStringLiteral("18");
        items << item;
    }
    return items;
}

std::shared_ptr<SaleInvoiceData> formOf(int rows) {
    SaleList sales;
    for (int i = 0; i < rows; ++i) sales << Sale::empty();
    auto form = SaleInvoiceData::fromSales(sales);
    for (int i = 0; i < rows; ++i) {
        form->productCodeControllers[i]->setText(QString::number(i % 8 + 1));
        form->quantityNumControllers[i]->setText(QStringLiteral("1"));
        form->quantityControllers[i]->setText(QString::number(5 + i % 7) + QStringLiteral(".250"));
        form->sellingPriceControllers[i]->setText(QStringLiteral("245.000"));
        form->salaryControllers[i]->setText(QStringLiteral("12.000"));
        form->totalSalariesControllers[i]->setText(QStringLiteral("87.000"));
        form->vatControllers[i]->setText(QStringLiteral("15"));
        form->totalControllers[i]->setText(QString::number(2000 + i) + QStringLiteral(".812"));
    }
    return form;
}

// Lets the layouts that a change asked for run (nested layout requests included).
void settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Paints every page of a scroll bar's range, top to bottom.
void scrollThrough(QScrollBar* bar, QWidget* viewport) {
    for (int y = 0;; y += bar->pageStep()) {
        bar->setValue(std::min(y, bar->maximum()));
        viewport->repaint();
        if (y >= bar->maximum()) break;
    }
}

template <class Fn>
double medianMicros(int rounds, Fn run) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) times.push_back(run());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QList<ItemCard> items = itemCards();

    // The section in a page, as the invoice screen holds it.
    auto init = std::make_shared<InitSaleInvoiceData>();
    init->itemCards = items;
    SaleCalculationCubit calculation;
    SaleProductsVisibilityCubit visibility(std::make_shared<SaleRepo>(makeInvoiceService(InvoiceKind::Sales)));
    SaleProductCubit products(&calculation);
    QScrollArea page;
    page.setWidgetResizable(true);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    const auto blank = formOf(1);
    ProductsInvoiceOptions options;
    options.isWide = true;
    auto* section = new ProductsInvoiceBuilder(init, blank, {visibility, products, calculation}, options);
    layout->addWidget(section);
    layout->addStretch(1);
    page.setWidget(content);
    page.resize(kWidth, kHeight);
    page.show();
    QCoreApplication::processEvents();

    // The bare table beside it.
    QTableView bare;
    bool reported = false;
    bare.verticalHeader()->hide();
    bare.verticalHeader()->setDefaultSectionSize(ProductsTableView::kRowHeight);
    bare.resize(kWidth, kHeight);
    bare.show();
    QCoreApplication::processEvents();

    std::map<int, std::shared_ptr<SaleInvoiceData>> forms{{50, formOf(50)}, {500, formOf(500)}};
    const auto sectionRun = [&](int rows) {
        const auto& form = forms[rows];
        QElapsedTimer t;
        t.start();
        section->setSaleInvoiceData(form);
        settle();
        scrollThrough(page.verticalScrollBar(), page.viewport());
        const double us = t.nsecsElapsed() / 1000.0;
        if (rows == 500 && !reported) std::printf("items page scrolled through %d px\n", page.verticalScrollBar()->maximum());
        section->setSaleInvoiceData(blank);
        QCoreApplication::processEvents();
        return us;
    };
    const auto bareRun = [&](int rows) {
        const auto& form = forms[rows];
        QElapsedTimer t;
        t.start();
        // The cheapest way to show a table: the model is filled first, then handed to the view.
        auto* bareModel = new QStandardItemModel(0, SaleItemsModel::kDeleteColumn + 1, &bare);
        for (int r = 0; r < rows; ++r) {
            const int item = r % 8;
            QList<QStandardItem*> cells{
                new QStandardItem(QString::number(r + 1)),
                new QStandardItem(items[item].totalCode),
                new QStandardItem(items[item].nameAOriginal),
                new QStandardItem(form->quantityNumControllers[r]->text()),
                new QStandardItem(form->quantityControllers[r]->text()),
                new QStandardItem(form->sellingPriceControllers[r]->text()),
                new QStandardItem(form->salaryControllers[r]->text()),
                new QStandardItem(form->totalSalariesControllers[r]->text()),
                new QStandardItem(form->vatControllers[r]->text()),
                new QStandardItem(form->totalControllers[r]->text()),
                new QStandardItem(QString()),
            };
            bareModel->appendRow(cells);
        }
        bare.setModel(bareModel);
        settle();
        scrollThrough(bare.verticalScrollBar(), bare.viewport());
        const double us = t.nsecsElapsed() / 1000.0;
        if (rows == 500 && !reported) std::printf("bare table scrolled through %d px\n", bare.verticalScrollBar()->maximum());
        bare.setModel(nullptr);
        delete bareModel;
        QCoreApplication::processEvents();
        return us;
    };

    for (int rows : {50, 500}) {  // warm both
        sectionRun(rows);
        bareRun(rows);
    }
    reported = true;
    const double section50 = medianMicros(9, [&] { return sectionRun(50); });
    const double bare50 = medianMicros(9, [&] { return bareRun(50); });
    const double section500 = medianMicros(7, [&] { return sectionRun(500); });
    const double bare500 = medianMicros(7, [&] { return bareRun(500); });

    const double perRow50 = section50 / 50;
    const double perRow500 = section500 / 500;
    bench::Figures figures;
    figures.note("items section,  50 rows: %9.0f us (%6.1f us per row)", section50, perRow50);
    figures.note("items section, 500 rows: %9.0f us (%6.1f us per row)", section500, perRow500);
    figures.note("bare table,     50 rows: %9.0f us (%6.1f us per row)", bare50, bare50 / 50);
    figures.note("bare table,    500 rows: %9.0f us (%6.1f us per row)", bare500, bare500 / 500);
    figures.atMost("items section at 500 rows, section / bare table", section500 / bare500, 2.0);
    // The cost per row stays within a fifth either way: 0.80 to 1.20, as two ceilings.
    figures.atMost("items section per row, 500 rows / 50 rows", perRow500 / perRow50, 1.2);
    figures.atMost("items section per row, 50 rows / 500 rows", perRow50 / perRow500, 1.0 / 0.8);
    return figures.exitCode();
}
