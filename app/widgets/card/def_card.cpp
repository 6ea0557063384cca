/*
 * Stacks the children in one vertical layout and paints the background and outline by hand beneath
 * them.
 */
#include "widgets/card/def_card.h"

#include <QPainter>
#include <QVBoxLayout>

#include "widgets/theme/theme.h"

DefCard::DefCard(const QList<QWidget*>& children, const QColor& color, QWidget* parent)
    : QFrame(parent), _color(color) {
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(12, 12, 12, 12);
    _layout->setSpacing(8);
    for (QWidget* child : children) addChild(child);
}

void DefCard::addChild(QWidget* child) { _layout->addWidget(child); }

void DefCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppColors::divider, 1));
    painter.setBrush(_color);
    // The half-pixel inset keeps the 1-pixel outline inside the widget: at width 100 it is centred
    // on 0.5 and 99.5, so no edge is clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
