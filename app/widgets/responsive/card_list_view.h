#pragma once
// A list of painted cards, one per model row, that takes its full height: the page scrolls, not
// the list, and the mouse wheel passes on to the page. Items have one size (the delegate's size
// hint of the first row); nothing is selected and no edit starts by itself: the owner opens the
// one editor that exists at a time.
#include <QListView>

#include "widgets/form/focus_node.h"

class CardListView : public QListView {
    Q_OBJECT
public:
    static constexpr int kGap = 5;  // around each card: cards stand 10 px apart

    explicit CardListView(QWidget* parent = nullptr);
    // The height that shows every card.
    int contentHeight() const;
    // Moves the focus on from the list as Tab (Shift+Tab) does: through the form's traversal group.
    bool moveFocusOut(bool next) { return keyboard::moveFocus(this, next); }

protected:
    void wheelEvent(QWheelEvent* event) override;
};
