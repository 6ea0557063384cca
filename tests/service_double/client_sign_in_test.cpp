// The real client, started in-process as the host program starts it, signs in through its login
// screen against the stand-in and reaches the home page.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "double_fixture.h"
#include "main.h"
#include "nuvarel.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "platform/update_check.h"

namespace {
class ClientSignInTest : public DoubleFixture {
protected:
    void SetUp() override {
        DoubleFixture::SetUp();
        // The base SetUp filled the container; after this reset, the cubits the test reads come
        // from the application's own start.
        di::sl().reset();
        AppUpdateService::setInstance(nullptr);
        Localization::instance().setLocale("ar");
        root = startApplication();
        ASSERT_NE(root, nullptr);
        root->navigator().pushNamedAndRemoveUntil("/login-screen", [](const RouteSettings&) { return false; });
        // Lets the event loop run before the test looks for the login fields.
        QTest::qWait(10);
    }
    void TearDown() override {
        if (root) root->close();
        // Delivers pending deleteLater requests now, before the base TearDown empties the
        // container.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DoubleFixture::TearDown();
        AppUpdateService::setInstance(nullptr);
    }
    void type(const char* field, const QString& text) {
        auto* edit = root->findChild<QLineEdit*>(field);
        ASSERT_NE(edit, nullptr) << field;
        QTest::keyClicks(edit, text);
    }

    nuvarel::Nuvarel* root = nullptr;
};
}  // namespace

TEST_F(ClientSignInTest, DemoCredentialsOpenTheHomePage) {
    type("userCodeField", "admin");
    type("tenantField", "demo");
    type("passwordField", "demo123");
    auto* signIn = root->findChild<QPushButton*>("signInButton");
    ASSERT_NE(signIn, nullptr);
    QTest::mouseClick(signIn, Qt::LeftButton, {}, signIn->rect().center());

    // Sign-in is asynchronous. Waiting for exactly "/" also proves that the login route was
    // removed and not merely covered by the home page.
    ASSERT_TRUE(waitUntil([&] { return root->navigator().names() == QStringList{"/"}; }))
        << root->navigator().names().join(", ").toStdString();
    EXPECT_NE(root->findChild<QWidget*>("HomepageScreen"), nullptr);
    ASSERT_TRUE(user().loggedInUser().has_value());
    EXPECT_EQ(user().loggedInUser()->nameAr, QStringLiteral("مدير النظام"));
    EXPECT_EQ(di::sl().get<BranchCubit>().currentBranchId(), 1);
}
