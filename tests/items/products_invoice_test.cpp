// The invoice items section in real widgets: typed by keyboard, walked in focus order, columns
// chosen and saved on the loopback HTTPS server, rows added and deleted, the wheel left to the page.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale/sale_product_cubit.h"
#include "business_logic/cubit/sale/sale_products_visibility_cubit.h"
#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/helper/di.h"
#include "data/models/sale_invoice_data.h"
#include "data/services/invoice_service.h"
#include "platform/localization.h"
#include "platform/preferences.h"
#include "platform/server_access.h"
#include "support/await.h"
#include "support/test_https_server.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/feedback/toast.h"
#include "widgets/form/custom_form_input.h"
#include "platform/json_reader.h"
#include "widgets/form/focus_node.h"
#include "widgets/sale/products_invoice_builder.h"
#include "widgets/sale/products_invoice_views.h"
#include "widgets/sale/products_visibility.h"

namespace {

ItemCard item(const char* id, const char* code, const char* name, const char* karat, bool vat) {
    return json::decode<ItemCard>(Json{{"id", std::stoi(id)}, {"total_code", code}, {"name_a_original", name},
                                   {"karat", std::stoi(karat)}, {"apply_vat", vat}});
}

// The page of an invoice form: a field before the rows (140), the items section, a field after them
// (the totals' 90000), all in one ordered traversal group inside a scrolling page.
class ItemsSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ServerAccess::trustCaFile(TestCertificates::get().caFile));
        ASSERT_TRUE(server.start());
        Preferences::instance().clear();
        Localization::instance().setLocale(QStringLiteral("en"));
        di::sl().reset();
        di::setup();
        auto& tenant = di::sl().get<TenantCubit>();
        tenant.setCurrentTenant(Tenant{QStringLiteral("1"), QStringLiteral("Demo"), server.host()});
        tenant.initializeOrUpdateCurrentTenant();

        init = std::make_shared<InitSaleInvoiceData>();
        init->itemCards = {item("1", "3101001", "Ring 18", "18", true), item("2", "3101002", "Bracelet 21", "21", true),
                           item("5", "3101005", "Bar 24", "24", false)};
        visibility = std::make_unique<SaleProductsVisibilityCubit>(std::make_shared<SaleRepo>(makeInvoiceService(InvoiceKind::Sales)));
        products = std::make_unique<SaleProductCubit>(&calculation);
    }
    void TearDown() override {
        delete page;
        page = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        di::sl().reset();
    }

    // Builds the page around a form of rows blank rows.
    void open(int rows = 1, ProductsInvoiceOptions options = {.isWide = true}) {
        SaleList sales;
        for (int i = 0; i < rows; ++i) sales << Sale::empty();
        form = SaleInvoiceData::fromSales(sales);
        page = new QScrollArea;
        page->setWidgetResizable(true);
        auto* content = new QWidget;
        new FocusTraversalGroup(content);
        auto* layout = new QVBoxLayout(content);
        before = new CustomFormInput({.focusOrder = 140});
        section = new ProductsInvoiceBuilder(init, form, {*visibility, *products, calculation}, options);
        after = new CustomFormInput({.focusOrder = 90000});
        layout->addWidget(before);
        layout->addWidget(section);
        layout->addWidget(after);
        layout->addStretch(1);
        page->setWidget(content);
        page->resize(1100, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    }

    QWidget* focused() const { return QApplication::focusWidget(); }
    CustomFormInput* editorInput() const { return qobject_cast<CustomFormInput*>(section->currentEditor()); }
    SearchableDropdown* editorPicker() const { return qobject_cast<SearchableDropdown*>(section->currentEditor()); }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focused(), Qt::Key(k), m); }
    void type(const QString& text) { QTest::keyClicks(focused(), text); }
    QPoint cellCenter(int row, const QString& key) const {
        auto* view = section->rowsView();
        return view->visualRect(section->model()->index(row, SaleItemsModel::columnOf(key))).center();
    }
    void clickCell(int row, const QString& key) {
        QTest::mouseClick(section->rowsView()->viewport(), Qt::LeftButton, {}, cellCenter(row, key));
    }
    Toast* toast() const { return page->findChild<Toast*>(QStringLiteral("toast")); }

    TestHttpsServer server;
    std::shared_ptr<InitSaleInvoiceData> init;
    SaleCalculationCubit calculation;
    std::unique_ptr<SaleProductsVisibilityCubit> visibility;
    std::unique_ptr<SaleProductCubit> products;
    std::shared_ptr<SaleInvoiceData> form;
    QScrollArea* page = nullptr;
    CustomFormInput* before = nullptr;
    ProductsInvoiceBuilder* section = nullptr;
    CustomFormInput* after = nullptr;
};

}  // namespace

