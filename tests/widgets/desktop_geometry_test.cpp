// Where things stand on a desktop page, read from the pixels and rectangles of the real widgets:
// texts that begin at the start side in both directions, chevrons that point to the end, popups
// against their fields and inside the window, sheets no taller than their content.
#include <QApplication>
#include <QImage>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QListView>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "data/models/account_guide.h"
#include "platform/localization.h"
#include "presentation/screens/customers/customer_search_sheet.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/drawer/slide_overlay.h"
#include "widgets/dropdown/dropdown_model.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/dropdown/two_text_delegate.h"
#include "widgets/form/column_chooser.h"
#include "widgets/report/report_cells.h"
#include "widgets/theme/theme.h"

namespace desktop_geometry {

// The application in a language for the length of a test; the language, the direction and the
// default locale it had are put back.
struct Language {
    QString before = Localization::instance().locale();
    Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    QLocale locale;
    explicit Language(const char* code) { Localization::instance().setLocale(QString::fromLatin1(code)); }
    ~Language() {
        Localization::instance().setLocale(before);
        QGuiApplication::setLayoutDirection(direction);
        QLocale::setDefault(locale);
    }
};

// The columns of an area of a picture that hold ink darker than the background.
struct Ink {
    int left = -1;
    int right = -1;
    bool any() const { return left >= 0; }
};

Ink inkIn(const QImage& image, const QRect& area, int threshold = 170) {
    Ink ink;
    const QRect r = area.intersected(image.rect());
    for (int x = r.left(); x <= r.right(); ++x) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < threshold) {
                if (ink.left < 0) ink.left = x;
                ink.right = x;
                break;
            }
        }
    }
    return ink;
}

// The mean column of the ink in a band of rows.
double meanInkColumn(const QImage& image, const QRect& band) {
    double sum = 0;
    int count = 0;
    const QRect r = band.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 200) {
                sum += x;
                ++count;
            }
    return count ? sum / count : -1;
}

QImage shot(QWidget* widget) {
    QApplication::processEvents();
    return widget->grab().toImage();
}

}  // namespace desktop_geometry

using namespace desktop_geometry;

// Each list of the desktop draws its texts from the start side: in Arabic they begin at the right,
// beside the icon, not at the far end beside the chevron.
TEST(StartSide, ListTextsBeginAtTheStartSideInBothDirections) {
    Theme::install();
    struct Painted {
        const char* what;
        // Paints the list's text into a picture 600 wide; gives the text's area in it.
        std::function<QImage(Qt::LayoutDirection, QRect* textArea)> paint;
    };
    const QList<Painted> lists{
        {"feature row",
         [](Qt::LayoutDirection direction, QRect* textArea) {
             FeatureRow row(QStringLiteral("receipt"), Qt::blue);
             row.setLayoutDirection(direction);
             row.setTitle(QStringLiteral("فاتورة مبيعات"));
             row.setDescription(QStringLiteral("أنشئ فاتورة"));
             row.resize(600, row.heightForWidth(600));
             const int indent = FeatureRow::textIndent();
             *textArea = direction == Qt::RightToLeft ? QRect(60, 0, 600 - indent - 60, row.height())
                                                      : QRect(indent, 0, 600 - indent - 60, row.height());
             return shot(&row);
         }},
        {"customer search result",
         [](Qt::LayoutDirection direction, QRect* textArea) {
             QWidget host;
             host.setLayoutDirection(direction);
             host.resize(640, 600);
             auto* sheet = new SearchSheet(nullptr, false, &host);
             AccountGuide account;
             account.nameA = QStringLiteral("علي أحمد");
             account.totalCode = QStringLiteral("1201002");
             sheet->model()->setResults({account});
             // The rows as the list draws them: its painter takes the view's direction.
             QImage image(600, 58, QImage::Format_RGB32);
             image.fill(Qt::white);
             QPainter painter(&image);
             painter.setLayoutDirection(direction);
             QStyleOptionViewItem option;
             option.rect = image.rect();
             option.direction = direction;
             sheet->resultsView()->itemDelegate()->paint(&painter, option, sheet->model()->index(0, 0));
             *textArea = image.rect().adjusted(50, 4, -50, -4);
             return image;
         }},
        {"report card cell",
         [](Qt::LayoutDirection direction, QRect* textArea) {
             QImage image(600, report_cells::cellHeight(), QImage::Format_RGB32);
             image.fill(Qt::white);
             QPainter painter(&image);
             report_cells::paintInfoCell(&painter, image.rect(), {QStringLiteral("رقم الفاتورة"), QStringLiteral("1001")},
                                         direction);
             *textArea = image.rect().adjusted(4, 4, -4, -4);
             return image;
         }},
    };
    for (const Painted& list : lists) {
        for (Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
            QRect area;
            const QImage image = list.paint(direction, &area);
            const Ink ink = inkIn(image, area);
            ASSERT_TRUE(ink.any()) << list.what;
            // The text is short: it hugs the start edge of its area and leaves the far half empty.
            if (direction == Qt::RightToLeft) {
                EXPECT_GT(ink.left, area.center().x()) << list.what << " (right to left)";
                EXPECT_GT(ink.right, area.right() - 40) << list.what << " (right to left)";
            } else {
                EXPECT_LT(ink.right, area.center().x()) << list.what << " (left to right)";
                EXPECT_LT(ink.left, area.left() + 40) << list.what << " (left to right)";
            }
        }
    }
}

