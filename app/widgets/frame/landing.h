#pragma once
// Where the keyboard lands on a page: the one rule of every page of the window (and of a full page
// laid over it, such as the print preview).
//
// A page has a first place: the field a trader types in first, or the control the page is worked
// from (a new form's first field, a shown document's first bar action, a list's search box, a
// report's first filter, the preview's page). A page declares it with setStart, or marks the areas it
// lies in with markPlace (the shared bars and frames do so for their pages); the first area that
// shows a stop gives it.
//
// The keyboard lands there, shown as the keyboard focus, whenever the page itself is given the focus
// (the navigator gives it to a page it shows, by a push, a pop back to it or a sign-in; a layer that
// closes gives it back). Coming back, the control that had the focus when the page was left takes it
// again while it is still there. After an action the focus stays useful: when the control holding it
// goes (hidden, disabled for a write, destroyed, or its focus cleared by a store), the focus goes
// back to it once it works again, or, when it is gone, to the first place; until then it waits on the
// page itself, never on the app bar's menu or back button, which take the focus only by Shift+Tab or
// their keys. A layer over the page keeps the keyboard until it closes.
#include <QtGlobal>
#include <functional>

class QWidget;

namespace landing {

// Installs the follower of the application's focus once (keyboard::install calls it).
void install();

// The page lands its keyboard by this rule (every Scaffold does).
void follow(QWidget* page);
// Declares the page's first place (the page follows the rule); `start` is asked each time (nullptr while it does not exist yet).
void setStart(QWidget* page, std::function<QWidget*()> start);
// Marks an area where the first place of the page holding it lies when the page declares none: its
// first stop in the order Tab walks it. Areas are asked in the order they were marked; a hidden area,
// or one without a stop now, is passed over.
void markPlace(QWidget* area);
// The first place of the page now, or nullptr.
QWidget* firstPlace(const QWidget* page);

// On the next turn of the event loop: when the keyboard stands on no place of the page (nowhere, on
// the page itself, on a widget of it that is no stop, or on the app bar's buttons that the trader did
// not go to), it lands on the control that last had it, else on the first place, waiting a moment for
// either to exist or to work again. A control the trader went to, or a layer over the page, keeps it.
void settle(QWidget* page);

// Focuses the widget as the keyboard does and makes the window show the keyboard focus (styles draw
// their focus marks only once the window says the keyboard moved it), scrolled into view.
void focusShown(QWidget* widget);

}  // namespace landing
