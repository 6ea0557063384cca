#pragma once
// A picker's popup row of two texts: the first in bold, cut with an ellipsis, the second smaller
// and grey at the row's trailing end (both in the highlighted-text colour on the selected row).
// The voucher's account and currency pickers and the invoice's payment account picker draw their
// rows with it.
#include <QStyledItemDelegate>
#include <functional>

class TwoTextDelegate : public QStyledItemDelegate {
public:
    using TextFn = std::function<QString(const QModelIndex&)>;
    // How the second text runs: in the page's direction, or always left to right (a code of
    // digits, which an Arabic page would otherwise reorder around its punctuation).
    enum class SecondText { FollowsPage, LeftToRight };

    TwoTextDelegate(TextFn first, TextFn second, SecondText secondText = SecondText::FollowsPage,
                    QObject* parent = nullptr);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TextFn _first;
    TextFn _second;
    SecondText _secondText;
};
