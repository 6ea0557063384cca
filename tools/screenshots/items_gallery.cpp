// Gallery entries of the invoice items section: view and add mode (cards when narrow, the table
// from 900 px on), an open code picker and the column chooser.
#include <QAbstractButton>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale/sale_product_cubit.h"
#include "business_logic/cubit/sale/sale_products_visibility_cubit.h"
#include "data/models/sale_invoice_data.h"
#include "data/services/invoice_service.h"
#include "gallery_popup.h"
#include "gallery_registry.h"
#include "platform/localization.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/sale/products_invoice_builder.h"
#include "widgets/sale/products_visibility.h"
#include "widgets/theme/theme.h"

namespace {

// Shows the invoice items section on a page that owns the form and the state holders the section
// works on. The constructor creates the holders, writes sample texts into the form's controllers,
// has each filled row calculated, and builds the section last. The page's width then decides
// between cards and table, and two entries act on the shown section from a timer. Sample names are
// chosen when a page is built, so the language must be set before that.
QString pick(const char* ar, const char* en) {
    return QString::fromUtf8(Localization::instance().isRightToLeft() ? ar : en);
}

// The two arrays run in parallel and the loop counts to a fixed 8, so a new item needs an entry in
// both and a new bound. Ids are the index plus one, which the sample rows of ItemsPage rely on.
QList<ItemCard> itemCards() {
    const char* names[][2] = {{"خاتم ذهب عيار 18", "18K gold ring"},       {"سوار ذهب عيار 21", "21K gold bracelet"},
                              {"عقد ذهب عيار 21", "21K gold necklace"},     {"طقم ذهب عيار 22", "22K gold set"},
                              {"سبيكة ذهب عيار 24", "24K gold bar"},        {"جنيه ذهب عيار 24", "24K gold coin"},
                              {"حلق ذهب عيار 18", "18K gold earrings"},     {"دبلة ذهب عيار 21", "21K wedding band"}};
    const char* karats[] = {"18", "21", "21", "22", "24", "24", "18", "21"};
    QList<ItemCard> items;
    for (int i = 0; i < 8; ++i) {
        ItemCard item;
        item.id = QString::number(i + 1);
        item.totalCode = QString::number(3101001 + i);
        item.nameAOriginal = pick(names[i][0], names[i][1]);
        item.karat = QString::fromLatin1(karats[i]);
        // The items at index 4 and 5, the 24K bar and coin, carry no VAT.
        item.applyVat = i != 4 && i != 5;
        items << item;
    }
    return items;
}

// A page holding the section with its state holders; the table from 900 px on, cards below.
class ItemsPage : public QWidget {
public:
    ItemsPage(int filledRows, int blankRows, bool readOnly) {
        Theme::fillBackground(this, AppColors::page);
        init = std::make_shared<InitSaleInvoiceData>();
        init->itemCards = itemCards();
        init->salesMobileClosedColumns = {QStringLiteral("salary")};
        visibility = std::make_unique<SaleProductsVisibilityCubit>(std::make_shared<SaleRepo>(makeInvoiceService(InvoiceKind::Sales)));
        products = std::make_unique<SaleProductCubit>(&calculation);
        SaleList sales;
        // Filled rows come first and blank ones after them, so with one of each the blank row has
        // index 1.
        for (int i = 0; i < filledRows + blankRows; ++i) sales << Sale::empty();
        form = SaleInvoiceData::fromSales(sales);
        // Each row gives product code, number of pieces, quantity, selling price and VAT. There
        // are three samples, so filled rows beyond the third would stay empty.
        const char* rows[][5] = {{"2", "1", "7.25", "245", "15"}, {"5", "1", "100", "262", "0"}, {"3", "2", "12.4", "245", "15"}};
        for (int i = 0; i < filledRows && i < 3; ++i) {
            form->productCodeControllers[i]->setText(QString::fromLatin1(rows[i][0]));
            form->quantityNumControllers[i]->setText(QString::fromLatin1(rows[i][1]));
            form->quantityControllers[i]->setText(QString::fromLatin1(rows[i][2]));
            form->sellingPriceControllers[i]->setText(QString::fromLatin1(rows[i][3]));
            form->vatControllers[i]->setText(QString::fromLatin1(rows[i][4]));
            // The first character of the code becomes an index into the items: "5" gives 4, the
            // 24K bar, whose missing VAT agrees with the 0 in that row. This works for one-digit
            // codes from 1 to 8 only.
            form->sales[i].relatedCurrency = init->itemCards[rows[i][0][0] - '1'].karat;
            // Runs once the row's texts and karat are in place, because it is given the form they
            // are stored in.
            calculation.updateGenerals(i, *form);
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        ProductsInvoiceOptions options;
        options.readOnly = readOnly;
        section = new ProductsInvoiceBuilder(init, form, {*visibility, *products, calculation}, options, this);
        layout->addWidget(section);
        layout->addStretch(1);
    }
    // The section is deleted while the holders it was given still exist; left to QWidget, it would
    // go after them.
    ~ItemsPage() override { delete section; }

    ProductsInvoiceBuilder* section = nullptr;

protected:
    // At 900 px and wider the section is a table, at 899 cards. The section is used unchecked,
    // which holds because resize events are delivered after the constructor has finished.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        section->setWide(event->size().width() >= 900);
    }

private:
    std::shared_ptr<InitSaleInvoiceData> init;
    // Declared before the product holder, which keeps a pointer to it: members are destroyed in
    // reverse order, so the pointer stays valid to the end.
    SaleCalculationCubit calculation;
    std::unique_ptr<SaleProductsVisibilityCubit> visibility;
    std::unique_ptr<SaleProductCubit> products;
    std::shared_ptr<SaleInvoiceData> form;
};

}  // namespace

GALLERY_ENTRY("sale_items_view", [] { return new ItemsPage(3, 0, true); });

GALLERY_ENTRY("sale_items_add", [] { return new ItemsPage(2, 1, false); });

GALLERY_ENTRY_SIZED("sale_items_code_picker_open", 760, [] {
    auto* page = new ItemsPage(1, 1, false);
    // The wait lets the page be shown first, since the popup is placed by its field. Row 1 is the
    // blank one, and the cell must be focused before its editor can be asked for. If that editor
    // is no dropdown, no popup opens.
    QTimer::singleShot(150, page, [page] {
        page->section->focusCell(1, QStringLiteral("product_code"));
        if (auto* picker = qobject_cast<SearchableDropdown*>(page->section->currentEditor()))
            gallery::showPopupInPlace(picker);
    });
    return page;
});

GALLERY_ENTRY_SIZED("sale_items_column_chooser", 720, [] {
    auto* page = new ItemsPage(2, 0, true);
    QTimer::singleShot(100, page, [page] {
        // The chip is looked up by object name; if the section has none, the picture shows the
        // page without the chooser.
        if (auto* chip = page->section->findChild<QAbstractButton*>(QStringLiteral("columnsChip"))) chip->click();
    });
    return page;
});
