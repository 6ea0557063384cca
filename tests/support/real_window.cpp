#include "support/real_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "business_logic/helper/di.h"
#include "platform/navigator.h"
#include "platform/preferences.h"
#include "support/app_session.h"
#include "support/await.h"
#include "widgets/drawer/feature_row.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/feedback/snack_bar.h"

void RealWindowTest::SetUp() {
    ASSERT_TRUE(serveDirectoryFrom(standIn)) << standIn.errorOutput().toStdString();
    resetDevice();
}

void RealWindowTest::TearDown() {
    closeApp();
    standIn.stop();
}

void RealWindowTest::seenOnboarding(const QString& locale) {
    Preferences::instance().setString(QStringLiteral("locale"), locale);
    Preferences::instance().setBool(QStringLiteral("onboarding_complete"), true);
}

void RealWindowTest::startApp(const QSize& size) {
    root = startApplication();
    ASSERT_NE(root, nullptr);
    // The default QSize is -1 by -1 and so not valid, which leaves the window at the 1000 by 760
    // that startApplication gave it.
    if (size.isValid()) root->resize(size);
}

void RealWindowTest::closeApp() {
    if (root) {
        root->close();
        delete root;
    }
    root = nullptr;
    // Objects queued with deleteLater are destroyed now, while the container still holds its
    // contents, and not in the middle of the next start.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    di::sl().reset();
}

void RealWindowTest::signIn(const QString& password) {
    auto* user = on<QLineEdit>(QStringLiteral("userCodeField"));
    auto* tenant = on<QLineEdit>(QStringLiteral("tenantField"));
    auto* secret = on<QLineEdit>(QStringLiteral("passwordField"));
    ASSERT_TRUE(user && tenant && secret);
    for (QLineEdit* field : {user, tenant, secret}) field->clear();
    QTest::keyClicks(user, "admin");
    QTest::keyClicks(tenant, "demo");
    QTest::keyClicks(secret, password);
    click(on<QPushButton>(QStringLiteral("signInButton")));
}

void RealWindowTest::startSignedIn(const QString& locale, const QSize& size) {
    seenOnboarding(locale);
    startApp(size);
    // An ASSERT inside startApp returns from that function alone, so the failure has to be checked
    // here before root is used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(reaches({"/login-screen"}));
    signIn();
    ASSERT_TRUE(reaches({"/"}));
}

void RealWindowTest::openFromHome(const QString& route) {
    root->navigator().pushNamed(route);
    ASSERT_TRUE(reaches({"/", route}));
    root->activateWindow();
}

QStringList RealWindowTest::names() const { return root->navigator().names(); }

bool RealWindowTest::reaches(const QStringList& expected, int timeoutMs) {
    // The whole stack must match, in order: with the login screen still under the home page, {"/"}
    // is not reached.
    return waitUntil([&] { return names() == expected; }, timeoutMs);
}

QWidget* RealWindowTest::top() const { return root->navigator().currentScreen(); }

FeatureRow* RealWindowTest::drawerRow(const QString& name) {
    auto* page = qobject_cast<Scaffold*>(top());
    if (!page) return nullptr;
    click(page->findChild<QToolButton*>(QStringLiteral("menuButton")));
    FeatureRow* found = nullptr;
    // The condition also stores the row it finds. The drawer may not exist right after the click,
    // so both are looked up again on each poll; after 3 seconds found is still nullptr.
    waitUntil([&] { return page->drawer() && (found = page->drawer()->findChild<FeatureRow*>(name)); }, 3000);
    return found;
}

void RealWindowTest::click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void RealWindowTest::key(int k, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : root;
    QTest::keyClick(target, Qt::Key(k), modifiers);
    QTest::qWait(30);
}

bool RealWindowTest::focusOn(const QString& name, int timeoutMs) {
    return waitUntil([&] {
        // Walks from the focused widget up through its parents, so focus on an inner part of a
        // composite widget counts for the named one.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w->objectName() == name) return true;
        return false;
    }, timeoutMs);
}

bool RealWindowTest::tabTo(const QString& name, int limit) {
    for (int i = 0; i <= limit; ++i) {
        if (focusOn(name, 300)) return true;
        pressTab();
    }
    return false;
}

void RealWindowTest::type(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    QTest::qWait(30);
}

QString RealWindowTest::snackText() const {
    const auto bars = root->findChildren<SnackBar*>();
    // Goes backwards through the children to meet later bars first, and skips hidden ones that
    // have not been deleted yet.
    for (auto it = bars.rbegin(); it != bars.rend(); ++it)
        if ((*it)->isVisible()) return (*it)->message();
    return {};
}

bool RealWindowTest::snackShows(const QString& text) { return waitUntil([&] { return snackText() == text; }); }
