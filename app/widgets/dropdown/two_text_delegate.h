#pragma once
// A picker's popup row of two texts: the first in bold, cut with an ellipsis, the second smaller
// and grey at the row's trailing end (both in the highlighted-text colour on the selected row).
// Each text reads in its own direction (widgets/theme/text_direction.h): a code of digits keeps its
// order around its punctuation on an Arabic page, an English name its full stop at its end.
// The voucher's account and currency pickers and the invoice's payment account picker draw their
// rows with it.
#include <QStyledItemDelegate>
#include <functional>

class TwoTextDelegate : public QStyledItemDelegate {
public:
    using TextFn = std::function<QString(const QModelIndex&)>;

    TwoTextDelegate(TextFn first, TextFn second, QObject* parent = nullptr);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TextFn _first;
    TextFn _second;
};
