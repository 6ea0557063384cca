#pragma once
// The entry screens' content column: as wide as the page allows up to its maximum width, centred.
#include <QBoxLayout>
#include <QWidget>

inline void addCenteredColumn(QBoxLayout* layout, QWidget* column, int maxWidth) {
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, column->sizePolicy().verticalPolicy());
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The column takes nearly all the width until it reaches its maximum; the sides take the rest.
    row->addStretch(1);
    row->addWidget(column, 1000);
    row->addStretch(1);
    layout->addLayout(row);
}
