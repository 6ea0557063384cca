#pragma once
// What the start-up benchmarks share between the bare baseline and the probes: ending a run once
// the first window has been painted, and the peak resident memory of the process and its mappings.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

namespace bench {

// The peak resident set of this process in kB (VmHWM), 0 when it cannot be read.
inline long peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Copies this process's mappings (/proc/self/smaps) to the file NUVAREL_BENCH_SMAPS names, when it
// names one: the memory benchmark breaks the difference down by mapping from them.
inline void saveMappings() {
    const QString target = qEnvironmentVariable("NUVAREL_BENCH_SMAPS");
    if (target.isEmpty()) return;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    QFile out(target);
    if (smaps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) out.write(smaps.readAll());
}

// Calls then() once window has been painted: at the first paint of any widget in it (an opaque page
// covers the window itself), after the rest of the same pass.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, std::function<void()> then) : QObject(window), _window(window), _then(std::move(then)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == _window) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), _then);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* _window;
    std::function<void()> _then;
};

}  // namespace bench
