// The sales invoice screen in the real window against the service stand-in, as a trader uses it
// at the counter: from the home page, a new invoice of two rows typed with the keyboard alone,
// saved, paged away from and back to, printed, deleted, and searched for again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "data/models/sale_invoice_data.h"
#include "presentation/screens/sale/sales_screen.h"
#include "support/await.h"
#include "support/real_window.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/sale/products_invoice_builder.h"
#include "widgets/webview/webview_dialog.h"

namespace {
class SalesEndToEnd : public RealWindowTest {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // A device that has chosen English and seen the onboarding: the splash leads to the login.
        seenOnboarding("en");
        startApp({1280, 860});
    }

    SalesScreen* sales() { return qobject_cast<SalesScreen*>(top()); }
    QString badge() { return on<NumberBadge>("bondNumberBadge")->text(); }
    // Tab until the focus is in the cell of that row and column, at most `limit` presses.
    bool tabTo(int row, const QString& column, int limit = 10) {
        for (int i = 0; i <= limit; ++i) {
            ProductsInvoiceBuilder* items = sales()->products();
            if (items->editingRow() == row && items->editingKey() == column) {
                // Typing goes where the focus is: wait until the cell's editor has it.
                return waitUntil([&] {
                    QWidget* editor = items->currentEditor();
                    QWidget* focused = QApplication::focusWidget();
                    return editor && focused && (editor == focused || editor->isAncestorOf(focused));
                }, 2000);
            }
            key(Qt::Key_Tab);
        }
        return false;
    }

    std::string where() {
        ProductsInvoiceBuilder* items = sales()->products();
        QWidget* focused = QApplication::focusWidget();
        return QStringLiteral(" editing %1 %2, focus %3 %4")
            .arg(items->editingRow())
            .arg(items->editingKey(), focused ? QString::fromLatin1(focused->metaObject()->className()) : "none",
                 focused ? focused->objectName() + "/" + (focused->parentWidget() ? focused->parentWidget()->objectName() : "") : "")
            .toStdString();
    }
};
}  // namespace

TEST_F(SalesEndToEnd, ASalesInvoiceFromTheHomePageToItsDeletion) {
    ASSERT_TRUE(reaches({"/login-screen"}, 8000));
    signIn();
    ASSERT_TRUE(reaches({"/"}));

    // The home page opens the sales invoices on the oldest invoice of the branch.
    click(on<FeatureRow>("homepage.sales_invoice"));
    ASSERT_TRUE(reaches({"/", "/sales-screen"}));
    ASSERT_TRUE(waitUntil([&] { return badge() == "#1001"; }));

    // A new invoice by keyboard: the form takes the focus, Tab leads into the first row.
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(sales()->controller().mode(), InvoiceMode::Add);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() && sales()->isAncestorOf(QApplication::focusWidget()); }, 3000));
    ASSERT_TRUE(tabTo(0, "product_code"));
    type("3101002");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sales()->products()->editingKey() == "quantity_num"; }, 3000)) << where();
    for (auto [column, text] : {std::pair{"quantity_num", "1"}, {"quantity", "10"}, {"selling_price", "200"}, {"salary", "5"}}) {
        ASSERT_TRUE(tabTo(0, column)) << column << where();
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }
    key(Qt::Key_Insert, Qt::ControlModifier);  // the second row, its code picker focused
    ASSERT_TRUE(waitUntil([&] { return sales()->products()->editingRow() == 1; }, 3000));
    type("3101005");
    key(Qt::Key_Return);
    // A picked item hands the focus on to the row's count.
    ASSERT_TRUE(waitUntil([&] { return sales()->products()->editingKey() == "quantity_num"; }, 3000)) << where();
    for (auto [column, text] : {std::pair{"quantity", "100"}, {"selling_price", "250"}}) {
        ASSERT_TRUE(tabTo(1, column)) << column << where();
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }
    key(Qt::Key_Tab);  // leaving the price runs the row's arithmetic

    const SaleInvoiceData& form = *sales()->controller().form();
    auto rowsText = [&] {
        QStringList out;
        for (int i = 0; i < form.totalControllers.size(); ++i)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(form.productCodeControllers[i]->text(), form.quantityNumControllers[i]->text(),
                                                         form.quantityControllers[i]->text(), form.sellingPriceControllers[i]->text(),
                                                         form.salaryControllers[i]->text(), form.totalControllers[i]->text());
        return out.join(" ; ").toStdString();
    };
    ASSERT_TRUE(waitUntil([&] { return form.totalControllers.size() == 2 && form.totalControllers[1]->text() == "25000.000"; }, 3000))
        << rowsText();
    EXPECT_EQ(form.totalControllers[0]->text(), "2357.500");
    EXPECT_EQ(form.totalControllers[1]->text(), "25000.000");
    EXPECT_EQ(form.invoiceTotalController->text(), "27050.000");

    // Saved: shown by its new number.
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(snackShows("Saved successfully"));
    ASSERT_TRUE(waitUntil([&] { return badge() != "—" && badge() != "#1001" && sales()->controller().loaded(); }));
    const QString number = sales()->controller().invoiceNumber();
    EXPECT_EQ(badge(), "#" + number);
    EXPECT_EQ(sales()->controller().mode(), InvoiceMode::View);

    // Previous goes to the older invoice, next comes back to the new one.
    key(Qt::Key_PageUp);
    ASSERT_TRUE(waitUntil([&] { return badge() == "#1002"; }));
    key(Qt::Key_PageDown);
    ASSERT_TRUE(waitUntil([&] { return badge() == "#" + number; }));

    // The print preview opens over the window and closes again.
    key(Qt::Key_P, Qt::ControlModifier);
    WebViewDialog* preview = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (preview = root->findChild<WebViewDialog*>()) != nullptr; }));
    QPointer<WebViewDialog> watched(preview);
    click(preview->findChild<QToolButton*>("backButton"));
    ASSERT_TRUE(waitUntil([&] { return watched.isNull() || !watched->isVisible(); }));

    // Deleted with the red confirm button.
    click(on<BottomAction>("deleteAction"));
    ASSERT_EQ(sales()->controller().mode(), InvoiceMode::Delete);
    click(on<QPushButton>("confirmButton"));
    ASSERT_TRUE(snackShows("Deleted successfully"));
    ASSERT_TRUE(waitUntil([&] { return sales()->controller().loaded() && badge() == "#1002"; }));

    // Its number is not found any more; the invoice shown stays.
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] {
        auto* field = root->findChild<CustomFormInput*>("searchBondField");
        return field && field->lineEdit()->hasFocus();
    }, 3000));
    type(number);
    key(Qt::Key_Return);
    ASSERT_TRUE(snackShows(QStringLiteral("الفاتورة غير موجودة")));
    EXPECT_EQ(badge(), "#1002");
    EXPECT_TRUE(sales()->controller().loaded());
}
