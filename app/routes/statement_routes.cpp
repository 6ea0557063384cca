/*
 * Serves two names, each with a provide callback that registers factories and a build callback
 * that takes the holders from the same scope. Neither callback runs while the name is being
 * resolved. Each holder is given its repositories when its factory runs, so two pages share no
 * repository object through this code.
 */
#include "business_logic/cubit/balance_inquiry/balance_inquiry_cubit.h"
#include "business_logic/cubit/kashf_hesab/kashf_hesab_cubit.h"
#include "business_logic/cubit/kashf_hesab/kashf_hesab_selection_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "data/repos/sale_setting_repo.h"
#include "presentation/screens/balance_inquiry/balance_inquiry_screen.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_screen.h"
#include "routes.h"

// The account statement and the balance inquiry. Their state holders are made when the screen
// first asks for them and closed when the page leaves; making them sends nothing.
std::optional<Route> routes::statementRoutes(const RouteSettings& settings) {
    const QString& name = settings.name;
    if (name == QLatin1String("/kashf-hesab-screen")) {
        Route route;
        route.settings = settings;
        // The three factories match the three get calls in build below; a holder the screen newly
        // needs has to be added in both places.
        route.provide = [](RouteScope& scope) {
            scope.provide<KashfHesabCubit>([](RouteScope&) {
                return std::make_shared<KashfHesabCubit>(KashfHesabRepo(std::make_shared<KashfHesabService>()));
            });
            scope.provide<KashfHesabSelectionCubit>([](RouteScope&) { return std::make_shared<KashfHesabSelectionCubit>(); });
            scope.provide<KashfHesabSettingCubit>(
                [](RouteScope&) { return std::make_shared<KashfHesabSettingCubit>(KashfHesabSettingRepo()); });
        };
        // The route argument is not passed on, so the screen starts from its holders alone. A new
        // page-frame key is made each time the callback runs.
        route.build = [](RouteScope& scope, const RouteSettings&) -> QWidget* {
            return new KashfHesabScreen(scope.get<KashfHesabCubit>(), scope.get<KashfHesabSelectionCubit>(),
                                        scope.get<KashfHesabSettingCubit>(), std::make_shared<ScaffoldKey>());
        };
        return route;
    }
    if (name == QLatin1String("/balance-inquiry-screen")) {
        Route route;
        route.settings = settings;
        route.provide = [](RouteScope& scope) {
            scope.provide<BalanceInquiryCubit>([](RouteScope&) {
                // The inquiry works over two repositories, its own and one of the account
                // statement, in this order. The second has a service of its own, so it is not the
                // object used by an open statement page.
                return std::make_shared<BalanceInquiryCubit>(BalanceInquiryRepo(std::make_shared<BalanceInquiryService>()),
                                                             KashfHesabRepo(std::make_shared<KashfHesabService>()));
            });
        };
        route.build = [](RouteScope& scope, const RouteSettings&) -> QWidget* {
            return new BalanceInquiryScreen(scope.get<BalanceInquiryCubit>(), std::make_shared<ScaffoldKey>());
        };
        return route;
    }
    return std::nullopt;
}
