#pragma once
// The items card of the sales-family invoice form: every row of the invoice with an item-code
// picker, an item-name picker and seven number fields, adding and deleting rows, the columns the
// user chose, and each field handed to the invoice arithmetic when it loses focus.
//
// The rows are one model (SaleItemsModel) shown either as a table (wide) or as one painted card per
// row (narrow); an editor exists only in the cell being edited. The keyboard walks the cells in the
// form's numeric focus order, row x 10 + 1000 + the column's offset (code 0, count 1, weight 2,
// price 3, fees 4, fees total 5, VAT 6, total 7); the name picker and hidden columns are never
// stops. Tab and Enter go on from the last cell, and Shift+Tab back from the first, to the form's
// next (previous) stop (keyboard::moveFocus). Ctrl+Insert adds a row and focuses
// its code picker; Ctrl+Delete or a row's context menu asks to delete that row. The mouse wheel
// scrolls the page and never changes a cell.
//
// Object names for tests: productsTable, productCards, rowsCountLabel, rowsTotalLabel,
// addItemButton, columnsChip.
#include <QPointer>
#include <QPersistentModelIndex>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "data/models/init_sale_invoice_data.h"
#include "widgets/sale/dropdown_focus_manager.h"
#include "widgets/sale/sale_items_model.h"

class DropdownModel;
class QAbstractItemView;
class QLabel;
class QPushButton;
class QToolButton;
class SaleCalculationCubit;
class SaleInvoiceData;
class SaleProductCubit;
class SaleProductsVisibilityCubit;
class SectionCard;
class SlideOverlay;
class TextController;
class ProductsTableView;
class ProductsCardView;
class ProductCardDelegate;
class ProductCellDelegate;

// The three state holders of the screen the section works with.
struct ProductsInvoiceCubits {
    SaleProductsVisibilityCubit& visibility;
    SaleProductCubit& products;
    SaleCalculationCubit& calculation;
};

struct ProductsInvoiceOptions {
    bool readOnly = false;                // the screen's view and delete modes
    bool isPurchase = false;              // the price column reads "field.purchase_price"
    bool expanded = true;                 // the section's body is shown
    std::function<void()> onToggle;       // the heading was used; the caller flips "sales_products_info"
    bool isWide = false;                  // table layout; false gives one card per row
};

class ProductsInvoiceBuilder : public QWidget {
    Q_OBJECT
public:
    static inline const QString kSectionKey = QStringLiteral("sales_products_info");

    // One keyboard stop of the rows: row, model column and numeric focus order.
    struct FocusStop {
        int row;
        int column;
        double order;
    };

    // The init data is shared with the screen: a successful column save rewrites its closed list.
    ProductsInvoiceBuilder(std::shared_ptr<InitSaleInvoiceData> initSaleInvoiceData,
                           std::shared_ptr<SaleInvoiceData> saleInvoiceData, ProductsInvoiceCubits cubits,
                           ProductsInvoiceOptions options = {}, QWidget* parent = nullptr);
    ~ProductsInvoiceBuilder() override;

    // row x 10 + 1000 + offset.
    static double focusOrder(int row, int offset);

    // The container's inputs changing.
    void setSaleInvoiceData(std::shared_ptr<SaleInvoiceData> saleInvoiceData);
    void setReadOnly(bool readOnly);
    void setExpanded(bool expanded);
    void setWide(bool isWide);
    bool isWide() const { return _options.isWide; }
    bool isReadOnly() const { return _options.readOnly; }

    // The stops in focus order (none when read-only).
    QList<FocusStop> focusStops() const;
    // Enters the rows at their first (last) stop, as Tab (Shift+Tab) arriving from a neighbour does.
    bool focusFirstCell();
    bool focusLastCell();
    // Opens the editor of a cell and focuses it; false when the cell cannot be edited.
    bool focusCell(int row, const QString& key);

    InputFocusManager& focusManager() { return _focusManager; }
    SaleItemsModel* model() const { return _model; }
    // The view that shows the rows now: the table or the cards.
    QAbstractItemView* rowsView() const;
    // The editor open now (a CustomFormInput or a SearchableDropdown), or nullptr.
    QWidget* currentEditor() const { return _editor; }
    int editingRow() const { return _editor ? _editRow : -1; }
    QString editingKey() const;
    SectionCard* card() const { return _card; }
    // The visible product columns, in the table's order.
    QList<ProductColumn> _tableColumns() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class OpenReason { Click, Tab, Program };

    void _buildItemModels();
    void _rebuildRows();
    void _applyColumns();
    void _updateViewHeights();
    void _bindTotal();
    void _retranslate();
    bool _deletable() const;
    bool _isColumnShown(int column) const;

    QModelIndex _indexFor(int row, int column) const;
    QWidget* _createEditor(int row, int column, QWidget* parent);
    bool _openEditor(int row, int column, OpenReason reason);
    void _closeEditor();
    void _move(bool forward);
    void _moveFrom(double order, bool forward);
    void _leave(bool forward);
    void _handleViewPress(QAbstractItemView* view, const QPoint& pos);
    bool _handleKey(QKeyEvent* key, bool fromEditor);
    void _onFocusChanged(QWidget* old, QWidget* now);
    void _showRowMenu(const QPoint& globalPos, int row);
    void _addRowAndFocus();
    void _deleteRow(int row);
    void _runColumnOperation(int row, ProductColumnOperation operation, const TextController* controller);
    void _onProductSelected(int row, const std::optional<ItemCard>& item);
    void _setEmptyTextIfZero(TextController* controller);
    void _showColumnEditModal();

    std::shared_ptr<InitSaleInvoiceData> _init;
    std::shared_ptr<SaleInvoiceData> _form;
    SaleProductsVisibilityCubit& _visibilityCubit;
    SaleProductCubit& _productCubit;
    SaleCalculationCubit& _calculationCubit;
    ProductsInvoiceOptions _options;
    InputFocusManager _focusManager;

    SaleItemsModel* _model = nullptr;
    DropdownModel* _codeItems = nullptr;  // shared by every row's code picker
    DropdownModel* _nameItems = nullptr;  // shared by every row's name picker
    SectionCard* _card = nullptr;
    QToolButton* _chip = nullptr;
    ProductsTableView* _table = nullptr;
    ProductCellDelegate* _cellDelegate = nullptr;
    ProductsCardView* _cards = nullptr;
    ProductCardDelegate* _cardDelegate = nullptr;
    QWidget* _footer = nullptr;
    QLabel* _countLabel = nullptr;
    QLabel* _totalLabel = nullptr;
    QPushButton* _addButton = nullptr;
    QMetaObject::Connection _totalConnection;

    QPointer<QWidget> _editor;
    QPersistentModelIndex _editIndex;
    int _editRow = -1;
    int _editColumn = -1;
    int _pendingColumn = -1;  // the column the card delegate makes its next editor for
};
