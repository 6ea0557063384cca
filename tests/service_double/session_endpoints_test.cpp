#include <QFile>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/rate/cubit/rate_cubit.h"
#include "data/services/session_access.h"
#include "double_fixture.h"

namespace {
using SessionTest = DoubleFixture;

// Starts the request, waits for an end state and returns the list. It throws on an error or a
// timeout because gtest's ASSERT macros cannot be used in a function that returns a value.
BranchList branchesOf(BranchCubit& cubit) {
    cubit.myBranches();
    waitUntil([&] { return stateIs<BranchSuccess>(cubit.state()) || stateIs<BranchError>(cubit.state()); });
    auto success = stateAs<BranchSuccess>(cubit.state());
    if (!success) throw std::runtime_error("no branch list");
    return success->branches;
}
}  // namespace

TEST_F(SessionTest, DemoSignInPointsTheClientAtTheStandInAndListsTheBranches) {
    ASSERT_EQ(signInAsAdmin(), QString());

    ASSERT_TRUE(tenant().currentTenant().has_value());
    EXPECT_EQ(tenant().currentTenant()->domain, QStringLiteral("127.0.0.1:%1").arg(stand.port()));
    EXPECT_EQ(tenant().baseApiUrl(), stand.origin() + "/api/v1");
    const auto& signedIn = user().loggedInUser();
    ASSERT_TRUE(signedIn.has_value());
    EXPECT_EQ(signedIn->userCode, "admin");
    EXPECT_EQ(signedIn->defaultBranch, "1");
    EXPECT_EQ(signedIn->mainRole, 1);
    EXPECT_FALSE(signedIn->accessToken.isEmpty());
    auto& branches = di::sl().get<BranchCubit>();
    // The id is set before the branch list is fetched: sign-in turns the user's default branch,
    // the text "1", into the number 1.
    EXPECT_EQ(branches.currentBranchId(), 1);

    const BranchList list = branchesOf(branches);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].id, "1");
    EXPECT_EQ(list[0].nameAOriginal, QStringLiteral("المعرض الرئيسي - الرياض"));
    EXPECT_EQ(list[2].nameE, "Dammam branch");
}

TEST_F(SessionTest, TheSecondUserHasItsOwnDefaultBranchAndBranches) {
    ASSERT_EQ(signIn("demo", "cashier", "cashier123"), QString());
    EXPECT_EQ(di::sl().get<BranchCubit>().currentBranchId(), 2);
    const BranchList list = branchesOf(di::sl().get<BranchCubit>());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, "2");
    EXPECT_EQ(list[1].id, "3");
}

TEST_F(SessionTest, RefusedSignInsShowTheServersMessageOrTheTenantFailure) {
    struct Case {
        const char* tenantCode;
        const char* userCode;
        const char* password;
        QString shown;
    };
    // The first three cases are refused at login, the last two at the tenant step although their
    // user and password are good. An unknown user and a wrong password give the same text.
    const Case cases[] = {
        {"demo", "admin", "wrong", QStringLiteral("رمز المستخدم أو كلمة المرور غير صحيحة")},
        {"demo", "nobody", "demo123", QStringLiteral("رمز المستخدم أو كلمة المرور غير صحيحة")},
        {"demo", "admin", "", QStringLiteral("رمز المستخدم وكلمة المرور مطلوبان")},
        {"nope", "admin", "demo123", QStringLiteral("Tenant Went Wrong")},
        {"de/mo", "admin", "demo123", QStringLiteral("Tenant Went Wrong")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(signIn(c.tenantCode, c.userCode, c.password), c.shown) << c.tenantCode << " " << c.userCode;
        EXPECT_FALSE(user().loggedInUser().has_value());
    }
}

TEST_F(SessionTest, RatesArePublicAndGiveTheDayPrices) {
    ASSERT_EQ(signInAsAdmin(), QString());
    auto& rates = di::sl().get<RateCubit>();
    rates.getGoldSilverRate();
    ASSERT_TRUE(waitUntil([&] {
        return stateIs<GetGoldSilverRateSuccess>(rates.state()) || stateIs<GetGoldSilverRateError>(rates.state());
    }));
    auto success = stateAs<GetGoldSilverRateSuccess>(rates.state());
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->price("price24").toShortest(), "241.11");
    // 21 karat is 21/24 of the 24 karat price: 241.11 * 21 / 24 gives 210.97.
    EXPECT_EQ(success->price("price21").toShortest(), "210.97");
}

TEST_F(SessionTest, TokenIsCheckedAndSignOutEndsIt) {
    ASSERT_EQ(signInAsAdmin(), QString());
    // Copied now because logout empties loggedInUser, and the token is needed again afterwards.
    const QString token = user().loggedInUser()->accessToken;
    const QString branchesUrl = tenant().baseApiUrl() + "/default/mybranches";

    ServerAccess::instance().setTokenProvider([] { return std::optional<QString>(QStringLiteral("forged")); });
    ResultMap forged = awaitFuture(ServerAccess::instance().get(branchesUrl));
    EXPECT_FALSE(result::ok(forged));
    EXPECT_EQ(result::msg(forged), "Unauthenticated.");
    // The session's own provider must be back before logout, or the sign-out would carry the
    // forged token.
    ServerAccess::instance().setTokenProvider([] { return session::token(); });

    user().logout();
    ASSERT_TRUE(waitUntil([&] { return stateIs<LogoutSuccess>(user().state()) || stateIs<LogoutError>(user().state()); }));
    ASSERT_TRUE(stateIs<LogoutSuccess>(user().state()));

    // After sign-out the client has no token of its own, so the old one is replayed by hand. A
    // refusal then shows that the server ended the session, not just that the device forgot it.
    ServerAccess::instance().setTokenProvider([token] { return std::optional<QString>(token); });
    ResultMap after = awaitFuture(ServerAccess::instance().get(branchesUrl));
    ServerAccess::instance().setTokenProvider([] { return session::token(); });
    EXPECT_FALSE(result::ok(after));
    EXPECT_EQ(result::msg(after), "Unauthenticated.");
}

TEST_F(SessionTest, CertificatesAndSignInsOutliveARestart) {
    ASSERT_EQ(signInAsAdmin(), QString());
    const QString token = user().loggedInUser()->accessToken;
    QFile ca(stand.caFile());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    const QByteArray caBefore = ca.readAll();
    ca.close();

    const QString certDir = stand.certDir();
    stand.stop();
    DoubleProcess again;
    // The certificate directory is what this test hands from the first run to the second. The same
    // CA bytes and a token that still works are then expected from the new process.
    ASSERT_TRUE(again.start(DoubleProcess::defaultFixture(), certDir));
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    EXPECT_EQ(ca.readAll(), caBefore);

    ServerAccess::instance().setTokenProvider([token] { return std::optional<QString>(token); });
    // The address comes from the new process's origin, as the tenant's domain was built from the
    // port of the first one.
    ResultMap branches = awaitFuture(ServerAccess::instance().get(again.origin() + "/api/v1/default/mybranches"));
    ServerAccess::instance().setTokenProvider([] { return session::token(); });
    EXPECT_TRUE(result::ok(branches)) << result::msg(branches).toStdString();
}
