// Reports at desktop width: the rows as a table with the chooser's columns, the totals as its footer
// row, values as the cards show them, and the selected cells copied as tab-separated text.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

#include "business_logic/cubit/report/report_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "data/repos/report_repo.h"
#include "platform/localization.h"
#include "support/headings.h"
#include "widgets/report/ledger_table.h"
#include "widgets/report/report_cells.h"
#include "widgets/report/report_content_builder.h"
#include "widgets/theme/text_direction.h"
#include "widgets/theme/theme.h"

namespace {

QStringList headers(const QAbstractItemModel* model) {
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c) out << model->headerData(c, Qt::Horizontal).toString();
    return out;
}

QStringList rowOf(const QAbstractItemModel* model, int row) {
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c) out << model->index(row, c).data().toString();
    return out;
}

ReportData reportData(const char* answer) {
    const ResultMap map = ReportRepo::decodeContent(result::success(QString::fromUtf8(answer)));
    return {result::entry<QList<ReportHesab>>(map, "reportHesabs"), result::entry<ReportHesab>(map, "totals")};
}

ReportType reportWith(QStringList keys, QStringList labels) {
    ReportType type;
    type.chosenColumnsValues = std::move(keys);
    type.chosenColumns = std::move(labels);
    return type;
}

}  // namespace

TEST(LedgerCopy, TheSelectedCellsAsTabSeparatedText) {
    QStandardItemModel model(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) model.setItem(r, c, new QStandardItem(QStringLiteral("%1%2").arg(QChar('a' + r)).arg(c)));
    model.item(1, 1)->setText("tab\there\nline");
    auto at = [&](int r, int c) { return model.index(r, c); };
    const struct {
        const char* name;
        QModelIndexList cells;
        const char* text;
    } cases[] = {
        {"nothing", {}, ""},
        {"one cell", {at(2, 1)}, "c1"},
        {"a block, in any order of selection", {at(1, 2), at(0, 1), at(1, 1), at(0, 2)}, "a1\ta2\ntab here line\tb2"},
        {"cells apart keep their places", {at(0, 0), at(2, 2)}, "a0\t\n\tc2"},
        {"a whole row", {at(2, 0), at(2, 1), at(2, 2)}, "c0\tc1\tc2"},
    };
    for (const auto& c : cases) EXPECT_EQ(ledger_table::tabSeparated(&model, c.cells), QString::fromUtf8(c.text)) << c.name;
}

class ReportTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::instance().setLocale(QStringLiteral("en"));
        settings.initializeSettings();
        settings.setExpanded(ReportSettingCubit::keyResults, true);
        window.resize(1280, 800);
    }

    ReportFieldVisibilityCubit visibility{std::make_shared<ReportRepo>()};
    ReportSettingCubit settings;
    QWidget window;
};

TEST_F(ReportTableTest, ColumnsFollowTheChooserValuesShowAsOnTheCardsAndTheTotalsStayUnder) {
    // The chooser's order (amount before the name), a label missing for one key.
    visibility.initializeVisibility(reportWith({"total_with_tax", "account_name", "bond_num"}, {"Total", "Account"}));
    const ReportData data = reportData(R"({"kashf": [
        {"row_num": 1, "total_with_tax": "0.000", "account_name": "", "bond_num": 1500},
        {"row_num": 2, "total_with_tax": " ", "account_name": "صندوق", "bond_num": null}],
        "totals": {"total_with_tax": "1500", "account_name": ""}})");
    auto* content = new ReportContentBuilder(data, settings, visibility, &window, ReportContentBuilder::Layout::Table);
    content->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(content->table());
    EXPECT_EQ(content->rowsView(), nullptr);
    LedgerTableView* table = content->table()->table();
    LedgerFooterView* footer = content->table()->footer();
    ASSERT_TRUE(footer);

    EXPECT_EQ(headers(table->model()), (QStringList{"#", "Total", "Account", "bond_num"}));
    EXPECT_EQ(rowOf(table->model(), 0), (QStringList{"1", "0.000", QStringLiteral("—"), "1500"}));
    EXPECT_EQ(rowOf(table->model(), 1), (QStringList{"2", " ", QStringLiteral("صندوق"), QStringLiteral("—")}));
    // An empty total stays blank under its column.
    EXPECT_EQ(rowOf(footer->model(), 0), (QStringList{tx("report.totals"), "1500", "", ""}));
    EXPECT_EQ(content->badgeText(), "2");

    // The header row stays while the rows scroll; the footer follows the columns' widths.
    EXPECT_TRUE(table->horizontalHeader()->isVisible());
    EXPECT_EQ(footer->height(), table->verticalHeader()->defaultSectionSize()) << "one row, no heading of its own";
    table->horizontalHeader()->resizeSection(2, 333);
    EXPECT_EQ(footer->columnWidth(2), 333);
    for (int c = 0; c < table->model()->columnCount(); ++c) EXPECT_EQ(footer->columnWidth(c), table->columnWidth(c)) << c;

    // Ctrl+C copies the selected cells.
    table->setFocus();
    table->selectionModel()->select(QItemSelection(table->model()->index(0, 1), table->model()->index(1, 2)),
                                    QItemSelectionModel::ClearAndSelect);
    QApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("0.000\t—\n \tصندوق"));

    // Other fields chosen: the columns and the totals follow.
    visibility.initializeVisibility(reportWith({"bond_num"}, {"Number"}));
    content->refreshFields();
    EXPECT_EQ(headers(table->model()), (QStringList{"#", "Number"}));
    EXPECT_EQ(rowOf(footer->model(), 0), (QStringList{tx("report.totals"), ""}));
    EXPECT_EQ(footer->columnWidth(1), table->columnWidth(1));
}

