#include "presentation/screens/customers/customer_management_screen.h"
#include "presentation/screens/value_added_tax/value_added_tax_screen.h"
#include "routes.h"

// The customer and supplier browser and the VAT declaration keep their state themselves: their
// routes provide no state holder, and building the screen sends nothing until it shows.
std::optional<Route> routes::accountRoutes(const RouteSettings& settings) {
    const QString& name = settings.name;
    for (bool isSupplier : {false, true}) {
        if (name != (isSupplier ? QLatin1String("/suppliers-screen") : QLatin1String("/customers-screen"))) continue;
        Route route;
        route.settings = settings;
        route.build = [isSupplier](RouteScope&, const RouteSettings&) -> QWidget* {
            return new CustomerManagementScreen(isSupplier);
        };
        return route;
    }
    if (name == QLatin1String("/value-added-tax-screen")) return plainRoute<ValueAddedTaxScreen>(settings);
    return std::nullopt;
}
