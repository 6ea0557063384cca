#pragma once
// Ties a ScrollController to the vertical scroll bar of a scroll area: the area's position flows
// into the controller, and the controller's requested offsets move the area.
#include <QAbstractScrollArea>
#include <QScrollBar>

#include "business_logic/cubit/scroll_button/scroll_controller.h"

namespace ScrollControllerBinding {
inline void bind(ScrollController* controller, QAbstractScrollArea* area) {
    QScrollBar* bar = area->verticalScrollBar();
    controller->setOffset(bar->value());
    QObject::connect(bar, &QScrollBar::valueChanged, controller, [controller](int v) { controller->setOffset(v); });
    QObject::connect(controller, &ScrollController::offsetRequested, bar,
                     [bar](double offset) { bar->setValue(int(std::lround(offset))); });
}
}  // namespace ScrollControllerBinding
