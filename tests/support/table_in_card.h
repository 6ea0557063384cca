#pragma once
// How a table sits in the card that holds it, as shown: the rows it shows whole (scrolled to the
// top), the whole rows its height has room for, and the height of the card left empty under it.
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

#include "widgets/card/section_card.h"

struct TableInCard {
    int wholeRows = 0;
    int rowsRoom = 0;
    int emptyBelow = 0;
};

// `box` is the widget that holds the table in the card (the table with its footer row, or the table).
inline TableInCard tableInCard(const QTableView* table, const QWidget* box, const QWidget* card) {
    TableInCard out;
    const int shown = table->viewport()->height();
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        if (table->visualRect(table->model()->index(r, 0)).bottom() >= shown) break;
        ++out.wholeRows;
    }
    out.rowsRoom = shown / table->verticalHeader()->defaultSectionSize();
    out.emptyBelow = card->height() - box->mapTo(card, QPoint(0, box->height())).y();
    return out;
}
