// A figure typed into a cell and not yet left, when a layer opens over the page (the drawer, the
// leave question, a language switch, the print preview, a picker's list) or another page is opened
// from the drawer and left again: the figure's work (a total or the total fees worked back into the
// row, a discount amount into the percentage) is done as when the cell is left, so the stored row
// agrees with itself, and the keyboard is back in the cell once the layer goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "data/models/sale_invoice_data.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "presentation/screens/sale/sales_screen.h"
#include "support/await.h"
#include "support/real_window.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/calibration/calibration_rows.h"
#include "widgets/sale/products_invoice_builder.h"
#include "widgets/webview/print_preview.h"

namespace {

// Where the figure is typed.
enum class TypedCell { RowTotal, RowTotalFees, DiscountAmount };

// How the keyboard leaves the page for a moment while the cell still holds it.
enum class Interruption { None, DrawerEscape, BackNo, LanguageSwitch, PrintPreviewEscape, PickerList, DrawerRowAndBack };

const char* cellName(TypedCell cell) {
    switch (cell) {
    case TypedCell::RowTotal: return "row total";
    case TypedCell::RowTotalFees: return "row total fees";
    case TypedCell::DiscountAmount: return "discount amount";
    }
    return "";
}

const char* interruptionName(Interruption way) {
    switch (way) {
    case Interruption::None: return "Ctrl+S in the cell";
    case Interruption::DrawerEscape: return "drawer, Escape";
    case Interruption::BackNo: return "Alt+Left, no";
    case Interruption::LanguageSwitch: return "language switch";
    case Interruption::PrintPreviewEscape: return "print preview, Escape";
    case Interruption::PickerList: return "a picker's list";
    case Interruption::DrawerRowAndBack: return "drawer row, back";
    }
    return "";
}

// What the stored first row and the discount hold.
struct StoredFigures {
    QString price, fees, totalFees, total, discountPercent, discountAmount;
    bool operator==(const StoredFigures&) const = default;
};

std::ostream& operator<<(std::ostream& os, const StoredFigures& f) {
    return os << QStringLiteral("price %1, fees %2, total fees %3, total %4, discount %5 % / %6")
                     .arg(f.price, f.fees, f.totalFees, f.total, f.discountPercent, f.discountAmount)
                     .toStdString();
}

class TypedCellUnderLayer : public RealWindowTest {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        if (HasFatalFailure()) return;
        startSignedIn("en", QSize(1280, 900));
    }

