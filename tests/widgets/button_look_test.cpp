// Buttons with an icon and a text read as one: the two are centred together, the icon on the start
// side of the reading direction, and a label too long for its button stays inside the border.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

#include "widgets/theme/theme.h"

namespace {

const QColor kIconColour(255, 0, 0);

// A square icon of one colour, so that its pixels are told apart from the text's in a grab.
QIcon solidIcon(int size = 20) {
    QPixmap pixmap(size, size);
    pixmap.fill(kIconColour);
    return QIcon(pixmap);
}

bool isIcon(QRgb p) { return qRed(p) > 230 && qGreen(p) < 30 && qBlue(p) < 30; }

// The columns of a grab that hold a pixel for which `ink` holds.
struct Span {
    int first = -1;
    int last = -1;
    bool any() const { return first >= 0; }
    int width() const { return any() ? last - first + 1 : 0; }
};

template <class Ink>
Span columns(const QImage& image, Ink ink) {
    Span span;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (ink(x, y)) {
                if (span.first < 0) span.first = x;
                span.last = x;
                break;
            }
    return span;
}

struct Painted {
    int width = 0;
    Span icon;  // the icon's columns
    Span text;  // the text's columns
    Span all;   // every column the icon or the text painted
};

QImage grabAt(QAbstractButton* button, int width) {
    button->resize(width, button->sizeHint().height());
    return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Grabs the button at a width, and again without icon and text: what differs is what the icon and
// the text painted (the panel, the border and its rounded corners are the same in both).
Painted paint(QAbstractButton* button, int width) {
    const int height = button->sizeHint().height();
    const QImage shown = grabAt(button, width);
    const QIcon icon = button->icon();
    const QString text = button->text();
    button->setIcon(QIcon());
    button->setText(QString());
    button->resize(width, height);
    const QImage bare = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    button->setIcon(icon);
    button->setText(text);
    auto painted = [&](int x, int y) { return shown.pixel(x, y) != bare.pixel(x, y); };
    Painted result;
    result.width = shown.width();
    result.icon = columns(shown, [&](int x, int y) { return painted(x, y) && isIcon(shown.pixel(x, y)); });
    result.text = columns(shown, [&](int x, int y) { return painted(x, y) && !isIcon(shown.pixel(x, y)); });
    result.all = columns(shown, painted);
    return result;
}

struct Kind {
    const char* name;
    std::function<QAbstractButton*(const QString& text)> make;
};

QPushButton* pushButton(const QString& text, const char* role) {
    auto* button = new QPushButton(solidIcon(), text);
    if (role) Theme::setRole(button, role);
    return button;
}

QToolButton* toolButton(const QString& text, const QString& sheet) {
    auto* button = new QToolButton;
    button->setIcon(solidIcon());
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(sheet.isEmpty());
    button->setStyleSheet(sheet);
    return button;
}

// Every way the application draws a button with an icon and a text.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"plain push button", [](const QString& t) { return pushButton(t, nullptr); }},
        {"outlined", [](const QString& t) { return pushButton(t, "outlined"); }},
        {"filled", [](const QString& t) { return pushButton(t, "filled"); }},
        {"push button with its own sheet",
         [](const QString& t) {
             QPushButton* button = pushButton(t, nullptr);
             button->setStyleSheet("QPushButton { color: #2E7D32; background: white; border: 1px solid #2E7D32;"
                                   " border-radius: 8px; padding: 8px; }");
             return button;
         }},
        {"tool button", [](const QString& t) { return toolButton(t, {}); }},
        {"outlined tool button",
         [](const QString& t) {
             QToolButton* button = toolButton(t, {});
             Theme::setRole(button, "outlined");
             return button;
         }},
        {"tool button with its own sheet",
         [](const QString& t) {
             return toolButton(t, "QToolButton { color: #1B4D6E; border: 1px solid #1B4D6E; border-radius: 12px;"
                                  " padding: 2px 8px; }");
         }},
    };
    return all;
}

struct Direction {
    Qt::LayoutDirection direction;
    QString text;
    QString longText;
};

const std::vector<Direction>& directions() {
    static const std::vector<Direction> all = {
        {Qt::RightToLeft, QString::fromUtf8("إضافة صنف"),
         QString::fromUtf8("عرض الرصيد لجميع الحسابات المختارة في الفرع الرئيسي")},
        {Qt::LeftToRight, QStringLiteral("Add item"),
         QStringLiteral("Show the balance of every chosen account of the main branch")},
    };
    return all;
}

}  // namespace

TEST(ButtonContent, IconAndTextAreCentredTogetherWithTheIconAtTheStart) {
    Theme::install();
    for (const Direction& d : directions())
        for (const Kind& kind : kinds()) {
            const std::unique_ptr<QAbstractButton> button(kind.make(d.text));
            button->setLayoutDirection(d.direction);
            const std::string where = std::string(kind.name) + (d.direction == Qt::RightToLeft ? ", rtl" : ", ltr");
            const int hint = button->sizeHint().width();
            const Painted wide = paint(button.get(), hint + 160);
            ASSERT_TRUE(wide.icon.any() && wide.text.any()) << where;
            EXPECT_EQ(wide.icon.width(), button->iconSize().width()) << where;
            // One group: its margins on both sides are equal ...
            const int before = wide.all.first;
            const int after = wide.width - 1 - wide.all.last;
            EXPECT_NEAR(before, after, 2) << where;
            // ... the icon on the start side, the text right beside it.
            if (d.direction == Qt::RightToLeft) {
                EXPECT_GT(wide.icon.first, wide.text.last) << where;
                EXPECT_LE(wide.icon.first - wide.text.last, 8) << where;
            } else {
                EXPECT_LT(wide.icon.last, wide.text.first) << where;
                EXPECT_LE(wide.text.first - wide.icon.last, 8) << where;
            }
            // At its size hint the button shows its whole text.
            const Painted snug = paint(button.get(), hint);
            EXPECT_NEAR(snug.text.width(), wide.text.width(), 1) << where;
            EXPECT_EQ(snug.icon.width(), button->iconSize().width()) << where;
        }
}

TEST(ButtonContent, ALongLabelIsShortenedInsideTheBorder) {
    Theme::install();
    for (const Direction& d : directions())
        for (const Kind& kind : kinds()) {
            const std::unique_ptr<QAbstractButton> button(kind.make(d.longText));
            button->setLayoutDirection(d.direction);
            const std::string where = std::string(kind.name) + (d.direction == Qt::RightToLeft ? ", rtl" : ", ltr");
            const int width = 160;
            ASSERT_GT(button->sizeHint().width(), width + 100) << where;
            const Painted narrow = paint(button.get(), width);
            // The whole icon, some of the text, and neither on the frame nor on the pixel beside it.
            EXPECT_EQ(narrow.icon.width(), button->iconSize().width()) << where;
            EXPECT_GT(narrow.text.width(), 30) << where;
            EXPECT_GE(narrow.all.first, 2) << where;
            EXPECT_LE(narrow.all.last, narrow.width - 3) << where;
            // Still one group, centred.
            EXPECT_NEAR(narrow.all.first, narrow.width - 1 - narrow.all.last, 3) << where;
        }
}
