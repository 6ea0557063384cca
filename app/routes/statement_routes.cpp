#include "routes.h"

std::optional<Route> routes::statementRoutes(const RouteSettings&) { return std::nullopt; }
