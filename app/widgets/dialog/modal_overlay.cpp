/*
 * Covers a window with a dimmed child widget and keeps a centred panel fitted to it. The creator
 * fills the panel through panelLayout(), then calls open(), which sizes, shows and registers the
 * overlay before choosing the focus. Dismissal and the content's own answer all run through
 * finish(), whose flag lets one result out before the overlay is deleted.
 */
#include "widgets/dialog/modal_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "widgets/dialog/overlay_layers.h"
#include "widgets/theme/theme.h"

ModalOverlay::ModalOverlay(QWidget* anchor, int maxPanelWidth)
    : QWidget(anchor->window()), _maxPanelWidth(maxPanelWidth) {
    setObjectName(QStringLiteral("modalOverlay"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    _panel = new QWidget(this);
    _panel->setObjectName(QStringLiteral("modalPanel"));
    _panel->setAttribute(Qt::WA_StyledBackground);
    _panel->setStyleSheet(QStringLiteral("#modalPanel { background: white; border-radius: 14px; }"));
    _panelLayout = new QVBoxLayout(_panel);
    _panelLayout->setContentsMargins(20, 18, 20, 12);
    _panelLayout->setSpacing(12);
    parentWidget()->installEventFilter(this);
    // An explicit hide keeps Qt from showing the overlay along with its window before open() is
    // called.
    hide();
}

void ModalOverlay::open() {
    place();
    show();
    raise();
    overlay_layers::push(this);
    // Focus the first focusable widget of the panel, else the overlay itself.
    QWidget* first = _panel->nextInFocusChain();
    // The focus chain is a ring through the whole window, so the walk skips widgets outside the
    // panel and ends when it comes back to the panel itself.
    while (first && first != _panel && !(_panel->isAncestorOf(first) && (first->focusPolicy() & Qt::TabFocus)))
        first = first->nextInFocusChain();
    if (first && _panel->isAncestorOf(first)) first->setFocus(Qt::PopupFocusReason);
    else setFocus(Qt::PopupFocusReason);
}

void ModalOverlay::finish(const QVariant& result) {
    if (_finished) return;
    _finished = true;
    hide();  // leaves the layers: the focus goes back to where it was
    emit finished(result);
    close();
}

void ModalOverlay::place() {
    QWidget* window = parentWidget();
    setGeometry(window->rect());
    const int margin = window->width() < 600 ? 16 : 40;
    const int width = std::min(_maxPanelWidth, window->width() - 2 * margin);
    // With the default maximum, a 1000 px window gives 420 and a 300 px one 300 - 32 = 268; at 220
    // px the result 188 is raised to 200, so there the margin gives way.
    _panel->setFixedWidth(std::max(200, width));
    const int height = std::min(_panel->heightForWidth(_panel->width()) > 0 ? _panel->heightForWidth(_panel->width())
                                                                             : _panel->sizeHint().height(),
                                window->height() - 2 * margin);
    _panel->setGeometry((window->width() - _panel->width()) / 2, (window->height() - height) / 2, _panel->width(), height);
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    // Press and release must both fall outside the panel, so a drag that starts or ends on it does
    // not dismiss.
    _pressedOutside = !_panel->geometry().contains(event->position().toPoint());
    event->accept();
}

void ModalOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (_pressedOutside && _barrierDismissible && !_panel->geometry().contains(event->position().toPoint())) finish();
    _pressedOutside = false;
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        finish();
        return;
    }
    // Accepted so that keys the panel's widgets ignore do not travel on to the window.
    event->accept();
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        place();
    return QWidget::eventFilter(watched, event);
}

bool ModalOverlay::focusNextPrevChild(bool next) {
    // Tab stays inside the panel.
    QList<QWidget*> chain;
    for (QWidget* w : _panel->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled()) chain << w;
    if (chain.isEmpty()) return true;
    // Follow the focus chain order.
    QList<QWidget*> ordered;
    // findChildren() follows the object tree, not the Tab order, so the stops are sorted by
    // walking the chain once round.
    QWidget* w = _panel;
    do {
        w = w->nextInFocusChain();
        if (chain.contains(w) && !ordered.contains(w)) ordered << w;
    } while (w != _panel && ordered.size() < chain.size() && w);
    const qsizetype at = ordered.indexOf(QApplication::focusWidget());
    const qsizetype n = ordered.size();
    // Adding n keeps the index from going negative: with 3 stops, back from 0 gives (0 - 1 + 3) %
    // 3 = 2. Focus on none of the stops starts at 0.
    const qsizetype target = at < 0 ? 0 : (at + (next ? 1 : -1) + n) % n;
    ordered[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
