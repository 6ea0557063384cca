#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/date_text.h"
#include "platform/localization.h"
#include "support/await.h"
#include "typing.h"
#include "widgets/card/def_card.h"
#include "widgets/card/section_card.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/responsive/column_widths.h"
#include "widgets/responsive/equal_height_row.h"
#include "widgets/responsive/screen_breakpoints.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

namespace {
void showActive(QWidget& w, QSize size = {600, 700}) {
    w.resize(size);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

}  // namespace

TEST(SectionCard, HeadingCallsTheCallerWhoOwnsTheFlag) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    int toggles = 0;
    auto* body = new QLabel("body");
    auto* trailing = new QPushButton("3");
    auto* card = new SectionCard("Totals and payments of the invoice", "payments", Qt::blue, false, [&] { ++toggles; },
                                 {body}, trailing);
    layout->addWidget(card);
    layout->addStretch();
    showActive(window);
    EXPECT_FALSE(body->isVisible());
    QTest::mouseClick(card->findChild<QLabel*>("sectionTitle"), Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
    QTest::mouseClick(card->findChild<QToolButton*>("sectionChevron"), Qt::LeftButton);
    EXPECT_EQ(toggles, 2);
    QTest::qWait(350);
    EXPECT_FALSE(body->isVisible());  // nothing changes until the caller says so
    card->setExpanded(true);
    EXPECT_TRUE(waitUntil([&] { return body->isVisible() && body->height() > 0; }, 2000));
    card->setExpanded(false);
    EXPECT_TRUE(waitUntil([&] { return !body->isVisible(); }, 2000));
    // The heading's controls are passed over by Tab; the trailing one is outside the tap area.
    EXPECT_EQ(card->findChild<QToolButton*>("sectionChevron")->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(trailing->focusPolicy() & Qt::TabFocus);
    QTest::mouseClick(trailing, Qt::LeftButton);
    EXPECT_EQ(toggles, 2);
    // The title stays on one line, cut with an ellipsis when narrow.
    auto* title = card->findChild<QLabel*>("sectionTitle");
    window.resize(340, 700);
    ASSERT_TRUE(waitUntil([&] { return title->text() != card->title(); }, 2000));
    EXPECT_TRUE(title->text().startsWith("Totals and"));
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026)) || title->text().endsWith("...")) << title->text().toStdString();
    EXPECT_EQ(card->title(), "Totals and payments of the invoice");
    window.resize(600, 700);
    EXPECT_TRUE(waitUntil([&] { return title->text() == card->title(); }, 2000));
}

TEST(ConfirmationDialog, AnswersWithoutBlocking) {
    struct Case {
        const char* action;
        bool expected;
    };
    for (const Case& c : {Case{"confirm", true}, Case{"cancel", false}, Case{"outside", false}, Case{"escape", false}}) {
        QWidget window;
        showActive(window);
        QFuture<bool> answer = CustomConfirmationDialog::show(&window, "Confirm deletion", "Delete this row?", "Delete", "Cancel");
        // show() returned at once: the event loop (and the screen's network work) keeps running.
        ASSERT_FALSE(answer.isFinished());
        bool timerRan = false;
        QTimer::singleShot(0, [&] { timerRan = true; });
        QTest::qWait(20);
        EXPECT_TRUE(timerRan);
        auto* dialog = window.findChild<CustomConfirmationDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>("dialogTitle")->text(), "Confirm deletion");
        EXPECT_EQ(dialog->findChild<QLabel*>("dialogMessage")->text(), "Delete this row?");
        const std::string action = c.action;
        if (action == "confirm") QTest::mouseClick(dialog->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
        if (action == "cancel") QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        if (action == "outside") QTest::mouseClick(window.findChild<QWidget*>("modalOverlay"), Qt::LeftButton, {}, QPoint(3, 3));
        if (action == "escape") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(awaitFuture(answer, 2000), c.expected) << c.action;
        EXPECT_TRUE(waitUntil([&] { return window.findChild<CustomConfirmationDialog*>() == nullptr; }, 2000));
    }
}