TEST_F(ItemsSectionTest, ARowTypedByKeyboardIsComputedAndTabLeavesForTheTotals) {
    open();
    before->lineEdit()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return editorPicker() && editorPicker()->hasFocus(); }));
    EXPECT_EQ(section->editingKey(), "product_code");
    EXPECT_EQ(editorPicker()->property(FocusTraversalGroup::kOrderProperty).toDouble(), 1000.0);

    // Typing opens the picker's search; Enter picks; the count field takes the focus 150 ms later.
    QTest::keyClicks(editorPicker(), "3");
    QLineEdit* search = editorPicker()->searchBox();
    ASSERT_TRUE(search);
    QTest::qWait(100);  // as a person pauses: the popup's window is activated meanwhile
    QTest::keyClicks(search, "101002");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(form->productCodeControllers[0]->text(), "2");
    EXPECT_EQ(form->vatControllers[0]->text(), "15");
    EXPECT_EQ(form->sales[0].relatedCurrency, "21");
    ASSERT_TRUE(waitUntil([&] { return section->editingKey() == "quantity_num" && editorInput()->lineEdit()->hasFocus(); }));

    type("1");
    key(Qt::Key_Tab);
    EXPECT_EQ(section->editingKey(), "quantity");
    type("5");
    key(Qt::Key_Return);  // Enter walks on like Tab
    EXPECT_EQ(section->editingKey(), "selling_price");
    type("200");
    key(Qt::Key_Tab);
    type("10");
    key(Qt::Key_Tab);
    EXPECT_EQ(section->editingKey(), "total_salaries");
    EXPECT_EQ(editorInput()->text(), "50.000");  // computed when the fees field was left; not emptied
    key(Qt::Key_Tab);
    EXPECT_EQ(section->editingKey(), "vat");
    key(Qt::Key_Tab);
    EXPECT_EQ(section->editingKey(), "total");
    EXPECT_EQ(editorInput()->focusNode()->widget()->property(FocusTraversalGroup::kOrderProperty).toDouble(), 1007.0);
    key(Qt::Key_Tab);  // past the last cell: on to the totals' first field
    EXPECT_EQ(focused(), after->lineEdit());
    EXPECT_EQ(section->currentEditor(), nullptr);

    EXPECT_EQ(form->quantityNumControllers[0]->text(), "1");
    EXPECT_EQ(form->quantityControllers[0]->text(), "5");
    // Total fees, VAT % and total were walked through untouched: nothing was worked back from them.
    EXPECT_EQ(form->sellingPriceControllers[0]->text(), "200");
    EXPECT_EQ(form->salaryControllers[0]->text(), "10");
    EXPECT_EQ(form->totalControllers[0]->text(), "1207.500");
    EXPECT_EQ(form->invoiceTotalController->text(), "1050.000");
    EXPECT_EQ(form->totalSellingPriceController->text(), "1207.500");
    // The table shows the controllers' texts; the footer follows the invoice total.
    const auto* model = section->model();
    EXPECT_EQ(model->index(0, SaleItemsModel::columnOf("product_code")).data().toString(), "3101002");
    EXPECT_EQ(model->index(0, SaleItemsModel::columnOf("product_name")).data().toString(), "Bracelet 21");
    EXPECT_EQ(model->index(0, SaleItemsModel::columnOf("total")).data().toString(), "1207.500");
    // The footer's total is the invoice's before VAT, and says so under a column of totals with VAT.
    EXPECT_EQ(page->findChild<QLabel*>("rowsTotalLabel")->text(), "Total before VAT: 1050.000");

    // Shift+Tab from the totals comes back to the last cell.
    QTest::keyClick(after->lineEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return section->editingKey() == "total"; }));
}