// The columns are measured on the rows the table shows: a long value in a row further down leaves
// them as they are (a long result is laid out in the time of a short one), one in a shown row widens
// its column.
TEST_F(ReportTableTest, ColumnsAreMeasuredOnTheShownRowsOnly) {
    visibility.initializeVisibility(reportWith({"account_name", "state"}, {"Account", "State"}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The width of the name column when row `longAt` holds a long name (none for -1).
    const auto nameWidth = [&](int longAt) {
        QByteArray answer = R"({"kashf": [)";
        for (int i = 0; i < 60; ++i) {
            const QByteArray name = i == longAt ? QByteArray(24, 'w') : "A" + QByteArray::number(i);
            answer += R"({"row_num": )" + QByteArray::number(i + 1) + R"(, "account_name": ")" + name +
                      R"(", "state": "s"},)";
        }
        answer.chop(1);
        answer += R"(], "totals": {}})";
        ReportContentBuilder content(reportData(answer.constData()), settings, visibility, &window,
                                     ReportContentBuilder::Layout::Table);
        content.resize(window.size());
        content.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        LedgerTableView* table = content.table()->table();
        EXPECT_LT(table->rowAt(table->viewport()->height() - 1), 50);  // row 51 lies below the shown ones
        return table->columnWidth(1);
    };
    const int plain = nameWidth(-1);
    EXPECT_EQ(nameWidth(50), plain);
    EXPECT_GT(nameWidth(1), plain);
}

// In a table with more columns than room, every heading stands on one line, and the totals row
// (its label in the interface language, sums longer than the rows' values) is never cut.
TEST_F(ReportTableTest, HeadingsAndTheTotalsRowAreNeverCut) {
    Localization::instance().setLocale(QStringLiteral("ar"));
    QStringList keys, labels;
    QByteArray row = R"({"row_num": 1)";
    QByteArray totals = R"({)";
    for (int i = 0; i < 14; ++i) {
        keys << QStringLiteral("f%1").arg(i);
        labels << QString::fromUtf8("إجمالي الوزن بعيار %1").arg(i);
        row += ", \"f" + QByteArray::number(i) + "\": \"1.5\"";
        totals += (i ? ", " : "") + QByteArray("\"f") + QByteArray::number(i) + "\": \"1234567890.125\"";
    }
    visibility.initializeVisibility(reportWith(keys, labels));
    const QByteArray answer = R"({"kashf": [)" + row + R"(}], "totals": )" + totals + "}}";
    auto* content = new ReportContentBuilder(reportData(answer.constData()), settings, visibility, &window,
                                             ReportContentBuilder::Layout::Table);
    content->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    LedgerTableView* table = content->table()->table();
    LedgerFooterView* footer = content->table()->footer();
    const int padding = table->headingWidth(0) -
                        int(std::ceil(QFontMetricsF(table->horizontalHeader()->font()).horizontalAdvance("#")));
    const QStringList cut = headingsThatDoNotFit(table->horizontalHeader(), padding);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
    const QFontMetrics footerText(footer->font());
    for (int c = 0; c < footer->model()->columnCount(); ++c) {
        const QString text = footer->model()->index(0, c).data().toString();
        EXPECT_GE(footer->columnWidth(c), footerText.horizontalAdvance(text)) << c << " " << text.toStdString();
    }
    EXPECT_EQ(footer->model()->index(0, 0).data().toString(), tx("report.totals"));
    Localization::instance().setLocale(QStringLiteral("en"));
}

