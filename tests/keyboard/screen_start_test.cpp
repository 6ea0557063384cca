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

#include <QPdfView>
#include <QScrollBar>
#include <functional>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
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
#include "widgets/webview/webview_dialog.h"

// The folder's files are compiled together: the helpers have a namespace of their own.
namespace screen_start {

class ScreenStart : public RealWindowTest {
protected:
    // Signs in with the language chosen before and waits for the home page.
    void signedIn(const QString& locale) {
        startSignedIn(locale, {1440, 900});
    }
    void open(const QString& route) { openFromHome(route); }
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

    // The keyboard stands on (or in) the widget named `name`, and the trader sees it: the window
    // draws keyboard focus, and a control that does not mark the focus on its own border wears the ring.
    static bool landsOn(const QString& name) {
        return waitUntil([&] {
            QWidget* at = focused();
            bool inside = false;
            for (QWidget* w = at; w && !inside; w = w->parentWidget()) inside = w->objectName() == name;
            return inside && at->isVisible() && at->window()->testAttribute(Qt::WA_KeyboardFocusChange) &&
                   (!focus_ring::takes(at) || focus_ring::ringOf(at) != nullptr);
        }, 5000);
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

// Every screen starts on the trader's first place, shown, however it was reached.
namespace screen_start {

enum class Arrival { DrawerKeys, DrawerMouse, HomeRow, BackToIt };

const char* arrivalName(Arrival a) {
    switch (a) {
        case Arrival::DrawerKeys: return "drawer by keys";
        case Arrival::DrawerMouse: return "drawer by mouse";
        case Arrival::HomeRow: return "home row";
        case Arrival::BackToIt: return "back to it";
    }
    return "";
}

struct LandingCase {
    const char* route;
    const char* drawerRow;
    const char* homeRow;  // nullptr: not on the home page
    const char* place;    // the widget the keyboard lands on (or in)
    int branch = 0;       // a branch chosen first (0: the signed-in user's)
};

class Landing : public ScreenStart {
protected:
    // Opens the drawer with F10, walks to the row with the arrows and chooses it with Enter.
    void drawerByKeys(const QString& row) {
        key(Qt::Key_F10);
        ASSERT_TRUE(waitUntil([&] { return focused() && focused()->objectName().startsWith("drawer."); }, 3000))
            << focusName();
        for (int i = 0; i < 30 && focused()->objectName() != row; ++i) key(Qt::Key_Down);
        ASSERT_EQ(focused()->objectName(), row);
        key(Qt::Key_Return);
    }

    void arrive(const LandingCase& c, Arrival how) {
        const QString route = QString::fromLatin1(c.route);
        switch (how) {
            case Arrival::DrawerKeys:
                drawerByKeys(QString::fromLatin1(c.drawerRow));
                break;
            case Arrival::DrawerMouse:
                click(drawerRow(QString::fromLatin1(c.drawerRow)));
                break;
            case Arrival::HomeRow:
                click(on<FeatureRow>(QString::fromLatin1(c.homeRow)));
                break;
            case Arrival::BackToIt:
                // Another page over it by the drawer's keys, then back with the page's key.
                drawerByKeys(QString::fromLatin1(c.drawerRow));
                ASSERT_TRUE(reaches({"/", route}));
                ASSERT_TRUE(landsOn(QString::fromLatin1(c.place))) << focusName();
                drawerByKeys("drawer.balance_inquiry");
                ASSERT_TRUE(reaches({"/", route, "/balance-inquiry-screen"}));
                ASSERT_TRUE(startsOn("accountPicker")) << focusName();
                key(Qt::Key_Left, Qt::AltModifier);
                break;
        }
        ASSERT_TRUE(reaches({"/", route}));
    }

    void everyArrival(const QString& locale) {
        signedIn(locale);
        // Home after sign-in starts on its first row.
        ASSERT_TRUE(landsOn("homepage.sales_invoice")) << locale.toStdString() << " home: " << focusName();
        const LandingCase cases[] = {
            {"/sales-screen", "drawer.sales_invoice", "homepage.sales_invoice", "editAction"},
            {"/sanad-kabd-screen", "drawer.receipt_voucher", "homepage.receipt_voucher", "editAction"},
            {"/goldlock-screen", "drawer.goldlock", "homepage.goldlock", "newSellButton"},
            {"/sales-report-screen", "drawer.sales_report", "homepage.sales_report", "reportFilterArea"},
            {"/customers-screen", "drawer.customers", nullptr, "customerFilter"},
            // Branch 3 holds no voucher: the empty list starts on "new".
            {"/sanad-sarf-screen", "drawer.payment_voucher", nullptr, "newAction", 3},
        };
        for (const LandingCase& c : cases) {
            if (c.branch) di::sl().get<BranchCubit>().setCurrentBranchId(c.branch);
            for (Arrival how : {Arrival::DrawerKeys, Arrival::DrawerMouse, Arrival::HomeRow, Arrival::BackToIt}) {
                if (how == Arrival::HomeRow && !c.homeRow) continue;
                const std::string what = locale.toStdString() + " " + c.route + " " + arrivalName(how);
                arrive(c, how);
                if (HasFatalFailure()) return;
                EXPECT_TRUE(landsOn(QString::fromLatin1(c.place))) << what << ": " << focusName();
                // Home again by the page's key: on a row of it, shown.
                key(Qt::Key_Left, Qt::AltModifier);
                ASSERT_TRUE(reaches({"/"})) << what;
                ASSERT_TRUE(landsOn("homeList")) << what << ", home again: " << focusName();
            }
        }
    }
};

}  // namespace screen_start

using screen_start::Landing;

TEST_F(Landing, EveryScreenStartsOnItsFirstPlaceInArabic) { everyArrival("ar"); }

TEST_F(Landing, EveryScreenStartsOnItsFirstPlaceInEnglish) { everyArrival("en"); }

// The preview starts on its page: Page Down turns it at once, and Escape gives the keyboard back to
// the print action it was opened from.
TEST_F(Landing, ThePrintPreviewStartsOnItsPage) {
    signedIn("en");
    open("/sales-screen");
    ASSERT_TRUE(landsOn("editAction")) << focusName();
    for (int i = 0; i < 6 && focused() && focused()->objectName() != "printAction"; ++i) key(Qt::Key_Tab);
    ASSERT_TRUE(landsOn("printAction")) << focusName();
    key(Qt::Key_Return);
    WebViewDialog* preview = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (preview = root->findChild<WebViewDialog*>()) != nullptr; }));
    QPointer<WebViewDialog> watched(preview);
    ASSERT_TRUE(landsOn("pdfView")) << focusName();
    auto* view = qobject_cast<QPdfView*>(focused());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->verticalScrollBar()->maximum() > 0; }));
    const int before = view->verticalScrollBar()->value();
    key(Qt::Key_PageDown);
    EXPECT_GT(view->verticalScrollBar()->value(), before);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return watched.isNull() || !watched->isVisible(); }));
    EXPECT_TRUE(landsOn("printAction")) << focusName();
}
