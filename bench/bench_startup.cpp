// Start-up of `nuvarel` as a returning trader has it, in one run, inside a private session bus with
// an unlocked keyring (with_keyring.sh, beside it) and against the service stand-in:
//  - to the home page: from process start to the home page built with the session restored from
//    the keyring and the session's first HTTPS request answered (returning_probe, which is the
//    program as the host starts it), next to the floor of any such client: the bare window with one
//    label of Arabic text that, once painted, made one HTTPS GET and one keyring read
//    (signed_in_floor --timed). Target: ratio <= 1.3. The splash's entrance, a fixed 2.4 s, is
//    left out of both sides: the probe ends it at its first paint, and the floor has none.
//  - to the first paint: the real `nuvarel` ending at its first painted window
//    (NUVAREL_QUIT_WHEN_SHOWN=1, before the restore starts), next to the bare window.
//    Target: ratio <= 1.3.
// The stored session is a signed-in user in the keyring (stored through KeychainSecureStore, with a
// token the stand-in knows; nothing in the preferences, so the home page is reached only through
// the keyring), onboarding done and the stand-in stored as the tenant. The four programs run in
// turn, round by round, 25 rounds; each figure is the median of the round-by-round ratios, printed
// with its spread; under the returning figure, where its time goes.
// Everything runs on the one processor the benchmark starts on: the processors of a virtual machine
// can differ in speed by a fifth, and a run's median would otherwise depend on where each run landed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/secure_store.h"
#include "support/double_process.h"
#include "support/figures.h"

namespace {

constexpr char kInsideBus[] = "NUVAREL_BENCH_INSIDE_BUS";
constexpr char kToken[] = "bench-returning-trader-0123456789";

struct Program {
    QString path;
    QStringList arguments;
    QProcessEnvironment env;
    std::vector<double> times;
    std::vector<double> milestones[3];  // what the returning probe prints
    QByteArray failure;

    // One run, timed from its start to its end; -1 when it failed.
    QStringList wrap;  // a tool the program runs under, when NUVAREL_BENCH_WRAP names one

    double runOnce() {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        if (wrap.isEmpty()) process.start(path, arguments);
        else process.start(wrap.first(), wrap.mid(1) + QStringList{path} + arguments);
        process.waitForFinished(60000);
        const double ms = timer.nsecsElapsed() / 1e6;
        const QByteArray out = process.readAllStandardOutput();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            failure = process.readAllStandardError().trimmed();
            return -1;
        }
        for (const QByteArray& line : out.split('\n'))
            if (line.startsWith("MILESTONES ")) {
                const QList<QByteArray> fields = line.split(' ');
                for (int i = 0; i < 3 && i + 1 < fields.size(); ++i) milestones[i].push_back(fields[i + 1].toDouble());
            }
        return ms;
    }
};

// The preferences the program reads under a configuration folder.
void writePreferences(const QString& configDir, const QVariantMap& values) {
    QSettings ini(configDir + QStringLiteral("/Nuvarel/Nuvarel/preferences.ini"), QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it) ini.setValue(it.key(), it.value());
}

// Stores a signed-in user in the keyring of this session bus, as a sign-in does.
bool storeSignedInUser() {
    KeychainSecureStore store;
    auto written = store.write(QStringLiteral("logged_in_user"),
                               QStringLiteral(R"({"id":"1","user_code":"admin","name_ar":"مدير","access_token":"%1",)"
                                              R"("default_branch":"1"})")
                                   .arg(QLatin1String(kToken)));
    QEventLoop loop;
    written.then(&loop, [&loop](bool) { loop.quit(); });
    if (!written.isFinished()) loop.exec();
    return written.result();
}

