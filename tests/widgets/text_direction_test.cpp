// Every data text reads in its own direction wherever it is drawn, aligned as the page reads: an
// English name keeps its full stop at its end on an Arabic page, an Arabic name its own on an
// English page, a number its sign in front; in a table cell, a card's cell and a picker's row alike.
#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <functional>
#include <gtest/gtest.h>

#include "data/models/account_guide.h"
#include "presentation/screens/customers/customer_search_sheet.h"
#include "widgets/dropdown/dropdown_model.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/dropdown/two_text_delegate.h"
#include "widgets/report/ledger_table.h"
#include "widgets/report/report_cells.h"
#include "widgets/theme/text_direction.h"
#include "widgets/theme/theme.h"

namespace {

constexpr int kWidth = 320;

// The text held in its own direction by embedding marks, which draw nothing: the picture a text
// must give when it is laid out in its own direction.
QString held(const QString& text, Qt::LayoutDirection own) {
    return QChar(own == Qt::RightToLeft ? 0x202B : 0x202A) + text + QChar(0x202C);
}

// A delegate's row painted as its view paints it (the painter in the view's direction).
QImage row(QAbstractItemDelegate* delegate, const QModelIndex& index, Qt::LayoutDirection direction, int height) {
    QImage image(kWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setLayoutDirection(direction);
    QStyleOptionViewItem option;
    option.initFrom(qobject_cast<QWidget*>(delegate->parent()));
    option.rect = image.rect();
    option.direction = direction;
    option.state = QStyle::State_Enabled;
    option.palette.setColor(QPalette::Text, Qt::black);
    option.font = Theme::font();
    option.fontMetrics = QFontMetrics(option.font);
    delegate->paint(&painter, option, index);
    return image;
}

// The first and last columns that hold dark ink, a row's chevron at either edge aside.
std::pair<int, int> inkColumns(const QImage& image) {
    int left = -1, right = -1;
    for (int x = 40; x < image.width() - 40; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 140) {
                if (left < 0) left = x;
                right = x;
                break;
            }
    return {left, right};
}

// A picker of one entry, shown in a window of the page's direction.
struct Picker {
    DropdownModel model;
    QWidget window;
    SearchableDropdown* field;
    Picker(const QString& text, Qt::LayoutDirection page) {
        model.setItems({DropdownItem{QStringLiteral("1"), text}});
        window.setLayoutDirection(page);
        field = new SearchableDropdown(&model, &window);
        window.show();
    }
};

struct Surface {
    const char* what;
    std::function<QImage(const QString& text, Qt::LayoutDirection page)> paint;
};

QList<Surface> surfaces() {
    return {
        {"table cell",
         [](const QString& text, Qt::LayoutDirection page) {
             QStandardItemModel model(1, 1);
             model.setItem(0, 0, new QStandardItem(text));
             LedgerTableView view;
             view.setLayoutDirection(page);
             view.setShowGrid(false);
             view.horizontalHeader()->hide();
             view.setModel(&model);
             view.resize(kWidth, 60);
             view.setColumnWidth(0, kWidth - 4);
             view.show();
             return view.viewport()->grab().toImage();
         }},
        {"card cell",
         [](const QString& text, Qt::LayoutDirection page) {
             QImage image(kWidth, report_cells::cellHeight(), QImage::Format_RGB32);
             image.fill(Qt::white);
             QPainter painter(&image);
             // The label is the page's own word; the value is the data.
             report_cells::paintInfoCell(&painter, image.rect(), {QString(), text}, page);
             return image;
         }},
        {"picker row of two texts",
         [](const QString& text, Qt::LayoutDirection page) {
             QStandardItemModel model(1, 1);
             model.setItem(0, 0, new QStandardItem(text));
             QWidget view;
             TwoTextDelegate delegate([](const QModelIndex& i) { return i.data().toString(); },
                                      [](const QModelIndex&) { return QString(); }, &view);
             return row(&delegate, model.index(0, 0), page, 40);
         }},
        {"picker row",
         [](const QString& text, Qt::LayoutDirection page) {
             Picker picker(text, page);
             picker.field->openPopup();
             QListView* list = picker.field->listView();
             const QImage image = row(list->itemDelegate(), list->model()->index(0, 0), page, 40);
             picker.field->closePopup();
             return image;
         }},
        {"picker field",
         [](const QString& text, Qt::LayoutDirection page) {
             Picker picker(text, page);
             picker.field->setReadOnly(true);  // no chevron beside the choice
             picker.field->setCurrentKey(QStringLiteral("1"));
             picker.field->resize(kWidth, 44);
             return picker.field->grab().toImage();
         }},
        {"customer search result",
         [](const QString& text, Qt::LayoutDirection page) {
             QWidget host;
             host.setLayoutDirection(page);
             host.resize(640, 600);
             auto* sheet = new SearchSheet(nullptr, false, &host);
             AccountGuide account;
             account.nameA = text;
             sheet->model()->setResults({account});
             return row(sheet->resultsView()->itemDelegate(), sheet->model()->index(0, 0), page, 58);
         }},
    };
}

}  // namespace

TEST(TextDirection, EveryDataTextReadsInItsOwnDirectionAlignedByThePage) {
    Theme::install();
    const struct {
        const char* text;
        Qt::LayoutDirection page;
        Qt::LayoutDirection own;
    } cases[] = {
        {"Alnada Jewellery Est.", Qt::RightToLeft, Qt::LeftToRight},   // the full stop at the end, at the right
        {"مؤسسة الندى للمجوهرات.", Qt::LeftToRight, Qt::RightToLeft},  // the full stop at the end, at the left
        {"-2750.250", Qt::RightToLeft, Qt::LeftToRight},               // the sign in front
        {"(21) ذهب", Qt::RightToLeft, Qt::RightToLeft},                // an Arabic text as before
    };
    for (const Surface& surface : surfaces()) {
        for (const auto& c : cases) {
            const QString text = QString::fromUtf8(c.text);
            const QImage plain = surface.paint(text, c.page);
            EXPECT_EQ(plain, surface.paint(held(text, c.own), c.page)) << surface.what << ": " << c.text;
            // Aligned as the page reads: the short text stands at the page's start side.
            const auto [left, right] = inkColumns(plain);
            ASSERT_GE(left, 0) << surface.what << ": " << c.text;
            if (c.page == Qt::RightToLeft) EXPECT_GT(left, kWidth / 3) << surface.what << ": " << c.text;
            else EXPECT_LT(right, 2 * kWidth / 3) << surface.what << ": " << c.text;
        }
    }
}

TEST(TextDirection, AStrongCharacterDecidesAndNoneReadsLeftToRight) {
    const struct {
        const char* text;
        Qt::LayoutDirection own;
    } cases[] = {{"Alnada Jewellery Est.", Qt::LeftToRight}, {"مؤسسة الندى.", Qt::RightToLeft},
                 {"-150", Qt::LeftToRight},                  {"١٥٠-", Qt::LeftToRight},
                 {"", Qt::LeftToRight},                      {"—", Qt::LeftToRight},
                 {"21 عيار", Qt::RightToLeft},               {"(Gold) ذهب", Qt::LeftToRight},
                 {"1-2-01", Qt::LeftToRight}};
    for (const auto& c : cases) EXPECT_EQ(text_direction::of(QString::fromUtf8(c.text)), c.own) << c.text;
}
