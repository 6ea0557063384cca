#include "routes.h"

std::optional<Route> routes::voucherRoutes(const RouteSettings&) { return std::nullopt; }
