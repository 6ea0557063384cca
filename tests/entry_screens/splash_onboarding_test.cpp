#include <QDialog>
#include <QPromise>
#include <QPushButton>

#include "entry_fixture.h"
#include "presentation/screens/onboarding/language_selection_screen.h"
#include "presentation/screens/onboarding/onboarding_screen.h"
#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "presentation/screens/splash/splash_screen.h"
#include "routes.h"
#include "widgets/drawer/scaffold.h"

namespace {
using SplashTest = EntryFixture;
using LanguageTest = EntryFixture;
using OnboardingTest = EntryFixture;

// An update check that asks for an update; records the store openings.
class RequiredUpdate : public AppUpdateService {
public:
    explicit RequiredUpdate(std::optional<QString> version) : _version(std::move(version)) {}
    QFuture<std::optional<AppUpdateInfo>> checkForRequiredUpdate() override {
        QPromise<std::optional<AppUpdateInfo>> promise;
        promise.start();
        promise.addResult(AppUpdateInfo{_version, QStringLiteral("https://store.example/app"), AppUpdateStore::googlePlay, false});
        promise.finish();
        return promise.future();
    }
    QFuture<bool> openStore(const AppUpdateInfo&) override {
        ++*openings;
        QPromise<bool> promise;
        promise.start();
        promise.addResult(false);
        promise.finish();
        return promise.future();
    }
    std::shared_ptr<int> openings = std::make_shared<int>(0);

private:
    std::optional<QString> _version;
};

// The platform's store opening with its two seams recorded.
class StoreOpening : public AppUpdateService {
public:
    bool immediateResult = false;
    bool linkResult = true;
    QStringList calls;

protected:
    QFuture<bool> requestImmediateUpdate(const AppUpdateInfo&) override {
        calls << QStringLiteral("immediate");
        QPromise<bool> promise;
        promise.start();
        promise.addResult(immediateResult);
        promise.finish();
        return promise.future();
    }
    bool openUrl(const QUrl& url) override {
        calls << url.toString();
        return linkResult;
    }
};
// A protected store that answers a read only when the test lets it, as a keyring on the session bus
// may answer after the window has long been painted.
class LateSecureStore : public MemorySecureStore {
public:
    QFuture<std::optional<QString>> read(const QString& key) override {
        ++reads;
        auto promise = std::make_shared<QPromise<std::optional<QString>>>();
        promise->start();
        _pending << [this, key, promise] {
            promise->addResult(values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt);
            promise->finish();
        };
        return promise->future();
    }
    void answer() {
        const auto pending = std::exchange(_pending, {});
        for (const auto& reply : pending) reply();
    }
    int reads = 0;

private:
    QList<std::function<void()>> _pending;
};

// Notes the first paint of anything in a window.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : _window(window) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == _window)
            painted = true;
        return false;
    }

private:
    QWidget* _window;
};

// How many pixels of what a widget shows are close to a colour.
int pixelsNear(QWidget* widget, const QColor& color) {
    const QImage image = widget->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += qAbs(c.red() - color.red()) + qAbs(c.green() - color.green()) + qAbs(c.blue() - color.blue()) < 24;
        }
    return n;
}
}  // namespace

TEST(EntryRoutes, EachEntryNameBuildsItsScreenAndNothingElseOpens) {
    Routes routes;
    const QStringList names{"/splash-screen", "/language-selection-screen", "/onboarding-screen", "/login-screen", "/"};
    for (const QString& name : names) {
        auto route = routes.generateRoutes({name, QVariant(42)});
        ASSERT_TRUE(route.has_value()) << name.toStdString();
        EXPECT_EQ(route->settings.name, name);
        EXPECT_EQ(route->settings.arguments, QVariant(42));  // carried unchanged, ignored by the page
    }
    for (const QString& name : {"/login-screen/", "/Login-screen", "", "/sales-screen-x"})
        EXPECT_FALSE(routes.generateRoutes({name, {}}).has_value()) << name.toStdString();
}