int measureInsideBus() {
    bench::Figures figures;
    const char* home = "start-up of a returning trader to the home page and its first answer, nuvarel / floor";
    const char* firstPaint = "start-up to the first painted window, nuvarel / bare window";
    // The stand-in knows the stored token: its sessions are read from its certificate folder.
    QTemporaryDir standInDir, config;
    QDir().mkpath(standInDir.filePath(QStringLiteral("certs")));
    QFile sessions(standInDir.filePath(QStringLiteral("certs/sessions.json")));
    if (!sessions.open(QIODevice::WriteOnly) || sessions.write(QByteArray("{\"") + kToken + "\":\"admin\"}") <= 0) return 1;
    sessions.close();
    DoubleProcess standIn;
    if (!standIn.start(DoubleProcess::defaultFixture(), standInDir.filePath(QStringLiteral("certs")))) {
        std::fprintf(stderr, "the stand-in did not start: %s\n", qPrintable(standIn.errorOutput()));
        figures.notMeasured(home, "the stand-in did not start");
        figures.notMeasured(firstPaint, "the stand-in did not start");
        return figures.exitCode();
    }
    if (!storeSignedInUser()) {
        figures.notMeasured(home, "the keyring did not take the user");
        figures.notMeasured(firstPaint, "the keyring did not take the user");
        return figures.exitCode();
    }
    writePreferences(config.path(), {{QStringLiteral("onboarding_complete"), true},
                                     {QStringLiteral("locale"), QStringLiteral("ar")},
                                     {QStringLiteral("current_tenant"),
                                      QStringLiteral(R"({"id":1,"name":"Demo","domain":"127.0.0.1:%1"})").arg(standIn.port())}});

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QString::fromLatin1(kInsideBus));
    // Without a bus address, a display would let the bus library start a bus of its own.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("NUVAREL_CA_FILE"), standIn.caFile());
    env.insert(QStringLiteral("NUVAREL_DIRECTORY_URL"), standIn.directoryUrl());
    QProcessEnvironment quitWhenShown = env;
    quitWhenShown.insert(QStringLiteral("NUVAREL_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    Program returning{bench::besideMe(QStringLiteral("returning_probe")), {}, env, {}, {}, {}};
    Program floor{bench::besideMe(QStringLiteral("signed_in_floor")), {QStringLiteral("--timed")}, env, {}, {}, {}};
    Program app{bench::buildDir() + QStringLiteral("/nuvarel"), {}, quitWhenShown, {}, {}, {}};
    Program bare{bench::besideMe(QStringLiteral("bare_window")), {}, env, {}, {}, {}};
    Program* programs[] = {&returning, &floor, &app, &bare};
    // NUVAREL_BENCH_WRAP runs the returning probe under a tool (e.g. "strace -f -o <file>").
    returning.wrap = qEnvironmentVariable("NUVAREL_BENCH_WRAP").split(QLatin1Char(' '), Qt::SkipEmptyParts);

    for (int i = 0; i < 3; ++i)  // warm the page cache
        for (Program* p : programs) p->runOnce();
    for (Program* p : programs) p->milestones[0].clear(), p->milestones[1].clear(), p->milestones[2].clear();
    for (int i = 0; i < 25; ++i)
        for (Program* p : programs) p->times.push_back(p->runOnce());

    // The figure is the median of the ratios of the runs side by side in each round: a run's
    // neighbour saw the same machine, where the medians of two whole series would pick up its drift.
    const auto judge = [&figures](const char* name, const Program& a, const Program& b, const char* aName,
                                  const char* bName, const QString& where = {}) {
        if (*std::min_element(a.times.begin(), a.times.end()) < 0 || *std::min_element(b.times.begin(), b.times.end()) < 0) {
            std::fprintf(stderr, "a run failed: %s%s\n", a.failure.constData(), b.failure.constData());
            figures.notMeasured(name, "a run failed");
            return;
        }
        figures.note("  %-15s ms: %s", bName, bench::spread(b.times, 1).constData());
        figures.note("  %-15s ms: %s", aName, bench::spread(a.times, 1).constData());
        figures.note("  ratio of the two medians: %.3f", bench::median(a.times) / bench::median(b.times));
        std::vector<double> ratios;
        for (size_t i = 0; i < a.times.size(); ++i) ratios.push_back(a.times[i] / b.times[i]);
        figures.atMost(name, bench::median(ratios), 1.3, where);
        figures.note("  ratio round by round: %s", bench::spread(ratios, 3).constData());
    };
    QString where;
    if (returning.milestones[2].size() == returning.times.size()) {
        const double painted = bench::median(returning.milestones[0]), homeAt = bench::median(returning.milestones[1]),
                     answered = bench::median(returning.milestones[2]);
        where = QStringLiteral("by nuvarel's own clock from its application object: the first paint at %1 ms, the session "
                               "restored from the keyring and the home page painted %2 ms later, the first request "
                               "(the network library loaded, the connection, the answer) %3 ms after "
                               "that; the floor's whole run %4 ms")
                    .arg(painted, 0, 'f', 0)
                    .arg(homeAt - painted, 0, 'f', 0)
                    .arg(answered - homeAt, 0, 'f', 0)
                    .arg(bench::median(floor.times), 0, 'f', 0);
    }
    judge(home, returning, floor, "nuvarel, home", "floor", where);
    judge(firstPaint, app, bare, "nuvarel, shown", "bare window");
    return figures.exitCode();
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kInsideBus)) return measureInsideBus();

    // Held to one processor before anything starts: the bus, the keyring and every run inherit it.
    bench::holdToOneProcessor();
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
