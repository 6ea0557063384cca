/*
 * Drives the signed-in home page, its drawer and the branch chooser with real clicks, then reads
 * back texts, route names, stored values and cubit states. The tests start with the home page
 * alone on the stack, in English, with branch 2 as the user's default. Where a state between
 * request and answer matters, the server's answers are held, the state is checked, and the answers
 * are released. Checks made straight after a click or a call expect the effect at once; those
 * inside waitUntil allow for animation, layout or the network.
 */
#include <QComboBox>
#include <QDate>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QLineEdit>
#include <QToolButton>

#include "entry_fixture.h"
#include "widgets/dropdown/dropdown_model.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/branch/custom_bottom_sheet.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/loading/shimmer_loading.h"

namespace {
class HomeTest : public EntryFixture {
protected:
    // The session must be stored before the start, which reads it, and the language is set before
    // the page is built. Tests rely on both: the name "Manager" and branch 2 come from this
    // session.
    void SetUp() override {
        EntryFixture::SetUp();
        storeSession();
        Localization::instance().setLocale("en");
        startAt("/");
    }
    // Looked up anew on each call, because pushing or popping a route changes the answer. It is
    // null while the top screen is not a Scaffold.
    Scaffold* page() { return qobject_cast<Scaffold*>(screen()); }
    // Returns as soon as the drawer exists, which may be before it has come to rest. If none
    // appears within two seconds the result is null, so a test that uses the pointer asserts it
    // first.
    CustomDrawer* openDrawer() {
        click(page()->findChild<QToolButton*>("menuButton"));
        waitUntil([&] { return page()->drawer() != nullptr; }, 2000);
        return qobject_cast<CustomDrawer*>(page()->drawer());
    }
    // Needs an open drawer. The search stays inside it, so rows of the home page or of another
    // page are not found.
    FeatureRow* drawerRow(const QString& key) { return page()->drawer()->findChild<FeatureRow*>(key); }
    // Waits until the drawer widget has left the page's tree, which is stricter than being closed
    // or out of sight. While a screen that is no Scaffold is on top, this counts as not gone.
    bool drawerGone() {
        return waitUntil([&] { return page() && !page()->findChild<CustomDrawer*>(); }, 2000);
    }
};
}  // namespace

TEST_F(HomeTest, ShowsTheThreeGroupsAndTheYearAndEveryRowOpensItsScreen) {
    EXPECT_EQ(find<QLabel>("homeTitle")->text(), tx("app_name"));
    const QList<QPair<QString, QString>> rows{
        {"homepage.sales_invoice", "/sales-screen"},
        {"homepage.goldlock", "/goldlock-screen"},
        {"homepage.purchase_invoice", "/purchases-screen"},
        {"homepage.account_statement", "/kashf-hesab-screen"},
        {"homepage.receipt_voucher", "/sanad-kabd-screen"},
        {"homepage.payment_voucher", "/sanad-sarf-screen"},
        {"homepage.sales_report", "/sales-report-screen"},
        {"homepage.sales_back_report", "/sales-back-report-screen"},
        {"homepage.purchases_report", "/purchases-report-screen"},
        {"homepage.purchases_back_report", "/purchases-back-report-screen"},
        {"homepage.sales_details_report", "/sales-details-report-screen"},
        {"homepage.purchases_details_report", "/purchases-details-report-screen"}};
    // One key serves as object name, title text and, with a suffix, description text:
    // "homepage.goldlock" gives the row, its title and "homepage.goldlock_desc".
    for (const auto& [key, route] : rows) {
        auto* row = find<FeatureRow>(key);
        ASSERT_NE(row, nullptr) << key.toStdString();
        EXPECT_EQ(row->title(), tx(key));
        EXPECT_EQ(row->description(), tx(key + "_desc"));
        if (key == "homepage.account_statement") continue;  // opens its screen: below
        click(row);
        // Not awaited: the new route must be on the stack by the time the click returns.
        EXPECT_EQ(names(), (QStringList{"/", route})) << key.toStdString();
        // If a row opened nothing, popping would take the home page itself away and spoil the rows
        // still to be checked.
        if (names().size() > 1) navigator().pop();
        ASSERT_TRUE(waitUntil([&] { return names() == QStringList{"/"}; }, 2000)) << key.toStdString();
    }
    for (const char* heading : {"homepage.quick_access", "homepage.vouchers", "homepage.reports"})
        EXPECT_EQ(find<QLabel>(heading)->text(), tx(heading));
    EXPECT_TRUE(find<QLabel>("copyright")->text().contains(QString::number(QDate::currentDate().year())));
    // Comes last because its screen is left open, while the checks above need the home page on
    // top.
    click(find<FeatureRow>("homepage.account_statement"));
    EXPECT_EQ(names(), (QStringList{"/", "/kashf-hesab-screen"}));
}

