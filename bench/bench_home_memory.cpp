// Peak resident memory (VmHWM) of the program at the home page after a sign-in against the service
// stand-in, next to the bare Qt Widgets window that shows one label of Arabic text, in one run.
// Both run inside the same private session bus with an unlocked keyring (the sign-in stores the user
// there). Onboarding is already done, so the run goes splash, login, home. Target: ratio <= 1.4.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/double_process.h"

namespace {

// The peak the program printed ("VmHWM <kB>"), or 0 when it failed.
long runOnce(const QString& program, const QProcessEnvironment& base, const QString& directoryUrl,
             const QString& caFile) {
    QTemporaryDir config;
    const QString prefs = config.path() + QStringLiteral("/Nuvarel/Nuvarel");
    QDir().mkpath(prefs);
    QFile ini(prefs + QStringLiteral("/preferences.ini"));
    if (!ini.open(QIODevice::WriteOnly)) return 0;
    ini.write("[General]\nonboarding_complete=true\nlocale=ar\n");
    ini.close();

    QProcessEnvironment env = base;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("NUVAREL_DIRECTORY_URL"), directoryUrl);
    env.insert(QStringLiteral("NUVAREL_CA_FILE"), caFile);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("bash"),
                  {QStringLiteral(NUVAREL_SOURCE_DIR "/tests/support/with_keyring.sh"), program});
    process.waitForFinished(90000);
    const QByteArray out = process.readAllStandardOutput();
    if (process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return 0;
    }
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("VmHWM ")) return line.mid(6).trimmed().toLong();
    return 0;
}

long median(std::vector<long> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString build = QStringLiteral(NUVAREL_BUILD_DIR);
    DoubleProcess standIn;
    if (!standIn.start()) {
        std::fprintf(stderr, "the stand-in did not start: %s\n", qPrintable(standIn.errorOutput()));
        return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::vector<long> home, bare;
    for (int i = 0; i < 5; ++i) {
        home.push_back(runOnce(build + QStringLiteral("/bench/home_probe"), env, standIn.directoryUrl(), standIn.caFile()));
        bare.push_back(runOnce(build + QStringLiteral("/bench/bare_window"), env, standIn.directoryUrl(), standIn.caFile()));
    }
    const long h = median(home), b = median(bare);
    if (h == 0 || b == 0) return 1;
    std::printf("peak resident memory, bare label window:         median %.1f MB\n", b / 1024.0);
    std::printf("peak resident memory, nuvarel at home (signed in): median %.1f MB\n", h / 1024.0);
    std::printf("ratio nuvarel/bare: %.3f (target <= 1.4)\n", double(h) / b);
    return double(h) / b <= 1.4 ? 0 : 1;
}