// A row's chevron points away from its title: ‹ at the left end in Arabic, › at the right end in
// English, in the drawer and on the home page alike (one row serves both).
TEST(StartSide, RowChevronsPointToTheEnd) {
    Theme::install();
    for (const char* code : {"ar", "en"}) {
        Language language(code);
        QWidget page;
        auto* row = new FeatureRow(QStringLiteral("home"), Qt::blue, &page);
        row->setTitle(QStringLiteral("x"));
        page.resize(400, 80);
        row->setGeometry(0, 0, 400, 56);
        const QImage image = shot(row);
        const bool rtl = page.isRightToLeft();
        // The chevron's box, 20 wide, 14 in from the end edge.
        const int x = rtl ? 14 : 400 - 14 - 20;
        const QRect box(x, (56 - 20) / 2, 20, 20);
        const double top = meanInkColumn(image, QRect(box.left(), box.top(), 20, 7));
        const double middle = meanInkColumn(image, QRect(box.left(), box.top() + 8, 20, 4));
        ASSERT_GE(top, 0) << code;
        ASSERT_GE(middle, 0) << code;
        // ‹ has its point in the middle on the left: its arms stand to the right of the point.
        if (rtl)
            EXPECT_GT(top, middle) << "the chevron points right in Arabic";
        else
            EXPECT_LT(top, middle) << "the chevron points left in English";
    }
}

