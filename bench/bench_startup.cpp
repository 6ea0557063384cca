// Start-up of the program `nuvarel` to its first shown and painted window, next to a bare Qt Widgets
// program that shows one window with one label of Arabic text, in one run and in two settings:
//  - as a signed-in user has it: a session bus with an unlocked keyring that holds the stored user,
//    onboarding done and a tenant stored (the window opens while the keyring is asked);
//  - with no session bus at all, nothing stored (a first run on a bare system).
// Target: ratio <= 1.3 in both. The benchmark runs itself again inside the private session bus of
// with_keyring.sh (beside it), so both settings are measured side by side, runs alternating.
// Everything runs on the one processor the benchmark starts on: the processors of a virtual machine
// can differ in speed by a fifth, and a run's median would otherwise depend on where each run landed.
#include <sched.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/secure_store.h"
#include "support/figures.h"
#include "support/median.h"

namespace {

constexpr char kInsideBus[] = "NUVAREL_BENCH_INSIDE_BUS";

double runOnce(const QString& program, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    process.waitForFinished(60000);
    const double ms = timer.nsecsElapsed() / 1e6;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? ms : -1;
}

// The preferences the program reads under a configuration folder.
void writePreferences(const QString& configDir, const QVariantMap& values) {
    QSettings ini(configDir + QStringLiteral("/Nuvarel/Nuvarel/preferences.ini"), QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it) ini.setValue(it.key(), it.value());
}

// Stores a signed-in user in the keyring of this session bus, as a sign-in does.
bool storeSignedInUser() {
    KeychainSecureStore store;
    auto written = store.write(QStringLiteral("logged_in_user"),
                               QStringLiteral(R"({"id":"1","user_code":"admin","name_ar":"مدير","access_token":"tok",)"
                                              R"("default_branch":"1"})"));
    QEventLoop loop;
    written.then(&loop, [&loop](bool) { loop.quit(); });
    if (!written.isFinished()) loop.exec();
    return written.result();
}

struct Setting {
    const char* name;
    QProcessEnvironment env;
    std::vector<double> app, bare;
};

int measureInsideBus() {
    bench::Figures figures;
    QTemporaryDir signedIn, firstRun;
    if (!storeSignedInUser()) {
        figures.notMeasured("start-up with a signed-in user", "the keyring did not take the user");
        return figures.exitCode();
    }
    writePreferences(signedIn.path(), {{QStringLiteral("onboarding_complete"), true},
                                       {QStringLiteral("locale"), QStringLiteral("ar")},
                                       {QStringLiteral("current_tenant"),
                                        QStringLiteral(R"({"id":1,"name":"Demo","domain":"127.0.0.1:9"})")}});

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    base.insert(QStringLiteral("NUVAREL_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    base.remove(QString::fromLatin1(kInsideBus));
    // Without a bus address, a display would let the bus library start a bus of its own.
    base.remove(QStringLiteral("DISPLAY"));
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    Setting settings[2] = {{"start-up with a signed-in user in the keyring, nuvarel / bare window", base, {}, {}},
                           {"start-up with no session bus, nuvarel / bare window", base, {}, {}}};
    settings[0].env.insert(QStringLiteral("XDG_CONFIG_HOME"), signedIn.path());
    settings[1].env.insert(QStringLiteral("XDG_CONFIG_HOME"), firstRun.path());
    settings[1].env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    const QString app = bench::buildDir() + QStringLiteral("/nuvarel");
    const QString bare = bench::besideMe(QStringLiteral("bare_window"));
    for (int i = 0; i < 3; ++i)  // warm the page cache
        for (Setting& s : settings) {
            runOnce(app, s.env);
            runOnce(bare, s.env);
        }
    for (int i = 0; i < 15; ++i)
        for (Setting& s : settings) {
            s.app.push_back(runOnce(app, s.env));
            s.bare.push_back(runOnce(bare, s.env));
        }
    for (const Setting& s : settings) {
        const auto [appLow, appHigh] = std::minmax_element(s.app.begin(), s.app.end());
        const auto [bareLow, bareHigh] = std::minmax_element(s.bare.begin(), s.bare.end());
        if (*appLow < 0 || *bareLow < 0) {
            figures.notMeasured(s.name, "a run failed");
            continue;
        }
        const double a = bench::median(s.app), b = bench::median(s.bare);
        figures.note("  bare label window: median %.1f ms (%.1f to %.1f)", b, *bareLow, *bareHigh);
        figures.note("  nuvarel:           median %.1f ms (%.1f to %.1f)", a, *appLow, *appHigh);
        figures.atMost(s.name, a / b, 1.3);
    }
    return figures.exitCode();
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kInsideBus)) return measureInsideBus();

    // Held to one processor before anything starts: the bus, the keyring and every run inherit it.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) std::printf("(runs not held to one processor)\n");
    QProcess inside;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kInsideBus), QStringLiteral("1"));
    inside.setProcessEnvironment(env);
    inside.setProcessChannelMode(QProcess::ForwardedChannels);
    inside.start(QStringLiteral("bash"), {bench::besideMe(QStringLiteral("with_keyring.sh")), QCoreApplication::applicationFilePath()});
    if (!inside.waitForFinished(15 * 60 * 1000) || inside.exitStatus() != QProcess::NormalExit) {
        bench::Figures figures;
        figures.notMeasured("start-up", "the run inside the private session bus did not end");
        return figures.exitCode();
    }
    return inside.exitCode();
}