    SalesScreen* sales() const { return qobject_cast<SalesScreen*>(top()); }
    ProductsInvoiceBuilder* items() const { return sales()->products(); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    bool cellFocused(const QString& column) const {
        QWidget* editor = items()->currentEditor();
        return items()->editingKey() == column && editor && focused() && editor->isAncestorOf(focused());
    }
    CustomFormInput* shownField(const QString& name) const {
        for (auto* input : sales()->findChildren<CustomFormInput*>(name))
            if (input->isVisible()) return input;
        return nullptr;
    }
    // Tab until the cell of the first row in that column holds the keyboard.
    bool tabToCell(const QString& column) {
        for (int i = 0; i < 12; ++i) {
            if (waitUntil([&] { return cellFocused(column); }, 300)) return true;
            key(Qt::Key_Tab);
        }
        return false;
    }

    // The document route opened over home alone, shown, and a new document started by Ctrl+N with
    // the focus in its form.
    void startNewDocument(const QString& route) {
        if (names() != QStringList{"/"})
            root->navigator().pushNamedAndRemoveUntil(QStringLiteral("/"), [](const RouteSettings&) { return false; });
        ASSERT_TRUE(reaches({"/"}));
        root->navigator().pushNamed(route);
        ASSERT_TRUE(reaches({"/", route}));
        root->activateWindow();
        auto* bar = top()->findChild<DocumentBottomBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(waitUntil([&] { return bar->canStart() && bar->mode() == InvoiceMode::View; }, 8000));
        QTest::qWait(100);
        key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return bar->mode() == InvoiceMode::Add && focused() && top()->isAncestorOf(focused()); }, 15000));
    }

    // A new invoice with the row weight 0.1, price 250.5, fees 8 of item 3101002, then the figure
    // typed into the cell, which keeps the keyboard.
    void typeFigure(TypedCell cell) {
        startNewDocument(QStringLiteral("/sales-screen"));
        if (HasFatalFailure()) return;
        ASSERT_TRUE(waitUntil([&] { return sales()->controller().mode() == InvoiceMode::Add && items(); }, 5000));
        ASSERT_TRUE(items()->focusCell(0, QStringLiteral("product_code")));
        type(QStringLiteral("3101002"));
        key(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return cellFocused(QStringLiteral("quantity_num")); }, 3000));
        for (auto [column, text] : {std::pair{"quantity", "0.1"}, {"selling_price", "250.5"}, {"salary", "8"}}) {
            ASSERT_TRUE(tabToCell(QString::fromLatin1(column))) << column;
            key(Qt::Key_A, Qt::ControlModifier);
            type(QString::fromLatin1(text));
        }
        switch (cell) {
        case TypedCell::RowTotal:
            ASSERT_TRUE(tabToCell(QStringLiteral("total")));
            key(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("34.5"));
            break;
        case TypedCell::RowTotalFees:
            ASSERT_TRUE(tabToCell(QStringLiteral("total_salaries")));
            key(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("1.5"));
            break;
        case TypedCell::DiscountAmount: {
            ASSERT_TRUE(tabToCell(QStringLiteral("total")));
            key(Qt::Key_Tab);
            key(Qt::Key_Tab);
            CustomFormInput* amount = shownField(QStringLiteral("discountValueField"));
            ASSERT_TRUE(amount && waitUntil([&] { return amount->lineEdit()->hasFocus(); }, 2000));
            key(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("1"));
            break;
        }
        }
    }

    // The line edit that must hold the keyboard again: the typed cell's.
    QWidget* typedLine(TypedCell cell) const {
        switch (cell) {
        case TypedCell::RowTotal:
        case TypedCell::RowTotalFees: {
            auto* input = qobject_cast<CustomFormInput*>(items()->currentEditor());
            const QString column = cell == TypedCell::RowTotal ? QStringLiteral("total") : QStringLiteral("total_salaries");
            return input && items()->editingKey() == column ? input->lineEdit() : nullptr;
        }
        case TypedCell::DiscountAmount: {
            CustomFormInput* amount = shownField(QStringLiteral("discountValueField"));
            return amount ? amount->lineEdit() : nullptr;
        }
        }
        return nullptr;
    }

    CustomConfirmationDialog* question() const {
        for (auto* dialog : root->findChildren<CustomConfirmationDialog*>())
            if (dialog->isVisible()) return dialog;
        return nullptr;
    }
    void answer(bool yes) {
        ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }, 3000));
        click(question()->findChild<QPushButton*>(yes ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton")));
        ASSERT_TRUE(waitUntil([&] { return question() == nullptr; }, 3000));
    }
    bool layerOpen() const { return overlay_layers::top(root) != nullptr; }
    void escapeLayer() {
        ASSERT_TRUE(waitUntil([&] { return layerOpen(); }, 3000));
        QTest::qWait(100);
        key(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !layerOpen(); }, 3000));
    }

    void interrupt(Interruption way) {
        switch (way) {
        case Interruption::None: break;
        case Interruption::DrawerEscape:
            key(Qt::Key_F10);
            escapeLayer();
            break;
        case Interruption::BackNo:
            key(Qt::Key_Left, Qt::AltModifier);
            answer(false);
            break;
        case Interruption::LanguageSwitch: {
            const bool arabic = Localization::instance().locale() == QStringLiteral("ar");
            key(Qt::Key_F10);
            ASSERT_TRUE(waitUntil([&] { return qobject_cast<Scaffold*>(top())->drawer() != nullptr; }, 3000));
            QTest::qWait(300);
            click(qobject_cast<Scaffold*>(top())->drawer()->findChild<QPushButton*>(arabic ? QStringLiteral("language_en")
                                                                                           : QStringLiteral("language_ar")));
            ASSERT_TRUE(waitUntil([&] { return (Localization::instance().locale() == QStringLiteral("ar")) != arabic; }, 3000));
            escapeLayer();
            break;
        }
        case Interruption::PrintPreviewEscape:
            ASSERT_NE(print_preview::open(top(), QStringLiteral("https://127.0.0.1:1/p"), QStringLiteral("Invoice")), nullptr);
            escapeLayer();
            break;
        case Interruption::PickerList: {
            auto* picker = sales()->findChild<SearchableDropdown*>(QStringLiteral("staffPicker"));
            ASSERT_NE(picker, nullptr);
            click(picker);
            ASSERT_TRUE(waitUntil([&] { return picker->isPopupOpen(); }, 3000));
            QTest::qWait(100);
            key(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return !picker->isPopupOpen(); }, 3000));
            break;
        }
        case Interruption::DrawerRowAndBack: {
            click(drawerRow(QStringLiteral("drawer.balance_inquiry")));
            // A page that still asks before a feature row: "yes" opens the row's page over the form.
            if (waitUntil([&] { return question() != nullptr; }, 500)) answer(true);
            ASSERT_TRUE(reaches({"/", "/sales-screen", "/balance-inquiry-screen"}));
            root->activateWindow();
            QTest::qWait(100);
            key(Qt::Key_Left, Qt::AltModifier);
            ASSERT_TRUE(reaches({"/", "/sales-screen"}));
            QTest::qWait(100);
            break;
        }
        }
    }

    // Ctrl+S where the focus is, then what the stand-in stored, as the saved invoice shows it once
    // it arrived (another form than the one typed).
    StoredFigures store() {
        const SaleInvoiceData* typed = sales()->controller().form().get();
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] {
            const SalesScreenController& c = sales()->controller();
            return c.mode() == InvoiceMode::View && c.loaded() && !c.busy() && c.form().get() != typed;
        }, 8000));
        const SaleInvoiceData& form = *sales()->controller().form();
        if (form.totalControllers.isEmpty()) return {};
        return {form.sellingPriceControllers[0]->text(), form.salaryControllers[0]->text(),
                form.totalSalariesControllers[0]->text(), form.totalControllers[0]->text(),
                form.discountTotalController->text(), form.discountTotalValueController->text()};
    }
};

