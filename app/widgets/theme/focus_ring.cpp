#include "widgets/theme/focus_ring.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTextEdit>
#include <algorithm>

#include "widgets/theme/theme.h"

namespace focus_ring {
namespace {

constexpr qreal kWidth = 2;
// Room between a control's edge and the ring around it.
constexpr int kGap = 1;
constexpr int kOutset = int(kWidth) + kGap;
// How far up the ring looks for a container with room around the control.
constexpr int kClimb = 3;

// The corners of a control: round for a small square button (the app bar's, the paging arrows),
// none for a page area, the buttons' 8 px otherwise.
qreal cornerOf(const QWidget* target) {
    if (const QVariant own = target->property(kRadiusProperty); own.isValid()) return own.toReal();
    if (qobject_cast<const QAbstractScrollArea*>(target)) return 0;
    const QSize size = target->size();
    if (std::abs(size.width() - size.height()) <= 2 && size.height() <= 56) return size.height() / 2.0;
    return std::min<qreal>(8, size.height() / 2.0);
}

// A container the ring may not be put in: one that takes every child as a part of its own.
bool refusesRing(const QWidget* host) {
    return qobject_cast<const QSplitter*>(host) || qobject_cast<const QMainWindow*>(host);
}

class Ring : public QWidget {
public:
    Ring() {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    bool outside = true;
    qreal corner = 8;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!outside) {
            paintInside(painter, QRectF(rect()), corner);
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppColors::primary, kWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal half = kWidth / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), corner + kOutset - half,
                                corner + kOutset - half);
    }
};

// Follows the application's focus and keeps the one ring around the focused control: above it, in
// the nearest container that has room around it (or just inside its edge), moved with it.
class Follower : public QObject {
public:
    explicit Follower(QObject* parent) : QObject(parent) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    }
    QWidget* ringOf(const QWidget* target) const {
        return _ring && _target == target && _ring->isVisible() ? _ring.data() : nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange:
                if (watched->isWidgetType() && !_placing) place();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void follow(QWidget* now) {
        for (const QPointer<QWidget>& w : std::as_const(_watched))
            if (w) w->removeEventFilter(this);
        _watched.clear();
        _target = now && takes(now) && !now->isWindow() ? now : nullptr;
        if (_target)
            for (QWidget* w = _target; w && !w->isWindow(); w = w->parentWidget()) {
                w->installEventFilter(this);
                _watched << w;
            }
        place();
    }

    void hideRing() {
        if (_ring) _ring->hide();
    }

    void place() {
        if (!_target || !_target->isVisible() || !_target->hasFocus()) return hideRing();
        QWidget* host = nullptr;
        QRect box;
        bool outside = !qobject_cast<QAbstractScrollArea*>(_target.data());
        if (outside) {
            int climbed = 0;
            for (QWidget* at = _target->parentWidget(); at && climbed < kClimb; at = at->parentWidget(), ++climbed) {
                const QRect around = QRect(_target->mapTo(at, QPoint(0, 0)), _target->size())
                                         .adjusted(-kOutset, -kOutset, kOutset, kOutset);
                if (!refusesRing(at) && at->rect().contains(around)) {
                    host = at;
                    box = around;
                    break;
                }
                if (at->isWindow()) break;
            }
            outside = host != nullptr;
        }
        if (!host) {
            host = _target->parentWidget();
            if (!host || refusesRing(host)) return hideRing();
            box = _target->geometry();
        }
        if (!_ring) _ring = new Ring;
        const QScopedValueRollback placing(_placing, true);
        if (_ring->parentWidget() != host) _ring->setParent(host);
        _ring->outside = outside;
        _ring->corner = cornerOf(_target);
        _ring->setGeometry(box);
        _ring->raise();
        _ring->show();
        _ring->update();
    }

    QPointer<QWidget> _target;
    QPointer<Ring> _ring;
    QList<QPointer<QWidget>> _watched;
    bool _placing = false;
};

QPointer<Follower>& follower() {
    static QPointer<Follower> one;
    return one;
}

}  // namespace

void install(QApplication& app) {
    if (follower()) return;
    follower() = new Follower(&app);
}

bool takes(const QWidget* widget) {
    if (!widget) return false;
    const QVariant own = widget->property(kProperty);
    if (own.isValid()) return own.toBool();
    // A table paints the ring on its current cell; text areas show their caret.
    if (qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
        qobject_cast<const QPlainTextEdit*>(widget))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractScrollArea*>(widget);
}

void paintInside(QPainter& painter, const QRectF& rect, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const qreal half = kWidth / 2;
    painter.setPen(QPen(AppColors::primary, kWidth));
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius, radius);
    // A white line inside the ring, so that it shows on a filled control too.
    const qreal inner = kWidth + 0.5;
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRoundedRect(rect.adjusted(inner, inner, -inner, -inner), std::max<qreal>(0, radius - inner),
                            std::max<qreal>(0, radius - inner));
    painter.restore();
}

QWidget* ringOf(const QWidget* target) { return follower() ? follower()->ringOf(target) : nullptr; }

}  // namespace focus_ring
