// The Tab walk of a document in the real window against the stand-in: from the header through every
// item cell to the bottom bar's confirm and cancel and round, then back the same way with Shift+Tab,
// twice each. The keys follow one another at once, as a fast trader's do: no key waits for the one
// before it to settle, so an entry into the rows left for later shows as a place out of turn.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <functional>

#include "focus_name.h"
#include "presentation/screens/calibration/calibration_screen.h"
#include "presentation/screens/sale/sales_screen.h"
#include "support/await.h"
#include "support/real_window.h"
#include "widgets/calibration/calibration_rows.h"
#include "widgets/form/focus_node.h"
#include "widgets/sale/products_invoice_builder.h"
#include "widgets/sale/sale_items_model.h"

namespace tab_walk {
class TabWalk : public RealWindowTest {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        if (HasFatalFailure()) return;
        startSignedIn("ar", QSize(1440, 900));
    }

    void open(const QString& route) { openFromHome(route); }

    // Where the keyboard stands after each key, from `start` round to it again (at most `limit`
    // keys), the keys sent one after another without waiting.
    QStringList walk(const QString& start, bool forward, int limit = 150) {
        QStringList places;
        for (int i = 0; i < limit; ++i) {
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            places << place();
            if (places.last() == start) break;
        }
        return places;
    }

    // Walks forward and back twice from `start` and checks the walk: the same each time, the cells
    // in their order as one run with `afterRows` next, confirm and cancel last, Shift+Tab the exact
    // way back (the app bar's buttons aside, which only Shift+Tab reaches).
    void checkWalks(const QString& start, const QStringList& cells, const QString& afterRows) {
        ASSERT_EQ(place().toStdString(), start.toStdString());
        QStringList forward;
        for (int round = 0; round < 2; ++round) {
            const QStringList walked = walk(start, true);
            ASSERT_EQ(walked.last().toStdString(), start.toStdString()) << "forward walk " << round << " never came round: "
                                            << text(walked);
            // A timer left behind would move the keyboard once the events run.
            QCoreApplication::processEvents();
            ASSERT_EQ(place().toStdString(), start.toStdString()) << round;
            if (round == 0) forward = walked;
            else EXPECT_EQ(text(walked), text(forward)) << "the second forward walk differs";
        }
        const qsizetype first = forward.indexOf(cells.first());
        ASSERT_GE(first, 0) << text(forward);
        EXPECT_EQ(text(forward.mid(first, cells.size())), text(cells)) << text(forward);
        EXPECT_EQ(forward.value(first + cells.size()).toStdString(), afterRows.toStdString()) << text(forward);
        EXPECT_FALSE(forward.contains(kRowsView)) << "the rows' view held the keyboard between keys";
        const qsizetype confirm = forward.indexOf(QStringLiteral("confirmButton"));
        ASSERT_GE(confirm, 0) << text(forward);
        EXPECT_EQ(forward.value(confirm + 1).toStdString(), "cancelButton");

        QStringList back;
        for (qsizetype i = forward.size() - 2; i >= 0; --i) back << forward[i];
        back << start;
        for (int round = 0; round < 2; ++round) {
            QStringList walked = walk(start, false);
            ASSERT_EQ(walked.last().toStdString(), start.toStdString()) << "backward walk " << round << " never came round: "
                                            << text(walked);
            QCoreApplication::processEvents();
            ASSERT_EQ(place().toStdString(), start.toStdString()) << round;
            walked.removeIf([](const QString& p) { return p == "backButton" || p == "menuButton"; });
            EXPECT_EQ(text(walked), text(back)) << "backward walk " << round;
        }
    }

    static std::string text(const QStringList& places) { return places.join(" | ").toStdString(); }

    // The place the keyboard stands on: a cell of the rows by its row and field, the rows' view
    // itself, or the nearest named widget.
    QString place() const {
        QWidget* w = QApplication::focusWidget();
        if (!w) return QStringLiteral("nowhere");
        if (rowsView && (w == rowsView || w == rowsView->viewport())) return kRowsView;
        if (rowsView && rowsView->isAncestorOf(w)) return cellName ? cellName() : kRowsView;
        // A form field's line edit is named "input"; the field holding it tells which it is.
        for (; w; w = w->parentWidget()) {
            const QString name = w->objectName();
            if (!name.isEmpty() && name != "input" && !name.startsWith("qt_")) return name;
        }
        return QStringLiteral("unnamed");
    }

    static inline const QString kRowsView = QStringLiteral("the rows' view");
    QAbstractItemView* rowsView = nullptr;
    std::function<QString()> cellName;
};
}  // namespace tab_walk
using tab_walk::TabWalk;

TEST_F(TabWalk, TheSalesInvoiceWalkIsTheSameEachWayAndEachTime) {
    open("/sales-screen");
    auto* screen = qobject_cast<SalesScreen*>(top());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->controller().loaded(); }));
    ProductsInvoiceBuilder* items = screen->products();
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(focusOn("clientCodePicker")) << keyboard_test::focusName();
    // A second row, added from the first one's code.
    ASSERT_TRUE(tabTo("cellEditor_product_code")) << keyboard_test::focusName();
    key(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return items->editingRow() == 1; }));
    ASSERT_TRUE(keyboard::focusNamed(screen, "clientCodePicker"));
    ASSERT_TRUE(waitUntil([&] { return items->editingRow() < 0; }));

    rowsView = items->rowsView();
    cellName = [items] { return QStringLiteral("row %1 %2").arg(items->editingRow()).arg(items->editingKey()); };
    QStringList cells;
    for (const ProductsInvoiceBuilder::FocusStop& stop : items->focusStops())
        cells << QStringLiteral("row %1 %2").arg(stop.row).arg(SaleItemsModel::productColumn(stop.column)->key);
    ASSERT_EQ(items->focusStops().last().row, 1);
    checkWalks("clientCodePicker", cells, "discountPercentField");
}

TEST_F(TabWalk, TheCalibrationInvoiceWalkIsTheSameEachWayAndEachTime) {
    open("/buying-calibration-screen");
    auto* screen = qobject_cast<CalibrationScreen*>(top());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(focusOn("customerCodePicker")) << keyboard_test::focusName();
    ASSERT_TRUE(tabTo("originalKaratPicker")) << keyboard_test::focusName();
    key(Qt::Key_Insert, Qt::ControlModifier);
    auto* rows = screen->findChild<CalibrationRowsSection*>();
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rows->editingRow() == 1; }));
    ASSERT_TRUE(keyboard::focusNamed(screen, "customerCodePicker"));
    ASSERT_TRUE(waitUntil([&] { return rows->editingRow() < 0; }));

    rowsView = rows->view();
    cellName = [rows] {
        return QStringLiteral("row %1 %2").arg(rows->editingRow()).arg(rows->currentEditor() ? rows->currentEditor()->objectName() : "");
    };
    QStringList cells;
    for (int row = 0; row < 2; ++row)
        for (CalibrationField field : {CalibrationField::OriginalKarat, CalibrationField::Weight, CalibrationField::NewKarat,
                                       CalibrationField::Fees, CalibrationField::Vat})
            cells << QStringLiteral("row %1 %2").arg(row).arg(calibration_fields::objectName(field));
    checkWalks("customerCodePicker", cells, "confirmButton");
}