TEST(CustomDatePicker, TypedDatesAreCheckedAndTheCalendarWorksByKeyboard) {
    Localization::instance().setLocale("ar");
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(&window);
    TextController controller(QStringLiteral("2024/03/01"));
    auto* picker = new CustomDatePicker(&controller);
    auto* next = new CustomFormInput(CustomFormInputOptions{});
    layout->addWidget(picker);
    layout->addWidget(next);
    layout->addStretch();
    showActive(window, {700, 800});
    EXPECT_EQ(picker->input()->options().label, tx("field.voucher_date"));
    QLineEdit* edit = picker->input()->lineEdit();

    // Typed in the form it shows (any digits, short or run together), written back in that form
    // when the field is left; anything else, an emptied field too, brings the last good date back
    // with a message saying why.
    const struct {
        QString typed;
        QString kept;
        const char* told;  // the message key, none for a date taken
    } cases[] = {
        {QString::fromUtf8("٢٠٢٥/٠٢/٠١"), "2025/02/01", nullptr}, {"20250203", "2025/02/03", nullptr},
        {"2025-2-4", "2025/02/04", nullptr},   {"2025/13/01", "2025/02/04", "date.invalid"},
        {"2025/02/30", "2025/02/04", "date.invalid"}, {"2019/12/31", "2025/02/04", "date.invalid"},
        {"2025", "2025/02/04", "date.invalid"}, {"", "2025/02/04", "date.required"},
        {"2030/1/9", "2030/01/09", nullptr},
    };
    const auto lastMessage = [&] {
        const QList<SnackBar*> bars = window.findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.last()->message();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        qDeleteAll(window.findChildren<SnackBar*>());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Return);  // Enter checks it and moves on
        EXPECT_TRUE(next->lineEdit()->hasFocus());
        EXPECT_EQ(controller.text(), c.kept);
        EXPECT_EQ(lastMessage(), c.told ? tx(c.told) : QString());
    }

    // Alt+Down opens the calendar at the date; year and month are chosen from the keyboard.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(picker->openCalendar(), nullptr);
    auto* calendar = window.findChild<QCalendarWidget*>("datePickerCalendar");
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2030, 1, 9));
    EXPECT_EQ(window.findChild<QLabel*>("datePickerTitle")->text(), tx("date.select_date"));
    EXPECT_NE(tx("date.select_date"), "Select Date");
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2100, 1, 1));
    EXPECT_EQ(calendar->horizontalHeaderFormat(), QCalendarWidget::ShortDayNames) << "whole day names where they fit";
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        EXPECT_EQ(calendar->weekdayTextFormat(Qt::DayOfWeek(day)).foreground().color() == AppColors::danger,
                  day == Qt::Friday || day == Qt::Saturday)
            << day;
    auto* year = window.findChild<QComboBox*>("datePickerYear");
    auto* month = window.findChild<QComboBox*>("datePickerMonth");
    ASSERT_TRUE(year && month);
    EXPECT_EQ(year->currentText(), "2030") << "Western digits";
    year->setFocus();
    for (int i = 0; i < 6; ++i) QTest::keyClick(year, Qt::Key_Up);
    EXPECT_EQ(calendar->yearShown(), 2024);
    month->setFocus();
    QTest::keyClick(month, Qt::Key_Down);
    EXPECT_EQ(calendar->monthShown(), 2);
    calendar->setFocus();
    calendar->setSelectedDate(QDate(2024, 2, 9));
    QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
    EXPECT_EQ(controller.text(), "2024/02/09");
    EXPECT_TRUE(waitUntil([&] { return picker->openCalendar() == nullptr; }, 2000));

    // The button opens it too; Escape leaves the text as it was.
    QTest::mouseClick(picker->calendarButton(), Qt::LeftButton);
    ASSERT_NE(picker->openCalendar(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return picker->openCalendar() == nullptr; }, 2000));
    EXPECT_EQ(controller.text(), "2024/02/09");

    // Disabled: neither typed nor picked.
    picker->setDisabled(true);
    edit->setFocus();
    typeText(edit, "1");
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    QTest::mouseClick(picker->calendarButton(), Qt::LeftButton);
    EXPECT_EQ(picker->openCalendar(), nullptr);
    EXPECT_EQ(controller.text(), "2024/02/09");
    Localization::instance().setLocale("en");
}