TEST_F(TypedCellUnderLayer, AFigureTypedBeforeALayerIsWorkedBackAndTheCellKeepsTheKeyboard) {
    const Interruption ways[] = {Interruption::DrawerEscape,      Interruption::BackNo,     Interruption::LanguageSwitch,
                                 Interruption::PrintPreviewEscape, Interruption::PickerList, Interruption::DrawerRowAndBack};
    for (TypedCell cell : {TypedCell::RowTotal, TypedCell::RowTotalFees, TypedCell::DiscountAmount}) {
        // What Ctrl+S in the cell stores: the figure worked back as leaving the cell does.
        typeFigure(cell);
        if (HasFatalFailure()) return;
        const StoredFigures expected = store();
        SCOPED_TRACE(cellName(cell));
        if (cell != TypedCell::DiscountAmount) EXPECT_NE(expected.price, QStringLiteral("250.500")) << expected;
        for (Interruption way : ways) {
            SCOPED_TRACE(interruptionName(way));
            typeFigure(cell);
            if (HasFatalFailure()) return;
            interrupt(way);
            if (HasFatalFailure()) return;
            if (way == Interruption::PickerList) {
                // The trader went to the picker: the cell was left as Tab leaves it.
                EXPECT_TRUE(qobject_cast<SearchableDropdown*>(focused()));
            } else if (way != Interruption::DrawerRowAndBack) {
                QWidget* line = nullptr;
                EXPECT_TRUE(waitUntil([&] { return (line = typedLine(cell)) && line->hasFocus(); }, 2000))
                    << "focus on " << (focused() ? focused()->objectName().toStdString() : std::string("nothing"));
            }
            EXPECT_EQ(store(), expected);
        }
    }
}

// A calibration row's weight and a voucher's amount: after each layer the field holds the keyboard
// again with what was typed.
TEST_F(TypedCellUnderLayer, ACalibrationWeightAndAVoucherAmountGetTheKeyboardBackAfterALayer) {
    struct FieldCase {
        const char* route;
        const char* field;
    };
    const FieldCase fields[] = {{"/selling-calibration-screen", "weightField"}, {"/sanad-kabd-screen", "moneyField_0"}};
    const auto shown = [&](const char* name) -> CustomFormInput* {
        for (auto* input : top()->findChildren<CustomFormInput*>(QString::fromLatin1(name)))
            if (input->isVisible()) return input;
        return nullptr;
    };
    for (const FieldCase& field : fields) {
        for (Interruption way : {Interruption::DrawerEscape, Interruption::BackNo, Interruption::LanguageSwitch,
                                 Interruption::PrintPreviewEscape}) {
            SCOPED_TRACE(std::string(field.route) + " / " + interruptionName(way));
            startNewDocument(QString::fromLatin1(field.route));
            if (HasFatalFailure()) return;
            if (auto* rows = top()->findChild<CalibrationRowsSection*>())
                ASSERT_NE(rows->openEditor(0, CalibrationField::Weight), nullptr);
            CustomFormInput* input = shown(field.field);
            ASSERT_NE(input, nullptr);
            input->lineEdit()->setFocus(Qt::TabFocusReason);
            key(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("12.5"));
            interrupt(way);
            if (HasFatalFailure()) return;
            EXPECT_TRUE(waitUntil([&] { return (input = shown(field.field)) && input->lineEdit()->hasFocus(); }, 2000))
                << "focus on " << (focused() ? focused()->objectName().toStdString() : std::string("nothing"));
            if (input) EXPECT_EQ(input->text(), QStringLiteral("12.5"));
        }
    }
}

}  // namespace
