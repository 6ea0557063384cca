// Renders every gallery entry in Arabic and in English, narrow (400 px) and wide (1440 px), into
// PNG files: screenshots <output folder> [name filter].
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLayout>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

#include "gallery_registry.h"
#include "platform/localization.h"
#include "platform/secure_store.h"
#include "widgets/drawer/scaffold.h"
#include "widgets/theme/theme.h"

namespace {
void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

int heightFor(QWidget* widget, int width, int fixed) {
    if (fixed > 0) return fixed;
    int h = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
    if (h <= 0) h = widget->sizeHint().height();
    if (widget->layout() && widget->layout()->hasHeightForWidth())
        h = std::max(h, widget->layout()->totalHeightForWidth(width));
    return std::clamp(h, 200, 2400);
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("NuvarelGallery"));
    QApplication::setApplicationName(QStringLiteral("nuvarel-gallery"));
    SecureStore::setInstance(std::make_unique<MemorySecureStore>());
    Theme::install();

    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(out);
    // The offscreen pointer rests inside the top-left corner of every window, which showed the
    // left-most app-bar button hovered in every picture: the pictures show the page at rest.
    QCursor::setPos(QPoint(-1000, -1000));
    int written = 0, failed = 0;
    for (const QString& locale : {QStringLiteral("ar"), QStringLiteral("en")}) {
        Localization::instance().setLocale(locale);
        for (const GalleryEntry& entry : GalleryRegistry::instance().entries()) {
            if (!filter.isEmpty() && !entry.name.contains(filter)) continue;
            for (int width : {400, 1440}) {
                QWidget* widget = entry.make();
                if (!widget) {
                    ++failed;
                    continue;
                }
                widget->setAttribute(Qt::WA_DontShowOnScreen, false);
                widget->resize(width, heightFor(widget, width, entry.height));
                widget->show();
                // The page is given the focus as the navigator gives it to a page it shows, so the
                // picture shows where the keyboard lands on arrival.
                widget->activateWindow();
                auto* page = qobject_cast<Scaffold*>(widget);
                if (!page) page = widget->findChild<Scaffold*>();
                (page ? static_cast<QWidget*>(page) : widget)->setFocus();
                settle(150);
                widget->resize(width, heightFor(widget, width, entry.height));
                settle(650);
                const QString file = QStringLiteral("%1/%2_%3_%4.png").arg(out, entry.name, locale).arg(width);
                if (widget->grab().save(file)) {
                    ++written;
                } else {
                    ++failed;
                    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                }
                delete widget;
                settle(20);
            }
        }
    }
    std::printf("%d screenshots written to %s, %d failed\n", written, qPrintable(out), failed);
    return failed == 0 ? 0 : 1;
}
