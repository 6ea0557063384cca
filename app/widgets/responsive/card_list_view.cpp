/*
 * Sets up a list that neither scrolls, edits nor selects, and works out the height at which all
 * its cards show.
 */
#include "widgets/responsive/card_list_view.h"

#include <QWheelEvent>

CardListView::CardListView(QWidget* parent) : QListView(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setTabKeyNavigation(false);
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setSpacing(kGap);
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
}

int CardListView::contentHeight() const {
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0 || !itemDelegate()) return 2 * frameWidth();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The first row stands for all, and the spacing lies on both sides of a card: 3 cards of 80
    // with spacing 5 give 3 * (80 + 10) = 270, plus the frame.
    const int card = itemDelegate()->sizeHint(option, model()->index(0, modelColumn(), rootIndex())).height();
    return rows * (card + 2 * spacing()) + 2 * frameWidth();
}

// The wheel belongs to the page: the cards never scroll by themselves nor change a field.
void CardListView::wheelEvent(QWheelEvent* event) { event->ignore(); }
