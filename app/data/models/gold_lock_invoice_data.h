#pragma once
// The editing model of the gold locks on screen (a page, a day, or the one new lock of the create
// page): the locks as the server sent them and one text controller for every field shown, plus the
// 21 texts of the day's statistics. The model owns every controller and releases them in dispose().
#include <QDate>
#include <memory>
#include <optional>

#include "business_logic/cubit/gold_lock/gold_lock_selection_state.h"
#include "data/models/gold_lock.h"
#include "platform/json_text.h"
#include "platform/text_controller.h"

// A controller shared by the model that owns it and the fields bound to it (as in the invoice form).
using TextControllerPtr = std::shared_ptr<TextController>;
using TextControllerList = QList<TextControllerPtr>;

class GoldLockInvoiceData {
public:
    static constexpr int kStatisticsPerTab = 7;

    // One controller per lock for each per-lock field. The date is the first lock's as the server
    // wrote it; without locks it is `emptyDate` when given, else today as year-MM-dd.
    static std::shared_ptr<GoldLockInvoiceData> fromGoldLocks(GoldLockList goldlocks,
                                                              const std::optional<QString>& emptyDate = std::nullopt);
    // Today as the year, "-", the two-digit month, "-", the two-digit day.
    static QString todayText();

    explicit GoldLockInvoiceData(GoldLockList goldlocks, const QString& date);
    ~GoldLockInvoiceData();
    GoldLockInvoiceData(const GoldLockInvoiceData&) = delete;
    GoldLockInvoiceData& operator=(const GoldLockInvoiceData&) = delete;

    // The row order; a row deleted on screen leaves this list and every per-lock list together.
    GoldLockList goldlocks;
    TextControllerList bondNumControllers;
    TextControllerPtr dateController;
    TextControllerList kayedNumControllers;
    TextControllerList statementControllers;
    TextControllerList quantityControllers;
    TextControllerList stockPriceControllers;
    TextControllerList premiumControllers;
    TextControllerList totalPriceControllers;

    // The store and update body of row i, keys in the server's order, texts as typed; the kind, the
    // account and the item come from the selection.
    Json toGoldLocks(qint64 branchId, const GoldLockSelectionState& selection, int row) const;

    // Removes row i from the locks and from every per-lock list, releasing its controllers.
    void removeRow(int row);

    // The statistics: purchases, sales and the daily total, seven texts each (a new list each time,
    // of the same controllers).
    TextControllerList allBuyingTabControllers() const { return _statistics.mid(0, kStatisticsPerTab); }
    TextControllerList allSellingTabControllers() const { return _statistics.mid(kStatisticsPerTab, kStatisticsPerTab); }
    TextControllerList allMakshoofTabControllers() const { return _statistics.mid(2 * kStatisticsPerTab, kStatisticsPerTab); }

    // The seeds of the selection, one entry per lock.
    OptionalIdList allAccountGuideIds() const;
    OptionalIdList allItemCardIds() const;
    TaskeerTypeList allTaskeerTypes() const;

    int rowCount() const { return int(goldlocks.size()); }

    // Releases every controller; a second call does nothing.
    void dispose();
    bool isDisposed() const { return _disposed; }

private:
    QList<TextControllerList*> perLockLists();
    TextControllerList _statistics;
    bool _disposed = false;
};
using GoldLockInvoiceDataPtr = std::shared_ptr<GoldLockInvoiceData>;
Q_DECLARE_METATYPE(GoldLockInvoiceDataPtr)
