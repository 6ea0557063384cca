#include "widgets/theme/app_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

constexpr int kFileSide = 256;

QPixmap decode() {
    // Read as the PNG it is, by Qt's built-in reader: guessing the format would load every
    // image-format plugin (and the libraries behind them) at start-up.
    QImageReader reader(QStringLiteral(":/assets/images/app_icon.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// Draws the icon at each size asked for, from the file; the sizes and modes it answers are those
// of an icon made from the one full-size picture.
class AppIconEngine final : public QIconEngine {
public:
    QIconEngine* clone() const override { return new AppIconEngine; }
    QString key() const override { return QStringLiteral("NuvarelAppIcon"); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(kFileSide, kFileSide)}; }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QSize actual(kFileSide, kFileSide);
        if (actual.width() > size.width() || actual.height() > size.height()) actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty()) return {};
        QPixmap picture = AppIcon::pixmap(actual.width());
        if (mode != QIcon::Normal) {
            if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option(0);
                option.palette = QApplication::palette();
                picture = app->style()->generatedIconPixmap(mode, picture, &option);
            }
        }
        return picture;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        QRect target(QPoint(), picture.size() / ratio);
        target.moveCenter(rect.center());
        painter->drawPixmap(target, picture);
    }
};

}  // namespace

QPixmap AppIcon::pixmap(int side) {
    // Scaled from the full picture, premultiplied, as it always was: the reader's own scaling
    // gives other pixels. The full picture lives only for this call.
    QPixmap full = decode();
    if (side <= 0 || side == full.width()) return full;
    return full.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QIcon AppIcon::windowIcon() { return QIcon(new AppIconEngine); }
