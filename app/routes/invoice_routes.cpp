#include "routes.h"

std::optional<Route> routes::invoiceRoutes(const RouteSettings&) { return std::nullopt; }
