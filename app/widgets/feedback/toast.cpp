/*
 * Floats a short message over a window as a child widget that measures, places, paints and finally
 * deletes itself. Showing one schedules the old ones for deletion, builds the new one and starts
 * two timers: one places it again on the next event loop pass, the other ends it. The placing code
 * runs from the constructor, that first timer and the window's resize and layout events, and
 * painting relies on the same font and paddings it measured with.
 */
#include "widgets/feedback/toast.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "widgets/frame/frame_edges.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kPaddingH = 18;
constexpr int kPaddingV = 10;
constexpr int kEdgeMargin = 16;
constexpr qreal kToastRadius = 8;
}  // namespace

QColor Toast::colorOf(ToastKind kind) {
    switch (kind) {
    case ToastKind::Success: return AppColors::success;
    case ToastKind::Warning: return AppColors::warning;
    case ToastKind::Error: return AppColors::danger;
    case ToastKind::Info: break;
    }
    return QColor(0x32, 0x32, 0x32);
}

QFont Toast::messageFont() { return Theme::font(Theme::kBaseFontPointSize); }

Toast* Toast::show(QWidget* anchor, const QString& text, ToastKind kind, ToastPosition position, int durationMs) {
    if (!anchor) return nullptr;
    QWidget* window = anchor->window();
    // Runs before the new toast exists, so the search cannot find and delete it.
    for (Toast* old : window->findChildren<Toast*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
    auto* toast = new Toast(window, text, kind, position);
    // Qualified because the static show of this class hides the one inherited from QWidget.
    toast->QWidget::show();
    toast->raise();
    QPointer<Toast> guard(toast);
    // The page may still be laying out its bars (a mode just changed): placed again once it has.
    QTimer::singleShot(0, toast, [guard] {
        if (guard) guard->place();
    });
    // At least half a second on screen: a duration of 100 becomes 500. With the toast as context,
    // the timer is dropped if a newer toast has already replaced this one.
    QTimer::singleShot(std::max(500, durationMs), toast, [guard] {
        if (guard) guard->deleteLater();
    });
    return toast;
}

Toast* Toast::showLongTop(QWidget* anchor, const QString& text, ToastKind kind) {
    return show(anchor, text, kind, ToastPosition::Top, kLongDurationMs);
}

Toast::Toast(QWidget* window, QString text, ToastKind kind, ToastPosition position)
    : QWidget(window), _text(std::move(text)), _kind(kind), _position(position) {
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(messageFont());
    window->installEventFilter(this);
    place();
}

void Toast::place() {
    QWidget* window = parentWidget();
    const QFontMetrics fm(font());
    const QRect area = frame::messageArea(window);
    // A window 400 wide gives 400 - 32 = 368, less 36 of padding, so text wraps at 332; one 1000
    // wide is capped at 640 - 36 = 604. The floor of 120 keeps a tiny window from producing a
    // negative width.
    const int maxTextWidth = std::max(120, std::min(kMaxWidth, window->width() - 2 * kEdgeMargin) - 2 * kPaddingH);
    const QRect textRect = fm.boundingRect(QRect(0, 0, maxTextWidth, 10000), Qt::TextWordWrap | Qt::AlignCenter, _text);
    const QSize size(textRect.width() + 2 * kPaddingH, textRect.height() + 2 * kPaddingV);
    // QRect::bottom() is the last row inside the area, hence the + 1: with top 56 and height 600
    // it is 655, and a toast 40 high lands at 656 - 40 - 16 = 600.
    int y = area.bottom() + 1 - size.height() - kEdgeMargin;
    if (_position == ToastPosition::Top) y = area.top() + kEdgeMargin;
    if (_position == ToastPosition::Center) y = area.top() + (area.height() - size.height()) / 2;
    setGeometry((window->width() - size.width()) / 2, std::max(0, y), size.width(), size.height());
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) place();
    return QWidget::eventFilter(watched, event);
}

void Toast::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor background = colorOf(_kind);
    background.setAlpha(240);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(rect()), kToastRadius, kToastRadius);
    painter.setPen(Qt::white);
    painter.setFont(font());
    // The paddings and flags must match those in place(), or the text wraps differently from the
    // measured size and gets cut.
    painter.drawText(rect().adjusted(kPaddingH, kPaddingV, -kPaddingH, -kPaddingV), Qt::TextWordWrap | Qt::AlignCenter, _text);
}
