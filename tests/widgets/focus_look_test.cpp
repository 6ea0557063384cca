// The keyboard focus shows on every kind of control, in both reading directions: a focused control
// looks different from the same control without the focus, on all four sides of it (the ring is not
// cut off by the container), and a table shows it on its current cell.
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "core/decimal.h"
#include "platform/localization.h"
#include "presentation/screens/balance_inquiry/balance_inquiry_screen.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/form/column_chooser.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/report/ledger_table.h"
#include "widgets/report/report_content_builder.h"
#include "widgets/theme/focus_ring.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

// The folder's files are compiled together: the helpers have a namespace of their own.
namespace focus_look {

// Runs the test in a language and puts the previous language and reading direction back.
struct InLanguage {
    QString before = Localization::instance().locale();
    Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    explicit InLanguage(const QString& code) { Localization::instance().setLocale(code); }
    ~InLanguage() {
        Localization::instance().setLocale(before);
        QGuiApplication::setLayoutDirection(direction);
    }
};

// One kind of control: built into `row` (a container without margins, as rows of segments and
// drawer rows are); answers the widget that takes the focus.
struct Kind {
    const char* name;
    std::function<QWidget*(QWidget* row)> make;
};

QPushButton* roleButton(QWidget* row, const char* role) {
    auto* button = new QPushButton(QStringLiteral("عرض الرصيد / View balance"), row);
    Theme::setRole(button, role);
    row->layout()->addWidget(button);
    return button;
}

const QList<Kind>& kinds() {
    static const QList<Kind> all = {
        {"filled button", [](QWidget* row) { return roleButton(row, "filled"); }},
        {"outlined button", [](QWidget* row) { return roleButton(row, "outlined"); }},
        {"text button", [](QWidget* row) { return roleButton(row, "text"); }},
        {"tool button",
         [](QWidget* row) {
             auto* button = new QToolButton(row);
             button->setAutoRaise(true);
             button->setIcon(MaterialIcons::icon(QStringLiteral("menu"), AppColors::text));
             button->setFixedSize(44, 44);
             button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; }"));
             row->layout()->addWidget(button);
             return button;
         }},
        {"bottom action",
         [](QWidget* row) {
             auto* action = new BottomAction(QStringLiteral("search"), QStringLiteral("button.view"), AppColors::primary,
                                             [] {}, row);
             action->setFocusPolicy(Qt::StrongFocus);
             row->layout()->addWidget(action);
             return action;
         }},
        {"segment (chosen, filled)",
         [](QWidget* row) {
             QPushButton* chosen = nullptr;
             for (const char* label : {"العربية", "English"}) {
                 auto* segment = new QPushButton(QString::fromUtf8(label), row);
                 segment->setCheckable(true);
                 segment->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                                       " padding: 4px 10px; } QPushButton:checked { background: %1;"
                                                       " color: white; }")
                                            .arg(AppColors::primary.name(), AppColors::border.name()));
                 row->layout()->addWidget(segment);
                 if (!chosen) chosen = segment;
             }
             chosen->setChecked(true);
             return chosen;
         }},
        {"check box",
         [](QWidget* row) {
             auto* box = new QCheckBox(QStringLiteral("بدون افتتاحي / Without opening"), row);
             row->layout()->addWidget(box);
             return box;
         }},
        {"switch",
         [](QWidget* row) {
             auto* toggle = new ToggleSwitch(row);
             row->layout()->addWidget(toggle);
             return toggle;
         }},
        {"chip",
         [](QWidget* row) {
             auto* chip = new ReportActionChip(QStringLiteral("Print"), QStringLiteral("print"), AppColors::purple, row);
             row->layout()->addWidget(chip);
             return chip;
         }},
        {"amount",
         [](QWidget* row) {
             auto* cell = new AmountCell(Decimal::parse(QStringLiteral("1250.5")), true, false, row);
             row->layout()->addWidget(cell);
             return cell;
         }},
        {"drawer row",
         [](QWidget* row) {
             auto* feature = new FeatureRow(QStringLiteral("receipt_long"), AppColors::primary, row);
             feature->setTitle(QStringLiteral("كشف حساب / Statement"));
             row->layout()->addWidget(feature);
             return feature;
         }},
        {"page area",
         [](QWidget* row) {
             auto* area = new QScrollArea(row);
             area->setFrameShape(QFrame::NoFrame);
             auto* content = new QWidget(area);
             content->setMinimumSize(200, 600);
             area->setWidget(content);
             area->setMinimumHeight(120);
             row->layout()->addWidget(area);
             return area;
         }},
    };
    return all;
}