// Scrolled to its end, a page shows its last content at the bottom of the view, not a blank
// stretch below it.
TEST_F(HomeTest, ThePageAndTheDrawerScrollOnlyAsFarAsTheirContent) {
    // Measures the bottom edge of the last item in viewport coordinates after scrolling to the
    // end. In a view 700 high it must lie between 652 and 700: beyond 700 the item is cut, below
    // 652 there is a blank stretch. Content too short to scroll is held to the same range.
    auto scrolledToEnd = [](QScrollArea* scroll, QWidget* last) {
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        const int bottom = last->mapTo(scroll->viewport(), QPoint(0, last->height())).y();
        const int view = scroll->viewport()->height();
        EXPECT_LE(bottom, view) << "the last item is cut";
        EXPECT_GE(bottom, view - 48) << "blank below the last item: " << view - bottom << " px";
        // The same 48 pixels of slack, measured on the content widget itself and so independent of
        // the scroll position.
        EXPECT_LE(scroll->widget()->height(), last->mapTo(scroll->widget(), QPoint(0, last->height())).y() + 48);
    };
    // Text length and direction differ between the two languages, and with them the height of the
    // content.
    for (const char* locale : {"en", "ar"}) {
        SCOPED_TRACE(locale);
        Localization::instance().setLocale(locale);
        root->resize(1100, 760);
        // A fresh page, laid out in the window as it is.
        navigator().pushNamedAndRemoveUntil("/", [](const RouteSettings&) { return false; });
        // Gives the new page time for its layout; measured at once, the heights could still be
        // provisional.
        QTest::qWait(30);
        scrolledToEnd(find<QScrollArea>("homeScroll"), find<QLabel>("copyright"));
        CustomDrawer* drawer = openDrawer();
        ASSERT_NE(drawer, nullptr);
        // The drawer exists by now but may still be moving or laying itself out, so the
        // measurement waits.
        QTest::qWait(300);
        scrolledToEnd(drawer->findChild<QScrollArea*>(), drawer->findChild<QWidget*>("logoutArea"));
        page()->closeDrawer();
        ASSERT_TRUE(drawerGone());
    }
}

TEST_F(HomeTest, TheDrawerListsEveryFeatureAndItsRowsCloseIt) {
    CustomDrawer* drawer = openDrawer();
    ASSERT_NE(drawer, nullptr);
    // The keys are both the object names and the translation keys of the rows, so a row added to
    // the drawer is not checked until it is listed here.
    const QStringList keys{"drawer.home", "drawer.sales_invoice", "drawer.sales_back_invoice",
                           "drawer.selling_calibration_invoice", "drawer.purchase_invoice",
                           "drawer.purchases_back_invoice", "drawer.buying_calibration_invoice", "drawer.goldlock",
                           "drawer.receipt_voucher", "drawer.payment_voucher", "drawer.account_statement",
                           "drawer.balance_inquiry", "drawer.value_added_tax", "drawer.customers", "drawer.suppliers",
                           "drawer.sales_report", "drawer.sales_back_report", "drawer.purchases_report",
                           "drawer.purchases_back_report", "drawer.sales_details_report",
                           "drawer.purchases_details_report", "drawer.branches", "drawer.logout"};
    for (const QString& key : keys) {
        auto* row = drawerRow(key);
        ASSERT_NE(row, nullptr) << key.toStdString();
        EXPECT_EQ(row->title(), tx(key));
    }
    EXPECT_EQ(drawer->findChild<QLabel*>("drawerSubtitle")->text(), tx("drawer.subtitle")) << "in the interface language";

    // A feature row: the drawer closes and its screen opens.
    click(drawerRow("drawer.goldlock"));
    // Awaited, unlike the rows of the home page: here the drawer closes as well as the screen
    // opening.
    EXPECT_TRUE(waitUntil([&] { return names() == QStringList{"/", "/goldlock-screen"}; }));
    navigator().pop();
    // Back on the page, the drawer must not be found still open from before.
    EXPECT_TRUE(drawerGone());
    EXPECT_EQ(names(), QStringList{"/"});

    // Home replaces the page with a fresh one and a new frame key.
    Scaffold* before = page();
    openDrawer();
    click(drawerRow("drawer.home"));
    // The route list reads "/" before and after, so the page object is what tells that the
    // replacement has happened.
    ASSERT_TRUE(waitUntil([&] { return page() != before; }));
    EXPECT_EQ(names(), QStringList{"/"});
    EXPECT_NE(page()->key(), before->key());
}