TEST_F(ItemsSectionTest, FocusOrderIsRowTimesTenPlusThousandPlusOffset) {
    open(3);
    const auto ordersOfRow = [&](int row) {
        QList<double> orders;
        for (const auto& stop : section->focusStops())
            if (stop.row == row) orders << stop.order;
        return orders;
    };
    EXPECT_EQ(ordersOfRow(2), (QList<double>{1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027}));
    EXPECT_EQ(ordersOfRow(0).first(), 1000);

    // Hidden columns are not stops; the walk from row 1's total goes to row 2's first stop.
    visibility->initializeVisibility({"product_code", "quantity", "vat"});
    form->quantityNumControllers[2]->setText("3");
    section->setReadOnly(true);  // rebuilds the rows with the new columns
    EXPECT_TRUE(section->focusStops().isEmpty());
    section->setReadOnly(false);
    EXPECT_EQ(ordersOfRow(2), (QList<double>{1021, 1023, 1024, 1025, 1027}));
    ASSERT_TRUE(section->focusCell(1, "total"));
    key(Qt::Key_Tab);
    EXPECT_EQ(section->editingRow(), 2);
    EXPECT_EQ(section->editingKey(), "quantity_num");
    EXPECT_EQ(editorInput()->text(), "3");
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(section->editingRow(), 1);
    EXPECT_EQ(section->editingKey(), "total");
}

// The item-code picker takes the focus itself (a number cell's line edit sits inside its editor):
// Tab and Shift+Tab pressed in it walk as in any cell, and out of the rows at their first cell.
TEST_F(ItemsSectionTest, TabAndShiftTabInTheCodePickerWalkAsInAnyCell) {
    struct Case {
        int row;
        bool forward;
        int toRow;  // -1: out of the rows, to the field before them
        const char* toKey;
    } cases[] = {{0, false, -1, ""}, {0, true, 0, "quantity_num"}, {1, false, 0, "total"}, {1, true, 1, "quantity_num"}};
    open(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << (c.forward ? " Tab" : " Shift+Tab"));
        ASSERT_TRUE(section->focusCell(c.row, "product_code"));
        ASSERT_TRUE(editorPicker() && editorPicker()->hasFocus());
        key(c.forward ? Qt::Key_Tab : Qt::Key_Backtab, c.forward ? Qt::NoModifier : Qt::ShiftModifier);
        if (c.toRow < 0) {
            EXPECT_EQ(focused(), before->lineEdit());
            EXPECT_EQ(section->currentEditor(), nullptr);
        } else {
            EXPECT_EQ(section->editingRow(), c.toRow);
            EXPECT_EQ(section->editingKey(), c.toKey);
            EXPECT_TRUE(editorInput() && editorInput()->lineEdit()->hasFocus());
        }
    }
}

// Enter's pick goes on to the count at once: what is typed next lands there, and the count field
// the choice asks for later does not pull the keyboard back from the cell Tab went on to.
TEST_F(ItemsSectionTest, TypingRightAfterEntersPickGoesIntoTheCount) {
    open();
    ASSERT_TRUE(section->focusCell(0, "product_code"));
    key(Qt::Key_Return);  // opens the list
    ASSERT_TRUE(editorPicker() && editorPicker()->isPopupOpen());
    QTest::keyClicks(editorPicker()->searchBox(), "3101002");
    QTest::keyClick(editorPicker()->searchBox(), Qt::Key_Return);
    type("4");
    key(Qt::Key_Tab);
    EXPECT_EQ(form->quantityNumControllers[0]->text(), "4");
    EXPECT_EQ(section->editingKey(), "quantity");
    EXPECT_FALSE(QTest::qWaitFor([&] { return section->editingKey() != "quantity"; }, 600)) << section->editingKey().toStdString();
}

