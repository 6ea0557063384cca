#pragma once
// Which product columns the invoice items section shows. The choice belongs to the tenant: the init
// data brings the hidden ("closed") columns and a save sends them back to the server.
#include <QFuture>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>

#include "business_logic/cubit/sale/sale_products_visibility_state.h"
#include "data/repos/sale_repo.h"
#include "platform/cubit.h"

// Column key → shown, in insertion order.
using ColumnVisibility = QList<QPair<QString, bool>>;

class SaleProductsVisibilityCubit : public Cubit<SaleProductsVisibilityState> {
    Q_OBJECT
public:
    // The product columns, in the order the items section lays them out.
    static const QStringList& columnKeys();

    explicit SaleProductsVisibilityCubit(std::shared_ptr<SaleRepo> repo, QObject* parent = nullptr)
        : Cubit(std::make_shared<SaleProductsVisibilityInitial>(), parent), _saleRepo(std::move(repo)) {}

    // Every column shown but the closed ones; keys that are not columns are ignored. Emits nothing.
    void initializeVisibility(const QStringList& closedColumns);
    // True for a column that is not known to be hidden (also before initializeVisibility).
    bool isFieldVisible(const QString& key) const;
    // True when at least one of the keys is visible; false for no keys.
    bool isAnyFieldVisible(const QStringList& keys) const;
    // Puts every change into the visibility map (a new key goes last). Emits nothing.
    void updateMultipleFieldsVisibility(const ColumnVisibility& changes);
    // The hidden keys, in the map's order.
    QStringList getClosedColumns() const;
    const ColumnVisibility& fieldVisibility() const { return _fieldVisibility; }

    // Applies the changes at once (they stay even when the save fails), sends the hidden columns to
    // the server and emits loading, then success or error. On success onSaved receives the saved list,
    // so the caller's init data shows it from now on. Completes when the answer was handled; a closed
    // holder changes and sends nothing.
    QFuture<void> saveVisibilitySettings(const ColumnVisibility& changes,
                                         std::function<void(const QStringList& closedColumns)> onSaved = {});

private:
    std::shared_ptr<SaleRepo> _saleRepo;
    ColumnVisibility _fieldVisibility;
};
