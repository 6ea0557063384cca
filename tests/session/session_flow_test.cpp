/*
 * Checks sign-in, sign-out, restore at start-up, branches and rates with an HTTPS server inside
 * the test process that plays both the tenant directory and the tenant's own server. A sign-in
 * first looks up the tenant, then posts the credentials to the domain it got, then stores the user
 * and sets the branch. Tests steer the server through its handler, queued answers or fixture
 * fields, and then read cubit states, recorded requests and the two stores. Preferences,
 * Localization and the di container outlive a single object, so set-up and some tests reset them
 * explicitly.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/rate/cubit/rate_cubit.h"
#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"
#include "data/repos/tenant_repo.h"
#include "main.h"
#include "nuvarel.h"
#include "platform/localization.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"
#include "platform/server_access.h"
#include "support/app_session.h"
#include "support/await.h"
#include "support/test_https_server.h"

namespace {
// A small tenant of our own: the directory and the tenant's server on one loopback server.
class SessionTest : public ::testing::Test {
protected:
    // The directory address and the empty device come first, so that the objects built after
    // di::setup() meet the test server and clean stores. The returned store pointer lets tests
    // inspect and break the secure storage.
    void SetUp() override {
        ASSERT_TRUE(serveDirectoryFrom(server));
        store = resetDevice();
        di::setup();
        server.setHandler([this](const RecordedRequest& r) { return answer(r); });
    }
    void TearDown() override { di::sl().reset(); }

    // Routes by exact target. logoutStatus and rates are read at the moment of each request, so a
    // test can change them between calls without installing a new handler.
    ScriptedAnswer answer(const RecordedRequest& r) {
        if (r.target == "/api/v1/default/tenants/demo")
            return ScriptedAnswer::json(200, R"({"id":1,"name":"Demo","domain":")" + server.host().toUtf8() + "\"}");
        // Must stay below the exact match for demo, which this prefix also covers; placed first it
        // would turn the known tenant into a 404.
        if (r.target.startsWith("/api/v1/default/tenants/"))
            return ScriptedAnswer::json(404, R"({"message":"Tenant not found"})");
        if (r.target == "/api/v1/auth/login") {
            // The body is compared as one string, so the order and encoding of the form fields
            // count too.
            if (r.body == "user_code=admin&password=secret")
                return ScriptedAnswer::json(200, R"({"data":{"user":{"id":1,"user_code":"admin","name_ar":"مدير","default_branch":"2"},"access_token":"tok"}})");
            return ScriptedAnswer::json(422, R"({"message":"كلمة المرور غير صحيحة"})");
        }
        if (r.target == "/api/v1/auth/logout") return ScriptedAnswer::json(logoutStatus, "{}");
        if (r.target == "/api/v1/default/mybranches")
            return ScriptedAnswer::json(200, R"([{"id":1,"name_a":"الرئيسي","name_a_original":"الفرع الرئيسي"},{"id":2,"name_a":"جدة"}])");
        if (r.target == "/api/gold-silver-rates") return ScriptedAnswer::json(200, rates);
        return ScriptedAnswer::json(404, R"({"message":"no route"})");
    }

    UserCubit& user() { return di::sl().get<UserCubit>(); }
    BranchCubit& branch() { return di::sl().get<BranchCubit>(); }
    TenantCubit& tenant() { return di::sl().get<TenantCubit>(); }

    // Records the kinds of state that both holders emit, in one sequence.
    std::vector<std::string> events;
    QObject context;
    // Both cubits append to the same vector, which keeps the order between them visible. Two
    // separate lists could not show that the branch changed before the login succeeded.
    void record() {
        user().listen(&context, [this](const auto& s) { events.push_back(typeid(*s).name()); });
        branch().listen(&context, [this](const auto& s) { events.push_back(typeid(*s).name()); });
    }
    template <class S>
    static std::string name() {
        // The text of typeid names depends on the compiler, so expected names are made by the same
        // means as the recorded ones and not written out.
        return typeid(S).name();
    }
    // True means that an end state was reached in time, not that the sign-in worked. Callers check
    // for LoginSuccess or LoginError themselves.
    bool signIn(const QString& password, const QString& code = QStringLiteral("demo")) {
        user().login(password, code, QStringLiteral("admin"));
        return waitUntil([&] { return stateIs<LoginSuccess>(user().state()) || stateIs<LoginError>(user().state()); });
    }

    TestHttpsServer server;
    MemorySecureStore* store = nullptr;
    int logoutStatus = 200;
    // One rate is a number and the other a text; both forms count as readable.
    QByteArray rates = R"({"xauRate":2000,"xagRate":"25.1"})";
};
}  // namespace

TEST_F(SessionTest, SignInStoresTheSessionAndSetsTheBranchBeforeSuccess) {
    record();
    ASSERT_TRUE(signIn(QStringLiteral("secret")));
    ASSERT_TRUE(stateIs<LoginSuccess>(user().state()));
    // The branch change falls between loading and success, so a listener that reacts to
    // LoginSuccess can already read the current branch.
    const std::vector<std::string> expected{name<LoginLoading>(), name<CurrentBranchChanged>(), name<LoginSuccess>()};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(branch().currentBranchId(), 2);
    EXPECT_EQ(user().loggedInUser()->accessToken, "tok");
    // The record with its token is in the secure store, and the next check makes sure that no copy
    // went to plain preferences.
    EXPECT_TRUE(store->values.value("logged_in_user").contains("\"access_token\":\"tok\""));
    EXPECT_FALSE(Preferences::instance().contains("logged_in_user"));
    EXPECT_EQ(tenant().baseApiUrl(), server.origin() + "/api/v1");
    // The two requests are the tenant lookup, sent without a token, and the login.
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[0].header("Authorization"), QByteArray());
    EXPECT_EQ(server.requests[1].body, "user_code=admin&password=secret");
}

TEST_F(SessionTest, RefusedCredentialsShowTheServersMessageAndKeepTheTenant) {
    ASSERT_TRUE(signIn(QStringLiteral("wrong")));
    ASSERT_TRUE(stateIs<LoginError>(user().state()));
    EXPECT_EQ(stateAs<LoginError>(user().state())->msg, QStringLiteral("كلمة المرور غير صحيحة"));
    EXPECT_TRUE(Preferences::instance().contains("current_tenant"));
    EXPECT_FALSE(user().loggedInUser().has_value());
    // a restart restores the looked-up tenant
    di::sl().reset();
    // Only the di objects are rebuilt. The tenant comes back because it was written to Preferences
    // before the credentials were refused.
    di::setup();
    tenant().initializeOrUpdateCurrentTenant();
    ASSERT_TRUE(tenant().currentTenant().has_value());
    EXPECT_EQ(tenant().currentTenant()->domain, server.host());
}

TEST_F(SessionTest, TheTenantStepFailsWithItsOwnText) {
    const struct {
        QString code;
        QByteArray body;  // empty: the server's own answer
    } cases[] = {
        {QStringLiteral("nobody"), {}},
        {QStringLiteral("demo"), R"({"id":1,"name":"Demo"})"},
        {QStringLiteral("demo"), R"({"id":1,"name":"Demo","domain":"evil.example/steal?x="})"},
        {QStringLiteral("demo"), R"({"id":1,"name":"Demo","domain":"user@evil.example"})"},
        {QStringLiteral("demo"), "not json"},
        // the domain is checked whole: port range, white space around it, IPv6 literals that do not parse
        {QStringLiteral("demo"), R"({"id":1,"name":"Demo","domain":"t.example:99999"})"},
        {QStringLiteral("demo"), R"({"id":1,"name":"Demo","domain":"t.example:0"})"},
        {QStringLiteral("demo"), R"({"id":1,"name":"Demo","domain":"t.example
"})"},
        {QStringLiteral("demo"), R"({"id":1,"name":"Demo","domain":"t.example "})"},
        {QStringLiteral("demo"), R"({"id":1,"name":"Demo","domain":"[::1::2]:8443"})"},
        {QStringLiteral("demo"), R"({"id":1,"name":"Demo","domain":"[1.2.3.4]"})"},
    };
    for (const auto& c : cases) {
        // Without this, a tenant left by an earlier step could hide that the current case stored
        // one.
        Preferences::instance().clear();
        // A queued answer is used ahead of the handler. The tenant lookup is the first request of
        // a sign-in, so it receives the queued body.
        if (!c.body.isEmpty()) server.enqueue(ScriptedAnswer::json(200, c.body));
        ASSERT_TRUE(signIn(QStringLiteral("secret"), c.code));
        ASSERT_TRUE(stateIs<LoginError>(user().state())) << c.body.constData();
        EXPECT_EQ(stateAs<LoginError>(user().state())->msg, failure::kTenantWentWrong) << c.body.constData();
        EXPECT_FALSE(Preferences::instance().contains("current_tenant")) << c.body.constData();
    }
    const int lookups = int(server.requests.size());
    // Each case may cost one request, its lookup. A single login attempt would push the count
    // above the number of cases.
    EXPECT_EQ(lookups, int(std::size(cases)));  // no credential was ever sent

    // Sound domains still pass, ports and IPv6 literals included.
    for (const QString& domain : {QStringLiteral("t.example"), QStringLiteral("127.0.0.1:8443"), QStringLiteral("[::1]:65535"),
                                  QStringLiteral("[2001:db8::1]"), QStringLiteral("a-b.c1.example:1")})
        EXPECT_TRUE(TenantRepo::isValidDomain(domain)) << domain.toStdString();
}

TEST_F(SessionTest, TenantCodeIsOneEncodedPathSegment) {
    // The result is ignored because this tenant is unknown to the server; what counts is the first
    // request.
    signIn(QStringLiteral("secret"), QStringLiteral("ac me/1"));
    ASSERT_FALSE(server.requests.isEmpty());
    // The space becomes %20 and the slash %2F. A raw slash would split the code into two path
    // segments and address another route.
    EXPECT_EQ(server.requests[0].target, "/api/v1/default/tenants/ac%20me%2F1");
}

TEST_F(SessionTest, AStoreThatRefusesTheUserEndsInTheFixedText) {
    // The server accepts the credentials here, so the failure comes from saving the user. The
    // sign-in must then end in an error and not in a session that is lost at the next start.
    store->refuseWrites = true;
    ASSERT_TRUE(signIn(QStringLiteral("secret")));
    ASSERT_TRUE(stateIs<LoginError>(user().state()));
    EXPECT_EQ(stateAs<LoginError>(user().state())->msg, failure::kSomethingWentWrong);
    EXPECT_FALSE(Preferences::instance().contains("logged_in_user"));  // no fallback to plain storage
}

TEST_F(SessionTest, SignOutClearsTheDeviceWhateverTheServerAnswers) {
    // The second round signs in again on the device that the first one cleared, and has the server
    // fail the logout with 500. The outcome must be the same: LogoutSuccess and an empty device.
    for (int status : {200, 500}) {
        Preferences::instance().clear();
        ASSERT_TRUE(signIn(QStringLiteral("secret")));
        // These two settings have nothing to do with the user. They are there to show that
        // sign-out empties the preferences entirely and does not just remove the session keys.
        Preferences::instance().setBool("onboarding_complete", true);
        Preferences::instance().setBool("sale_section_items", false);
        logoutStatus = status;
        user().logout();
        ASSERT_TRUE(waitUntil([&] { return stateIs<LogoutSuccess>(user().state()) || stateIs<LogoutError>(user().state()); }));
        EXPECT_TRUE(stateIs<LogoutSuccess>(user().state())) << status;
        EXPECT_TRUE(Preferences::instance().keys().isEmpty()) << status;
        EXPECT_FALSE(store->values.contains("logged_in_user")) << status;
        EXPECT_FALSE(user().loggedInUser().has_value());
        EXPECT_FALSE(branch().currentBranchId().has_value());
        // Clearing the branch is announced like any other change, so listeners learn that there is
        // no current branch now.
        EXPECT_TRUE(stateIs<CurrentBranchChanged>(branch().state()));
    }
    EXPECT_EQ(server.requests.last().target, "/api/v1/auth/logout");
    // The token still goes out with the request even though the device ends up without it, so it
    // has to be read before the user is cleared.
    EXPECT_EQ(server.requests.last().header("Authorization"), "Bearer tok");
    EXPECT_EQ(server.requests.last().header("Content-Length"), "0");
}

// A reset after the credentials were read is one request and a failure the user can see.
TEST_F(SessionTest, ASignInMetByAResetIsSentOnce) {
    // Only the login is reset. Other requests still go to answer(), since the tenant lookup has to
    // work for the login to be sent at all.
    server.setHandler([this](const RecordedRequest& r) {
        return r.target == "/api/v1/auth/login" ? ScriptedAnswer::reset() : answer(r);
    });
    ASSERT_TRUE(signIn(QStringLiteral("secret")));
    ASSERT_TRUE(stateIs<LoginError>(user().state()));
    EXPECT_EQ(stateAs<LoginError>(user().state())->msg, failure::kSomethingWentWrong);
    int logins = 0;
    // The comparison adds 1 for a login and 0 otherwise. A silent retry would make the sum 2 and
    // could sign the user in twice.
    for (const auto& request : server.requests) logins += request.target == "/api/v1/auth/login";
    EXPECT_EQ(logins, 1);
}

TEST_F(SessionTest, ABranchListCutShortIsAFailure) {
    ASSERT_TRUE(signIn(QStringLiteral("secret")));
    // The part that arrived is a whole JSON list on its own.
    server.setHandler([](const RecordedRequest&) {
        return ScriptedAnswer::cutShort(200, "application/json", R"([{"id":1,"name_a":"الرئيسي"}])");
    });
    branch().myBranches();
    ASSERT_TRUE(waitUntil([&] { return stateIs<BranchSuccess>(branch().state()) || stateIs<BranchError>(branch().state()); }));
    // Parsing alone would accept the body as a list of one branch, so the early end of the
    // transfer itself has to count as the failure.
    ASSERT_TRUE(stateIs<BranchError>(branch().state()));
}

TEST_F(SessionTest, BranchListCarriesTheStandardHeadersWhateverTheInterfaceLanguage) {
    ASSERT_TRUE(signIn(QStringLiteral("secret")));
    Localization::instance().setLocale(QStringLiteral("en"));
    branch().myBranches();
    // Loading is set within the call, before the event loop has run, so a screen can show it at
    // once.
    EXPECT_TRUE(stateIs<BranchLoading>(branch().state()));
    ASSERT_TRUE(waitUntil([&] { return stateIs<BranchSuccess>(branch().state()); }));
    const auto* success = stateAs<BranchSuccess>(branch().state());
    ASSERT_EQ(success->branches.size(), 2);
    EXPECT_EQ(success->branches[0].nameAOriginal, QStringLiteral("الفرع الرئيسي"));
    const RecordedRequest& request = server.requests.last();
    EXPECT_EQ(request.target, "/api/v1/default/mybranches");
    // The language sent is "ar" although the interface was just switched to "en": the header does
    // not follow the locale. Comparing the whole list also catches an added or missing header.
    const HeaderList expected{{"Accept", "application/json"},
                              {"Authorization", "Bearer tok"},
                              {"Accept-Language", "ar"},
                              {"App-Version-Id", "1.0"},
                              {"X-Client-Type", "mobile"}};
    EXPECT_EQ(request.applicationHeaders(), expected);
    // Localization is a singleton, so the language would otherwise carry over into later tests.
    Localization::instance().setLocale(QStringLiteral("ar"));
}

TEST_F(SessionTest, BaseUrlsFollowTheStoredTenant) {
    Tenant t;
    t.id = "1";
    t.name = "T";
    t.domain = "t.example";
    tenant().setCurrentTenant(t);
    tenant().initializeOrUpdateCurrentTenant();
    EXPECT_EQ(tenant().baseApiUrl(), QStringLiteral("https://t.example/api/v1"));
    // The form without the version serves routes such as /api/gold-silver-rates, which have no /v1
    // part.
    EXPECT_EQ(tenant().baseApiUrlWithoutVersion(), QStringLiteral("https://t.example/api"));
}

TEST_F(SessionTest, RatesBecomePricesPerKaratAndFailOnAnyUnreadableRate) {
    const GoldPrices prices = RateRepo::processRates(2000);
    // The karats are 24ths of price24: 241.11104 * 22 / 24 rounds to 221.02, and 18 / 24 to
    // 180.83. The kilogram price is 1000 times the unrounded value; from the rounded 241.11 it
    // would be 241110. The list also fixes the order of the entries.
    const QStringList expected{"price24=241.11", "price22=221.02", "price21=210.97", "price18=180.83",
                               "pricePerKg=241111.04"};
    QStringList shown;
    for (const auto& [key, price] : prices) shown << key + '=' + price.toShortest();
    EXPECT_EQ(shown, expected);

    // The rates need no token, but the sign-in supplies the tenant and so the address to ask.
    ASSERT_TRUE(signIn(QStringLiteral("secret")));
    auto& rate = di::sl().get<RateCubit>();
    rate.getGoldSilverRate();
    ASSERT_TRUE(waitUntil([&] { return stateIs<GetGoldSilverRateSuccess>(rate.state()); }));
    EXPECT_EQ(stateAs<GetGoldSilverRateSuccess>(rate.state())->price("price21").toShortest(), "210.97");
    EXPECT_EQ(server.requests.last().target, "/api/gold-silver-rates");
    // No token is sent although a user is signed in at this point.
    EXPECT_EQ(server.requests.last().header("Authorization"), QByteArray());

    // One bad rate fails the whole answer, even if the other is sound: missing, null, empty, not a
    // number, infinite or too large. 1e999 exceeds the range of a double.
    for (const QByteArray& body : {QByteArray(R"({"xauRate":2000})"), QByteArray(R"({"xauRate":2000,"xagRate":null})"),
                                   QByteArray(R"({"xauRate":"","xagRate":25})"), QByteArray(R"({"xauRate":2000,"xagRate":"n/a"})"),
                                   // Texts a number reader takes for a number, but no rate.
                                   QByteArray(R"({"xauRate":"inf","xagRate":25})"), QByteArray(R"({"xauRate":"nan","xagRate":25})"),
                                   QByteArray(R"({"xauRate":2000,"xagRate":"-Infinity"})"),
                                   QByteArray(R"({"xauRate":"1e999","xagRate":25})"), QByteArray(R"({"xauRate":1e999,"xagRate":25})")}) {
        rates = body;
        rate.getGoldSilverRate();
        ASSERT_TRUE(waitUntil([&] { return stateIs<GetGoldSilverRateError>(rate.state()); })) << body.constData();
    }
}

TEST_F(SessionTest, RestoreMovesAnOldPlainRecordAndDropsADamagedOne) {
    // This is a record in the plain preferences. Restoring it signs the user in, takes branch 12
    // from the text "12" and moves the record to the secure store.
    Preferences::instance().setString("logged_in_user", R"({"id":"3","user_code":"old","access_token":"t0","default_branch":"12"})");
    awaitFuture(user().initializeOrUpdateLoggedInUser());
    ASSERT_TRUE(user().loggedInUser().has_value());
    EXPECT_EQ(user().loggedInUser()->userCode, "old");
    EXPECT_EQ(branch().currentBranchId(), 12);
    EXPECT_FALSE(Preferences::instance().contains("logged_in_user"));
    EXPECT_TRUE(store->values.contains("logged_in_user"));

    // The first text is not JSON; the second parses but has a number where user_code should be
    // text. Both records are deleted, and the branch set by the earlier restore is cleared with
    // the user.
    for (const QString& stored : {QStringLiteral("{broken"), QStringLiteral(R"({"user_code":1})")}) {
        store->values.insert("logged_in_user", stored);
        awaitFuture(user().initializeOrUpdateLoggedInUser());
        EXPECT_FALSE(user().loggedInUser().has_value());
        EXPECT_FALSE(store->values.contains("logged_in_user"));
        EXPECT_FALSE(branch().currentBranchId().has_value());
    }

    // An empty default branch leaves no current branch; it must not turn into id 0.
    store->values.insert("logged_in_user", R"({"user_code":"u","default_branch":""})");
    awaitFuture(user().initializeOrUpdateLoggedInUser());
    EXPECT_FALSE(branch().currentBranchId().has_value());

    // The tenant follows the same rule in its own place: an unreadable record is removed from
    // Preferences and leaves no tenant.
    Preferences::instance().setString("current_tenant", "{not json");
    tenant().initializeOrUpdateCurrentTenant();
    EXPECT_FALSE(tenant().currentTenant().has_value());
    EXPECT_FALSE(Preferences::instance().contains("current_tenant"));
}

// A plain record that the protected store refuses is not kept in plain storage, nor is its token used.
TEST_F(SessionTest, APlainRecordTheProtectedStoreRefusesIsDroppedAndTheSessionStartsSignedOut) {
    Preferences::instance().setString("logged_in_user", R"({"id":"3","user_code":"old","access_token":"t0","default_branch":"12"})");
    // The move to the secure store will fail. Dropping the record costs the user a new sign-in,
    // while keeping it would leave the token in plain storage.
    store->refuseWrites = true;
    awaitFuture(user().initializeOrUpdateLoggedInUser());
    EXPECT_FALSE(user().loggedInUser().has_value());
    EXPECT_FALSE(branch().currentBranchId().has_value());
    EXPECT_FALSE(Preferences::instance().contains("logged_in_user"));
    EXPECT_FALSE(store->values.contains("logged_in_user"));
    awaitFuture(user().initializeOrUpdateLoggedInUser());  // the next start finds nothing
    EXPECT_FALSE(user().loggedInUser().has_value());
}

TEST_F(SessionTest, AnAnswerAfterCloseEmitsNothing) {
    ASSERT_TRUE(signIn(QStringLiteral("secret")));
    server.holdAnswers(true);
    branch().myBranches();
    // The sign-in made two requests, so the third is the branch list. Waiting for it ensures that
    // the call is under way when the cubit closes.
    ASSERT_TRUE(server.waitForRequests(3));
    int emitted = 0;
    // The listener is added after BranchLoading was emitted, so the counter covers only what comes
    // after it.
    branch().listen(&context, [&](const auto&) { ++emitted; });
    branch().close();
    server.holdAnswers(false);
    // The test expects that nothing happens, so there is no state to wait for; the fixed pause
    // gives the released answer time to arrive.
    QTest::qWait(300);
    EXPECT_EQ(emitted, 0);
    EXPECT_TRUE(stateIs<BranchLoading>(branch().state()));
}

TEST_F(SessionTest, SettingTheSameBranchAgainStillAnnouncesIt) {
    int changes = 0;
    branch().listen(&context, [&](const auto& s) { changes += stateIs<CurrentBranchChanged>(s); });
    branch().setCurrentBranchId(4);
    branch().setCurrentBranchId(4);
    // Both calls count although the id stays 4, so listeners may not take the event as proof of a
    // different branch.
    EXPECT_EQ(changes, 2);
}

TEST_F(SessionTest, StartUpRestoresTheUserThenTheTenantAndShowsTheRootAtTheSplashRoute) {
    Preferences::instance().setString("current_tenant", R"({"id":"1","name":"Demo","domain":")" + server.host() + "\"}");
    store->values.insert("logged_in_user", R"({"id":"1","user_code":"admin","access_token":"tok","default_branch":"3"})");
    // The container is emptied after the stores are filled, so start() has to build its objects
    // anew and read the session from storage.
    di::sl().reset();
    nuvarel::Nuvarel* shown = nullptr;
    nuvarel::start([&](nuvarel::Nuvarel* root) { shown = root; });
    // The root may be shown before the restore has finished, so both conditions are awaited before
    // user and tenant are checked.
    ASSERT_TRUE(waitUntil([&] { return shown != nullptr && sessionRestored(); }));
    EXPECT_EQ(shown->navigator().names().value(0), QStringLiteral("/splash-screen"));
    EXPECT_TRUE(stateIs<CurrentBranchChanged>(branch().state()));
    EXPECT_EQ(branch().currentBranchId(), 3);
    EXPECT_EQ(tenant().baseApiUrl(), server.origin() + "/api/v1");
    EXPECT_TRUE(di::sl().isCreated<RateCubit>());
    EXPECT_TRUE(stateIs<RateInitial>(di::sl().get<RateCubit>().state()));  // nothing fetched until a screen asks
    // Restoring works from the two stores alone and asks the server nothing.
    EXPECT_TRUE(server.requests.isEmpty());
    // The root was handed to the callback, and the test deletes it before the fixture resets the
    // container.
    delete shown;
}

TEST_F(SessionTest, LookingUpTheUserFirstStillSharesTheOneTenant) {
    UserCubit& first = user();
    // Creating the user cubit first must not give it a tenant cubit of its own. With two, a
    // sign-in would set the tenant on one while other code read the base URL from the other.
    EXPECT_EQ(&first.tenantCubit(), &tenant());
    EXPECT_EQ(&user(), &first);
}
