// Peak resident memory (VmHWM) of the program at the home page after a sign-in against the service
// stand-in, next to the floor any signed-in Qt Widgets client has (signed_in_floor: the bare window
// with one label of Arabic text that made one HTTPS request through Qt and one keyring read), in
// one run. Both run inside the same private session bus with an unlocked keyring (the sign-in
// stores the user there). Onboarding is already done, so the run goes splash, login, home.
// Target: ratio <= 1.25.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/double_process.h"
#include "support/figures.h"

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
                  {bench::besideMe(QStringLiteral("with_keyring.sh")), program});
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
    bench::Figures figures;
    DoubleProcess standIn;
    if (!standIn.start()) {
        std::fprintf(stderr, "the stand-in did not start: %s\n", qPrintable(standIn.errorOutput()));
        figures.notMeasured("home memory", "the stand-in did not start");
        return figures.exitCode();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::vector<long> home, floors;
    for (int i = 0; i < 5; ++i) {
        home.push_back(runOnce(bench::besideMe(QStringLiteral("home_probe")), env, standIn.directoryUrl(), standIn.caFile()));
        floors.push_back(runOnce(bench::besideMe(QStringLiteral("signed_in_floor")), env, standIn.directoryUrl(), standIn.caFile()));
    }
    const long h = median(home), b = median(floors);
    if (h == 0 || b == 0) {
        figures.notMeasured("home memory", "a run failed");
        return figures.exitCode();
    }
    figures.note("peak resident memory, signed-in floor:            median %.1f MB", b / 1024.0);
    figures.note("peak resident memory, nuvarel at home (signed in): median %.1f MB", h / 1024.0);
    figures.atMost("peak resident memory at home, nuvarel / signed-in floor", double(h) / b, 1.25);
    return figures.exitCode();
}