// One Escape closes the calendar from any of its controls, the field's text as it was: the day
// grid (also while a typed date is under way in it), the month and the year.
TEST(CustomDatePicker, OneEscapeClosesTheCalendarFromAnyOfItsControls) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    TextController controller(QStringLiteral("2024/03/01"));
    auto* picker = new CustomDatePicker(&controller);
    layout->addWidget(picker);
    layout->addStretch();
    showActive(window, {700, 800});
    for (const char* control : {"grid", "typed day", "month", "year"}) {
        picker->showCalendar();
        ASSERT_NE(picker->openCalendar(), nullptr) << control;
        auto* calendar = window.findChild<QCalendarWidget*>("datePickerCalendar");
        QWidget* target = calendar->findChild<QTableView*>();
        if (control == std::string("month")) target = window.findChild<QComboBox*>("datePickerMonth");
        if (control == std::string("year")) target = window.findChild<QComboBox*>("datePickerYear");
        target->setFocus();
        if (control == std::string("typed day")) QTest::keyClick(target, Qt::Key_2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return picker->openCalendar() == nullptr; }, 1000)) << control;
        EXPECT_EQ(controller.text(), "2024/03/01") << control;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A typed date must be one of the calendar's days; the date a stored document came with goes as it
// came whatever its year or time of day, so long as it is a day.
TEST(DateText, WhatADateFieldSendsTypedOrAsTheDocumentCameWithIt) {
    const struct {
        QString text;
        std::optional<QString> loaded;
        std::optional<QString> sent;
    } cases[] = {
        // Typed (no document, or a text other than the one loaded).
        {"2024-2-3", std::nullopt, "2024/02/03"},
        {QString::fromUtf8("٢٠٢٤/٠٢/٠٣"), "2024/05/07", "2024/02/03"},
        {"2019/12/31", std::nullopt, std::nullopt},
        {"2019/12/31", "2024/05/07", std::nullopt},
        {"2024-05-05 00:00:00", "2024/05/07", std::nullopt},
        {"2024/02/30", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        // The document's own, as it came.
        {"2019/12/31", "2019/12/31", "2019/12/31"},
        {"2101/01/01", "2101/01/01", "2101/01/01"},
        {"2024-05-05 00:00:00", "2024-05-05 00:00:00", "2024-05-05 00:00:00"},
        {"2024-05-05T10:30:00.000000Z", "2024-05-05T10:30:00.000000Z", "2024-05-05T10:30:00.000000Z"},
        {"2024-05-05", "2024-05-05", "2024-05-05"},
        // ... but never one that is no day, nor an empty one.
        {"2024/02/30", "2024/02/30", std::nullopt},
        {"2024-02-30 00:00:00", "2024-02-30 00:00:00", std::nullopt},
        {"24/02/03", "24/02/03", std::nullopt},
        {"2024-05-05 soon", "2024-05-05 soon", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " loaded " + c.loaded.value_or("(none)").toStdString());
        EXPECT_EQ(date_text::forWrite(c.text, c.loaded), c.sent);
    }
    EXPECT_EQ(date_text::readStored("2019-12-31 23:59"), QDate(2019, 12, 31));
    EXPECT_EQ(date_text::read("2024-05-05 00:00:00"), std::nullopt) << "a typed date has no time";
}

// The date field tells a date typed from the one the program put in: only a typed one is checked for
// its form and range, when left and before a store; the document's own is kept as it came, and a
// locked field is never refused.
TEST(CustomDatePicker, OnlyATypedDateIsCheckedTheDocumentsOwnStaysAsItCame) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    TextController controller;
    auto* picker = new CustomDatePicker(&controller);
    auto* next = new CustomFormInput(CustomFormInputOptions{});
    layout->addWidget(picker);
    layout->addWidget(next);
    layout->addStretch();
    showActive(window, {700, 800});
    QLineEdit* edit = picker->input()->lineEdit();
    const auto told = [&] { return !window.findChildren<SnackBar*>().isEmpty(); };

    for (const QString stored : {"2019/12/31", "2024-05-05 00:00:00", "2101/01/01"}) {
        SCOPED_TRACE(stored.toStdString());
        qDeleteAll(window.findChildren<SnackBar*>());
        controller.setText(stored);  // a document loaded
        // Walked through by Tab: nothing checked, nothing said.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_FALSE(edit->hasFocus());
        EXPECT_EQ(controller.text(), stored);
        EXPECT_TRUE(picker->settleForWrite());
        EXPECT_EQ(controller.text(), stored);
        EXPECT_FALSE(picker->input()->errorShown());
        EXPECT_FALSE(told());

        // Typed, the same kind of date is refused: when left the document's own comes back, before a
        // store it is marked.
        edit->setFocus();
        edit->selectAll();
        typeText(edit, "2019/12/30");
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(controller.text(), stored);
        EXPECT_TRUE(told());
        edit->setFocus();
        edit->selectAll();
        typeText(edit, "2019/12/30");
        EXPECT_FALSE(picker->settleForWrite());
        EXPECT_TRUE(picker->input()->errorShown());
        EXPECT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Escape);
    }

    // A document without a day is refused even untouched.
    controller.setText("2024/02/30");
    EXPECT_FALSE(picker->settleForWrite());
    EXPECT_TRUE(picker->input()->errorShown());

    // A locked field is the document's own date, which the trader cannot change: never refused.
    next->lineEdit()->setFocus();
    picker->setDisabled(true);
    for (const QString stored : {"2019/12/31", "2024-05-05 00:00:00", ""}) {
        SCOPED_TRACE(stored.toStdString());
        qDeleteAll(window.findChildren<SnackBar*>());
        controller.setText(stored);
        EXPECT_TRUE(picker->settleForWrite());
        EXPECT_EQ(controller.text(), stored);
        EXPECT_FALSE(picker->input()->errorShown());
        EXPECT_FALSE(told());
    }
}

