/*
 * Shows a short message over the bottom of a window, with an optional action button, and removes
 * it after a delay or once the action has run. The static entry point replaces an earlier bar of
 * the same window, then creates, raises and times the new one. The bar is a child of that window
 * and watches its events, so it is placed again whenever the window is resized or laid out.
 */
#include "widgets/feedback/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "widgets/frame/frame_edges.h"
#include "widgets/theme/theme.h"
#include "widgets/theme/plain_text.h"

SnackBar* SnackBar::show(QWidget* anchor, const QString& message, ToastKind kind, const QString& actionText,
                         std::function<void()> onAction, int durationMs) {
    if (!anchor) return nullptr;
    QWidget* window = anchor->window();
    // Runs before the new bar exists, so the search cannot find it. deleteLater only takes effect
    // back in the event loop; until then the new bar is raised over the old.
    for (SnackBar* old : window->findChildren<SnackBar*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
    auto* bar = new SnackBar(window, message, kind, actionText, std::move(onAction));
    // Qualified because the static show hides the inherited one.
    bar->QFrame::show();
    bar->raise();
    QPointer<SnackBar> guard(bar);
    // The page may still be laying out its bars (a mode just changed): placed again once it has.
    QTimer::singleShot(0, bar, [guard] {
        if (guard) guard->place();
    });
    // At least one second: a duration of 200 becomes 1000. With the bar as context, the timer is
    // dropped if the bar goes earlier.
    QTimer::singleShot(std::max(1000, durationMs), bar, [guard] {
        if (guard) guard->deleteLater();
    });
    return bar;
}

SnackBar::SnackBar(QWidget* window, const QString& message, ToastKind kind, const QString& actionText,
                   std::function<void()> onAction)
    : QFrame(window) {
    setObjectName(QStringLiteral("snackBar"));
    const QColor background = Toast::colorOf(kind);
    setStyleSheet(QStringLiteral("SnackBar { background: %1; border-radius: 8px; }"
                                 "QLabel { color: white; background: transparent; }"
                                 "QPushButton { color: %2; background: transparent; border: none; padding: 4px 10px; }")
                      .arg(background.name(), kind == ToastKind::Info ? AppColors::accent.name() : QStringLiteral("white")));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 10, 10);
    _label = plainLabel(message, this);
    _label->setObjectName(QStringLiteral("snackBarMessage"));
    _label->setWordWrap(true);
    _label->setFont(Toast::messageFont());
    layout->addWidget(_label, 1);
    if (!actionText.isEmpty()) {
        _action = new QPushButton(actionText, this);
        _action->setObjectName(QStringLiteral("snackBarAction"));
        _action->setFont(Theme::font(Theme::kBaseFontPointSize, true));
        _action->setCursor(Qt::PointingHandCursor);
        layout->addWidget(_action, 0, Qt::AlignVCenter);
        connect(_action, &QPushButton::clicked, this, [this, onAction = std::move(onAction)] {
            if (onAction) onAction();
            deleteLater();
        });
    }
    window->installEventFilter(this);
    place();
}

QString SnackBar::message() const { return _label->text(); }

void SnackBar::place() {
    // Above the page's bottom bar, never over it.
    QWidget* window = parentWidget();
    const QRect area = frame::messageArea(window);
    const int margin = window->width() < 600 ? 8 : 16;
    const int width = std::min(window->width() - 2 * margin, Toast::kMaxWidth);
    // The wrapped message makes the height depend on the width; heightForWidth gives -1 when the
    // layout has no such dependence, and the size hint then serves.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // QRect::bottom() is the last row inside, hence the + 1: bottom 699, height 48 and margin 16
    // give y = 636.
    setGeometry((window->width() - width) / 2, area.bottom() + 1 - height - margin, width, height);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    // Only observes: the event still goes on to the window.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) place();
    return QFrame::eventFilter(watched, event);
}