TEST_F(ItemsSectionTest, ANumberFieldHoldingZeroIsEmptiedOnAClickAndWhenTabArrives) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"0.000", ""}, {"0", ""}, {"", ""}, {"abc", ""}, {"12.5", "12.5"}, {"-3", "-3"}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        form->salaryControllers[0]->setText(c.text);
        clickCell(0, "salary");
        ASSERT_EQ(section->editingKey(), "salary");
        EXPECT_EQ(form->salaryControllers[0]->text(), c.shown);

        // Tab from the count (which computes nothing when left) into the weight.
        ASSERT_TRUE(section->focusCell(0, "quantity_num"));
        form->quantityControllers[0]->setText(c.text);
        key(Qt::Key_Tab);
        ASSERT_EQ(section->editingKey(), "quantity");
        EXPECT_EQ(form->quantityControllers[0]->text(), c.shown);
        EXPECT_EQ(editorInput()->text(), c.shown);
    }
    // Focus given by the program (after an item is chosen) leaves the text alone.
    form->quantityNumControllers[0]->setText("0.000");
    ASSERT_TRUE(section->focusCell(0, "quantity_num"));
    EXPECT_EQ(form->quantityNumControllers[0]->text(), "0.000");
}

TEST_F(ItemsSectionTest, ChoosingAndClearingAnItem) {
    open();
    form->vatControllers[0]->setText("15");
    clickCell(0, "product_code");
    ASSERT_TRUE(editorPicker() && editorPicker()->isPopupOpen());
    QTest::keyClicks(editorPicker()->searchBox(), "Bar");
    QTest::keyClick(editorPicker()->searchBox(), Qt::Key_Return);
    // An item without VAT sets the row's VAT to 0, its karat, and recomputes.
    EXPECT_EQ(form->vatControllers[0]->text(), "0");
    EXPECT_EQ(form->sales[0].relatedCurrency, "24");
    ASSERT_TRUE(waitUntil([&] { return section->editingKey() == "quantity_num"; }));

    // Clearing empties the code and leaves VAT and karat as they were.
    clickCell(0, "product_name");
    ASSERT_TRUE(editorPicker());
    editorPicker()->closePopup();
    QTest::mouseClick(editorPicker()->findChild<QWidget*>("dropdownClear"), Qt::LeftButton);
    EXPECT_EQ(form->productCodeControllers[0]->text(), "");
    EXPECT_EQ(form->vatControllers[0]->text(), "0");
    EXPECT_EQ(form->sales[0].relatedCurrency, "24");

    // A code that matches no item shows both pickers empty.
    form->productCodeControllers[0]->setText("999");
    EXPECT_EQ(section->model()->index(0, SaleItemsModel::columnOf("product_code")).data().toString(), "");
    EXPECT_EQ(section->model()->index(0, SaleItemsModel::columnOf("product_name")).data().toString(), "");
}

TEST_F(ItemsSectionTest, CtrlInsertAddsARowAndCtrlDeleteAsksBeforeDeleting) {
    open();
    auto* table = qobject_cast<QTableView*>(section->rowsView());
    EXPECT_TRUE(table->isColumnHidden(SaleItemsModel::kDeleteColumn));  // one row: nothing to delete
    ASSERT_TRUE(section->focusCell(0, "quantity"));
    type("2");
    key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(form->sales.size(), 2);
    EXPECT_EQ(form->vatControllers.size(), 2);
    EXPECT_EQ(section->editingRow(), 1);
    EXPECT_EQ(section->editingKey(), "product_code");
    EXPECT_EQ(section->model()->index(1, SaleItemsModel::columnOf("quantity_num")).data().toString(), "1");
    EXPECT_FALSE(table->isColumnHidden(SaleItemsModel::kDeleteColumn));
    EXPECT_EQ(page->findChild<QLabel*>("rowsCountLabel")->text(), "Count: 2");

    // Ctrl+Delete on the first row: cancelled, then confirmed.
    ASSERT_TRUE(section->focusCell(0, "quantity"));
    key(Qt::Key_Delete, Qt::ControlModifier);
    QWidget* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = page->findChild<QWidget*>("confirmationDialog")) && dialog->isVisible(); }));
    QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(form->sales.size(), 2);
    ASSERT_TRUE(section->focusCell(0, "quantity"));
    key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] {
        for (auto* d : page->findChildren<QWidget*>("confirmationDialog"))
            if (d->isVisible()) return (dialog = d), true;
        return false;
    }));
    QTest::mouseClick(dialog->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return form->sales.size() == 1; }));
    EXPECT_EQ(form->quantityControllers[0]->text(), "");  // the added row stayed, the typed one went
    EXPECT_TRUE(table->isColumnHidden(SaleItemsModel::kDeleteColumn));
    EXPECT_EQ(section->focusManager().quantityNumFocusNodes.size(), 1);
}

