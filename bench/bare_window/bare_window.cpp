// The baseline of the start-up and memory benchmarks: a bare Qt Widgets program that shows one
// window with one label of Arabic text (any real screen draws text), ends once the window has
// been painted, and prints its peak resident memory ("VmHWM <kB>").
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "support/first_paint.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1100, 760);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("مرحبا بكم في نظام الحسابات"), &window), 0, Qt::AlignCenter);
    new bench::FirstPaint(&window, [] { QCoreApplication::quit(); });
    window.show();
    const int code = app.exec();
    std::printf("VmHWM %ld\n", bench::peakResidentKb());
    return code;
}