// The list of a field opens against it: under it when the window has room, above it at the bottom
// of the window, its start edge on the field's start edge, inside the window.
TEST(Popups, OpenAgainstTheirFieldInsideTheWindow) {
    Theme::install();
    struct Case {
        const char* locale;
        int fieldTop;
        bool above;
    };
    for (const Case& c : {Case{"en", 20, false}, Case{"ar", 20, false}, Case{"en", 350, true}, Case{"ar", 350, true}}) {
        Language language(c.locale);
        QWidget window;
        window.setGeometry(40, 40, 520, 400);
        auto* model = new DropdownModel(&window);
        QList<DropdownItem> items;
        for (int i = 0; i < 12; ++i) items.append(DropdownItem{QString::number(i), QStringLiteral("Account %1").arg(i), {}});
        model->setItems(items);
        auto* field = new SearchableDropdown(model, &window);
        field->setGeometry(c.locale == QStringLiteral("ar") ? 200 : 20, c.fieldTop, 300, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        field->openPopup();
        QApplication::processEvents();
        ASSERT_TRUE(field->popup() && field->popup()->isVisible()) << c.locale;
        const QRect popup = field->popup()->geometry();
        const QRect at(field->mapToGlobal(QPoint(0, 0)), field->size());
        const QString where = QStringLiteral("%1 field at %2").arg(c.locale).arg(c.fieldTop);
        if (c.above)
            EXPECT_EQ(popup.bottom() + 1, at.top()) << qPrintable(where);
        else
            EXPECT_EQ(popup.top(), at.bottom() + 1) << qPrintable(where);
        if (window.isRightToLeft())
            EXPECT_EQ(popup.right(), at.right()) << qPrintable(where);
        else
            EXPECT_EQ(popup.left(), at.left()) << qPrintable(where);
        EXPECT_TRUE(window.geometry().contains(popup)) << qPrintable(where);
        field->closePopup();
        // The next test starts with no popup nor its window left.
        QTest::qWait(20);
        delete field;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A picker's list is as wide as its longest entry, whatever the width of its field, in both
// languages and with the rows drawn by the default delegate or as two texts; never wider than the
// window, and inside it.
TEST(Popups, AreAsWideAsTheirLongestEntryUpToTheWindow) {
    Theme::install();
    const QString longest = QString::fromUtf8("مؤسسة الندى للمجوهرات والذهب والألماس - فرع الرياض");
    struct Case {
        const char* locale;
        bool twoTexts;
        int windowWidth;
    };
    // The wide window as wide as the test screen lets it be (the popup stays on the screen too).
    for (const Case& c : {Case{"ar", false, 760}, Case{"en", false, 760}, Case{"ar", true, 760}, Case{"en", true, 760},
                          Case{"ar", false, 300}, Case{"en", true, 300}}) {
        const QString where = QStringLiteral("%1, %2, window %3").arg(c.locale, c.twoTexts ? "two texts" : "one text").arg(c.windowWidth);
        SCOPED_TRACE(where.toStdString());
        Language language(c.locale);
        QWidget window;
        window.setGeometry(20, 40, c.windowWidth, 500);
        ASSERT_TRUE(window.screen()->availableGeometry().contains(window.geometry()));
        auto* model = new DropdownModel(&window);
        QList<DropdownItem> items;
        items << DropdownItem{"1", QString::fromUtf8("عميل نقدي"), {}, QStringLiteral("1201001")};
        items << DropdownItem{"2", longest, {}, QStringLiteral("1201002")};
        items << DropdownItem{"3", QStringLiteral("Golden Pearl Co"), {}, QStringLiteral("1201003")};
        model->setItems(items);
        auto* field = new SearchableDropdown(model, &window);
        if (c.twoTexts)
            field->setItemDelegate(new TwoTextDelegate([](const QModelIndex& i) { return i.data().toString(); },
                                                       [](const QModelIndex& i) { return i.data(DropdownModel::ValueRole).toString(); }));
        field->setGeometry(window.isRightToLeft() ? c.windowWidth - 20 - 220 : 20, 20, std::min(220, c.windowWidth - 40), 40);
        ASSERT_GT(QFontMetrics(field->font()).horizontalAdvance(longest), 300) << "longer than the field";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        field->openPopup();
        QApplication::processEvents();
        ASSERT_TRUE(field->popup() && field->popup()->isVisible());
        const QRect popup = field->popup()->geometry();
        EXPECT_TRUE(window.geometry().contains(popup)) << popup.x() << "," << popup.width();
        if (c.windowWidth > 600) {
            // Room for the longest text uncut, with the row's padding around it.
            QListView* list = field->listView();
            int needed = 0;
            if (c.twoTexts) {
                needed = 10 + int(std::ceil(QFontMetricsF(Theme::font(0, true)).horizontalAdvance(longest))) + 12 +
                         QFontMetrics(Theme::font(Theme::kBaseFontPointSize - 1)).horizontalAdvance("1201002") + 10;
            } else {
                const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
                needed = int(std::ceil(QFontMetricsF(list->font()).horizontalAdvance(longest))) + 2 * margin;
            }
            EXPECT_GE(list->viewport()->width(), needed);
            // Its start edge on the field's.
            const QRect at(field->mapToGlobal(QPoint(0, 0)), field->size());
            if (window.isRightToLeft())
                EXPECT_EQ(popup.right(), at.right());
            else
                EXPECT_EQ(popup.left(), at.left());
        }
        field->closePopup();
        QTest::qWait(20);
        delete field;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A sheet is as high as what it holds and never higher than the window: a short list leaves no
// empty sheet under it, a long one scrolls inside while the save button stays in view.
TEST(Sheets, FitTheirContentAndTheWindow) {
    Theme::install();
    for (int count : {3, 20}) {
        QWidget window;
        window.resize(1000, 700);
        window.show();
        QList<ColumnChooser::Column> columns;
        for (int i = 0; i < count; ++i) columns.append({QStringLiteral("c%1").arg(i), QStringLiteral("Column %1").arg(i)});
        SlideOverlay* overlay = ColumnChooser::open(&window, columns, {}, [](const ColumnChooser::Visibility&) {});
        QTest::qWait(400);
        QWidget* sheet = overlay->panel();
        auto* save = sheet->findChild<QPushButton*>(QStringLiteral("saveColumnsButton"));
        auto* scroll = sheet->findChild<QScrollArea*>();
        ASSERT_TRUE(save && scroll);
        EXPECT_TRUE(window.rect().contains(sheet->geometry())) << count;
        EXPECT_TRUE(sheet->rect().contains(save->geometry())) << count;
        QWidget* lastRow = sheet->findChild<QWidget*>(QStringLiteral("columnRow_c%1").arg(count - 1));
        ASSERT_TRUE(lastRow);
        const int lastBottom = lastRow->mapTo(sheet, QPoint(0, lastRow->height())).y();
        if (count == 3) {
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
            EXPECT_LT(save->geometry().top() - lastBottom, 40) << "empty sheet under a short list";
        } else {
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
        }
        overlay->dismiss();
        QTest::qWait(300);
    }
}
