#pragma once
// The day's statistics card of the gold-lock screen: a collapsible card (section flag
// "goldlock_totals") with a three-segment selector (sales average, purchases average, daily total)
// over four rows of read-only fields bound to the statistics texts of the editing model.
#include <QWidget>

#include "data/models/gold_lock_invoice_data.h"

class GoldLockSettingCubit;
class QButtonGroup;
class QStackedWidget;
class SectionCard;

namespace goldlock {

class TotalsInvoiceBuilder : public QWidget {
    Q_OBJECT
public:
    enum Tab { SalesAverage = 0, PurchasesAverage = 1, DailyTotal = 2 };

    TotalsInvoiceBuilder(GoldLockInvoiceDataPtr model, GoldLockSettingCubit* settings, QWidget* parent = nullptr);

    // Binds the fields to another model's statistics; the tab chosen stays.
    void setModel(GoldLockInvoiceDataPtr model);
    int currentTab() const { return _tab; }
    void setCurrentTab(int tab);
    SectionCard* card() const { return _card; }

private:
    void buildTabs();
    bool expandedFlag() const;

    GoldLockInvoiceDataPtr _model;
    GoldLockSettingCubit* _settings;
    SectionCard* _card = nullptr;
    QButtonGroup* _segments = nullptr;
    QStackedWidget* _pages = nullptr;
    int _tab = SalesAverage;
};

}  // namespace goldlock
