// Every screen starts where the trader types, and the focus can always be seen: in the real window
// against the stand-in, the language choice, the onboarding, the statement, the balance inquiry and
// the branch sheet open with their first field focused and take what is typed at once, and the
// controls that showed no focus before (the invoice bar's Create, the statement's actions, the
// balance inquiry's button, the language segments, the page area) wear the focus ring in Arabic and
// in English.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "presentation/screens/onboarding/onboarding_screen.h"
#include "presentation/screens/sale/sales_screen.h"
#include "focus_name.h"
#include "support/await.h"
#include "support/real_window.h"
#include "widgets/branch/custom_bottom_sheet.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/theme/focus_ring.h"

// The folder's files are compiled together: the helpers have a namespace of their own.
namespace screen_start {

class ScreenStart : public RealWindowTest {
protected:
    // Signs in with the language chosen before and waits for the home page.
    void signedIn(const QString& locale) {
        seenOnboarding(locale);
        startApp({1440, 900});
        ASSERT_TRUE(reaches({"/login-screen"}, 8000));
        signIn();
        ASSERT_TRUE(reaches({"/"}));
    }
    void open(const QString& route) {
        root->navigator().pushNamed(route);
        ASSERT_TRUE(reaches({"/", route}));
        root->activateWindow();
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static std::string focusName() { return keyboard_test::focusName(); }
    // The focus stands on the widget named `name`, with no key pressed.
    static bool startsOn(const QString& name) {
        return waitUntil([&] { return focused() && focused()->objectName() == name; }, 5000);
    }
    // Types where the focus is, a key press per character.
    static void typeHere(const QString& text) {
        for (const QChar ch : text) {
            QTest::sendKeyEvent(QTest::Press, focused(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, focused(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        QTest::qWait(30);
    }
    // What is typed first lands in the focused picker: its list opens searching for it.
    static bool pickerTakes(const QString& text) {
        auto* picker = qobject_cast<SearchableDropdown*>(focused());
        if (!picker) return false;
        typeHere(text);
        const bool took = waitUntil([&] { return picker->isPopupOpen() && picker->searchBox()->text() == text; }, 3000);
        QTest::keyClick(picker->searchBox(), Qt::Key_Escape);
        return took;
    }

    // The control looks different with the focus than without it on all four sides, and the ring
    // is the one that shows.
    void expectFocusShows(QWidget* control, const char* what) {
        ASSERT_NE(control, nullptr) << what;
        control->clearFocus();
        QTest::qWait(30);
        const QImage plain = root->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QTest::qWait(30);
        ASSERT_TRUE(control->hasFocus()) << what;
        EXPECT_NE(focus_ring::ringOf(control), nullptr) << what;
        const QImage shown = root->grab().toImage();
        const QRect box(control->mapTo(root, QPoint(0, 0)), control->size());
        const QRect area = box.adjusted(-4, -4, 4, 4).intersected(root->rect());
        bool left = false, right = false, top = false, bottom = false;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                if (plain.pixel(x, y) == shown.pixel(x, y)) continue;
                left |= x - area.left() < 8;
                right |= area.right() - x < 8;
                top |= y - area.top() < 8;
                bottom |= area.bottom() - y < 8;
            }
        EXPECT_TRUE(left && right && top && bottom) << what << ": " << left << right << top << bottom;
    }

    // The controls named in the order the trader meets them, in one language.
    void focusShowsEverywhere(const QString& locale) {
        signedIn(locale);
        const std::string in = locale.toStdString();

        open("/kashf-hesab-screen");
        ASSERT_TRUE(startsOn("accountFromPicker")) << focusName();
        for (const char* name : {"viewAction", "printAction", "currencyValuesAction", "shareAction"})
            expectFocusShows(on<QWidget>(name), (in + " statement " + name).c_str());
        root->navigator().pop();

        open("/balance-inquiry-screen");
        ASSERT_TRUE(startsOn("accountPicker")) << focusName();
        expectFocusShows(on<QPushButton>("displayButton"), (in + " balance display").c_str());
        root->navigator().pop();

        open("/sales-screen");
        auto* sales = qobject_cast<SalesScreen*>(top());
        ASSERT_NE(sales, nullptr);
        ASSERT_TRUE(waitUntil([&] { return sales->controller().canStart(); }));
        // View mode: the page area is the one stop, and Tab shows it.
        expectFocusShows(on<QScrollArea>("salesScroll"), (in + " page area").c_str());
        key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return sales->controller().mode() == InvoiceMode::Add; }));
        expectFocusShows(on<QPushButton>("confirmButton"), (in + " Create").c_str());

        ASSERT_NE(drawerRow("drawer.logout"), nullptr);
        QWidget* drawer = qobject_cast<Scaffold*>(top())->drawer();
        QTest::qWait(400);  // the drawer slides in
        for (const char* name : {"language_ar", "language_en"}) {
            auto* segment = drawer->findChild<QPushButton*>(name);
            ASSERT_NE(segment, nullptr) << name;
            // Where the drawer's list shows it (Tab brings it there as well).
            for (QWidget* w = segment; w; w = w->parentWidget())
                if (auto* list = qobject_cast<QScrollArea*>(w)) list->ensureWidgetVisible(segment, 0, 12);
            expectFocusShows(segment, (in + " segment " + name).c_str());
        }
    }
};

}  // namespace screen_start

using screen_start::ScreenStart;

TEST_F(ScreenStart, TheLanguageChoiceAndTheOnboardingStartOnTheirButton) {
    startApp({1440, 900});
    ASSERT_TRUE(reaches({"/language-selection-screen"}, 8000));
    ASSERT_TRUE(startsOn("languageOptionAr")) << focusName();
    key(Qt::Key_Return);  // chooses Arabic and goes on to Continue
    ASSERT_TRUE(startsOn("continueButton")) << focusName();
    key(Qt::Key_Return);
    ASSERT_TRUE(reaches({"/onboarding-screen"}));
    ASSERT_TRUE(startsOn("nextButton")) << focusName();
    key(Qt::Key_Return);  // the first key turns the page
    auto* onboarding = qobject_cast<OnboardingScreen*>(top());
    ASSERT_NE(onboarding, nullptr);
    EXPECT_TRUE(waitUntil([&] { return onboarding->currentPage() == 1; }, 3000));
}

TEST_F(ScreenStart, TheStatementBalanceInquiryAndBranchSheetStartOnTheirFirstField) {
    signedIn("en");
    open("/kashf-hesab-screen");
    ASSERT_TRUE(startsOn("accountFromPicker")) << focusName();
    EXPECT_TRUE(pickerTakes("1101"));
    root->navigator().pop();

    open("/balance-inquiry-screen");
    ASSERT_TRUE(startsOn("accountPicker")) << focusName();
    EXPECT_TRUE(pickerTakes("1101"));

    // The branch sheet, opened from the drawer of the balance inquiry: its picker once the branches
    // have arrived.
    click(drawerRow("drawer.branches"));
    ASSERT_TRUE(waitUntil([&] {
        auto* sheet = root->findChild<CustomBottomSheet*>();
        return sheet && sheet->isAncestorOf(focused()) && focused()->objectName() == "branchPicker";
    }, 5000)) << focusName();
    EXPECT_TRUE(pickerTakes(QStringLiteral("جدة")));
}

TEST_F(ScreenStart, TheFocusShowsOnEveryControlInArabic) { focusShowsEverywhere("ar"); }

TEST_F(ScreenStart, TheFocusShowsOnEveryControlInEnglish) { focusShowsEverywhere("en"); }