TEST_F(HomeTest, SwitchingTheLanguageTurnsEveryOpenScreenAtOnce) {
    // A second page under the drawer's page, to see that pages below re-translate too.
    navigator().pushNamed("/");
    QWidget* below = nullptr;
    // Two pages are open, so the Scaffold that is not on top is the one underneath.
    for (auto* p : root->findChildren<Scaffold*>())
        if (p != page()) below = p;
    ASSERT_NE(below, nullptr);
    openDrawer();
    // English is checked because SetUp chose it before the page was built.
    EXPECT_TRUE(page()->drawer()->findChild<QPushButton*>("language_en")->isChecked());
    click(page()->drawer()->findChild<QPushButton*>("language_ar"));
    // The switch is expected to be complete when the click returns: locale, stored choice, texts
    // and direction are read without waiting.
    EXPECT_EQ(Localization::instance().locale(), QStringLiteral("ar"));
    EXPECT_EQ(Preferences::instance().getString("locale"), QStringLiteral("ar"));
    EXPECT_TRUE(page()->isDrawerOpen()) << "the drawer stays open";
    EXPECT_EQ(drawerRow("drawer.logout")->title(), QStringLiteral("تسجيل الخروج"));
    EXPECT_EQ(page()->layoutDirection(), Qt::RightToLeft);
    // tx() is called after the switch, so the expected texts are in the new language, and the
    // covered page must have followed without being brought to the top.
    EXPECT_EQ(below->findChild<QLabel*>("homeTitle")->text(), tx("app_name"));
    EXPECT_EQ(below->findChild<FeatureRow*>("homepage.sales_invoice")->title(), tx("homepage.sales_invoice"));
    // Right to left: the menu button stands at the right.
    auto* menu = page()->findChild<QToolButton*>("menuButton");
    // The button's left edge must lie past the middle: beyond 550 on a page 1100 wide. This one is
    // awaited because moving the button takes a layout pass.
    EXPECT_TRUE(waitUntil([&] { return menu->mapTo(page(), QPoint(0, 0)).x() > page()->width() / 2; }, 2000));

    // Uses the drawer opened before the first switch, which shows that it still works after being
    // translated in place.
    click(page()->drawer()->findChild<QPushButton*>("language_en"));
    EXPECT_EQ(page()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(drawerRow("drawer.logout")->title(), QStringLiteral("Sign out"));
}

TEST_F(HomeTest, SignOutReturnsToLoginEvenWhenTheDrawerWasClosed) {
    navigator().pushNamed("/");  // two pages: every other route goes
    // Keeps the logout request pending, so that the progress indicator can be seen and the drawer
    // closed before the answer comes.
    server.holdAnswers(true);
    openDrawer();
    click(drawerRow("drawer.logout"));
    auto* area = page()->drawer()->findChild<QStackedWidget*>("logoutArea");
    EXPECT_EQ(area->currentWidget()->objectName(), QStringLiteral("logoutProgress"));
    // Removes the widget that started the sign-out while its request is still open. The answer is
    // released once the drawer is gone, so finishing cannot depend on it.
    page()->closeDrawer();
    ASSERT_TRUE(drawerGone());
    server.holdAnswers(false);
    ASSERT_TRUE(waitUntil([&] { return names() == QStringList{"/login-screen"}; }));
    // Sign-out has to clear the preferences, the credential store and the user held in memory; a
    // leftover in one of them would not show in the others.
    EXPECT_FALSE(Preferences::instance().contains("onboarding_complete"));
    EXPECT_FALSE(Preferences::instance().contains("current_tenant"));
    EXPECT_FALSE(store->values.contains("logged_in_user"));
    EXPECT_FALSE(user().loggedInUser().has_value());
}

TEST_F(HomeTest, AFailedSignOutShowsItsMessageWhereverTheUserIsAndKeepsTheSession) {
    // The server still answers the logout with 200, so the failure comes from the store alone. The
    // setting stays on for both sign-outs below.
    store->refuseRemoves = true;  // the stored user cannot be deleted: clearing fails twice
    // Both failures carry the same text, so the bar from the first is passed in and skipped;
    // otherwise it could pass for the second. With a null pointer, a bar left from earlier is not
    // excluded. QPointer turns null by itself if that bar is deleted meanwhile.
    auto freshSnack = [&](QPointer<SnackBar> before) {
        return waitUntil([&] {
            for (SnackBar* bar : root->findChildren<SnackBar*>())
                if (bar != before && bar->isVisible() && bar->message() == QStringLiteral("SomeThing Went Wrong"))
                    return true;
            return false;
        });
    };

    // From the open drawer: the drawer closes, the message shows, the user stays on the page.
    openDrawer();
    click(drawerRow("drawer.logout"));
    ASSERT_TRUE(freshSnack(nullptr));
    EXPECT_TRUE(drawerGone());
    EXPECT_EQ(names(), QStringList{"/"});
    // A failed sign-out must leave the user signed in, both in memory and in the store.
    EXPECT_TRUE(user().loggedInUser().has_value());
    EXPECT_TRUE(store->values.contains("logged_in_user"));
    openDrawer();
    // The stacked area shows the row again rather than the progress indicator, so signing out can
    // be tried once more.
    EXPECT_EQ(page()->drawer()->findChild<QStackedWidget*>("logoutArea")->currentWidget(), drawerRow("drawer.logout"));

    // The drawer closed while the request is under way, on a page above another: the message
    // still shows, and both pages stay.
    QPointer<SnackBar> first = root->findChildren<SnackBar*>().value(0);
    page()->closeDrawer();
    ASSERT_TRUE(drawerGone());
    // With two pages open, the route list can tell a stack left alone from one cut back to a
    // single page.
    navigator().pushNamed("/");
    // Held before the click, so the drawer is certain to be gone when the failure arrives.
    server.holdAnswers(true);
    openDrawer();
    click(drawerRow("drawer.logout"));
    page()->closeDrawer();
    ASSERT_TRUE(drawerGone());
    server.holdAnswers(false);
    ASSERT_TRUE(freshSnack(first));
    EXPECT_EQ(names(), (QStringList{"/", "/"}));
    EXPECT_TRUE(user().loggedInUser().has_value());
    // The cubit's state is the error, yet the user is still there: the two are separate, and a
    // failed sign-out changes just the state.
    EXPECT_TRUE(stateIs<LogoutError>(user().state()));
}

// The home page names who works and where: the user in the interface language, the current branch
// by its name once a branch list is known (by its number before), and both follow a branch change
// and a language switch at once, as does the drawer's head.
TEST_F(HomeTest, TheHomePageNamesTheUserAndTheBranchAndFollowsBoth) {
    // This local hides the user() helper of the base class for the rest of the test.
    auto* user = find<QLabel>("homeUser");
    auto* branchName = find<QLabel>("homeBranch");
    ASSERT_NE(user, nullptr);
    ASSERT_NE(branchName, nullptr);
    EXPECT_TRUE(user->isVisible());
    EXPECT_EQ(user->text(), "Manager");
    // No branch list has been asked for yet, so the id from the stored session stands in for the
    // name.
    EXPECT_EQ(branchName->text(), tx("homepage.branch_number", {{"number", "2"}}));
    // Loading the list is enough to change the label, though the current branch stays 2. The name
    // shown is name_a_original, not the shorter name_a.
    branch().myBranches();
    EXPECT_TRUE(waitUntil([&] { return branchName->text() == QStringLiteral("فرع جدة"); }));
    branch().setCurrentBranchId(1);
    // Branch 1 is in the list already loaded, so its name appears without another request or a
    // wait.
    EXPECT_EQ(branchName->text(), QStringLiteral("الفرع الرئيسي"));

    CustomDrawer* drawer = openDrawer();
    ASSERT_NE(drawer, nullptr);
    auto* subtitle = drawer->findChild<QLabel*>("drawerSubtitle");
    const QString englishSubtitle = subtitle->text();
    EXPECT_EQ(englishSubtitle, tx("drawer.subtitle"));
    click(drawer->findChild<QPushButton*>("language_ar"));
    // The stored user has a name in each language, so this label changes; the branch has one name
    // for both and must stay as it is.
    EXPECT_EQ(user->text(), QStringLiteral("مدير"));
    EXPECT_EQ(branchName->text(), QStringLiteral("الفرع الرئيسي"));
    EXPECT_EQ(subtitle->text(), tx("drawer.subtitle"));
    // Comparing with tx() alone would also pass if both languages had the same text, so the two
    // are compared directly.
    EXPECT_NE(subtitle->text(), englishSubtitle) << "the head is in the interface language";
    EXPECT_EQ(drawer->findChild<QLabel*>("drawerAppName")->text(), tx("app_name"));
    click(drawer->findChild<QPushButton*>("language_en"));
    EXPECT_EQ(user->text(), "Manager");
    EXPECT_EQ(subtitle->text(), englishSubtitle);
}

TEST_F(HomeTest, TheBranchChooserSetsTheCurrentBranch) {
    openDrawer();
    // Holds back the branch list so that the sheet can be seen in its loading state, before there
    // is a picker.
    server.holdAnswers(true);
    click(drawerRow("drawer.branches"));
    CustomBottomSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = root->findChild<CustomBottomSheet*>()) != nullptr; }));
    // The sheet hangs under the window, not the drawer, and so stays when the drawer goes.
    EXPECT_TRUE(drawerGone());
    EXPECT_EQ(sheet->findChild<QLabel*>("branchHeading")->text(), tx("branch.choose_branch"));
    EXPECT_NE(sheet->findChild<ShimmerLoading*>(), nullptr);
    server.holdAnswers(false);

    SearchableDropdown* combo = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (combo = sheet->findChild<SearchableDropdown*>("branchPicker")) != nullptr; }));
    // The branch without a whole-number id cannot be chosen; the current branch (2) is shown.
    ASSERT_EQ(combo->model()->rowCount(), 2);
    // The rows keep the server's order: after the entry without a numeric id is dropped, row 0 is
    // branch 1 and row 1 is branch 2.
    EXPECT_EQ(combo->model()->index(0).data().toString(), QStringLiteral("الفرع الرئيسي"));
    EXPECT_EQ(combo->displayText(), QStringLiteral("فرع جدة"));
    // The list opens on the screen, though the chooser stands at the window's bottom edge.
    root->move(root->screen()->availableGeometry().topLeft() +
               QPoint(0, root->screen()->availableGeometry().height() - root->height()));
    // Moving a window goes through the window system, so the new position needs a moment before
    // the popup is placed by it.
    QTest::qWait(50);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Return);
    ASSERT_TRUE(combo->isPopupOpen());
    // The whole popup must fit on the screen. A list that opened downwards from the bottom edge
    // would reach past it.
    EXPECT_TRUE(root->screen()->availableGeometry().contains(combo->popup()->geometry()));
    QTest::keyClick(combo->searchBox(), Qt::Key_Escape);

    int changes = 0;
    QObject context;
    // Counts one kind of state, so other states the cubit emits do not disturb the total.
    branch().listen(&context, [&](const auto& s) { changes += stateIs<CurrentBranchChanged>(s); });
    // The first pass goes from branch 2 to 1, the second sets 1 again. Both must be announced and
    // confirmed with a toast, hence two changes.
    for (int index : {0, 0}) {  // the branch already chosen is set again
        // Sends the signal the picker gives for a choice, with the row's key rather than its
        // label: for row 0 that is "1".
        emit combo->picked(combo->model()->index(index).data(DropdownModel::KeyRole).toString());
        EXPECT_EQ(branch().currentBranchId(), 1);
        EXPECT_EQ(toastText(), tx("message.save_success"));
    }
    EXPECT_EQ(changes, 2);
    // The chooser stays open, and a branch change never rebuilds the list.
    EXPECT_EQ(sheet->findChild<SearchableDropdown*>("branchPicker"), combo);
}

TEST_F(HomeTest, AFailedBranchListShowsItsMessage) {
    // Set before the chooser opens, because the server reads both members when the branch request
    // comes in.
    branchStatus = 403;
    branches = R"({"message":"لا تملك صلاحية الفروع"})";
    openDrawer();
    click(drawerRow("drawer.branches"));
    // The text comes from the body of the 403 answer and is shown as the server wrote it.
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral("لا تملك صلاحية الفروع"); }));
    auto* sheet = root->findChild<CustomBottomSheet*>();
    ASSERT_NE(sheet, nullptr);
    // The sheet itself stays open after the failure, but without a picker, since there is nothing
    // to choose from.
    EXPECT_EQ(sheet->findChild<SearchableDropdown*>(), nullptr);
}
