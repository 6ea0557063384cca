#pragma once
// The route table: the first exact name match builds the page; any other name opens nothing.
#include <optional>

#include "platform/navigator.h"

class Routes {
public:
    std::optional<Route> generateRoutes(const RouteSettings& settings) const;
};
