/*
 * Drives a box's fixed height from its old value to the one its layout now asks for. The animation
 * is a child of the box, found again by name, so a box runs at most one.
 */
#include "widgets/responsive/animated_height.h"

#include <QLayout>
#include <QPointer>
#include <QVariantAnimation>

namespace animated_height {

namespace {
const QString kName = QStringLiteral("heightAnimation");

void release(QWidget* box) {
    box->setMinimumHeight(0);
    box->setMaximumHeight(QWIDGETSIZE_MAX);
}
}  // namespace

void follow(QWidget* box, int from) {
    if (!box) return;
    if (auto* running = box->findChild<QVariantAnimation*>(kName, Qt::FindDirectChildrenOnly)) {
        // Taken over from where the running one stands.
        from = box->height();
        // An animation stopped midway does not reach finished, so the fixed height it set is
        // lifted by the release below, before the new height is measured.
        running->stop();
        delete running;
    }
    release(box);
    if (!box->isVisible() || !box->layout()) return;
    QLayout* layout = box->layout();
    // Content just added is shown by the event loop; the new height counts it from now.
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        if (w && w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->show();
    }
    const int to = layout->hasHeightForWidth() ? layout->totalHeightForWidth(box->width()) : layout->sizeHint().height();
    if (to == from) return;
    auto* animation = new QVariantAnimation(box);
    animation->setObjectName(kName);
    animation->setDuration(kDurationMs);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QPointer<QWidget> guarded(box);
    QObject::connect(animation, &QVariantAnimation::valueChanged, box, [guarded](const QVariant& v) {
        if (guarded) guarded->setFixedHeight(v.toInt());
    });
    QObject::connect(animation, &QVariantAnimation::finished, box, [guarded] {
        if (guarded) release(guarded);
    });
    // Pinned before the first step, so that a box growing from 200 to 320 does not show at 320
    // first.
    box->setFixedHeight(from);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace animated_height
