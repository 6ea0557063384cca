// The program `nuvarel` as a user runs it, signing in on its own: it starts exactly as the host
// program does (nuvarel::run), types the stand-in's demo credentials into the login screen, waits
// for the home page to be shown and painted, and prints its peak resident memory ("VmHWM <kB>").
// The memory benchmark runs it against the service stand-in with onboarding already done.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "main.h"
#include "nuvarel.h"
#include "support/first_paint.h"

namespace {

nuvarel::Nuvarel* rootWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* root = qobject_cast<nuvarel::Nuvarel*>(widget)) return root;
    return nullptr;
}

// Types as a keyboard does, so that the field's own edit handling runs.
void type(QLineEdit* field, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
}

void finish(int code, const char* why = nullptr) {
    if (why) std::fprintf(stderr, "home_probe: %s\n", why);
    std::printf("VmHWM %ld\n", bench::peakResidentKb());
    bench::saveMappings();
    std::fflush(stdout);
    QCoreApplication::exit(code);
}

// Runs once the application object exists, before nuvarel::run starts its own work.
void drive() {
    auto* poll = new QTimer(qApp);
    auto* elapsed = new int(0);
    auto* signedIn = new bool(false);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, elapsed, signedIn] {
        if ((*elapsed += poll->interval()) > 30000) {
            poll->stop();
            return finish(1, "the home page did not show within 30 s");
        }
        nuvarel::Nuvarel* root = rootWindow();
        if (!root) return;
        const QStringList names = root->navigator().names();
        QWidget* screen = root->navigator().currentScreen();
        if (names == QStringList{QStringLiteral("/login-screen")} && !*signedIn && screen) {
            auto* user = screen->findChild<QLineEdit*>(QStringLiteral("userCodeField"));
            auto* tenant = screen->findChild<QLineEdit*>(QStringLiteral("tenantField"));
            auto* secret = screen->findChild<QLineEdit*>(QStringLiteral("passwordField"));
            auto* button = screen->findChild<QPushButton*>(QStringLiteral("signInButton"));
            if (!user || !tenant || !secret || !button) return;
            type(user, QStringLiteral("admin"));
            type(tenant, QStringLiteral("demo"));
            type(secret, QStringLiteral("demo123"));
            *signedIn = true;
            button->click();
        } else if (names == QStringList{QStringLiteral("/")} && screen && screen->isVisible()) {
            poll->stop();
            // The home page's own first paint, then a moment for what it does once shown.
            screen->update();
            new bench::FirstPaint(screen->window(), [] { QTimer::singleShot(500, qApp, [] { finish(0); }); });
        }
    });
    poll->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)

int main(int argc, char* argv[]) { return nuvarel::run(argc, argv); }