TEST(EntryRoutes, EachHomePageGetsANewFrameKey) {
    di::sl().reset();
    di::setup();
    Routes routes;
    RouteScope scope1, scope2;
    auto route = routes.generateRoutes({QStringLiteral("/"), {}});
    std::unique_ptr<QWidget> first(route->build(scope1, route->settings));
    std::unique_ptr<QWidget> second(route->build(scope2, route->settings));
    auto* a = qobject_cast<Scaffold*>(first.get());
    auto* b = qobject_cast<Scaffold*>(second.get());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->key(), b->key());
    EXPECT_EQ(a->key()->currentState(), a);
    first.reset();
    EXPECT_EQ(b->key()->currentState(), b);
    di::sl().reset();
}

TEST_F(SplashTest, LeadsToTheNextEntryScreenAfterTheEntrance) {
    struct Case {
        bool onboardingComplete;
        bool storedUser;
        QString next;
    };
    const Case cases[] = {
        {false, false, "/language-selection-screen"},
        {false, true, "/language-selection-screen"},  // a sign-out clears the flag: language again
        {true, false, "/login-screen"},
        {true, true, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next.toStdString());
        Preferences::instance().clear();
        store->values.clear();
        if (c.storedUser) storeSession(c.onboardingComplete);
        else if (c.onboardingComplete) Preferences::instance().setBool("onboarding_complete", true);
        startApp();
        EXPECT_EQ(names(), QStringList{"/splash-screen"});
        EXPECT_EQ(find<QLabel>("splashBrand")->text(), QStringLiteral("Tavrilo"));
        EXPECT_EQ(find<QLabel>("splashSubtitle")->text(), QStringLiteral("ERP PLATFORM"));
        QTest::qWait(1500);
        EXPECT_EQ(names(), QStringList{"/splash-screen"}) << "the entrance plays to its end first";
        ASSERT_TRUE(waitUntil([&] { return names() == QStringList{c.next}; }, 4000));
        TearDown();
        di::sl().reset();
    }
}

TEST_F(SplashTest, TheWindowIsPaintedBeforeTheKeyringAnswersAndTheSplashWaitsForTheSession) {
    auto* late = new LateSecureStore;
    SecureStore::setInstance(std::unique_ptr<SecureStore>(late));
    store = late;
    storeSession();
    nuvarel::Nuvarel* shown = nullptr;
    std::unique_ptr<PaintWatch> paints;
    nuvarel::start([&](nuvarel::Nuvarel* window) {
        shown = window;
        paints = std::make_unique<PaintWatch>(window);
    });
    ASSERT_TRUE(waitUntil([&] { return shown != nullptr; }, 2000)) << "the window waited for the keyring";
    root = shown;
    ASSERT_TRUE(waitUntil([&] { return paints->painted; }, 2000));
    EXPECT_EQ(names(), QStringList{"/splash-screen"});
    ASSERT_TRUE(waitUntil([&] { return late->reads == 1; }, 2000)) << "the restore starts once the window is painted";

    // The entrance is over, the keyring has not answered: the splash stays and decides nothing.
    QTest::qWait(SplashScreen::kDurationMs + 400);
    EXPECT_EQ(names(), QStringList{"/splash-screen"});
    EXPECT_FALSE(user().loggedInUser().has_value());
    EXPECT_FALSE(di::sl().get<TenantCubit>().currentTenant().has_value()) << "the user is restored before the tenant";

    // The answer restores the user, then the tenant, and only then does the splash lead on: home.
    late->answer();
    ASSERT_TRUE(waitUntil([&] { return names() == QStringList{"/"}; }, 2000));
    EXPECT_EQ(user().loggedInUser()->userCode, QStringLiteral("admin"));
    EXPECT_EQ(branch().currentBranchId(), 2);
    EXPECT_EQ(di::sl().get<TenantCubit>().baseApiUrl(), QStringLiteral("https://") + server.host() + QStringLiteral("/api/v1"));
    EXPECT_EQ(late->reads, 1);
}