TEST_F(ItemsSectionTest, TheWheelScrollsThePageAndChangesNoCell) {
    open(30);
    form->quantityControllers[3]->setText("7");
    page->resize(1100, 400);
    QTest::qWait(20);
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int start = bar->value();
    auto* viewport = section->rowsView()->viewport();
    const QPoint at = cellCenter(3, "quantity");
    QWheelEvent wheel(QPointF(at), QPointF(viewport->mapToGlobal(at)), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The rows leave a wheel turn unaccepted, so Qt hands it on to the page under them.
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    EXPECT_EQ(bar->value(), start);
    EXPECT_EQ(section->currentEditor(), nullptr);
    ASSERT_TRUE(section->focusCell(3, "quantity"));
    QApplication::sendEvent(editorInput()->lineEdit(), &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    section->rowsView()->setFocus();
    QApplication::sendEvent(page->viewport(), &wheel);
    EXPECT_GT(bar->value(), start);
    EXPECT_EQ(form->quantityControllers[3]->text(), "7");
}

TEST_F(ItemsSectionTest, CardsOpenTheEditorOfTheFieldClickedAndShowDeleteOnlyWithTwoRows) {
    Localization::instance().setLocale(QStringLiteral("ar"));
    open(1, {.isWide = false});
    auto* cards = qobject_cast<QListView*>(section->rowsView());
    ASSERT_TRUE(cards);
    auto* delegate = qobject_cast<ProductCardDelegate*>(cards->itemDelegate());
    const QRect card = cards->visualRect(section->model()->index(0, 0));
    auto layout = delegate->layoutFor(card, cards->layoutDirection());
    EXPECT_TRUE(layout.deleteButton.isEmpty());
    QRect weight;
    for (const auto& [column, rect] : layout.fields)
        if (column == SaleItemsModel::columnOf("quantity")) weight = rect;
    ASSERT_FALSE(weight.isEmpty());
    form->quantityControllers[0]->setText("0.000");
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, weight.center());
    EXPECT_EQ(section->editingKey(), "quantity");
    EXPECT_EQ(form->quantityControllers[0]->text(), "");
    EXPECT_EQ(section->currentEditor()->geometry(), weight);
    // Numbers are typed left to right in Arabic too.
    EXPECT_EQ(editorInput()->lineEdit()->layoutDirection(), Qt::LeftToRight);

    products->addNewProduct(*form);
    layout = delegate->layoutFor(cards->visualRect(section->model()->index(1, 0)), cards->layoutDirection());
    EXPECT_FALSE(layout.deleteButton.isEmpty());

    // Only the name and the total shown: the card holds the name picker and the total field.
    visibility->initializeVisibility({"product_code", "quantity_num", "quantity", "selling_price", "salary",
                                      "total_salaries", "vat"});
    section->setWide(true);
    section->setWide(false);
    layout = delegate->layoutFor(cards->visualRect(section->model()->index(0, 0)), cards->layoutDirection());
    QList<int> columns;
    for (const auto& field : layout.fields) columns << field.first;
    EXPECT_EQ(columns, (QList<int>{SaleItemsModel::columnOf("product_name"), SaleItemsModel::columnOf("total")}));
    Localization::instance().setLocale(QStringLiteral("en"));
}

TEST_F(ItemsSectionTest, TheColumnChooserSavesAllNineKeysOrDiscards) {
    open();
    auto* table = qobject_cast<QTableView*>(section->rowsView());
    const auto sheet = [&] { return page->window()->findChild<QWidget*>("columnChooser"); };

    // A change closed with Escape is discarded: no request, the holder unchanged.
    QTest::mouseClick(page->findChild<QWidget*>("columnsChip"), Qt::LeftButton);
    ASSERT_TRUE(sheet());
    QTest::mouseClick(sheet()->findChild<QAbstractButton*>("columnSwitch_vat"), Qt::LeftButton);
    EXPECT_FALSE(sheet()->findChild<QAbstractButton*>("columnSwitch_vat")->isChecked());
    QTest::keyClick(sheet()->findChild<QAbstractButton*>("columnSwitch_vat"), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !sheet(); }));
    EXPECT_TRUE(visibility->isFieldVisible("vat"));
    EXPECT_TRUE(server.requests.isEmpty());

    // Deselect all, then save: the nine keys go to the server as closed columns.
    server.enqueue(ScriptedAnswer::json(200, R"({"message":"saved on server"})"));
    QTest::mouseClick(page->findChild<QWidget*>("columnsChip"), Qt::LeftButton);
    ASSERT_TRUE(sheet());
    EXPECT_TRUE(sheet()->findChild<QAbstractButton*>("columnSwitch_vat")->isChecked());  // the holder's values again
    QTest::mouseClick(sheet()->findChild<QPushButton*>("deselectAllButton"), Qt::LeftButton);
    QTest::mouseClick(sheet()->findChild<QPushButton*>("saveColumnsButton"), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(1));
    const RecordedRequest& request = server.requests.last();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/default/sales/settings/change-closed-columns");
    EXPECT_EQ(request.body, R"({"closed_columns":["product_code","product_name","quantity_num","quantity","selling_price","salary","total_salaries","vat","total"]})");
    ASSERT_TRUE(waitUntil([&] { return toast() && toast()->text() == "saved on server"; }));
    EXPECT_EQ(init->salesMobileClosedColumns.size(), 9);
    for (int c = SaleItemsModel::kFirstProductColumn; c < SaleItemsModel::kDeleteColumn; ++c)
        EXPECT_TRUE(table->isColumnHidden(c));
    EXPECT_TRUE(section->focusStops().isEmpty());

    // A refused save shows the server's message; the init data keeps the last saved list.
    ASSERT_TRUE(waitUntil([&] { return !sheet(); }));
    section->setReadOnly(true);  // the chooser opens in every mode
    server.enqueue(ScriptedAnswer::json(422, R"({"message":"not allowed"})"));
    QTest::mouseClick(page->findChild<QWidget*>("columnsChip"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet() != nullptr; }));
    QTest::mouseClick(sheet()->findChild<QPushButton*>("selectAllButton"), Qt::LeftButton);
    QTest::mouseClick(sheet()->findChild<QPushButton*>("saveColumnsButton"), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requests.last().body, R"({"closed_columns":[]})");
    ASSERT_TRUE(waitUntil([&] { return toast() && toast()->text() == "not allowed"; }));
    EXPECT_EQ(init->salesMobileClosedColumns.size(), 9);
}

