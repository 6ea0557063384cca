// Peak resident memory (VmHWM) of the program at the home page after a sign-in against the service
// stand-in, next to the floor any signed-in Qt Widgets client has (signed_in_floor: the bare window
// with one label of Arabic text that made one HTTPS request through Qt and one keyring read), in
// one run. Both run inside the same private session bus with an unlocked keyring (the sign-in
// stores the user there). Onboarding is already done, so the run goes splash, login, home.
// Target: ratio <= 1.25.
//
// Under the figure it breaks the difference down by mapping (resident pages of each file, the heap
// and the anonymous memory, read from /proc/<pid>/smaps as each program ends its run, in the run
// whose peak was the median), so that a miss names where the memory lies.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/double_process.h"
#include "support/figures.h"

namespace {

// The peak the program printed ("VmHWM <kB>"), or 0 when it failed; its mappings as it ended go to
// the file smaps names.
long runOnce(const QString& program, const QProcessEnvironment& base, const QString& directoryUrl,
             const QString& caFile, const QString& smaps) {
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
    env.insert(QStringLiteral("NUVAREL_BENCH_SMAPS"), smaps);
    QProcess process;
    process.setProcessEnvironment(env);
    // NUVAREL_BENCH_WRAP runs the home probe under a tool (tools/startup_order/record.sh).
    QStringList command{bench::besideMe(QStringLiteral("with_keyring.sh"))};
    if (program.endsWith(QStringLiteral("home_probe")))
        command += qEnvironmentVariable("NUVAREL_BENCH_WRAP").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    process.start(QStringLiteral("bash"), command << program);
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

// "median (low to high over n)" in MB.
QByteArray spreadMb(const std::vector<long>& kb) {
    std::vector<double> mb;
    for (long v : kb) mb.push_back(v / 1024.0);
    return bench::spread(mb, 1);
}

// The index of the median of v.
size_t medianAt(const std::vector<long>& v) {
    std::vector<size_t> order(v.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&v](size_t a, size_t b) { return v[a] < v[b]; });
    return order[order.size() / 2];
}

// Resident kB by mapping: a file by its path, and "[heap]", "[anon]" (no name), "[stack]"...
QHash<QString, long> residentByMapping(const QString& path) {
    QHash<QString, long> resident;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return resident;
    QString current;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int colon = line.indexOf(':');
        const int space = line.indexOf(' ');
        if (space > 0 && (colon < 0 || colon > space)) {  // "<from>-<to> <perms> <offset> <dev> <inode> <name>"
            const QList<QByteArray> fields = line.simplified().split(' ');
            current = fields.size() > 5 ? QString::fromUtf8(fields.mid(5).join(' ')) : QStringLiteral("[anon]");
        } else if (line.startsWith("Rss:")) {
            resident[current] += line.mid(4).trimmed().split(' ').value(0).toLong();
        }
    }
    return resident;
}

// What separates home from the floor, group by group, largest mappings named; returns the one line
// of where the difference lies, its largest groups first.
QString breakDown(bench::Figures& figures, const QHash<QString, long>& floor, const QHash<QString, long>& home) {
    struct Group {
        const char* name;
        long floor = 0, home = 0;
        QList<QPair<long, QString>> members;  // (home - floor, mapping)
    };
    Group own{"the program's own libraries"}, heap{"the heap"}, anon{"anonymous memory (images, stacks)"},
        shared{"libraries both load"}, only{"libraries only the program loads"}, data{"fonts and other files"};
    QSet<QString> names;
    for (auto it = floor.begin(); it != floor.end(); ++it) names.insert(it.key());
    for (auto it = home.begin(); it != home.end(); ++it) names.insert(it.key());
    for (const QString& name : names) {
        const long f = floor.value(name), h = home.value(name);
        const QString file = QFileInfo(name).fileName();
        Group* group = &data;
        if (name == QStringLiteral("[heap]")) group = &heap;
        else if (name.startsWith(QLatin1Char('['))) group = &anon;
        else if (file.startsWith(QStringLiteral("libapp.")) || file.startsWith(QStringLiteral("libnuvarel_")) ||
                 file == QStringLiteral("home_probe") || file == QStringLiteral("signed_in_floor")) group = &own;
        else if (file.contains(QStringLiteral(".so"))) group = floor.contains(name) ? &shared : &only;
        group->floor += f;
        group->home += h;
        if (h != f) group->members.append({h - f, file});
    }
    figures.note("where the difference lies (resident MB as each program ended; floor -> home):");
    QList<Group*> groups{&own, &heap, &anon, &shared, &only, &data};
    for (Group* group : groups) {
        std::sort(group->members.begin(), group->members.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QStringList largest;
        for (const auto& [kb, file] : group->members.mid(0, 6))
            if (kb >= 64) largest << QStringLiteral("%1 %2").arg(file).arg(kb / 1024.0, 0, 'f', 2);
        figures.note("  %-36s %5.1f -> %5.1f (%+.1f)%s%s", group->name, group->floor / 1024.0, group->home / 1024.0,
                     (group->home - group->floor) / 1024.0, largest.isEmpty() ? "" : "; most: ",
                     qPrintable(largest.join(QStringLiteral(", "))));
    }
    std::sort(groups.begin(), groups.end(), [](const Group* a, const Group* b) { return a->home - a->floor > b->home - b->floor; });
    QStringList where;
    for (const Group* group : groups)
        if (group->home - group->floor >= 256) {
            QString item = QStringLiteral("%1 %2 MB").arg(QLatin1String(group->name)).arg((group->home - group->floor) / 1024.0, 0, 'f', 1);
            if (group->members.size() > 1 && group->members.first().first >= 256)
                item += QStringLiteral(" (most %1)").arg(group->members.first().second);
            where << item;
        }
    return where.join(QStringLiteral("; ")) +
           QStringLiteral(" (libcurl, the write channel, brings its TLS and other libraries)");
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
    QTemporaryDir mappings;
    const auto mappingsOf = [&mappings](const char* program, size_t run) {
        return mappings.filePath(QStringLiteral("%1.%2").arg(QLatin1String(program)).arg(run));
    };
    std::vector<long> home, floors;
    for (size_t i = 0; i < 5; ++i) {
        home.push_back(runOnce(bench::besideMe(QStringLiteral("home_probe")), env, standIn.directoryUrl(),
                               standIn.caFile(), mappingsOf("home_probe", i)));
        floors.push_back(runOnce(bench::besideMe(QStringLiteral("signed_in_floor")), env, standIn.directoryUrl(),
                                 standIn.caFile(), mappingsOf("signed_in_floor", i)));
    }
    const size_t hi = medianAt(home), bi = medianAt(floors);
    const long h = home[hi], b = floors[bi];
    if (h == 0 || b == 0) {
        figures.notMeasured("home memory", "a run failed");
        return figures.exitCode();
    }
    figures.note("peak resident memory, signed-in floor:            median %.1f MB", b / 1024.0);
    figures.note("peak resident memory, nuvarel at home (signed in): median %.1f MB", h / 1024.0);
    figures.note("  peak over 5 runs each, MB: floor %s, home %s", spreadMb(floors).constData(), spreadMb(home).constData());
    const QString where =
        breakDown(figures, residentByMapping(mappingsOf("signed_in_floor", bi)), residentByMapping(mappingsOf("home_probe", hi)));
    figures.atMost("peak resident memory at home, nuvarel / signed-in floor", double(h) / b, 1.25, where);
    return figures.exitCode();
}
