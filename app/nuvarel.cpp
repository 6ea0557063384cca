#include "nuvarel.h"

#include <QCloseEvent>

#include "widgets/drawer/scaffold.h"
#include "widgets/theme/app_icon.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "platform/result_map.h"
#include "routes.h"
#include "widgets/feedback/snack_bar.h"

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
    setWindowIcon(AppIcon::windowIcon());
    setCentralWidget(_stack);
    resize(1100, 760);
    auto generator = [routes = _routes](const RouteSettings& settings) { return routes->generateRoutes(settings); };
    _navigator = new Navigator(_stack, generator, this);
    _navigator->pushNamed(kInitialRoute);

    // The outcome of a sign-out is the application's, whichever screen is showing and whether or
    // not the drawer that started it is still open: a signed-out user is never left on a page.
    _userCubit->listen(this, [this](const std::shared_ptr<const UserState>& state) {
        if (stateIs<LogoutSuccess>(state)) {
            _navigator->pushNamedAndRemoveUntil(QStringLiteral("/login-screen"), [](const RouteSettings&) { return false; });
        } else if (stateIs<LogoutError>(state)) {
            SnackBar::show(this, failure::kSomethingWentWrong, ToastKind::Error);
        }
    });
}

void Nuvarel::closeEvent(QCloseEvent* event) {
    // Closing the window leaves every page: typed edits, in the page shown or one under it, are
    // asked about first (while the question shows, another close waits for its answer).
    auto* page = qobject_cast<Scaffold*>(_navigator->currentScreen());
    if (!_leaving && page && (page->isAskingToLeave() || page->hasTypedEdits(Scaffold::Leaving::AllPages))) {
        event->ignore();
        page->whenMayLeave(
            [this] {
                _leaving = true;
                close();
            },
            {}, Scaffold::Leaving::AllPages);
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace nuvarel