TEST(CustomDatePicker, StartDate) {
    const QDate today = QDate::currentDate();
    EXPECT_EQ(CustomDatePicker::startDateFor(""), today);
    EXPECT_EQ(CustomDatePicker::startDateFor(QString::fromUtf8("٢٠٢٤/٠٥/٠٧")), QDate(2024, 5, 7));
    EXPECT_EQ(CustomDatePicker::startDateFor("2024-05-07"), QDate(2024, 5, 7));
    EXPECT_EQ(CustomDatePicker::startDateFor("07/05/2024"), today);
    EXPECT_EQ(CustomDatePicker::startDateFor("2024/02/30"), today);
    EXPECT_EQ(CustomDatePicker::format(QDate(2024, 3, 9)), "2024/03/09");
}

TEST(ShimmerLoading, BoxesFollowCountAndWidth) {
    ShimmerLoading fixed(20, 300, 4);
    EXPECT_EQ(fixed.boxCount(), 4);
    EXPECT_EQ(fixed.boxRect(1), QRectF(0, 20 + ShimmerLoading::kGap, 300, 20));
    ShimmerLoading fractional(100, ShimmerLoading::kInfinity, 2.5);
    EXPECT_EQ(fractional.boxCount(), 3);
    fractional.resize(480, fractional.sizeHint().height());
    EXPECT_EQ(fractional.boxRect(0).width(), 480);
    EXPECT_EQ(ShimmerLoading(100, 10, 0).boxCount(), 0);
}

TEST(EqualHeightRow, ChildrenTakeTheTallestHeight) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* shortOne = new QLabel("one");
    auto* tallOne = new QLabel("one");
    auto* row = new EqualHeightRow({shortOne, tallOne}, 12);
    layout->addWidget(row);
    layout->addStretch();
    showActive(window);
    QTest::qWait(20);
    const int base = shortOne->height();
    tallOne->setText("one\ntwo\nthree\nfour");
    ASSERT_TRUE(waitUntil([&] { return shortOne->height() > base + 20; }, 2000));
    EXPECT_EQ(shortOne->height(), tallOne->height());
    const int grown = shortOne->height();
    // It does not become lower again while the number of children stays.
    tallOne->setText("one");
    QTest::qWait(50);
    EXPECT_EQ(shortOne->height(), grown);
    // A different number of children measures afresh.
    row->setChildren({new QLabel("a"), new QLabel("b"), new QLabel("c")});
    QTest::qWait(50);
    EXPECT_LT(row->children().first()->height(), grown);
}

