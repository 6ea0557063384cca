/*
 * Feeds a table view from a service that hands out one account per request. fetchMore starts a
 * batch, and step asks for the first or next account, appends it and calls itself until the batch
 * or the list ends. Search results are held in a second list that can replace the walked rows on
 * display without losing them. reload starts over, and a generation number keeps late answers out
 * of the new list.
 */
#include "presentation/screens/customers/customer_table.h"

#include "core/number_format.h"
#include "platform/continuation.h"
#include "platform/localization.h"
#include "presentation/screens/customers/customer_details.h"

CustomerTableModel::CustomerTableModel(QuickAddCustomerService* service, bool isSupplier, QObject* parent)
    : QAbstractTableModel(parent), _service(service), _isSupplier(isSupplier) {
    // The headers follow a language switch.
    connect(&Localization::instance(), &Localization::localeChanged, this,
            [this] { emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1); });
}

// The mobile number is preferred and the work number fills in when it is empty. The anchor stays
// unset here; step adds it to walked rows, so rows of search results have none.
CustomerTableModel::Row CustomerTableModel::rowOf(const AccountGuide& account) {
    const Json details = customer_details::parse(account.details);
    Row row{account, customer_details::text(details, "mobile_phone1"), customer_details::text(details, "tax_number")};
    if (row.phone.isEmpty()) row.phone = customer_details::text(details, "work_phone1");
    return row;
}

// Raising the generation makes step drop an answer still on its way, which is why _busy can be
// cleared at once. This is also what lets fetching resume after a failure.
void CustomerTableModel::reload() {
    beginResetModel();
    ++_generation;
    _walked.clear();
    _walkedIds.clear();
    _busy = _ended = _failed = false;
    _total = 0;
    endResetModel();
}

void CustomerTableModel::showResults(AccountGuideList results) {
    beginResetModel();
    _results.clear();
    for (const AccountGuide& account : results) _results << rowOf(account);
    _showsResults = true;
    endResetModel();
}

void CustomerTableModel::showWalked() {
    // Leaving early avoids a needless reset, which would cost the view its selection.
    if (!_showsResults) return;
    beginResetModel();
    _showsResults = false;
    _results.clear();
    endResetModel();
}

// The pointer leads into the row list, so use it before the rows change.
const AccountGuide* CustomerTableModel::account(int row) const {
    return row >= 0 && row < shown().size() ? &shown()[row].account : nullptr;
}

std::optional<qint64> CustomerTableModel::anchor(int row) const {
    return row >= 0 && row < shown().size() ? shown()[row].anchor : std::nullopt;
}

int CustomerTableModel::rowOfId(const QString& id) const {
    for (int i = 0; i < shown().size(); ++i)
        if (shown()[i].account.id == id) return i;
    return -1;
}

int CustomerTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown().size()); }

QVariant CustomerTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown().size() || role != Qt::DisplayRole) return {};
    const Row& row = shown()[index.row()];
    switch (index.column()) {
    case CodeColumn: return row.account.totalCode;
    case ArabicNameColumn: return row.account.nameA;
    case EnglishNameColumn: return row.account.nameE;
    case PhoneColumn: return row.phone;
    case TaxNumberColumn: return row.taxNumber;
    default: return {};
    }
}

QVariant CustomerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kLabels[ColumnCount] = {"field.account_code", "customer_form.arabic_name",
                                                     "customer_form.english_name", "customer_form.mobile",
                                                     "customer_form.tax_number"};
    return section >= 0 && section < ColumnCount ? tx(QString::fromLatin1(kLabels[section])) : QVariant();
}

// A failure blocks further fetching until reload; otherwise a view asking for more rows would keep
// repeating the failing request.
bool CustomerTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !_showsResults && !_busy && !_ended && !_failed;
}

void CustomerTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    _busy = true;
    step(kBatch);
}

void CustomerTableModel::step(int remaining) {
    QuickAddCustomerService::IndexOptions options;
    // The last row has an anchor whenever this is reached, because a row without one sets _ended
    // and no step follows.
    if (!_walked.isEmpty()) options.customerId = QString::number(*_walked.last().anchor);
    const QString ordering = _walked.isEmpty() ? QStringLiteral("first") : QStringLiteral("next");
    const quint64 generation = _generation;
    thenWhileAlive(this, _service->index(_isSupplier, ordering, options), [this, generation, remaining](const ResultMap& map) {
        if (generation != _generation) return;  // answered for a list that was reloaded since
        if (!result::ok(map)) {
            _busy = false;
            _failed = true;
            return;
        }
        _total = map.value(QStringLiteral("total_count")).toLongLong();
        const QVariant value = map.value(QStringLiteral("accountGuide"));
        // An answer without an account, or with one already walked, ends the list, so a repeated
        // record can't keep the walk going forever.
        if (!value.canConvert<AccountGuide>() || _walkedIds.contains(value.value<AccountGuide>().id)) {
            _busy = false;
            _ended = true;
            return;
        }
        const AccountGuide account = value.value<AccountGuide>();
        // The service's anchor for the next step, read as the browser reads it.
        const std::optional<qint64> anchor = numfmt::wholeNumber(map.value(QStringLiteral("customerId")).toString());
        // While search results are on display, walked rows are added without notifying the view;
        // the reset in showWalked reveals them later. The flag is read once so that begin and end
        // stay paired.
        const bool visible = !_showsResults;
        if (visible) beginInsertRows({}, int(_walked.size()), int(_walked.size()));
        Row row = rowOf(account);
        row.anchor = anchor;
        _walked << row;
        _walkedIds.insert(account.id);
        if (visible) endInsertRows();
        // With a total of 3, the third row ends the walk without a fourth request. Otherwise _busy
        // stays set until remaining has counted down to 1, so batches don't overlap.
        if (_walked.size() >= _total || !anchor) _ended = true;  // no anchor: nothing to go on from
        if (_ended || remaining <= 1) _busy = false;
        else step(remaining - 1);
        emit walked();
    });
}
