/*
 * A button that floats over a page and fades with the cubit's state. The cubit's listener calls
 * _show, which places the button and animates its opacity effect, while an event filter on the
 * page places it again when the page changes size or direction.
 */
#include "widgets/frame/scroll_to_top_button.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

#include "business_logic/cubit/scroll_button/scroll_button_cubit.h"
#include "platform/localization.h"
#include "widgets/frame/frame_edges.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kMargin = 16;
}

ScrollToTopButton::ScrollToTopButton(ScrollButtonCubit& cubit, QWidget* page) : QToolButton(page) {
    setObjectName(QStringLiteral("scrollToTopButton"));
    setIcon(MaterialIcons::icon(QStringLiteral("keyboard_arrow_up"), Qt::white));
    setIconSize(QSize(26, 26));
    setFixedSize(44, 44);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QToolButton { background: rgba(38, 50, 56, 215); border: none; border-radius: 12px; }"));
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    hide();
    connect(this, &QToolButton::clicked, this, [&cubit] { cubit.scrollToTop(); });
    cubit.listen(this, [this](const auto& state) { _show(stateIs<ScrollButtonVisible>(state)); });
    auto retranslate = [this] { setToolTip(tx(QStringLiteral("sale.scroll_to_top"))); };
    connect(&Localization::instance(), &Localization::localeChanged, this, retranslate);
    retranslate();
    page->installEventFilter(this);
}

void ScrollToTopButton::place() {
    QWidget* page = parentWidget();
    // In a page 600 high whose bottom bar begins at 540, y is 540 - 44 - 16 = 480.
    const int y = frame::bottomEdgeOf(page) - height() - kMargin;
    const bool rtl = page->layoutDirection() == Qt::RightToLeft;
    move(rtl ? kMargin : page->width() - width() - kMargin, std::max(0, y));  // the end side
    raise();
}

bool ScrollToTopButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        place();
    return QToolButton::eventFilter(watched, event);
}

void ScrollToTopButton::_show(bool visible) {
    // A repeated state must not start the fade again.
    if (visible == _shown) return;
    _shown = visible;
    auto* effect = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(kFadeMs);
    fade->setEasingCurve(QEasingCurve::InOutCubic);
    // Starting from the present opacity lets a fade that is reversed halfway go on from there
    // without a jump.
    fade->setStartValue(effect->opacity());
    fade->setEndValue(visible ? 1.0 : 0.0);
    if (visible) {
        place();
        show();
    } else {
        // The button is hidden when the fade ends, since at zero opacity it would still catch
        // clicks. _shown is tested again because the button may have been called back in the
        // meantime.
        connect(fade, &QPropertyAnimation::finished, this, [this] {
            if (!_shown) hide();
        });
    }
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
