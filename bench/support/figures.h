#pragma once
// The one form every benchmark reports in. A figure with a target is one line
//     <name>: <figure> (target <= <x>)
// and is judged here as printed: a figure that misses is never printed so that it reads as met.
// A figure may carry the one line of where its cost goes, printed right under it as
//       where the cost goes: <text>
// (scripts/bench.sh repeats it beside the miss it explains).
// A benchmark ends with `return figures.exitCode();`, non-zero when any figure missed or could not
// be measured; scripts/bench.sh reads the lines and names every miss. Lines of context (the baseline's
// own time, sizes) carry no "(target" and are printed with note(). Figures are written with a point
// whatever the locale (QByteArray::number), so that the script can read them.
//
// A gate must hold against the machine's noise: a benchmark whose figures are ratios timed within
// one process starts with `if (auto code = bench::medianOfRuns(5)) return *code;` and is then
// run that many times as separate processes (a process's run depends on where it landed: which
// processor, which memory); each figure is judged by its median over the runs, and its spread is
// printed under it.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace bench {

inline constexpr char kWhereLine[] = "  where the cost goes: ";

class Figures {
public:
    // A figure that must stay at or below target. Returns whether it did. `where` is the one line of
    // where the cost goes, printed under the figure when given.
    bool atMost(const char* name, double figure, double target, const QString& where = {}) {
        const bool met = figure <= target;
        // Three decimals, more when rounding would make a miss look met (1.3004 against 1.3).
        int decimals = 3;
        while (!met && decimals < 9 && rounded(figure, decimals) <= target) ++decimals;
        std::printf("%s: %s (target <= %s)\n", name, QByteArray::number(figure, 'f', decimals).constData(),
                    QByteArray::number(target, 'g', 6).constData());
        if (!where.isEmpty()) std::printf("%s%s\n", kWhereLine, where.toUtf8().constData());
        std::fflush(stdout);
        if (!met) _missed = true;
        return met;
    }
    // A figure that could not be measured counts as a miss.
    void notMeasured(const char* name, const char* why) {
        std::printf("%s: not measured (%s)\n", name, why);
        std::fflush(stdout);
        _missed = true;
    }
    // A line of context, printf-formatted.
    void note(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        std::vprintf(format, args);
        va_end(args);
        std::printf("\n");
        std::fflush(stdout);
    }
    bool missed() const { return _missed; }
    int exitCode() const { return _missed ? 1 : 0; }

private:
    static double rounded(double value, int decimals) {
        const double scale = std::pow(10.0, decimals);
        return std::round(value * scale) / scale;
    }
    bool _missed = false;
};

// Holds this process, and every process it starts from now on, to the one processor it runs on. The
// processors of a virtual machine can differ in speed by a fifth: a figure of one process would
// otherwise depend on where it landed (a request's ratio spread 0.59-1.89 across processes, held to
// one 0.94-0.97). Call it first, before medianOfRuns, so that all the runs share that processor.
// Returns whether it did.
inline bool holdToOneProcessor() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0) return true;
    std::printf("(runs not held to one processor)\n");
    std::fflush(stdout);
    return false;
}

// The median of a benchmark's timed runs.
inline double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// "median (low to high over n)" of a list of times or ratios, for a note.
inline QByteArray spread(const std::vector<double>& values, int decimals = 2) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QByteArray::number(median(values), 'f', decimals) + " (" + QByteArray::number(*low, 'f', decimals) + " to " +
           QByteArray::number(*high, 'f', decimals) + " over " + QByteArray::number(qsizetype(values.size())) + ")";
}

