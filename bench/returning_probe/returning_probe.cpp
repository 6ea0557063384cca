// The program `nuvarel` as a returning trader starts it: it starts exactly as the host program does
// (nuvarel::run), its session stored in the keyring and its tenant in the preferences. The splash's
// entrance is ended at its first paint (a fixed 2.4 s that any client could leave out, and the
// benchmark leaves it out of both sides): the splash then waits for the session restored from the
// keyring and goes on to the home page. Once the home page has been painted, the session's first
// request is made (the user's branches, as the branch chooser asks for them) and the run ends when
// its answer has been handled. It prints "MILESTONES <first paint> <home painted> <answered>", in ms
// from the application object's creation, and fails when any step did not happen within 30 s.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
#include "main.h"
#include "nuvarel.h"
#include "presentation/screens/splash/splash_screen.h"

namespace {

QElapsedTimer g_clock;
double g_firstPaint = 0, g_home = 0;

nuvarel::Nuvarel* rootWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* root = qobject_cast<nuvarel::Nuvarel*>(widget)) return root;
    return nullptr;
}

void finish(int code, const char* why = nullptr) {
    if (why) std::fprintf(stderr, "returning_probe: %s\n", why);
    std::printf("MILESTONES %.1f %.1f %.1f\n", g_firstPaint, g_home, g_clock.nsecsElapsed() / 1e6);
    std::fflush(stdout);
    QCoreApplication::exit(code);
}

// The session's first request, once the home page is painted; the run ends with its answer.
void askForBranches() {
    auto& branches = di::sl().get<BranchCubit>();
    branches.listen(qApp, [](const BranchCubit::StatePtr& state) {
        if (std::dynamic_pointer_cast<const BranchSuccess>(state))
            finish(0);
        else if (auto error = std::dynamic_pointer_cast<const BranchError>(state))
            finish(1, qPrintable(QStringLiteral("the branches were refused: ") + error->msg));
    });
    branches.myBranches();
}

// Follows the run by its paints: the splash's entrance ended at its first paint, the request made
// at the home page's.
class Follower : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        nuvarel::Nuvarel* root = rootWindow();
        if (!root || static_cast<QWidget*>(watched)->window() != root) return false;
        QWidget* screen = root->navigator().currentScreen();
        if (!_splashEnded) {
            if (auto* splash = qobject_cast<SplashScreen*>(screen)) {
                _splashEnded = true;
                g_firstPaint = g_clock.nsecsElapsed() / 1e6;
                QTimer::singleShot(0, splash, [splash] {
                    splash->controller().setCurrentTime(splash->controller().duration());
                });
            }
        } else if (root->navigator().names() == QStringList{QStringLiteral("/")} && screen &&
                   (watched == screen || screen->isAncestorOf(static_cast<QWidget*>(watched)))) {
            g_home = g_clock.nsecsElapsed() / 1e6;
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, askForBranches);
        } else if (root->navigator().names() != QStringList{QStringLiteral("/")} && screen &&
                   !qobject_cast<SplashScreen*>(screen)) {
            qApp->removeEventFilter(this);
            const QString where = root->navigator().names().join(QLatin1Char(' '));
            QTimer::singleShot(0, qApp, [where] { finish(1, qPrintable(QStringLiteral("the start went to ") + where)); });
        }
        return false;
    }

private:
    bool _splashEnded = false;
};

// Runs once the application object exists, before nuvarel::run starts its own work.
void follow() {
    g_clock.start();
    qApp->installEventFilter(new Follower);
    QTimer::singleShot(30000, qApp, [] { finish(1, "the home page and its answer did not come within 30 s"); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(follow)

int main(int argc, char* argv[]) { return nuvarel::run(argc, argv); }