// The pixels that differ between two grabs of the same size.
struct Difference {
    int count = 0;
    bool left = false, right = false, top = false, bottom = false;
    int sides() const { return int(left) + int(right) + int(top) + int(bottom); }
};

// Compares the two pictures inside `area`; a side counts when a pixel differs within `band` pixels
// of it.
Difference compare(const QImage& a, const QImage& b, const QRect& area, int band) {
    Difference d;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            ++d.count;
            d.left |= x - area.left() < band;
            d.right |= area.right() - x < band;
            d.top |= y - area.top() < band;
            d.bottom |= area.bottom() - y < band;
        }
    return d;
}

QImage grabWindow(QWidget* window) {
    QApplication::processEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A window with the control in a row without margins, inside a page with room around it.
struct Stage {
    QWidget window;
    QWidget* row;
    QWidget* control;
    explicit Stage(const Kind& kind) {
        window.resize(420, 220);
        auto* page = new QVBoxLayout(&window);
        page->setContentsMargins(16, 16, 16, 16);
        row = new QWidget(&window);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        page->addWidget(row);
        page->addStretch(1);
        control = kind.make(row);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

}  // namespace focus_look


TEST(FocusLook, EveryKindOfControlShowsItsFocusOnAllFourSidesInBothDirections) {
    Theme::install();
    for (const char* locale : {"ar", "en"}) {
        focus_look::InLanguage language(QString::fromLatin1(locale));
        for (const focus_look::Kind& kind : focus_look::kinds()) {
            const std::string where = std::string(kind.name) + ", " + locale;
            focus_look::Stage stage(kind);
            QWidget* control = stage.control;
            control->clearFocus();
            const QImage plain = focus_look::grabWindow(&stage.window);
            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(control->hasFocus()) << where;
            const QImage focused = focus_look::grabWindow(&stage.window);
            // The control's box and 4 pixels around it, within the window.
            const QRect box(control->mapTo(&stage.window, QPoint(0, 0)), control->size());
            const QRect area = box.adjusted(-4, -4, 4, 4).intersected(stage.window.rect());
            const focus_look::Difference d = focus_look::compare(plain, focused, area, 8);
            EXPECT_EQ(d.sides(), 4) << where << ": " << d.count << " pixels differ";
            EXPECT_GE(d.count, box.width() + box.height()) << where;
            // The focus leaves: the control looks as it did.
            control->clearFocus();
            EXPECT_EQ(focus_look::compare(plain, focus_look::grabWindow(&stage.window), area, 8).count, 0) << where;
        }
    }
}

TEST(FocusLook, ATableShowsItsFocusOnTheCurrentCell) {
    Theme::install();
    for (const char* locale : {"ar", "en"}) {
        focus_look::InLanguage language(QString::fromLatin1(locale));
        QWidget window;
        window.resize(420, 220);
        auto* layout = new QVBoxLayout(&window);
        auto* table = new LedgerTableView(&window);
        QStandardItemModel model(4, 3);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) model.setItem(r, c, new QStandardItem(QString::number(r * 10 + c)));
        table->setModel(&model);
        layout->addWidget(table);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        table->setCurrentIndex(model.index(1, 1));
        table->clearSelection();
        table->clearFocus();
        const QImage plain = focus_look::grabWindow(&window);
        table->setFocus(Qt::TabFocusReason);
        const QImage focused = focus_look::grabWindow(&window);
        const QRect cell(table->viewport()->mapTo(&window, table->visualRect(model.index(1, 1)).topLeft()),
                         table->visualRect(model.index(1, 1)).size());
        const focus_look::Difference d = focus_look::compare(plain, focused, cell, 4);
        EXPECT_EQ(d.sides(), 4) << locale << ": " << d.count << " pixels differ";
        // The ring is the cell's: the cells around it look as they did.
        const QRect next(cell.topLeft() + QPoint(0, cell.height() + 2), cell.size() - QSize(0, 4));
        EXPECT_EQ(focus_look::compare(plain, focused, next, 4).count, 0) << locale;
        // One ring: the focus ring of the controls stays away from the table.
        EXPECT_EQ(focus_ring::ringOf(table), nullptr) << locale;
    }
}
