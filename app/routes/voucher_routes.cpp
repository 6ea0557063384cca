/*
 * Opens the two voucher names with the same page, set apart by a SanadType alone. That type is
 * fixed when the name is resolved and copied into the callbacks, from where it reaches the
 * services, the section flags and the screen. As the holders come out of the scope by type, the
 * build callback relies on provide having registered all five.
 */
#include "business_logic/cubit/sanad/sanad_cubit.h"
#include "business_logic/cubit/sanad/sanad_field_visibility_cubit.h"
#include "business_logic/cubit/sanad/sanad_row_cubit.h"
#include "business_logic/cubit/sanad/sanad_selection_cubit.h"
#include "business_logic/cubit/section_flag/sanad_setting_cubit.h"
#include "presentation/screens/sanad/sanad_screen.h"
#include "routes.h"

namespace {

// The page of a voucher kind: the main and field-visibility holders each over a repository and a
// service of their own, the row choices, the row operations over those choices, and the section flags.
Route buildSanadRoute(const RouteSettings& settings, SanadType type) {
    Route route;
    route.settings = settings;
    route.provide = [type](RouteScope& scope) {
        scope.provide<SanadCubit>([type](RouteScope&) {
            return std::make_shared<SanadCubit>(std::make_shared<SanadRepo>(std::make_shared<SanadService>(type)));
        });
        scope.provide<SanadFieldVisibilityCubit>([type](RouteScope&) {
            return std::make_shared<SanadFieldVisibilityCubit>(std::make_shared<SanadRepo>(std::make_shared<SanadService>(type)));
        });
        scope.provide<SanadSelectionCubit>([](RouteScope&) { return std::make_shared<SanadSelectionCubit>(); });
        // The row operations hold a bare pointer to the scope's SanadSelectionCubit, the same
        // holder the screen is given, so a choice made on the page is the one they work on. The
        // pointer does not keep it alive: the choices must outlive this holder.
        scope.provide<SanadRowCubit>(
            [](RouteScope& s) { return std::make_shared<SanadRowCubit>(&s.get<SanadSelectionCubit>()); });
        scope.provide<SanadSettingCubit>([type](RouteScope&) { return std::make_shared<SanadSettingCubit>(SanadSettingRepo{}, type); });
    };
    route.build = [type](RouteScope& scope, const RouteSettings&) -> QWidget* {
        // The screen must get the same type as the services registered above; with a different one
        // it would show one voucher kind over the data service of the other.
        return new SanadScreen(type, SanadScreenCubits{scope.get<SanadCubit>(), scope.get<SanadFieldVisibilityCubit>(),
                                                       scope.get<SanadSelectionCubit>(), scope.get<SanadRowCubit>(),
                                                       scope.get<SanadSettingCubit>()});
    };
    return route;
}

}  // namespace

std::optional<Route> routes::voucherRoutes(const RouteSettings& settings) {
    if (settings.name == QLatin1String("/sanad-kabd-screen")) return buildSanadRoute(settings, SanadType::Kabd);
    if (settings.name == QLatin1String("/sanad-sarf-screen")) return buildSanadRoute(settings, SanadType::Sarf);
    return std::nullopt;
}
