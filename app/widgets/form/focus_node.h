#pragma once
// A focus node: the handle by which a form asks for, watches and drops the focus of one field,
// whether or not the field's widget exists yet. A field attaches its editor to the node; a node
// that skips traversal is passed over by Tab and by the form's next/previous moves, while a
// click still focuses it.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class FocusNode : public QObject {
    Q_OBJECT
public:
    explicit FocusNode(QObject* parent = nullptr) : QObject(parent) {}

    bool hasFocus() const { return _widget && _widget->hasFocus(); }
    // Focuses the attached widget (when there is one).
    void requestFocus();
    // Takes focus away from the attached widget when it has it.
    void unfocus();

    bool skipTraversal() const { return _skipTraversal; }
    void setSkipTraversal(bool skip);

    QWidget* widget() const { return _widget; }
    // Binds the node to the editor that takes focus for it (one at a time).
    void attach(QWidget* widget);
    void detach(QWidget* widget);

signals:
    void focusChanged(bool hasFocus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyPolicy();
    QPointer<QWidget> _widget;
    bool _skipTraversal = false;
};

// The one Tab order of a form. Its stops are the widgets of the container that Tab may focus
// (visible, enabled, not read-only, pickers included), in reading order: top to bottom, and within
// a line from the start side of the page's direction, each container read whole before the next.
// Among the widgets that carry a numeric order (kOrderProperty) the numbers decide: they take the
// places the ordered widgets hold in reading order, sorted by their numbers. After the last stop
// come the exits (the confirm button, then cancel), then the first stop again; Shift+Tab walks back,
// and from the first stop reaches the page's app-bar buttons (back, then menu) before the exits.
// An item view is one stop: it enters its rows itself when focused by Tab or Shift+Tab, and hands
// the focus back with keyboard::moveFocus when the trader walks out of them.
class FocusTraversalGroup : public QObject {
    Q_OBJECT
public:
    // The dynamic property that holds a widget's order (a double) on the widget that takes focus.
    static constexpr const char* kOrderProperty = "focusOrder";

    explicit FocusTraversalGroup(QWidget* container);
    ~FocusTraversalGroup() override;
    // The group of the nearest ancestor (within the window) that has one, or the shown group whose
    // exit the widget is; nullptr when none.
    static FocusTraversalGroup* of(const QWidget* widget);

    QWidget* container() const { return _container; }
    // The buttons that follow the last field (confirm first), asked for each time they are needed;
    // those that are hidden or disabled are passed over. They become Tab stops (not click stops).
    // An exit inside the container (a page's results) is walked only there, not among the fields.
    void setExits(std::function<QList<QWidget*>()> exits);

    // The stops in order, the exits last.
    QList<QWidget*> stops() const;
    // Moves the focus on from `from` (a stop, a widget inside one, or any widget of the container):
    // to the next stop, or the previous one. False when the group has no stop to go to.
    bool move(QWidget* from, bool forward);
    // Focuses the first stop that is a field (the exits excluded).
    bool focusFirst();

private:
    QList<QWidget*> _ordered(QWidget* including) const;
    QList<QWidget*> _exits() const;
    // The page's app-bar buttons, which Shift+Tab reaches from the first stop.
    QList<QWidget*> _entries() const;

    QPointer<QWidget> _container;
    std::function<QList<QWidget*>()> _exitsFn;
};

namespace keyboard {
// Installs the application's key rules once (the program and the test main call it): Tab and
// Shift+Tab walk the focused widget's traversal group; Enter presses the focused button.
void install();
// Whether the key is Enter or Return without Ctrl, Alt or Meta (Shift allowed when shiftToo).
bool isEnter(const class QKeyEvent* event, bool shiftToo = false);
// Moves the focus on from `from` as Tab (forward) or Shift+Tab does: through its traversal group
// when it has one, else along the window's focus chain. True when the focus went elsewhere.
bool moveFocus(QWidget* from, bool forward);
// Whether Tab may stop at the widget now.
bool isStop(const QWidget* widget);
// Whether the widget is going away: it or a widget holding it is being destroyed, or it is hidden
// (a form rebuilt or a page left deletes or hides its old fields while one of them still holds the
// focus). No focus-out work runs on such a widget: what it would reach may be half destroyed.
bool isGoing(const QWidget* widget);
// Whether the widget or a widget holding it (within its window) is being destroyed.
bool isBeingDestroyed(const QWidget* widget);
// Focuses the first widget under root named `name` that Tab may stop at now (a form rebuilt under
// the same names may still hold its old, hidden widgets); false when there is none.
bool focusNamed(const QWidget* root, const QString& name);
// Scrolls the page area holding the widget until the widget shows.
void showInView(QWidget* widget);
// Declares where a page (or a sheet) starts: the field the trader types in first, the page's first
// place of the frame's landing rule (widgets/frame/landing.h). It takes the keyboard when the page
// itself is given the focus (the navigator gives it to a page as it shows it, a sheet takes it as it
// opens) and when settle() finds the keyboard on no place of the page. `start` is asked each time;
// nullptr while the field does not exist yet.
void setStart(QWidget* page, std::function<QWidget*()> start);
// Call when the page's start field has just been built (its form arrived after the page showed): on
// the next turn of the event loop, once the field shows, the field takes the keyboard if the keyboard
// then stands on no place of the page (landing::settle). A field the trader went to, or a layer
// opened over the page, keeps it.
void settle(QWidget* page);
}  // namespace keyboard
