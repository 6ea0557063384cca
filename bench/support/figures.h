#pragma once
// The one form every benchmark reports in. A figure with a target is one line
//     <name>: <figure> (target <= <x>)
// and is judged here as printed: a figure that misses is never printed so that it reads as met.
// A benchmark ends with `return figures.exitCode();`, non-zero when any figure missed or could not
// be measured; scripts/bench.sh reads the lines and names every miss. Lines of context (the baseline's
// own time, sizes) carry no "(target" and are printed with note(). Figures are written with a point
// whatever the locale (QByteArray::number), so that the script can read them.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace bench {

class Figures {
public:
    // A figure that must stay at or below target. Returns whether it did.
    bool atMost(const char* name, double figure, double target) {
        const bool met = figure <= target;
        // Three decimals, more when rounding would make a miss look met (1.3004 against 1.3).
        int decimals = 3;
        while (!met && decimals < 9 && rounded(figure, decimals) <= target) ++decimals;
        std::printf("%s: %s (target <= %s)\n", name, QByteArray::number(figure, 'f', decimals).constData(),
                    QByteArray::number(target, 'g', 6).constData());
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

// The build folder: every benchmark program lives in <build>/bench (needs the application object).
inline QString buildDir() { return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath(); }
// A program or script beside the benchmark in <build>/bench.
inline QString besideMe(const QString& name) { return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name; }

}  // namespace bench
