// The one frame of every page: the app bar and its back arrow, messages that never cover the
// bottom bar.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/localization.h"
#include "support/await.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/feedback/toast.h"
#include "widgets/frame/app_bar.h"
#include "widgets/frame/frame_edges.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

namespace {
// Runs the test in a language and puts the previous one back.
struct InLanguage {
    // Read by its initializer before the constructor body sets the new locale; the other way
    // round, the destructor would put back the test's own language.
    QString before = Localization::instance().locale();
    explicit InLanguage(const QString& code) { Localization::instance().setLocale(code); }
    // Runs on every way out of the scope, a failed ASSERT's return included, so the change does
    // not leak into the next test.
    ~InLanguage() { Localization::instance().setLocale(before); }
};

}  // namespace

TEST(AppBar, TheBackArrowPointsToTheStartOfTheReadingDirection) {
    Theme::install();
    struct Case {
        const char* locale;
        const char* arrow;
    };
    for (const Case& c : {Case{"ar", "arrow_forward"}, Case{"en", "arrow_back"}}) {
        // Declared before the page, so the language is set when the page takes its layout
        // direction and is put back only after the page and its bar are gone.
        InLanguage language(c.locale);
        QWidget page;
        AppBar::Options options;
        options.onMenu = [] {};
        options.onBack = [] {};
        auto* bar = new AppBar("Title", options, &page);
        EXPECT_EQ(AppBar::backArrowIcon(page.layoutDirection()), c.arrow) << c.locale;
        // The icon drawn is the one of the arrow named.
        const QImage shown = bar->backButton()->icon().pixmap(24, 24).toImage();
        // QIcon has no equality operator, so both icons are drawn at one size and their pixels
        // compared.
        const QImage expected = MaterialIcons::icon(c.arrow, AppColors::text).pixmap(24, 24).toImage();
        EXPECT_EQ(shown, expected) << c.locale;
        EXPECT_EQ(bar->titleLabel()->objectName(), "screenTitle");
        EXPECT_EQ(bar->titleLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    }
    // A bar made in one language turns its arrow when the language changes.
    InLanguage english("en");
    QWidget page;
    AppBar::Options options;
    options.onBack = [] {};
    auto* bar = new AppBar("Title", options, &page);
    // english, still in scope, undoes this direct change too: it restores the locale read when it
    // was made.
    Localization::instance().setLocale("ar");
    QApplication::processEvents();
    EXPECT_EQ(bar->backButton()->icon().pixmap(24, 24).toImage(),
              MaterialIcons::icon("arrow_forward", AppColors::text).pixmap(24, 24).toImage());
}

TEST(FrameMessages, SnackBarsAndToastsStayBetweenTheAppBarAndTheBottomBar) {
    Theme::install();
    QWidget window;
    window.resize(1000, 700);
    auto* column = new QVBoxLayout(&window);
    // Without margins or spacing the app bar starts at 0 and the bottom bar takes the last 120 of
    // 700 rows, so barTop is 580 and the message area 523 high.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AppBar::Options options;
    options.onBack = [] {};
    column->addWidget(new AppBar("Title", options, &window));
    column->addStretch(1);
    auto* bottom = new QWidget(&window);
    bottom->setFixedHeight(120);
    frame::markEdge(bottom, frame::Edge::Bottom);
    column->addWidget(bottom);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int barTop = bottom->mapTo(&window, QPoint(0, 0)).y();
    EXPECT_EQ(frame::messageArea(&window), QRect(0, 57, 1000, barTop - 57));

    SnackBar* snack = SnackBar::show(&window, "Saved", ToastKind::Success);
    QApplication::processEvents();
    // bottom() is the last row inside the rectangle, so a message ending flush with the bar gives
    // 579; with the next check the accepted range is 541 to 580.
    EXPECT_LE(snack->geometry().bottom(), barTop) << "the snack bar covers the bottom bar";
    EXPECT_GT(snack->geometry().bottom(), barTop - 40) << "the snack bar stands just above the bar";
    Toast* top = Toast::show(&window, "Copied", ToastKind::Info, ToastPosition::Top);
    QApplication::processEvents();
    EXPECT_GE(top->geometry().top(), 57) << "the toast covers the app bar";
    Toast* low = Toast::show(&window, "Done", ToastKind::Info, ToastPosition::Bottom);
    QApplication::processEvents();
    EXPECT_LE(low->geometry().bottom(), barTop);

    // The bar grows (another mode): a message shown right then still clears it once laid out.
    bottom->setFixedHeight(200);
    snack = SnackBar::show(&window, "Saved again", ToastKind::Success);
    // setFixedHeight only asks for a new layout, so the snack bar was shown while the bar still
    // stood at its old place; the wait lets the event loop catch up.
    QTest::qWait(20);
    // Mapped again because barTop is stale: a bar 200 high starts at 500.
    EXPECT_LE(snack->geometry().bottom(), bottom->mapTo(&window, QPoint(0, 0)).y());
}