// Cards side by side take the height of the tallest; the shorter one keeps its heading at its top, so
// the headings (and their titles) stand level whatever each body holds and whether it is open.
TEST(EqualHeightRow, HeadingsOfCardsSideBySideStayLevel) {
    struct Case {
        bool firstOpen;
        int firstLines;
        int secondLines;
    };
    for (const Case& c : {Case{true, 1, 6}, Case{true, 6, 1}, Case{false, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << c.firstOpen << " " << c.firstLines << " " << c.secondLines);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto body = [](int lines) {
            QList<QWidget*> rows;
            for (int i = 0; i < lines; ++i) rows << new QLineEdit(QString::number(i));
            return rows;
        };
        auto* first = new SectionCard("Invoice data", "receipt", Qt::blue, c.firstOpen, [] {}, body(c.firstLines));
        auto* second = new SectionCard("Customer data", "person", Qt::blue, true, [] {}, body(c.secondLines));
        layout->addWidget(new EqualHeightRow({first, second}, 12));
        layout->addStretch();
        showActive(window, {1440, 900});
        ASSERT_TRUE(waitUntil([&] { return first->height() == second->height(); }, 2000));
        auto top = [&](QWidget* w) { return w->mapTo(&window, QPoint(0, 0)).y(); };
        // At the top of its card (inside its border), the same in both.
        EXPECT_LE(top(first->heading()) - top(first), 2);
        EXPECT_EQ(top(first->heading()) - top(first), top(second->heading()) - top(second));
        EXPECT_EQ(first->heading()->height(), second->heading()->height());
        auto* firstTitle = first->findChild<QLabel*>("sectionTitle");
        auto* secondTitle = second->findChild<QLabel*>("sectionTitle");
        EXPECT_EQ(top(firstTitle), top(secondTitle));
    }
}

TEST(ColumnWidths, SharesByWeightNeverBelowAHeadingAndFillsTheRoom) {
    using column_widths::Column;
    struct Case {
        const char* what;
        int available;
        QList<Column> columns;
        QList<int> widths;
    };
    const Case cases[] = {
        {"room for all: by weight", 300, {{10, 1}, {10, 2}}, {100, 200}},
        {"a share below its heading takes the heading", 300, {{120, 1}, {10, 4}}, {120, 180}},
        {"fixed columns keep their width, the rest by weight", 200, {{40, 0}, {10, 1}, {10, 1}, {46, 0}}, {40, 57, 57, 46}},
        {"the pixels a division leaves go to the last weighted column", 100, {{0, 1}, {0, 1}, {0, 1}, {20, 0}}, {26, 26, 28, 20}},
        {"headings wider than the room shrink in proportion", 100, {{100, 1}, {100, 3}}, {50, 50}},
        {"no columns", 100, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<int> widths = column_widths::share(c.available, c.columns);
        EXPECT_EQ(widths, c.widths);
    }
}

TEST(ScreenBreakpoints, ShorterSideDecides) {
    EXPECT_TRUE(isTabletSize({600, 900}));
    EXPECT_TRUE(isTabletSize({900, 600}));
    EXPECT_FALSE(isTabletSize({599.9, 900}));
    EXPECT_FALSE(isTabletSize({1200, 500}));
}

TEST(MaterialIcons, NamesResolveToTheFont) {
    EXPECT_EQ(MaterialIcons::codepoint("print"), 0xe8adu);
    EXPECT_EQ(MaterialIcons::codepoint("print_disabled"), 0xe9cfu);
    EXPECT_EQ(MaterialIcons::codepoint("no_such_icon"), 0u);
    // The glyph really is drawn: the icon is not blank.
    const QImage image = MaterialIcons::pixmap("refresh", 32, Qt::black).toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(inked, 40);
}

// The icon font the program carries is cut down to the names it knows, under a family of its own:
// it is the font drawn, and every name has its glyph in it (a name added to the table without cutting
// the font again would draw nothing).
TEST(MaterialIcons, EveryKnownNameHasItsGlyphInTheFont) {
    EXPECT_EQ(QFontInfo(MaterialIcons::font(24)).family(), MaterialIcons::kFontFamily);
    const QFontMetrics metrics(MaterialIcons::font(24));
    QStringList missing;
    for (const QString& name : MaterialIcons::names())
        if (!metrics.inFontUcs4(MaterialIcons::codepoint(name))) missing << name;
    EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(QLatin1Char(' ')));
    EXPECT_FALSE(MaterialIcons::names().isEmpty());
}

// A feature row is as tall as the lines its title paints: one line when the title fits the width
// it paints at, and a wrapped Latin title's second line close under the first, not a tall Arabic
// line height below it.
TEST(FeatureRow, ATitleTakesTheLinesItPaintsAndWrappedLinesStayClose) {
    Theme::install();
    FeatureRow row("tune", Qt::blue);
    row.setTitle("Buying calibration invoice");
    const int chrome = FeatureRow::textIndent() + 14 + 28;  // tile and paddings, chevron
    const int fits = chrome + QFontMetrics(row.font()).horizontalAdvance(row.title()) + 2;
    const int oneLine = row.heightForWidth(2000);
    EXPECT_EQ(row.heightForWidth(fits), oneLine);

    const int narrow = fits - 30;
    row.resize(narrow, row.heightForWidth(narrow));
    EXPECT_GT(row.height(), oneLine);
    // The bands of ink in the title's column: two lines, a small gap between them.
    const QImage image = row.grab().toImage();
    QList<QPair<int, int>> bands;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = FeatureRow::textIndent(); x < image.width() - 42 && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 140;
        if (!ink) continue;
        // (A gap of a few pixels is the dot of an "i" over its line.)
        if (!bands.isEmpty() && bands.last().second >= y - 4) bands.last().second = y;
        else bands.append({y, y});
    }
    ASSERT_EQ(bands.size(), 2);
    const int pixelSize = QFontInfo(row.font()).pixelSize();
    EXPECT_LT(bands[1].first - bands[0].second, pixelSize * 0.8) << "gap between the lines";
    // Both lines are centred in the row.
    EXPECT_LE(qAbs(bands[0].first - (row.height() - 1 - bands[1].second)), 8);
}

