/*
 * Resolves a route name by asking the feature tables in array order; the first non-empty answer
 * wins, so a name answered by two tables would go to the earlier one.
 */
#include "routes.h"

std::optional<Route> Routes::generateRoutes(const RouteSettings& settings) const {
    using Table = std::optional<Route> (*)(const RouteSettings&);
    static constexpr Table tables[] = {
        routes::entryRoutes,  routes::invoiceRoutes,   routes::calibrationRoutes, routes::voucherRoutes,
        routes::goldLockRoutes, routes::reportRoutes, routes::statementRoutes,   routes::accountRoutes,
    };
    for (Table table : tables)
        if (auto route = table(settings)) return route;
    return std::nullopt;
}
