/*
 * Answers the two calibration names with one shared page recipe that varies in service type, title
 * key and buying flag. Resolving a name only stores two callbacks: provide registers factories for
 * the state holders in the route's scope, and build takes the holders from that same scope, so
 * each type asked for in build needs its registration in provide.
 */
#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale/sale_cubit.h"
#include "data/repos/sale_repo.h"
#include "data/services/buying_calibration_service.h"
#include "data/services/selling_calibration_service.h"
#include "presentation/screens/calibration/calibration_screen.h"
#include "routes.h"

namespace {
// The calibration group: SaleCubit over its own repository over a new service of the kind, then the
// selection holder; the page gets the translated title.
template <class Service>
Route calibrationRoute(const RouteSettings& settings, const char* titleKey, bool isBuying) {
    Route route;
    route.settings = settings;
    route.provide = [](RouteScope& scope) {
        scope.provide<SaleCubit>([](RouteScope&) {
            return std::make_shared<SaleCubit>(std::make_shared<SaleRepo>(std::make_shared<Service>()));
        });
        scope.provide<InitSaleSelectionCubit>([](RouteScope&) { return std::make_shared<InitSaleSelectionCubit>(); });
    };
    // The lambda keeps the bare titleKey pointer until the page is built, so callers must pass a
    // string that lives for the whole program, as the two literals below do.
    route.build = [titleKey, isBuying](RouteScope& scope, const RouteSettings&) -> QWidget* {
        return new CalibrationScreen(QString::fromLatin1(titleKey), isBuying, scope.get<SaleCubit>(),
                                     scope.get<InitSaleSelectionCubit>());
    };
    return route;
}
}  // namespace

std::optional<Route> routes::calibrationRoutes(const RouteSettings& settings) {
    if (settings.name == QLatin1String("/selling-calibration-screen"))
        return calibrationRoute<SellingCalibrationService>(settings, "calibration.selling_title", false);
    if (settings.name == QLatin1String("/buying-calibration-screen"))
        return calibrationRoute<BuyingCalibrationService>(settings, "calibration.buying_title", true);
    return std::nullopt;
}
