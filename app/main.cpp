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
// Runs then() once the window it watches has been painted: at the first paint of any widget in it
// (opaque pages cover the window itself), after the rest of the same pass.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> then) : QObject(window), _window(window), _then(std::move(then)) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == _window) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                _then();
                deleteLater();
            });
        }
        return false;
    }

private:
    QWidget* _window;
    std::function<void()> _then;
};
}  // namespace

void start(std::function<void(Nuvarel*)> onShown) {
    Theme::install();
    keyboard::install();
    // Localisation first: it reads the saved language.
    Localization::instance().initialize();
    di::setup();
    // The first window does not wait for the stored session: the keyring answers over the session
    // bus, which can take longer than the whole start. The window opens at the splash, which plays
    // its entrance meanwhile and waits for the restore before it decides where to go, so no screen
    // ever sees a half-restored session. The restore starts once the window has been painted.
    auto& userCubit = di::sl().get<UserCubit>();
    auto& branchCubit = di::sl().get<BranchCubit>();
    auto& rateCubit = di::sl().get<RateCubit>();
    auto* root = new Nuvarel(std::make_shared<Routes>(), &userCubit, &branchCubit, &rateCubit);
    root->setAttribute(Qt::WA_DeleteOnClose);
    new AfterFirstPaint(root, [] { di::restoreSession(); });
    root->show();
    if (onShown) onShown(root);
}

int run(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Nuvarel"));
    QApplication::setApplicationName(QStringLiteral("Nuvarel"));
    // NUVAREL_QUIT_WHEN_SHOWN=1 ends the run as soon as the first window has been shown and painted
    // (the start-up benchmark).
    if (qEnvironmentVariableIsSet("NUVAREL_QUIT_WHEN_SHOWN"))
        start([](Nuvarel* root) { new AfterFirstPaint(root, [] { QCoreApplication::quit(); }); });
    else
        start();
    return app.exec();
}

}  // namespace nuvarel
