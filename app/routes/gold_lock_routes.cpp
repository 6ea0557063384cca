/*
 * Opens the gold lock page for its one name, handing on the route argument only when it has
 * exactly the expected type.
 */
#include "presentation/screens/gold_lock/gold_lock_screen.h"
#include "routes.h"

std::optional<Route> routes::goldLockRoutes(const RouteSettings& settings) {
    if (settings.name != QLatin1String("/goldlock-screen")) return std::nullopt;
    // An argument of another type opens the list.
    std::optional<GoldLockScreenArgs> args;
    // canConvert alone would also accept a different type with a registered conversion; comparing
    // the meta types demands an exact match.
    if (settings.arguments.canConvert<GoldLockScreenArgs>() &&
        settings.arguments.metaType() == QMetaType::fromType<GoldLockScreenArgs>())
        args = settings.arguments.value<GoldLockScreenArgs>();
    return buildGoldLockPage(settings, args);
}
