#include "routes.h"

std::optional<Route> routes::calibrationRoutes(const RouteSettings&) { return std::nullopt; }
