#pragma once
// The scrolling body of a page whose bars stay pinned: the content keeps its preferred height and
// the page scrolls through all of it, so that the last widget ends above the bottom bar when
// scrolled to. A content left to the scroll area's default would be squeezed to its minimum height
// first (fields and buttons thinner than they are drawn elsewhere) before the page scrolls.
#include <QScrollArea>
#include <QSizePolicy>
#include <QWidget>

namespace page_scroll {

inline void setContent(QScrollArea* scroll, QWidget* content) {
    QSizePolicy policy = content->sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Minimum);
    content->setSizePolicy(policy);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
}

}  // namespace page_scroll
