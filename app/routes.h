#pragma once
// The route table: the first exact name match builds the page; any other name opens nothing.
// Each feature keeps its rows in a table of its own (app/routes/); generateRoutes asks them in turn.
#include <optional>

#include "platform/navigator.h"

class Routes {
public:
    std::optional<Route> generateRoutes(const RouteSettings& settings) const;
};

// The feature tables: each answers the names it owns and std::nullopt for any other.
namespace routes {
std::optional<Route> entryRoutes(const RouteSettings& settings);        // splash, onboarding, login, home
std::optional<Route> invoiceRoutes(const RouteSettings& settings);      // sales, purchases and their returns
std::optional<Route> calibrationRoutes(const RouteSettings& settings);  // buying and selling calibration
std::optional<Route> voucherRoutes(const RouteSettings& settings);      // receipt and payment vouchers
std::optional<Route> goldLockRoutes(const RouteSettings& settings);     // gold locks
std::optional<Route> reportRoutes(const RouteSettings& settings);       // stored reports and invoice reports
std::optional<Route> statementRoutes(const RouteSettings& settings);    // account statement and balance inquiry
std::optional<Route> accountRoutes(const RouteSettings& settings);      // customers, suppliers, VAT declaration

// A route whose page takes no argument and provides no state holder of its own.
template <class Screen>
Route plainRoute(const RouteSettings& settings) {
    Route route;
    route.settings = settings;
    route.buildWith([](RouteScope&, const RouteSettings&, QWidget* parent) -> QWidget* { return new Screen(parent); });
    return route;
}
}  // namespace routes
