/*
 * Stands up one application instance for a test and takes it down again: a scripted HTTPS server
 * answers the tenant, login, logout and branch routes, and the stored data starts from a reset
 * device. A test first arranges what the run should find, through storeSession() or the
 * public-looking members at the end, then calls startApp() or startAt(). After that the helpers
 * read the window through root, which is null until the start and again after TearDown().
 */
#pragma once
// The real application started in-process against a loopback tenant of our own, with a fresh
// preference store and credential store, and helpers to read what the window shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"
#include "main.h"
#include "nuvarel.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"
#include "platform/server_access.h"
#include "platform/update_check.h"
#include "support/app_session.h"
#include "support/await.h"
#include "support/test_https_server.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/feedback/toast.h"

class EntryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(serveDirectoryFrom(server));
        store = resetDevice();
        AppUpdateService::setInstance(nullptr);
        // The handler works out its answer when the request arrives, so a test may change
        // branchStatus or branches after the start and the next branch request sees it.
        server.setHandler([this](const RecordedRequest& r) { return answer(r); });
    }
    // Order matters: the window closes first, then deletions still queued by deleteLater run,
    // since no event loop turns between tests. Resetting di::sl() after that keeps such widgets
    // from outliving the cubits they use.
    void TearDown() override {
        if (root) root->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        root = nullptr;
        di::sl().reset();
        AppUpdateService::setInstance(nullptr);
    }

    // The exact tenant path is tested before its prefix; the other way round "demo" would get the
    // 404 too. The tenant's domain is this same server, so requests to the tenant come back here.
    ScriptedAnswer answer(const RecordedRequest& r) {
        if (r.target == "/api/v1/default/tenants/demo")
            return ScriptedAnswer::json(200, R"({"id":1,"name":"Demo","domain":")" + server.host().toUtf8() + "\"}");
        if (r.target.startsWith("/api/v1/default/tenants/"))
            return ScriptedAnswer::json(404, R"({"message":"Tenant not found"})");
        if (r.target == "/api/v1/auth/login") {
            // Matches the end of the form body, so the password must be the last field sent; other
            // passwords get the 422.
            if (r.body.endsWith("&password=secret"))
                return ScriptedAnswer::json(
                    200, R"({"data":{"user":{"id":1,"user_code":"admin","name_ar":"مدير","default_branch":"2"},"access_token":"tok"}})");
            return ScriptedAnswer::json(422, R"({"message":"بيانات الدخول غير صحيحة"})");
        }
        if (r.target == "/api/v1/auth/logout") return ScriptedAnswer::json(200, "{}");
        if (r.target == "/api/v1/default/mybranches") return ScriptedAnswer::json(branchStatus, branches);
        return ScriptedAnswer::json(404, R"({"message":"no route"})");
    }

    // A signed-in session as an earlier run left it.
    void storeSession(bool onboardingComplete = true) {
        // Call before the start. The flag and the tenant go to the preferences, the user to the
        // credential store, so a sign-out has two places to clear.
        Preferences::instance().setBool(QStringLiteral("onboarding_complete"), onboardingComplete);
        Preferences::instance().setString(QStringLiteral("current_tenant"),
                                          R"({"id":1,"name":"Demo","domain":")" + server.host() + "\"}");
        store->values.insert(QStringLiteral("logged_in_user"),
                             QStringLiteral(R"({"id":"1","user_code":"admin","name_ar":"مدير","name_en":"Manager","access_token":"tok","default_branch":"2"})"));
    }

    // Starts the application as the host program does; returns when the root window shows.
    void startApp() {
        root = startApplication();
        ASSERT_NE(root, nullptr);
    }
    // Starts the application and goes straight to a route, as if the entry screens had led there.
    void startAt(const QString& route) {
        startApp();
        // The predicate keeps no route, so the splash page goes as well and the given route is
        // alone on the stack.
        navigator().pushNamedAndRemoveUntil(route, [](const RouteSettings&) { return false; });
        QTest::qWait(10);
    }

    Navigator& navigator() { return root->navigator(); }
    QStringList names() { return navigator().names(); }
    QWidget* screen() { return navigator().currentScreen(); }
    template <class T = QWidget>
    T* find(const QString& name) {
        // Searches the whole window. With two pages open that share object names, search from
        // page() or a known widget instead.
        return root->findChild<T*>(name);
    }
    // A null widget fails the test but leaves just this function; the test body goes on.
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    void clickNamed(const QString& name) { click(find<QWidget>(name)); }
    // The message of the snack bar showing now ("" when none).
    QString snackText() {
        // Goes from the last child back, so a newer bar wins over an older one still in the tree.
        const auto bars = root->findChildren<SnackBar*>();
        for (auto it = bars.rbegin(); it != bars.rend(); ++it)
            if ((*it)->isVisible()) return (*it)->message();
        return {};
    }
    QString toastText() {
        // Visibility is not checked here: a toast counts as long as it is in the tree.
        const auto toasts = root->findChildren<Toast*>();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    }
    int requestsTo(const QByteArray& target) {
        int n = 0;
        for (const auto& r : server.requests) n += r.target == target;
        return n;
    }

    UserCubit& user() { return di::sl().get<UserCubit>(); }
    BranchCubit& branch() { return di::sl().get<BranchCubit>(); }

    TestHttpsServer server;
    MemorySecureStore* store = nullptr;
    nuvarel::Nuvarel* root = nullptr;
    int branchStatus = 200;
    // Three entries, of which "x7" has no numeric id, so the chooser offers two. Id 2 matches the
    // default_branch of the stored user.
    QByteArray branches =
        R"([{"id":1,"name_a":"الرئيسي","name_a_original":"الفرع الرئيسي"},{"id":"x7","name_a":"?","name_a_original":"بلا رقم"},{"id":2,"name_a":"جدة","name_a_original":"فرع جدة"}])";

private:
};