// The program again in `runs` separate processes, each figure judged by its median over them.
// Returns nothing inside one of those processes (it goes on to measure), the exit code otherwise.
// The lines of context shown are those of the run whose first figure was the median; under every
// figure, its values over the runs.
inline std::optional<int> medianOfRuns(int runs) {
    static constexpr char kInside[] = "NUVAREL_BENCH_ONE_RUN";
    if (std::getenv(kInside)) return std::nullopt;
    setenv(kInside, "1", 1);
    struct Figure {
        std::string name, target;
        std::vector<double> values;
        std::vector<std::string> wheres;  // per run
        bool measured = true;
        std::string why;
    };
    std::vector<Figure> figures;
    std::vector<std::vector<std::string>> notes(static_cast<size_t>(runs));
    std::vector<int> codes;
    const auto figureNamed = [&figures](const std::string& name) -> Figure& {
        for (Figure& f : figures)
            if (f.name == name) return f;
        figures.push_back({name, {}, {}, {}, true, {}});
        return figures.back();
    };
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    const std::string command = "'" + std::string(self, size_t(length)) + "'";
    for (int run = 0; run < runs; ++run) {
        FILE* out = popen(command.c_str(), "r");
        if (!out) return 1;
        std::string text;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
        const int status = pclose(out);
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128);
        Figure* last = nullptr;
        size_t from = 0;
        while (from < text.size()) {
            size_t end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(from, end - from);
            from = end + 1;
            const size_t targetAt = line.rfind(" (target <= ");
            const size_t notMeasuredAt = line.find(": not measured (");
            if (targetAt != std::string::npos && line.back() == ')') {
                const size_t colon = line.rfind(": ", targetAt);
                Figure& f = figureNamed(line.substr(0, colon));
                f.target = line.substr(targetAt + 12, line.size() - targetAt - 13);
                f.values.push_back(std::atof(line.substr(colon + 2, targetAt - colon - 2).c_str()));
                f.wheres.resize(f.values.size());
                last = &f;
            } else if (notMeasuredAt != std::string::npos) {
                Figure& f = figureNamed(line.substr(0, notMeasuredAt));
                f.measured = false;
                f.why = line.substr(notMeasuredAt + 16, line.size() - notMeasuredAt - 17);
                last = nullptr;
            } else if (last && line.rfind(kWhereLine, 0) == 0) {
                last->wheres.back() = line.substr(sizeof kWhereLine - 1);
            } else {
                notes[size_t(run)].push_back(line);
                last = nullptr;
            }
        }
    }
    Figures out;
    // The run whose first figure was the median shows its context.
    size_t shown = 0;
    if (!figures.empty() && !figures.front().values.empty()) {
        const std::vector<double>& v = figures.front().values;
        const double m = median(v);
        shown = size_t(std::find(v.begin(), v.end(), m) - v.begin());
    }
    out.note("(%d runs of this program, each figure the median over them; context from run %zu)", runs, shown + 1);
    for (const std::string& line : notes[std::min(shown, notes.size() - 1)]) out.note("%s", line.c_str());
    for (const Figure& f : figures) {
        if (!f.measured || f.values.size() != size_t(runs)) {
            out.notMeasured(f.name.c_str(), f.measured ? "a run did not report it" : f.why.c_str());
            continue;
        }
        const double m = median(f.values);
        const size_t at = size_t(std::find(f.values.begin(), f.values.end(), m) - f.values.begin());
        out.atMost(f.name.c_str(), m, std::atof(f.target.c_str()), QString::fromStdString(f.wheres[at]));
        QByteArray each;
        for (double v : f.values) each += " " + QByteArray::number(v, 'f', 3);
        out.note("  over %d runs: %s to %s;%s", runs, QByteArray::number(*std::min_element(f.values.begin(), f.values.end()), 'f', 3).constData(),
                 QByteArray::number(*std::max_element(f.values.begin(), f.values.end()), 'f', 3).constData(), each.constData());
    }
    if (figures.empty()) {
        for (int code : codes)
            if (code != 0) return code;
        out.notMeasured("benchmark", "no run reported a figure");
    }
    return out.exitCode();
}

// The build folder: every benchmark program lives in <build>/bench (needs the application object).
inline QString buildDir() { return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath(); }
// A program or script beside the benchmark in <build>/bench.
inline QString besideMe(const QString& name) { return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name; }

}  // namespace bench