TEST_F(SplashTest, ARequiredUpdateHoldsTheSplashBehindItsDialog) {
    auto* service = new RequiredUpdate(QStringLiteral("2.0.1"));
    auto openings = service->openings;
    AppUpdateService::setInstance(std::unique_ptr<AppUpdateService>(service));
    Localization::instance().setLocale("en");
    startApp();
    QDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = find<QDialog>("requiredUpdateDialog")) && dialog->isVisible(); }, 4000));
    EXPECT_EQ(find<QLabel>("updateTitle")->text(), tx("app_update.title"));
    EXPECT_TRUE(find<QLabel>("updateMessage")->text().contains("2.0.1"));
    EXPECT_EQ(find<QLabel>("updateMessage")->text(), tx("app_update.version_message", {{"version", "2.0.1"}}));

    // Neither Escape nor closing the window dismisses it.
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());

    // A store that cannot be opened: the snack bar, and the dialog stays for another try.
    click(find<QPushButton>("updateButton"));
    ASSERT_TRUE(waitUntil([&] { return snackText() == tx("app_update.open_store_failed"); }));
    EXPECT_EQ(*openings, 1);
    EXPECT_TRUE(dialog->isVisible());
    QTest::qWait(300);
    EXPECT_EQ(names(), QStringList{"/splash-screen"});
}

TEST(UpdateCheck, AnswersNoUpdateAndOpensTheStoreByItsLink) {
    AppUpdateService::setInstance(nullptr);
    EXPECT_FALSE(awaitFuture(AppUpdateService::instance().checkForRequiredUpdate()).has_value());
    EXPECT_EQ(appUpdateStoreText(AppUpdateStore::googlePlay), QStringLiteral("AppUpdateStore.googlePlay"));

    struct Case {
        AppUpdateStore store;
        bool immediate;
        bool immediateResult;
        QString url;
        bool expected;
        QStringList calls;
    };
    const QString link = QStringLiteral("https://store.example/app");
    const Case cases[] = {
        {AppUpdateStore::googlePlay, true, true, link, true, {"immediate"}},
        {AppUpdateStore::googlePlay, true, false, link, true, {"immediate", link}},
        {AppUpdateStore::googlePlay, false, true, link, true, {link}},
        {AppUpdateStore::appStore, true, true, link, true, {link}},
        {AppUpdateStore::other, false, false, QStringLiteral("not a link"), false, {}},
        {AppUpdateStore::other, false, false, QString(), false, {}},
    };
    for (const Case& c : cases) {
        StoreOpening service;
        service.immediateResult = c.immediateResult;
        const bool opened = awaitFuture(service.openStore(AppUpdateInfo{std::nullopt, c.url, c.store, c.immediate}));
        EXPECT_EQ(opened, c.expected) << c.url.toStdString();
        EXPECT_EQ(service.calls, c.calls);
    }
}

TEST_F(LanguageTest, TheChoiceTakesEffectOnlyOnContinue) {
    Localization::instance().setLocale("ar");
    startAt("/language-selection-screen");
    auto* screen = qobject_cast<LanguageSelectionScreen*>(this->screen());
    ASSERT_NE(screen, nullptr);
    auto* cont = find<QPushButton>("continueButton");
    auto* arabic = find<LanguageOptionCard>("languageOptionAr");
    auto* english = find<LanguageOptionCard>("languageOptionEn");
    EXPECT_EQ(find<QLabel>("languageHeading")->text(), QStringLiteral("اختر اللغة"));
    EXPECT_EQ(english->findChild<QLabel*>("flag")->text(), QStringLiteral("🇬🇧"));
    // The flags are painted, not left to an emoji font the system may lack.
    EXPECT_GT(pixelsNear(arabic->findChild<QLabel*>("flag"), QColor(0x00, 0x6C, 0x35)), 100);
    EXPECT_GT(pixelsNear(english->findChild<QLabel*>("flag"), QColor(0x01, 0x21, 0x69)), 50);
    EXPECT_GT(pixelsNear(english->findChild<QLabel*>("flag"), QColor(0xC8, 0x10, 0x2E)), 50);
    EXPECT_FALSE(cont->isEnabled());
    click(cont);
    EXPECT_EQ(names(), QStringList{"/language-selection-screen"});

    click(english);
    EXPECT_TRUE(english->isSelected());
    EXPECT_TRUE(cont->isEnabled());
    EXPECT_EQ(screen->continueText(), QStringLiteral("Continue"));
    click(arabic);
    EXPECT_TRUE(arabic->isSelected());
    EXPECT_FALSE(english->isSelected());
    EXPECT_EQ(screen->continueText(), QStringLiteral("متابعة"));
    click(english);
    EXPECT_EQ(Localization::instance().locale(), QStringLiteral("ar")) << "nothing changes before continue";

    click(cont);
    ASSERT_TRUE(waitUntil([&] { return names() == QStringList{"/onboarding-screen"}; }));
    EXPECT_EQ(Preferences::instance().getString("locale"), QStringLiteral("en"));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(find<QPushButton>("nextButton")->text(), QStringLiteral("Next"));
    EXPECT_EQ(find<QPushButton>("skipButton")->text(), QStringLiteral("Skip"));
}

