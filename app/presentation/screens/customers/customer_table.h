#pragma once
// The accounts as a table at desktop width: code, Arabic name, English name, phone and tax number.
// The service hands out one account per request, so the list is walked: "first", then "next" from
// the anchor the service named with the last account walked ("customer_id", which need not be the
// account's id), a batch at a time as the table asks for more (scrolled to its end, or not yet
// full). The walk ends at the total the service reports, at an account already walked, or at an
// answer without an account or without an anchor; a failed answer stops it until the next reload. Search results
// can take the walked list's place and give it back unchanged.
#include <QAbstractTableModel>
#include <QSet>
#include <optional>

#include "data/models/account_guide.h"
#include "data/services/quick_add_customer_service.h"

class CustomerTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { CodeColumn, ArabicNameColumn, EnglishNameColumn, PhoneColumn, TaxNumberColumn, ColumnCount };
    static constexpr int kBatch = 40;

    // The service stays the caller's.
    CustomerTableModel(QuickAddCustomerService* service, bool isSupplier, QObject* parent = nullptr);

    // Forgets the walked accounts and walks again from the first.
    void reload();
    // Shows these accounts instead of the walked ones (search results).
    void showResults(AccountGuideList results);
    // Shows the walked accounts again.
    void showWalked();
    bool showsResults() const { return _showsResults; }
    bool isWalking() const { return _busy; }
    // The accounts the service counts (0 until it has answered).
    qint64 totalCount() const { return _total; }
    int walkedCount() const { return int(_walked.size()); }

    const AccountGuide* account(int row) const;
    // The anchor the service named with a walked account (none for a search result).
    std::optional<qint64> anchor(int row) const;
    int rowOfId(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // Accounts were added to the walked list.
    void walked();

private:
    struct Row {
        AccountGuide account;
        QString phone;
        QString taxNumber;
        std::optional<qint64> anchor;
    };
    static Row rowOf(const AccountGuide& account);
    const QList<Row>& shown() const { return _showsResults ? _results : _walked; }
    void step(int remaining);

    QuickAddCustomerService* _service;
    bool _isSupplier;
    QList<Row> _walked;
    QList<Row> _results;
    QSet<QString> _walkedIds;
    bool _showsResults = false;
    bool _busy = false;
    bool _ended = false;
    bool _failed = false;
    qint64 _total = 0;
    quint64 _generation = 0;
};
