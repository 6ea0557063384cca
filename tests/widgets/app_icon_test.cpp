#include <QImageReader>
#include <QPixmap>
#include <gtest/gtest.h>

#include "widgets/theme/app_icon.h"

// The icon as it was drawn from one full-size picture kept for the whole run: each use, decoded at
// its own size, and the window icon drawn on demand must give the same pixels.
namespace {
QImage appIconFullSize() {
    QImageReader reader(QStringLiteral(":/assets/images/app_icon.png"), "png");
    return reader.read();
}
QImage pixelsOf(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }
}  // namespace

TEST(AppIcon, EachSizeHasThePixelsOfTheFullPictureScaledSmoothly) {
    const QPixmap full = QPixmap::fromImage(appIconFullSize());
    ASSERT_EQ(full.size(), QSize(256, 256));
    EXPECT_EQ(pixelsOf(AppIcon::pixmap()), pixelsOf(full));
    for (int side : {52, 96, 128}) {
        const QPixmap expected = full.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QPixmap shown = AppIcon::pixmap(side);
        EXPECT_EQ(shown.size(), QSize(side, side)) << side;
        EXPECT_EQ(pixelsOf(shown), pixelsOf(expected)) << side;
    }
}

TEST(AppIcon, TheWindowIconAnswersAsAnIconOfTheFullPicture) {
    const QIcon before(QPixmap::fromImage(appIconFullSize()));
    const QIcon icon = AppIcon::windowIcon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), before.availableSizes());
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 64), QSize(256, 256), QSize(512, 512)}) {
        EXPECT_EQ(icon.actualSize(size), before.actualSize(size)) << size.width() << "x" << size.height();
        EXPECT_EQ(pixelsOf(icon.pixmap(size)), pixelsOf(before.pixmap(size))) << size.width() << "x" << size.height();
    }
    EXPECT_EQ(pixelsOf(icon.pixmap(QSize(32, 32), QIcon::Disabled)), pixelsOf(before.pixmap(QSize(32, 32), QIcon::Disabled)));
}
