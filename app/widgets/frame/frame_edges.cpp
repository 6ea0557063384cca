/*
 * Bars carry their edge as a dynamic property, and two functions search a widget's descendants for
 * visible marked bars to find the space they leave free. The search runs afresh on each call, so
 * hiding or moving a bar needs no notice.
 */
#include "widgets/frame/frame_edges.h"

#include <QVariant>
#include <QWidget>

namespace frame {
namespace {
constexpr const char* kEdgeProperty = "nuvarelFrameEdge";
}

void markEdge(QWidget* bar, Edge edge) { bar->setProperty(kEdgeProperty, edge == Edge::Top ? 1 : 2); }

QRect messageArea(QWidget* window) {
    QRect area = window->rect();
    int top = area.top();
    // QRect::bottom() is the last row inside, so 1 is added to make the limit exclusive, as
    // box.top() is below.
    int bottom = area.bottom() + 1;
    for (QWidget* bar : window->findChildren<QWidget*>()) {
        const QVariant edge = bar->property(kEdgeProperty);
        if (!edge.isValid() || !bar->isVisible() || bar->window() != window) continue;
        const QRect box(bar->mapTo(window, QPoint(0, 0)), bar->size());
        if (edge.toInt() == 1) top = std::max(top, box.bottom() + 1);
        else bottom = std::min(bottom, box.top());
    }
    if (bottom - top < 80) return area;  // no room left between them: the whole window
    return QRect(area.left(), top, area.width(), bottom - top);
}

int bottomEdgeOf(QWidget* page) {
    int bottom = page->height();
    for (QWidget* bar : page->findChildren<QWidget*>()) {
        if (bar->property(kEdgeProperty).toInt() != 2 || !bar->isVisible()) continue;
        bottom = std::min(bottom, bar->mapTo(page, QPoint(0, 0)).y());
    }
    return bottom;
}

}  // namespace frame