// A cell of the table is measured and painted as the style measures and paints it: the same widths
// for its column and the same pixels, for texts in either direction on pages of either direction,
// aligned any way, cut where the column is too narrow, in the totals' bold font, selected or not.
TEST(LedgerCells, MeasuredAndPaintedAsTheStyleDoes) {
    const QStringList texts = {QStringLiteral("مؤسسة الخليج للمجوهرات 12"), "Alnada Jewellery Est.", "-2750.250",
                               "3750.125", QStringLiteral("—"), "", QStringLiteral("خاتم ذهب (عيار 21)"),
                               QStringLiteral("Sara العتيبي"), "12:30 [A]"};
    QStandardItemModel model(int(texts.size()), 4);
    for (int r = 0; r < texts.size(); ++r) {
        model.setItem(r, 0, new QStandardItem(texts[r]));
        model.setItem(r, 1, new QStandardItem(texts[r]));
        model.item(r, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.setItem(r, 2, new QStandardItem(texts[r]));
        model.item(r, 2)->setTextAlignment(Qt::AlignCenter);
        model.setItem(r, 3, new QStandardItem(texts[r] + texts[r]));  // cut in a narrow column
    }
    for (const Qt::LayoutDirection page : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const bool bold : {false, true}) {
            LedgerTableView view;
            view.setLayoutDirection(page);
            view.setFocusPolicy(Qt::NoFocus);  // no current cell: its ring is the table's own
            if (bold) view.setFont(Theme::font(Theme::kBaseFontPointSize, true));
            view.setModel(&model);
            view.resize(900, 420);
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            view.selectionModel()->select(model.index(2, 1), QItemSelectionModel::Select);
            const auto measured = [&] {
                QList<int> widths;
                for (int c = 0; c < model.columnCount(); ++c) widths << static_cast<QAbstractItemView&>(view).sizeHintForColumn(c);
                return widths;
            };
            const QList<int> widths = measured();
            for (int c = 0; c < 3; ++c) view.setColumnWidth(c, widths[c] + 20);
            view.setColumnWidth(3, 90);
            const QImage own = view.viewport()->grab().toImage();
            view.setItemDelegate(new text_direction::ItemDelegate(&view));
            EXPECT_EQ(measured(), widths) << page << bold;
            const QImage styled = view.viewport()->grab().toImage();
            EXPECT_TRUE(own == styled) << page << bold;
        }
    }
}

