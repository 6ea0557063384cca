#pragma once
// The edges of a page's frame: the app bar on top and the bottom bar (actions, paging). They mark
// themselves; messages (snack bars, toasts) are placed inside what lies between the visible ones,
// so a message never covers a bar.
#include <QRect>

class QWidget;

namespace frame {

enum class Edge { Top, Bottom };

void markEdge(QWidget* bar, Edge edge);

// The part of the window between its visible top and bottom edges (the whole window without any).
QRect messageArea(QWidget* window);

// Where a page's visible bottom bar begins, in the page's coordinates (its height without one).
int bottomEdgeOf(QWidget* page);

}  // namespace frame
