#include "routes.h"

std::optional<Route> routes::goldLockRoutes(const RouteSettings&) { return std::nullopt; }
