#pragma once
// The item rows of an invoice form as one table model, shared by the items section's table and
// its cards. Column 0 is the row number, columns 1 to 9 the nine product columns in their fixed
// order, the last column the row's delete button. The cells read the form's controllers (and the
// item cards for the two pickers) and follow every change of those controllers; the model itself
// never writes: the editors bind to the controllers directly.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

#include "data/models/item_card.h"

class SaleInvoiceData;
class TextController;

// What a numeric field runs on the invoice arithmetic when it loses focus.
enum class ProductColumnOperation { None, ItemChoice, UpdatePieces, UpdateQuantity, UpdateGenerals, UpdateTotalSalaries, UpdateTotals };

// One product column: its relative width in the table, key, heading (translation key), whether it
// is numeric (heading and value aligned to the end), its focus offset in the row (-1: never a stop)
// and its focus-loss operation.
struct ProductColumn {
    int flex;
    QString key;
    QString labelKey;
    bool numeric;
    int focusOffset;
    ProductColumnOperation onFocusLost;
};

class SaleItemsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kNumberColumn = 0;
    static constexpr int kFirstProductColumn = 1;
    static constexpr int kDeleteColumn = 10;
    enum Role { ColumnKeyRole = Qt::UserRole + 1, NumericRole };

    // The nine product columns, in display order (model column = 1 + position).
    static const QList<ProductColumn>& productColumns();
    // The model column of a product key, or -1.
    static int columnOf(const QString& key);
    // The product column of a model column, or nullptr for the number and delete columns.
    static const ProductColumn* productColumn(int column);
    // The heading translation key of a product key ("field.purchase_price" for the price on the
    // purchase side); the key itself when it is not a product column.
    static QString labelKeyOf(const QString& key, bool isPurchase);

    explicit SaleItemsModel(QObject* parent = nullptr);

    // Shows the rows of a form (a model reset). The form and the item list must outlive the model or
    // be replaced first.
    void setSource(std::shared_ptr<SaleInvoiceData> form, const QList<ItemCard>* itemCards);
    // Re-reads the rows after rows were added or removed (a model reset).
    void reload();
    void setPurchase(bool isPurchase);
    const std::shared_ptr<SaleInvoiceData>& form() const { return _form; }

    // The controller behind a cell (the code controller for both pickers), or nullptr.
    TextController* controller(int row, int column) const;
    // The item card whose id is the row's code text, or nullptr.
    const ItemCard* itemCardOf(int row) const;
    // The heading of a column in the current language.
    QString label(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Tells the views that every heading changed (the language changed).
    void retranslate();

private:
    void _connectControllers();
    void _disconnectControllers();

    std::shared_ptr<SaleInvoiceData> _form;
    const QList<ItemCard>* _itemCards = nullptr;
    QHash<QString, int> _itemOfId;
    bool _isPurchase = false;
    QList<QMetaObject::Connection> _connections;
};
