/*
 * Builds and keeps the text controllers behind the gold-lock rows. The constructor appends one
 * controller per lock to each per-lock list, so index i means the same lock in goldlocks and in
 * all seven lists; removeRow keeps them in step and toGoldLocks reads one index across them. The
 * kind, account and item are not held here: the all... methods give their starting values, and the
 * selection passed to toGoldLocks gives the current ones.
 */
#include "data/models/gold_lock_invoice_data.h"

#include "core/number_format.h"

namespace {
TextControllerPtr lockController(const QString& text = {}) { return std::make_shared<TextController>(text); }
QString idText(const std::optional<qint64>& id) { return id ? QString::number(*id) : QString(); }
template <class T>
std::optional<T> at(const QList<std::optional<T>>& list, int row) {
    // A row outside the list counts as nothing chosen, so a selection shorter than the rows gives
    // empty texts in the body instead of an invalid access.
    return row >= 0 && row < list.size() ? list.at(row) : std::nullopt;
}
}  // namespace

QString GoldLockInvoiceData::todayText() {
    const QDate today = QDate::currentDate();
    return QStringLiteral("%1-%2-%3")
        .arg(today.year())
        .arg(today.month(), 2, 10, QLatin1Char('0'))
        .arg(today.day(), 2, 10, QLatin1Char('0'));
}

std::shared_ptr<GoldLockInvoiceData> GoldLockInvoiceData::fromGoldLocks(GoldLockList goldlocks,
                                                                        const std::optional<QString>& emptyDate) {
    // The date must be read before the list is moved from on the next line.
    const QString date = goldlocks.isEmpty() ? emptyDate.value_or(todayText()) : goldlocks.first().bondDate;
    return std::make_shared<GoldLockInvoiceData>(std::move(goldlocks), date);
}

GoldLockInvoiceData::GoldLockInvoiceData(GoldLockList locks, const QString& date)
    : goldlocks(std::move(locks)), dateController(lockController(date)) {
    // Runs over the member, since the parameter has already been moved from.
    for (const GoldLock& lock : goldlocks) {
        bondNumControllers << lockController(lock.bondNum);
        kayedNumControllers << lockController(lock.kayedNum);
        statementControllers << lockController(lock.statement);
        quantityControllers << lockController(lock.quantity);
        stockPriceControllers << lockController(lock.stockPrice);
        premiumControllers << lockController(lock.premium);
        totalPriceControllers << lockController(lock.totalPrice);
    }
    // Three groups of seven in one list: 0 to 6 are the purchases, 7 to 13 the sales and 14 to 20
    // the daily total, as the header's mid() calls cut them.
    for (int i = 0; i < 3 * kStatisticsPerTab; ++i) _statistics << lockController();
}

GoldLockInvoiceData::~GoldLockInvoiceData() { dispose(); }

QList<TextControllerList*> GoldLockInvoiceData::perLockLists() {
    return {&bondNumControllers,    &kayedNumControllers, &statementControllers, &quantityControllers,
            &stockPriceControllers, &premiumControllers,  &totalPriceControllers};
}

Json GoldLockInvoiceData::toGoldLocks(qint64 branchId, const GoldLockSelectionState& selection, int row) const {
    const std::optional<TaskeerType> kind = at(selection.taskeerTypes, row);
    Json body = Json::object();
    body["close_gold_bond_num"] = json::utf8(bondNumControllers.at(row)->text());
    // The replacement works on a copy, so "2024-05-01" is sent as "2024/05/01" while the field on
    // screen keeps its dashes.
    body["bond_date"] = json::utf8(QString(dateController->text()).replace(QLatin1Char('-'), QLatin1Char('/')));
    body["kayed_num"] = json::utf8(kayedNumControllers.at(row)->text());
    body["statement"] = json::utf8(statementControllers.at(row)->text());
    body["type"] = json::utf8(kind ? taskeer::type(*kind) : QString());
    body["quantity"] = json::utf8(quantityControllers.at(row)->text());
    body["stock_price"] = json::utf8(stockPriceControllers.at(row)->text());
    body["premium"] = json::utf8(premiumControllers.at(row)->text());
    body["total_price"] = json::utf8(totalPriceControllers.at(row)->text());
    body["account_guide_id"] = json::utf8(idText(at(selection.accountGuideIds, row)));
    body["item_card_id"] = json::utf8(idText(at(selection.itemCardIds, row)));
    body["branch_id"] = json::utf8(QString::number(branchId));
    return body;
}

void GoldLockInvoiceData::removeRow(int row) {
    if (row < 0 || row >= goldlocks.size()) return;
    goldlocks.removeAt(row);
    // Taking the controller out of its list as it is released keeps dispose() from releasing it a
    // second time.
    for (TextControllerList* list : perLockLists()) list->takeAt(row)->release();
}

OptionalIdList GoldLockInvoiceData::allAccountGuideIds() const {
    OptionalIdList ids;
    // One entry per lock, even where the id is no whole number, so that the positions match the
    // rows.
    for (const GoldLock& lock : goldlocks) ids << numfmt::wholeNumber(lock.accountGuideId);
    return ids;
}

OptionalIdList GoldLockInvoiceData::allItemCardIds() const {
    OptionalIdList ids;
    for (const GoldLock& lock : goldlocks) ids << numfmt::wholeNumber(lock.itemCardId);
    return ids;
}

TaskeerTypeList GoldLockInvoiceData::allTaskeerTypes() const {
    TaskeerTypeList kinds;
    for (const GoldLock& lock : goldlocks) kinds << taskeer::fromString(lock.type);
    return kinds;
}

void GoldLockInvoiceData::dispose() {
    if (_disposed) return;
    // Set before the releases, so the destructor does nothing more after an explicit dispose().
    _disposed = true;
    dateController->release();
    for (TextControllerList* list : perLockLists())
        for (const TextControllerPtr& controller : *list) controller->release();
    for (const TextControllerPtr& controller : _statistics) controller->release();
}
