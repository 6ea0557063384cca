#pragma once
// The two views of the invoice item rows and their delegates: a table with a one-line heading
// (wide layouts) and a list of painted cards (narrow layouts). Both take their full height (the
// page scrolls, not the view) and pass the mouse wheel on to the page. The delegates paint the
// cells and ask the items section for the one editor that exists at a time.
#include <QHeaderView>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "widgets/responsive/card_list_view.h"

// Makes the editor of a cell (row, model column) inside parent.
using ProductEditorFactory = std::function<QWidget*(int row, int column, QWidget* parent)>;

class ProductsHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit ProductsHeaderView(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

class ProductsTableView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 42;
    static constexpr int kNumberWidth = 40;
    static constexpr int kDeleteWidth = 46;
    static constexpr int kHeadingPadding = 6;  // on each side of a heading's text

    explicit ProductsTableView(QWidget* parent = nullptr);
    // Widths in proportion to the flex of the shown product columns, none narrower than its heading.
    void fitColumns();
    int contentHeight() const;
    // Moves the focus on from the list as Tab (Shift+Tab) does: through the form's traversal group.
    bool moveFocusOut(bool next) { return keyboard::moveFocus(this, next); }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

class ProductCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ProductCellDelegate(ProductEditorFactory factory, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The editors write their controllers themselves, and the items section handles their keys.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    // The view's own editing keys would take Tab, Shift+Tab and Escape from an editor that takes
    // the focus itself (the pickers) before the items section sees them.
    bool eventFilter(QObject*, QEvent*) override { return false; }

private:
    ProductEditorFactory _factory;
};

class ProductsCardView : public CardListView {
    Q_OBJECT
public:
    explicit ProductsCardView(QWidget* parent = nullptr);
};

// One card per row. From top to bottom: the code picker, the name picker, count and weight, price
// and fees, fees total and VAT, then the total with the delete button; a group shows when one of its
// columns does, and a hidden column leaves its pair's whole width to the other.
class ProductCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kFieldHeight = 50;
    static constexpr int kPadding = 12;
    static constexpr int kSpacing = 8;
    static constexpr int kDeleteWidth = 44;
    // The model column an editor belongs to (a property on the editor).
    static constexpr const char* kColumnProperty = "productColumn";

    struct Layout {
        QList<QPair<int, QRect>> fields;  // model column, rectangle
        QRect deleteButton;               // empty when deleting is not offered
    };

    ProductCardDelegate(ProductEditorFactory factory, QObject* parent);
    void setShownColumns(const QSet<int>& columns) { _shown = columns; }
    void setDeletable(bool deletable) { _deletable = deletable; }
    // The fields of a card drawn in rect.
    Layout layoutFor(const QRect& rect, Qt::LayoutDirection direction) const;
    int cardHeight() const;
    // The model column under pos in a card drawn in rect; -2 for its delete button, -1 for none.
    int hit(const QRect& rect, Qt::LayoutDirection direction, const QPoint& pos) const;
    // The editor that the next createEditor makes is for this column.
    void setPendingColumn(int column) { _pendingColumn = column; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The editors write their controllers themselves, and the items section handles their keys.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    bool eventFilter(QObject*, QEvent*) override { return false; }

private:
    QList<QList<int>> _groups() const;
    ProductEditorFactory _factory;
    QSet<int> _shown;
    bool _deletable = false;
    int _pendingColumn = -1;
};
