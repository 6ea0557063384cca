#pragma once
// The items of the searchable dropdown, and the filter each open dropdown puts over them.
// One model serves every picker over the same list (all account pickers of a form, every row's
// item picker): a picker only keeps a key, and builds its own filter when its popup first opens.
#include <QAbstractListModel>
#include <QFont>
#include <QHash>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>

struct DropdownItem {
    QString key;         // identity: pickers compare items by it (an id, an account code)
    QString text;        // what the list and the field show
    QStringList search;  // the texts the search box looks into; empty means the text itself
    QVariant value;      // the use's own object (an AccountGuide, an ItemCard, ...)
    QString fieldText;   // what the closed field shows when picked; empty means the text
};

class DropdownModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, ValueRole };

    explicit DropdownModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // Items from a list: `key` and the `searchFields` are text members of T, `text` makes the shown
    // text; the object itself becomes the value. E.g. accounts searched by code and Arabic name:
    //   DropdownModel::itemsOf<AccountGuide>(accounts, &AccountGuide::totalCode,
    //       [](const AccountGuide& a) { return a.totalCode + " - " + a.nameA; },
    //       {&AccountGuide::totalCode, &AccountGuide::nameA});
    template <class T>
    static QList<DropdownItem> itemsOf(const QList<T>& list, QString T::*key, const std::function<QString(const T&)>& text,
                                       std::initializer_list<QString T::*> searchFields) {
        QList<DropdownItem> items;
        items.reserve(list.size());
        for (const T& object : list) {
            DropdownItem item{object.*key, text(object), {}, QVariant::fromValue(object)};
            item.search.reserve(int(searchFields.size()));
            for (QString T::*field : searchFields) item.search << object.*field;
            items << std::move(item);
        }
        return items;
    }

    // Replaces every item (a model reset); pickers keep their keys and show the new texts.
    void setItems(QList<DropdownItem> items);
    const QList<DropdownItem>& items() const { return _items; }
    // The row of the first item with this key, or -1.
    int rowOfKey(const QString& key) const;
    // The item with this key, or nullptr (valid until the items change).
    const DropdownItem* itemOfKey(const QString& key) const;
    // True when one of the row's search texts holds needle (case-sensitive); an empty needle matches.
    bool matches(int row, const QString& needle) const;
    // The width of the widest item as the pickers' own rows draw it in `font`: `measure` runs the
    // first time a picker over these items asks for that font, and its figure serves every picker
    // after it (each row of a form builds its own picker), until the items change.
    int widestRow(const QFont& font, const std::function<int()>& measure) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<DropdownItem> _items;
    QHash<QString, int> _rowOfKey;
    mutable QHash<QString, int> _widestRowOfFont;  // by QFont::key()
};

// The rows of a DropdownModel whose search texts hold the needle.
class DropdownFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit DropdownFilterProxy(DropdownModel* model, QObject* parent = nullptr);
    QString needle() const { return _needle; }
    void setNeedle(const QString& needle);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    DropdownModel* _model;
    QString _needle;
};