TEST(ColumnChooser, PurchaseSideNamesThePurchasePrice) {
    EXPECT_EQ(ProductsVisibility::headingKey("selling_price", true), "field.purchase_price");
    EXPECT_EQ(ProductsVisibility::headingKey("selling_price", false), "field.selling_price");
    EXPECT_EQ(ProductsVisibility::headingKey("vat", true), "field.tax_percentage");
}
TEST_F(ItemsSectionTest, TableColumnsShareTheWidthByFlex) {
    open(3);
    auto* table = qobject_cast<ProductsTableView*>(section->rowsView());
    int sum = 0;
    for (int c = 0; c <= SaleItemsModel::kDeleteColumn; ++c)
        if (!table->isColumnHidden(c)) sum += table->columnWidth(c);
    EXPECT_EQ(sum, table->contentsRect().width());
    EXPECT_EQ(table->columnWidth(SaleItemsModel::kDeleteColumn), ProductsTableView::kDeleteWidth);
    // Only the name and the total shown: widths 20 : 12.
    visibility->initializeVisibility({"product_code", "quantity_num", "quantity", "selling_price", "salary",
                                      "total_salaries", "vat"});
    section->setWide(false);
    section->setWide(true);
    const double name = table->columnWidth(SaleItemsModel::columnOf("product_name"));
    const double total = table->columnWidth(SaleItemsModel::columnOf("total"));
    EXPECT_NEAR(name / total, 20.0 / 12.0, 0.02);
}
