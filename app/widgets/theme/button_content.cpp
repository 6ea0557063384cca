#include "widgets/theme/button_content.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyleOption>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>

namespace button_content {
namespace {

// The buttons' own option builders are protected; a pointer to member taken through a class that
// makes them visible calls them on any button.
struct PushAccess : QPushButton {
    using QPushButton::initStyleOption;
};
struct ToolAccess : QToolButton {
    using QToolButton::initStyleOption;
};

// The text drawn by the style is centred in its rectangle and clipped to it: the rectangle is
// widened on both sides, which keeps its centre and leaves room for a glyph's overhang.
constexpr int kTextSlack = 2;
constexpr int kElidedAir = 3;

struct Places {
    QRect icon;
    QRect text;
    QString shownText;
};

// The group (icon, gap, text) centred in the contents; the text elided at its end when the whole
// group does not fit; the icon on the start side of the direction.
Places layOut(const QRect& contents, const QSize& icon, const QString& text, const QFontMetrics& metrics,
              Qt::LayoutDirection direction) {
    const int room = std::max(0, contents.width() - icon.width() - kIconTextGap);
    QString shown = text;
    int textWidth = metrics.size(Qt::TextShowMnemonic, text).width();
    if (textWidth > room) {
        // A shortened group keeps a little air on both sides, so that it never touches the frame.
        const int shortRoom = std::max(0, room - 2 * kElidedAir);
        shown = metrics.elidedText(text, Qt::ElideRight, shortRoom, Qt::TextShowMnemonic);
        textWidth = std::min(shortRoom, metrics.size(Qt::TextShowMnemonic, shown).width());
    }
    const int groupWidth = icon.width() + (shown.isEmpty() ? 0 : kIconTextGap + textWidth);
    const int left = contents.x() + (contents.width() - groupWidth) / 2;
    const QRect iconRect(left, contents.y() + (contents.height() - icon.height()) / 2, icon.width(), icon.height());
    const QRect textRect(left + icon.width() + kIconTextGap - kTextSlack, contents.y(), textWidth + 2 * kTextSlack,
                         contents.height());
    return {QStyle::visualRect(direction, contents, iconRect), QStyle::visualRect(direction, contents, textRect),
            shown};
}

QPixmap iconPixmap(const QIcon& icon, const QSize& size, QStyle::State state, qreal ratio) {
    QIcon::Mode mode = state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled;
    if (mode == QIcon::Normal && (state & QStyle::State_HasFocus)) mode = QIcon::Active;
    return icon.pixmap(size, ratio, mode, state & QStyle::State_On ? QIcon::On : QIcon::Off);
}

QSize logicalSize(const QPixmap& pixmap) { return (QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).toSize(); }

bool paintPushButton(QPushButton* button) {
    QStyleOptionButton option;
    (button->*(&PushAccess::initStyleOption))(&option);
    if (option.icon.isNull() || option.text.isEmpty() || (option.features & QStyleOptionButton::HasMenu)) return false;
    QStylePainter painter(button);
    QStyleOptionButton frame = option;
    frame.icon = QIcon();
    frame.text.clear();
    painter.drawControl(QStyle::CE_PushButton, frame);

    const QPixmap pixmap = iconPixmap(option.icon, option.iconSize, option.state, button->devicePixelRatio());
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const Places places = layOut(contents, logicalSize(pixmap), option.text, option.fontMetrics, option.direction);
    painter.drawPixmap(places.icon, pixmap);
    if (places.shownText.isEmpty()) return true;
    QStyleOptionButton label = option;
    label.icon = QIcon();
    label.text = places.shownText;
    label.rect = places.text;
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
    return true;
}

bool paintToolButton(QToolButton* button) {
    QStyleOptionToolButton option;
    (button->*(&ToolAccess::initStyleOption))(&option);
    const auto menu = QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup;
    if (option.toolButtonStyle != Qt::ToolButtonTextBesideIcon || option.icon.isNull() || option.text.isEmpty() ||
        option.arrowType != Qt::NoArrow || (option.features & menu))
        return false;
    QStylePainter painter(button);
    QStyleOptionToolButton frame = option;
    frame.icon = QIcon();
    frame.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, frame);

    // A tool button's style gives no contents rectangle: what it adds around contents (frame,
    // border, padding) is taken off evenly.
    const QSize probe(1000, 100);
    const QSize outer = button->style()->sizeFromContents(QStyle::CT_ToolButton, &option, probe, button);
    const int dx = std::max(0, (outer.width() - probe.width()) / 2);
    const int dy = std::max(0, (outer.height() - probe.height()) / 2);
    const QRect contents = option.rect.adjusted(dx, dy, -dx, -dy);
    const QPixmap pixmap = iconPixmap(option.icon, option.iconSize, option.state, button->devicePixelRatio());
    const Places places = layOut(contents, logicalSize(pixmap), option.text, option.fontMetrics, option.direction);
    painter.drawPixmap(places.icon, pixmap);
    if (places.shownText.isEmpty()) return true;
    QStyleOptionToolButton label = option;
    label.icon = QIcon();
    label.toolButtonStyle = Qt::ToolButtonTextOnly;
    label.text = places.shownText;
    label.rect = places.text;
    painter.drawControl(QStyle::CE_ToolButtonLabel, label);
    return true;
}

class ButtonContentPainter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        if (auto* push = qobject_cast<QPushButton*>(watched)) return paintPushButton(push);
        if (auto* tool = qobject_cast<QToolButton*>(watched)) return paintToolButton(tool);
        return false;
    }
};

}  // namespace

void install(QApplication& app) {
    static QPointer<ButtonContentPainter> installed;
    if (installed) return;
    installed = new ButtonContentPainter(&app);
    app.installEventFilter(installed);
}

}  // namespace button_content