// A row measured at some widths measures anew once what it shows changes: after each change it is
// as tall, at every width, as a row that was never measured before the change.
TEST(FeatureRow, AChangeToWhatARowShowsIsMeasuredAnew) {
    Theme::install();
    const QString longer = QStringLiteral("Buying calibration invoice of the gold and the jewellery bought this week");
    const QString description = QStringLiteral("Weights, purities and prices of the gold bought");
    struct FeatureRowChange {
        const char* name;
        std::function<void(FeatureRow&)> start, change;
    };
    const auto none = [](FeatureRow&) {};
    const FeatureRowChange cases[] = {
        {"a longer title", none, [&](FeatureRow& row) { row.setTitle(longer); }},
        {"a description added", none, [&](FeatureRow& row) { row.setDescription(description); }},
        {"the description taken away", [&](FeatureRow& row) { row.setDescription(description); },
         [](FeatureRow& row) { row.setDescription({}); }},
        {"the chevron hidden", [&](FeatureRow& row) { row.setTitle(longer); }, [](FeatureRow& row) { row.setChevron(false); }},
        {"a larger font", none, [](FeatureRow& row) { row.setFont(Theme::font(20, true)); }},
    };
    const int widths[] = {200, 300, 420, 640, 2000};
    for (const FeatureRowChange& c : cases) {
        FeatureRow measured("tune", Qt::blue), fresh("tune", Qt::blue);
        for (FeatureRow* row : {&measured, &fresh}) {
            row->setTitle(QStringLiteral("Buying calibration invoice"));
            c.start(*row);
        }
        QList<int> before, after, expected;
        for (int width : widths) before << measured.heightForWidth(width);
        c.change(measured);
        c.change(fresh);
        for (int width : widths) after << measured.heightForWidth(width), expected << fresh.heightForWidth(width);
        EXPECT_EQ(after, expected) << c.name;
        EXPECT_NE(after, before) << c.name << ": the change should have moved some height";
    }
}
