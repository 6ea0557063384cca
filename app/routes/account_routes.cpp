#include "routes.h"

std::optional<Route> routes::accountRoutes(const RouteSettings&) { return std::nullopt; }
