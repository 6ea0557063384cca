/*
 * Maps the start-up names and the home name to their pages. Four of them only need a parent widget
 * and go through plainRoute; the home page also needs a key, so it gets a builder of its own.
 */
#include "presentation/screens/auth/login_screen.h"
#include "presentation/screens/home/homepage_screen.h"
#include "presentation/screens/onboarding/language_selection_screen.h"
#include "presentation/screens/onboarding/onboarding_screen.h"
#include "presentation/screens/splash/splash_screen.h"
#include "routes.h"

std::optional<Route> routes::entryRoutes(const RouteSettings& settings) {
    const QString& name = settings.name;
    if (name == QLatin1String("/splash-screen")) return plainRoute<SplashScreen>(settings);
    if (name == QLatin1String("/language-selection-screen")) return plainRoute<LanguageSelectionScreen>(settings);
    if (name == QLatin1String("/onboarding-screen")) return plainRoute<OnboardingScreen>(settings);
    if (name == QLatin1String("/login-screen")) return plainRoute<LoginScreen>(settings);
    // This is an equality test, not a prefix test: "/login-screen" also begins with "/" but does
    // not match here, so the order of these checks does not matter.
    if (name == QLatin1String("/")) {
        Route route;
        route.settings = settings;
        // A new page-frame key each time the page is built.
        route.buildWith([](RouteScope&, const RouteSettings&, QWidget* parent) -> QWidget* {
            return new HomepageScreen(std::make_shared<ScaffoldKey>(), parent);
        });
        return route;
    }
    return std::nullopt;
}
