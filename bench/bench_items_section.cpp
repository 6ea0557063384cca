// The invoice items section showing its rows (loading a form into the table, then scrolling the page
// through every row) next to a bare QTableView over a QStandardItemModel of the same texts, at the
// same row height, at 50 and at 500 rows, the four settings alternating round by round; the figures
// are the medians of five runs of the program. The section may cost at most 1.3 times the bare table
// at either size (a ratio of costs per row would mostly measure the fixed cost of a table, which
// dominates at 50 rows in the bare table as much as in the section).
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

}  // namespace

int main(int argc, char** argv) {
    if (auto code = bench::medianOfRuns(5)) return *code;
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
    std::vector<double> section50, bare50, section500, bare500;
    for (int round = 0; round < 9; ++round) {
        section50.push_back(sectionRun(50));
        bare50.push_back(bareRun(50));
        section500.push_back(sectionRun(500));
        bare500.push_back(bareRun(500));
    }
    const double s50 = bench::median(section50), b50 = bench::median(bare50);
    const double s500 = bench::median(section500), b500 = bench::median(bare500);
    bench::Figures figures;
    figures.note("items section,  50 rows: %9.0f us (%6.1f us per row)", s50, s50 / 50);
    figures.note("items section, 500 rows: %9.0f us (%6.1f us per row)", s500, s500 / 500);
    figures.note("bare table,     50 rows: %9.0f us (%6.1f us per row)", b50, b50 / 50);
    figures.note("bare table,    500 rows: %9.0f us (%6.1f us per row)", b500, b500 / 500);
    figures.atMost("items section at 50 rows, section / bare table", s50 / b50, 1.3);
    figures.atMost("items section at 500 rows, section / bare table", s500 / b500, 1.3);
    return figures.exitCode();
}
