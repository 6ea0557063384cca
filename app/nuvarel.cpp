#include "nuvarel.h"

#include "routes.h"

namespace nuvarel {

Nuvarel::Nuvarel(std::shared_ptr<Routes> routes, UserCubit* userCubit, BranchCubit* branchCubit,
                 RateCubit* rateCubit, QWidget* parent)
    : QMainWindow(parent),
      _routes(std::move(routes)),
      _userCubit(userCubit),
      _branchCubit(branchCubit),
      _rateCubit(rateCubit),
      _stack(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("Nuvarel"));
    setWindowTitle(QStringLiteral("Nuvarel"));
    setCentralWidget(_stack);
    resize(1100, 760);
    auto generator = [routes = _routes](const RouteSettings& settings) { return routes->generateRoutes(settings); };
    _navigator = new Navigator(_stack, generator, this);
    _navigator->pushNamed(kInitialRoute);
}

}  // namespace nuvarel