// A card's label or value is drawn as the painter draws the text elided to the cell's width: the same
// pixels for texts in either direction, in either font, on pages of either direction, at the start
// of either side, fitting with room, fitting within a pixel, and cut.
TEST(CardCells, ALineIsDrawnAsThePainterDrawsItsElidedText) {
    const QStringList texts = {QStringLiteral("مؤسسة الخليج للمجوهرات 12"), "Alnada Jewellery Est.", "-2750.250",
                               QStringLiteral("—"), "", QStringLiteral("خاتم ذهب (عيار 21)"),
                               QStringLiteral("Sara العتيبي"), "trailing  ", QStringLiteral("two\nlines"), "12:30 [A]"};
    // Kept across every case: a text comes back in other widths, on other pages and in the other font.
    report_cells::ShapedLines shaped;
    enum class Drawn { ByThePainter, Own, OwnKeptShaped };
    const auto draw = [&](const QFont& font, const QRect& cell, int flags, const QString& text, Drawn how) {
        QImage image(cell.width() + 40, cell.height() + 12, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(AppColors::text);
        if (how != Drawn::ByThePainter)
            report_cells::drawElidedLine(&painter, cell, flags, text, how == Drawn::OwnKeptShaped ? &shaped : nullptr);
        else
            painter.drawText(cell, flags | Qt::TextSingleLine,
                             QFontMetrics(font).elidedText(text, Qt::ElideRight, cell.width()));
        return image;
    };
    for (const QFont& font : {report_cells::labelFont(), report_cells::valueFont()}) {
        const QFontMetrics metrics(font);
        for (const QString& text : texts) {
            const int natural = metrics.horizontalAdvance(text);
            for (const int width : {natural + 60, natural + 1, natural, std::max(8, natural / 2)}) {
                const QRect cell(20, 6, width, metrics.height());
                for (const Qt::LayoutDirection page : {Qt::LeftToRight, Qt::RightToLeft}) {
                    const int flags = text_direction::drawFlags(text, Qt::AlignLeading | Qt::AlignTop, page);
                    const QImage painted = draw(font, cell, flags, text, Drawn::ByThePainter);
                    EXPECT_TRUE(draw(font, cell, flags, text, Drawn::Own) == painted)
                        << text.toStdString() << " in " << width << " px, page " << page;
                    EXPECT_TRUE(draw(font, cell, flags, text, Drawn::OwnKeptShaped) == painted)
                        << "kept shaped: " << text.toStdString() << " in " << width << " px, page " << page;
                }
            }
        }
    }
}

// A totals row painted by a table view of one row: bold, no heading, grid or scroll bars.
class FooterAsTableView : public LedgerTableView {
public:
    FooterAsTableView(QAbstractItemModel* totals, QWidget* parent) : LedgerTableView(parent) {
        setModel(totals);
        horizontalHeader()->hide();
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAlternatingRowColors(false);
        setShowGrid(false);
        setFont(Theme::font(Theme::kBaseFontPointSize, true));
    }
};

// The totals row stands under the table's columns and paints its cells as a one-row table view
// in bold, without heading, grid or scroll bars, would paint them: on pages of either direction,
// scrolled sideways, beside the table's vertical scroll bar, and clicked (the clicked total
// selected, its ring and the row's tint shown). The click selects a total for Ctrl+C; Shift and
// the arrows extend the selection across the columns as they are shown.
TEST(LedgerFooter, PaintedUnderTheTableColumnsAndItsTotalsCopied) {
    Theme::install();
    constexpr int kColumns = 9;
    QStandardItemModel rows(40, kColumns);
    QStandardItemModel totals(1, kColumns);
    for (int c = 0; c < kColumns; ++c) {
        rows.setHorizontalHeaderItem(c, new QStandardItem(QStringLiteral("Column %1").arg(c)));
        for (int r = 0; r < rows.rowCount(); ++r)
            rows.setItem(r, c, new QStandardItem(c % 2 ? QStringLiteral("مؤسسة الخليج %1").arg(r) : QString::number(r * 1500.125, 'f', 3)));
        totals.setItem(0, c, new QStandardItem(c == 0 ? QStringLiteral("الإجمالي") : QString::number(c * 123456.5, 'f', 3)));
    }
    totals.item(0, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const Qt::LayoutDirection page : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(page);
        QWidget window;
        window.setLayoutDirection(page);
        window.resize(520, 360);
        LedgerTable box(&rows, &totals, &window);
        box.resize(520, 300);
        FooterAsTableView reference(&totals, &window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        LedgerTableView* table = box.table();
        LedgerFooterView* footer = box.footer();
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum() / 2);
        ASSERT_GT(table->horizontalScrollBar()->value(), 0) << "the columns are wider than the table";
        ASSERT_TRUE(table->verticalScrollBar()->isVisible());
        // The reference as wide as the table's rows, beside the table's vertical scroll bar.
        const int rowsAt = table->viewport()->mapTo(&window, QPoint(0, 0)).x() - footer->mapTo(&window, QPoint(0, 0)).x();
        const QRect rowsRoom(rowsAt, 0, table->viewport()->width(), footer->height());
        ASSERT_LT(rowsRoom.width(), footer->width());
        const auto footerShown = [&](const QRect& part) { return footer->grab(part).toImage().convertToFormat(QImage::Format_RGB32); };
        const auto grabReference = [&] {
            reference.setGeometry(0, 0, rowsRoom.width(), rowsRoom.height());
            for (int c = 0; c < kColumns; ++c) reference.setColumnWidth(c, table->columnWidth(c));
            reference.horizontalScrollBar()->setValue(table->horizontalScrollBar()->value());
            return reference.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        EXPECT_TRUE(footerShown(rowsRoom) == grabReference());

        // A click on a total selects it; Shift+Right reaches the next column as shown.
        const int shown = table->columnAt(table->viewport()->width() / 2);
        const QPoint inFooter = table->viewport()->mapTo(&window, QPoint(table->columnViewportPosition(shown) + 5, 0)) -
                                footer->mapTo(&window, QPoint(0, 0));
        QTest::mouseClick(footer, Qt::LeftButton, {}, QPoint(inFooter.x(), footer->height() / 2));
        ASSERT_TRUE(footer->hasFocus());
        const QImage clicked = footerShown(rowsRoom);
        QApplication::clipboard()->clear();
        QTest::keyClick(footer, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), totals.item(0, shown)->text());
        QTest::keyClick(footer, Qt::Key_Right, Qt::ShiftModifier);
        const int next = page == Qt::RightToLeft ? shown - 1 : shown + 1;
        const QStringList pair = {totals.item(0, std::min(shown, next))->text(), totals.item(0, std::max(shown, next))->text()};
        EXPECT_EQ(footer->selectedText(), pair.join('\t'));

        reference.setFocus(Qt::MouseFocusReason);
        reference.setCurrentIndex(totals.index(0, shown));
        EXPECT_TRUE(clicked == grabReference()) << "the clicked total as the table view shows it";
    }
}

// The grid as the table view draws it with lines: the same pixels under every row and beside every
// column, on pages of either direction, scrolled down by part of a row and sideways, with a hidden
// row and column, and with columns that end before the table's edge.
class GridDrawnAsLines : public LedgerTableView {
public:
    GridDrawnAsLines() { setGridStyle(Qt::SolidLine); }

protected:
    void paintEvent(QPaintEvent* event) override { QTableView::paintEvent(event); }
};

TEST(LedgerGrid, OnThePixelsTheTableViewsLinesTake) {
    Theme::install();
    QStandardItemModel model(60, 6);
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.setItem(r, c, new QStandardItem(c % 2 ? QStringLiteral("مؤسسة %1").arg(r) : QString::number(r * 12.5, 'f', 3)));
    const auto grid = [&](LedgerTableView& view, Qt::LayoutDirection page, int columnWidth) {
        view.setLayoutDirection(page);
        view.setFocusPolicy(Qt::NoFocus);
        view.setModel(&model);
        view.resize(520, 300);
        for (int c = 0; c < model.columnCount(); ++c) view.setColumnWidth(c, columnWidth + 7 * c);
        view.setRowHidden(3, true);
        view.setColumnHidden(2, true);
        view.show();
        view.verticalScrollBar()->setValue(LedgerTableView::kRowHeight * 2 + 13);
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum() / 2);
        return view.viewport()->grab().toImage();
    };
    for (const Qt::LayoutDirection page : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const int columnWidth : {140, 60}) {  // wider than the table, then narrower
            LedgerTableView filled;
            GridDrawnAsLines drawn;
            EXPECT_TRUE(grid(filled, page, columnWidth) == grid(drawn, page, columnWidth)) << page << " " << columnWidth;
        }
    }
}

// A heading is measured again when its text or the heading font changes, never kept from before.
TEST(LedgerHeadings, MeasuredAgainForANewTextOrFont) {
    Theme::install();
    QStandardItemModel model(3, 2);
    model.setHorizontalHeaderLabels({"#", "Weight"});
    LedgerTableView view;
    view.setModel(&model);
    view.resize(600, 200);
    view.show();
    QHeaderView* header = view.horizontalHeader();
    const int before = header->sectionSizeHint(1);
    model.setHorizontalHeaderLabels({"#", "Weight of the gold in grams"});
    const int longer = header->sectionSizeHint(1);
    EXPECT_GT(longer, before);
    const int height = header->sizeHint().height();
    QFont larger = header->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    header->setFont(larger);
    EXPECT_GT(header->sectionSizeHint(1), longer);
    EXPECT_GT(header->sizeHint().height(), height);
}
