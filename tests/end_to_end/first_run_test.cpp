// The real client, started in-process as the host program starts it, driven as a new user would
// against the service stand-in: first start, sign-in, the home page, the drawer, sign-out, and
// restarts with what the earlier run stored.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/localization.h"
#include "platform/preferences.h"
#include "support/await.h"
#include "support/real_window.h"
#include "widgets/dropdown/dropdown_model.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/branch/custom_bottom_sheet.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/feedback/toast.h"

namespace {
// One device across the restarts below: each start finds what the run before it stored.
class EndToEnd : public RealWindowTest {
protected:
    void restart() {
        closeApp();
        Preferences::instance().reload();
        startApp();
    }

    Scaffold* page() { return qobject_cast<Scaffold*>(top()); }
    void chooseEnglishAndGoThroughOnboarding() {
        click(on<QAbstractButton>("languageOptionEn"));
        click(on<QPushButton>("continueButton"));
        ASSERT_TRUE(reaches({"/onboarding-screen"}));
        auto* next = on<QPushButton>("nextButton");
        EXPECT_EQ(next->text(), QStringLiteral("Next"));
        for (int i = 0; i < 3; ++i) {
            click(next);
            QTest::qWait(400);  // the slide moves
        }
        EXPECT_EQ(next->text(), QStringLiteral("Get started"));
        click(next);
        ASSERT_TRUE(reaches({"/login-screen"}));
    }
};
}  // namespace

TEST_F(EndToEnd, ANewUserFromFirstStartToSignOutAndBack) {
    // First start: nothing stored, so the splash leads to the language selection.
    startApp();
    EXPECT_EQ(names(), QStringList{"/splash-screen"});
    ASSERT_TRUE(reaches({"/language-selection-screen"}, 6000));
    chooseEnglishAndGoThroughOnboarding();
    EXPECT_EQ(Preferences::instance().getString("locale"), QStringLiteral("en"));
    EXPECT_EQ(Preferences::instance().getBool("onboarding_complete"), true);
    EXPECT_EQ(on<QPushButton>("signInButton")->text(), QStringLiteral("Sign in"));

    // A wrong password: the server's own message, as it arrives.
    signIn("not-the-password");
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("رمز المستخدم أو كلمة المرور غير صحيحة"));
    EXPECT_EQ(names(), QStringList{"/login-screen"});

    // The right one: only the home page is left.
    signIn("demo123");
    ASSERT_TRUE(reaches({"/"}));
    EXPECT_EQ(on<QLabel>("homeTitle")->text(), QStringLiteral("Nuvarel"));
    EXPECT_EQ(di::sl().get<BranchCubit>().currentBranchId(), 1);  // the user's default branch

    // The drawer's branch chooser: the user's branches from the server; a choice and its toast.
    FeatureRow* branches = drawerRow("drawer.branches");
    click(branches);
    SearchableDropdown* combo = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (combo = root->findChild<SearchableDropdown*>("branchPicker")) != nullptr; }));
    ASSERT_EQ(combo->model()->rowCount(), 3);
    EXPECT_EQ(combo->displayText(), QStringLiteral("المعرض الرئيسي - الرياض"));
    EXPECT_EQ(combo->model()->index(1).data().toString(), QStringLiteral("فرع جدة"));
    emit combo->picked(QStringLiteral("2"));
    EXPECT_EQ(di::sl().get<BranchCubit>().currentBranchId(), 2);
    auto* toast = root->findChild<Toast*>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), QStringLiteral("Saved successfully"));
    QTest::keyClick(combo->window()->focusWidget() ? combo->window()->focusWidget() : root, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return root->findChild<CustomBottomSheet*>() == nullptr; }, 3000));

    // Arabic from the drawer: every text and the direction at once, the drawer still open.
    drawerRow("drawer.logout");
    click(page()->drawer()->findChild<QPushButton*>("language_ar"));
    EXPECT_EQ(root->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(on<QLabel>("homeTitle")->text(), tx("app_name"));
    EXPECT_EQ(page()->drawer()->findChild<FeatureRow*>("drawer.logout")->title(), QStringLiteral("تسجيل الخروج"));

    // Sign-out: back to the login screen with nothing else on the stack; everything stored is gone.
    click(page()->drawer()->findChild<FeatureRow*>("drawer.logout"));
    ASSERT_TRUE(reaches({"/login-screen"}));
    EXPECT_EQ(on<QPushButton>("signInButton")->text(), QStringLiteral("تسجيل الدخول"));
    EXPECT_TRUE(Preferences::instance().keys().isEmpty());

    // The next start goes through the language selection and onboarding again.
    restart();
    ASSERT_TRUE(reaches({"/language-selection-screen"}, 6000));
    chooseEnglishAndGoThroughOnboarding();
    signIn("demo123");
    ASSERT_TRUE(reaches({"/"}));

    // A restart with the stored session: straight from the splash to the home page.
    restart();
    EXPECT_EQ(names(), QStringList{"/splash-screen"});
    ASSERT_TRUE(reaches({"/"}, 6000));
    EXPECT_TRUE(di::sl().get<UserCubit>().loggedInUser().has_value());
    EXPECT_EQ(on<QLabel>("homeTitle")->text(), QStringLiteral("Nuvarel"));
}
