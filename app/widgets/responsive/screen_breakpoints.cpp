/*
 * Judges a size by its shorter side, so turning a device between portrait and landscape gives the
 * same answer.
 */
#include "widgets/responsive/screen_breakpoints.h"

#include <QSizeF>
#include <QWidget>
#include <algorithm>

bool isTabletSize(const QSizeF& windowSize) {
    return std::min(windowSize.width(), windowSize.height()) >= kTabletShortestSide;
}

bool isTabletWidth(const QWidget* context) {
    if (!context) return false;
    return isTabletSize(QSizeF(context->window()->size()));
}