// The continue button's label and arrow stand together in the middle, disabled, enabled or
// hovered, with the arrow after the label in the chosen language's reading direction.
TEST_F(LanguageTest, ContinueKeepsItsLabelAndArrowTogetherInTheMiddle) {
    Localization::instance().setLocale("ar");
    startAt("/language-selection-screen");
    auto* cont = find<QPushButton>("continueButton");
    auto* label = find<QLabel>("continueLabel");
    auto* arrow = find<QLabel>("continueArrow");
    ASSERT_TRUE(cont && label && arrow);
    auto check = [&](bool arrowOnTheRight) {
        QTest::qWait(30);
        const QRect text(label->mapTo(cont, QPoint()), label->size());
        const QRect icon(arrow->mapTo(cont, QPoint()), arrow->size());
        const int gap = arrowOnTheRight ? icon.left() - text.right() : text.left() - icon.right();
        EXPECT_GE(gap, 1);
        EXPECT_LE(gap, 12);
        const QRect both = text.united(icon);
        EXPECT_LE(qAbs(both.center().x() - cont->rect().center().x()), 2);
        EXPECT_LE(qAbs(icon.center().y() - text.center().y()), 3);
        EXPECT_GE(text.width(), label->fontMetrics().horizontalAdvance(label->text()));
    };
    check(false);  // disabled: "متابعة" with its arrow at the left
    click(find<QWidget>("languageOptionEn"));
    QTest::mouseMove(cont);
    check(true);
    click(find<QWidget>("languageOptionAr"));
    check(false);
}

TEST_F(OnboardingTest, FinishingTheSlidesMarksOnboardingAndOpensLogin) {
    Localization::instance().setLocale("en");
    startAt("/onboarding-screen");
    auto* screen = qobject_cast<OnboardingScreen*>(this->screen());
    ASSERT_NE(screen, nullptr);
    auto* next = find<QPushButton>("nextButton");
    auto* skip = find<QPushButton>("skipButton");
    const auto titles = screen->findChildren<QLabel*>("slideTitle");
    ASSERT_EQ(titles.size(), 4);
    EXPECT_EQ(titles[0]->text(), tx("onboarding.slide1_title"));
    EXPECT_EQ(titles[3]->text(), tx("onboarding.slide4_title"));
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(next->text(), tx("button.next"));
        click(next);
        ASSERT_TRUE(waitUntil([&] { return screen->currentPage() == page; }));
    }
    EXPECT_EQ(next->text(), tx("button.get_started"));
    EXPECT_FALSE(skip->isEnabled());
    skip->click();  // hidden and disabled on the last slide: does nothing
    EXPECT_EQ(names(), QStringList{"/onboarding-screen"});
    EXPECT_FALSE(Preferences::instance().contains("onboarding_complete"));

    click(next);
    ASSERT_TRUE(waitUntil([&] { return names() == QStringList{"/login-screen"}; }));
    EXPECT_EQ(Preferences::instance().getBool("onboarding_complete"), true);
}

TEST_F(OnboardingTest, SkippingFromTheFirstSlideCompletesOnboarding) {
    startAt("/onboarding-screen");
    click(find<QPushButton>("skipButton"));
    ASSERT_TRUE(waitUntil([&] { return names() == QStringList{"/login-screen"}; }));
    EXPECT_EQ(Preferences::instance().getBool("onboarding_complete"), true);
}
