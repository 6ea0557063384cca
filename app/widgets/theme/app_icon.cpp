#include "widgets/theme/app_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

constexpr int kFileSide = 256;

QImage decode(int side) {
    // Read as the PNG it is, by Qt's built-in reader: guessing the format would load every
    // image-format plugin (and the libraries behind them) at start-up.
    QImageReader reader(QStringLiteral(":/assets/images/app_icon.png"), "png");
    reader.setAutoDetectImageFormat(false);
    if (side > 0 && side != kFileSide) reader.setScaledSize(QSize(side, side));
    return reader.read();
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

QPixmap AppIcon::pixmap(int side) { return QPixmap::fromImage(decode(side)); }

QIcon AppIcon::windowIcon() { return QIcon(new AppIconEngine); }
