#pragma once
// The one look of the keyboard focus on every control that does not show it on its own border
// (text fields, pickers and drop-downs draw the focus outline there): a ring of 2 px in the primary
// colour. Around a control it stands 1 px off the control's edge; where the control's container
// leaves no room for that (a segment, a drawer row) and around a scrolling page area it lies just
// inside the edge, with a white line inside it, so that it shows on a filled button as well. Buttons
// of every kind (filled, outlined, text, tool buttons, the bottom bars' actions, segments, check
// boxes, rows and cards that are buttons) and the page areas that scroll take it from the one ring
// widget of the application; a table paints it on its current cell through its delegate.
//
// The ring is shown whenever the control has the keyboard, whether Tab or a click gave it.
#include <QtGlobal>

class QApplication;
class QPainter;
class QRectF;
class QWidget;

namespace focus_ring {

// A widget sets this property to true to take the ring (a focusable widget that paints itself and
// is no button), or to false to refuse it (a widget that shows its focus otherwise).
inline constexpr const char* kProperty = "focusRing";
// The corner radius of a control whose corners are not the buttons' 8 px (a number), so that the ring
// follows them.
inline constexpr const char* kRadiusProperty = "focusRingRadius";

// Installs the ring's follower of the focus once (Theme::install calls it).
void install(QApplication& app);

// Whether the widget shows the ring while it has the focus.
bool takes(const QWidget* widget);

// Paints the ring just inside rect (a table's current cell).
void paintInside(QPainter& painter, const QRectF& rect, qreal radius = 2);

// The ring widget showing now for target, or nullptr.
QWidget* ringOf(const QWidget* target);

}  // namespace focus_ring
