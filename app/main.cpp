#include "main.h"

#include <QApplication>
#include <QTimer>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/rate/cubit/rate_cubit.h"
#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"
#include "nuvarel.h"
#include "platform/localization.h"
#include "routes.h"
#include "widgets/form/focus_node.h"
#include "widgets/theme/theme.h"

namespace nuvarel {

namespace {
// Ends the run once the window it watches has been painted: at the first paint of any widget in
// it (opaque pages cover the window itself), the rest of the same pass is painted before the quit.
class QuitAfterFirstPaint : public QObject {
public:
    explicit QuitAfterFirstPaint(QWidget* window) : QObject(window), _window(window) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == _window) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    QWidget* _window;
};
}  // namespace

void start(std::function<void(Nuvarel*)> onShown) {
    Theme::install();
    keyboard::install();
    // Localisation first: it reads the saved language.
    Localization::instance().initialize();
    di::setup();
    // The user is restored before the tenant; looking UserCubit up creates TenantCubit first.
    auto& userCubit = di::sl().get<UserCubit>();
    userCubit.initializeOrUpdateLoggedInUser().then(qApp, [onShown] {
        di::sl().get<TenantCubit>().initializeOrUpdateCurrentTenant();
        auto& branchCubit = di::sl().get<BranchCubit>();
        auto& rateCubit = di::sl().get<RateCubit>();
        auto* root = new Nuvarel(std::make_shared<Routes>(), &di::sl().get<UserCubit>(), &branchCubit, &rateCubit);
        root->setAttribute(Qt::WA_DeleteOnClose);
        root->show();
        if (onShown) onShown(root);
    });
}

int run(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Nuvarel"));
    QApplication::setApplicationName(QStringLiteral("Nuvarel"));
    // NUVAREL_QUIT_WHEN_SHOWN=1 ends the run as soon as the first window has been shown and painted
    // (the start-up benchmark).
    if (qEnvironmentVariableIsSet("NUVAREL_QUIT_WHEN_SHOWN"))
        start([](Nuvarel* root) { new QuitAfterFirstPaint(root); });
    else
        start();
    return app.exec();
}

}  // namespace nuvarel
