// Start-up of the program `nuvarel` to its first shown and painted window, next to a bare Qt Widgets
// program that shows one window with one label of Arabic text, in one run. Target: ratio <= 1.3.
// Both run on the one processor the benchmark starts on: the processors of a virtual machine can
// differ in speed by a fifth, and a run's median would otherwise depend on where each run landed.
#include <sched.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double runOnce(const QString& program, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    process.waitForFinished(60000);
    return timer.nsecsElapsed() / 1e6;
}
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) std::printf("(runs not held to one processor)\n");
    const QString build = QStringLiteral(NUVAREL_BUILD_DIR);
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("NUVAREL_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    std::vector<double> app_, bare;
    for (int i = 0; i < 3; ++i) {  // warm the page cache
        runOnce(build + QStringLiteral("/nuvarel"), env);
        runOnce(build + QStringLiteral("/bench/bare_window"), env);
    }
    for (int i = 0; i < 15; ++i) {
        app_.push_back(runOnce(build + QStringLiteral("/nuvarel"), env));
        bare.push_back(runOnce(build + QStringLiteral("/bench/bare_window"), env));
    }
    const double a = median(app_), b = median(bare);
    std::printf("start-up to first window, bare label window: median %.1f ms\n", b);
    std::printf("start-up to first window, nuvarel:           median %.1f ms\n", a);
    std::printf("ratio nuvarel/bare: %.3f (target <= 1.3)\n", a / b);
    return 0;
}
