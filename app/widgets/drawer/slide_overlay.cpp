/*
 * Covers a host widget with a dimmed layer and moves one panel across it. A single progress value
 * from 0 to 1 drives both the panel's position and the backdrop's darkness. open() runs it up;
 * dismiss() runs it back down from wherever it stands, and the end of that second run deletes the
 * layer. While open, the layer follows the host's size through an event filter.
 */
#include "widgets/drawer/slide_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "widgets/dialog/overlay_layers.h"

namespace {
constexpr int kSlideMs = 250;
constexpr int kDrawerMaxWidth = 340;
constexpr int kSheetMaxWidth = 640;
}  // namespace

SlideOverlay::SlideOverlay(QWidget* host, QWidget* panel, Edge edge)
    : QWidget(host), _host(host), _panel(panel), _edge(edge) {
    setObjectName(edge == Edge::Leading ? QStringLiteral("drawerOverlay") : QStringLiteral("bottomSheetOverlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    _panel->setParent(this);
    _panel->setAutoFillBackground(true);
    host->installEventFilter(this);
    _slide.setDuration(kSlideMs);
    _slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _progress = v.toReal();
        place();
        update();
    });
    connect(&_slide, &QVariantAnimation::finished, this, [this] {
        // The opening run ends here too; only a run started by dismiss() may delete the layer.
        if (_closing) deleteLater();
    });
}

void SlideOverlay::open() {
    setGeometry(_host->rect());
    // Progress is still 0, so the panel is placed outside the visible area before it is first
    // shown.
    place();
    show();
    raise();
    _panel->show();
    overlay_layers::push(this);
    // Keyboard focus moves into the panel; Escape still reaches the layer.
    _panel->setFocus();
    // The first Tab stop of the panel (the drawer's first row) takes it.
    for (QWidget* w = _panel->nextInFocusChain(); w && _panel->isAncestorOf(w); w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(_panel) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    _slide.setStartValue(0.0);
    _slide.setEndValue(1.0);
    _slide.start();
}

void SlideOverlay::dismiss() {
    if (_closing) return;
    _closing = true;
    overlay_layers::pop(this);  // no longer on top while it slides out
    if (_host) _host->removeEventFilter(this);
    _slide.stop();
    _slide.setStartValue(_progress);
    _slide.setEndValue(0.0);
    // The time shrinks with the distance left: dismissed at progress 0.4, the panel takes 101 ms
    // instead of 250. The added 1 keeps the duration above zero when nothing has moved yet.
    _slide.setDuration(int(kSlideMs * _progress) + 1);
    _slide.start();
    emit dismissed();
}

void SlideOverlay::place() {
    const QRect area = rect();
    if (_edge == Edge::Leading) {
        const int w = qMin(kDrawerMaxWidth, int(area.width() * 0.85));
        // The offset is the part of the panel still hidden. In an area 1000 wide at progress 0.5,
        // w is 340 and the offset 170, so x is -170 left to right and 830 right to left.
        const int offset = int((1.0 - _progress) * w);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int x = rtl ? area.width() - w + offset : -offset;
        _panel->setGeometry(x, 0, w, area.height());
    } else {
        const int w = qMin(kSheetMaxWidth, area.width());
        const int h = qMin(_panel->sizeHint().height(), int(area.height() * 0.9));
        const int y = area.height() - int(_progress * h);
        _panel->setGeometry((area.width() - w) / 2, y, w, h);
    }
}

void SlideOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, int(110 * _progress)));
}

void SlideOverlay::mousePressEvent(QMouseEvent* event) {
    // A press that the panel's widgets ignore also arrives here, so the position decides whether
    // it was on the backdrop.
    if (!_panel->geometry().contains(event->position().toPoint())) dismiss();
}

void SlideOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SlideOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _host && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange)) {
        setGeometry(_host->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}
