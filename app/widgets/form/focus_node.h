#pragma once
// A focus node: the handle by which a form asks for, watches and drops the focus of one field,
// whether or not the field's widget exists yet. A field attaches its editor to the node; a node
// that skips traversal is passed over by Tab and by the form's next/previous moves, while a
// click still focuses it.
#include <QObject>
#include <QPointer>
#include <QWidget>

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

// Orders Tab and the fields' next/previous moves by the numeric focus order of the fields inside
// one container (lower first); fields without an order keep their place after the ordered ones.
// A screen makes one for its form's container; fields find it by walking up their parents.
class FocusTraversalGroup : public QObject {
    Q_OBJECT
public:
    // The dynamic property that holds a widget's order (a double) on the widget that takes focus.
    static constexpr const char* kOrderProperty = "focusOrder";

    explicit FocusTraversalGroup(QWidget* container);
    // The group of the nearest ancestor that has one, or nullptr.
    static FocusTraversalGroup* of(const QWidget* widget);

    // Rewrites the tab chain of the container's ordered widgets now.
    void reorder();
    // Reorders once the current event is handled (several fields appearing together reorder once).
    void invalidate();

private:
    QPointer<QWidget> _container;
    bool _pending = false;
};
