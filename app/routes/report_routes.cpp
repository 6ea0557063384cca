#include "routes.h"

std::optional<Route> routes::reportRoutes(const RouteSettings&) { return std::nullopt; }
