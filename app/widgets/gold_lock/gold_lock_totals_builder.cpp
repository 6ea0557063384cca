/*
 * Builds the statistics card: three checkable segments over a stack of three pages of read-only
 * fields. The tab number ties them together, being the button id, the page index and the value in
 * _tab. A segment click goes through setCurrentTab, which checks the button and turns the page; a
 * new model goes through setModel, which rebuilds the pages and leaves the tab as it was. Opening
 * and closing goes round by the settings cubit when there is one: the header writes the flag, and
 * the listener moves the card.
 */
#include "widgets/gold_lock/gold_lock_totals_builder.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "platform/localization.h"
#include "widgets/card/section_card.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/theme/theme.h"

namespace goldlock {

namespace {
// The order must match the Tab enum and the pages added in buildTabs, since the index here becomes
// the button id and the page number.
const char* const kTabs[] = {"goldlock.sales_average", "goldlock.purchases_average", "goldlock.daily_total"};

// Rows of the tabs: (controller position, label) pairs, the second of the last row missing. The
// first row holds the pure gold weight and the money it came to, each under its own label.
struct Cell {
    // Index into the controller list of a tab; the field's object name counts from one, so
    // position 4 of salesTab is salesTabField5.
    int position;
    const char* label;
};
const Cell kCells[] = {{0, "goldlock.gold_caliber_24"}, {1, "goldlock.total_amount"}, {2, "goldlock.net_price"},
                       {3, "goldlock.gold_18_short"},   {4, "goldlock.gold_21_short"},   {5, "goldlock.gold_22_short"},
                       {6, "goldlock.gold_24_short"}};

QWidget* tabPage(const TextControllerList& controllers, const QString& name, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(20);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    int index = 0;
    for (const Cell& cell : kCells) {
        CustomFormInputOptions options;
        options.controller = controllers.value(cell.position).get();
        options.label = tx(QString::fromLatin1(cell.label));
        options.readOnly = true;
        options.keyboardType = TextInputType::number(false, true);
        auto* field = new CustomFormInput(options, page);
        field->setObjectName(QStringLiteral("%1Field%2").arg(name).arg(cell.position + 1));
        // Two cells to a row: index 5 lands in row 2, column 1, and index 6 in row 3, column 0.
        grid->addWidget(field, index / 2, index % 2);
        ++index;
    }
    return page;
}
}  // namespace

TotalsInvoiceBuilder::TotalsInvoiceBuilder(GoldLockInvoiceDataPtr model, GoldLockSettingCubit* settings, QWidget* parent)
    : QWidget(parent), _model(std::move(model)), _settings(settings) {
    setObjectName(QStringLiteral("goldlockTotals"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(16);

    auto* selector = new QWidget(body);
    selector->setObjectName(QStringLiteral("goldlockTabs"));
    auto* selectorLayout = new QHBoxLayout(selector);
    selectorLayout->setContentsMargins(0, 0, 0, 0);
    selectorLayout->setSpacing(4);
    _segments = new QButtonGroup(this);
    _segments->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        auto* segment = new QPushButton(tx(QString::fromLatin1(kTabs[i])), selector);
        segment->setObjectName(QStringLiteral("goldlockTab%1").arg(i));
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; padding: 6px; "
                                              "background: %2; color: %3; }"
                                              "QPushButton:checked { background: %4; color: white; border-color: %4; }")
                                   .arg(AppColors::divider.name(), AppColors::surfaceMuted.name(), AppColors::text.name(),
                                        AppColors::primary.name()));
        _segments->addButton(segment, i);
        selectorLayout->addWidget(segment, 1);
    }
    // idClicked comes from clicks and not from setChecked, so setCurrentTab can check the button
    // without being called again.
    connect(_segments, &QButtonGroup::idClicked, this, [this](int id) { setCurrentTab(id); });
    bodyLayout->addWidget(selector);

    _pages = new QStackedWidget(body);
    bodyLayout->addWidget(_pages);
    buildTabs();

    const bool expanded = expandedFlag();
    _card = new SectionCard(tx(QStringLiteral("goldlock.statistics")), QStringLiteral("bar_chart"), AppColors::info,
                            expanded, [this] {
                                // The tap just writes the flag; the listener registered below then
                                // opens or closes the card.
                                if (_settings) _settings->setExpanded(GoldLockSettingCubit::keyTotals, !expandedFlag());
                            },
                            {body}, nullptr, this);
    _card->setObjectName(QStringLiteral("goldlockTotalsCard"));
    layout->addWidget(_card);
    if (_settings) {
        _settings->listen(this, [this](const auto&) { _card->setExpanded(expandedFlag()); });
    }
    // buildTabs has already chosen the page; this call is what checks the matching segment.
    setCurrentTab(_tab);
}

bool TotalsInvoiceBuilder::expandedFlag() const {
    return _settings ? _settings->isExpanded(GoldLockSettingCubit::keyTotals) : true;
}

// Replaces all three pages. removeWidget leaves the page alive, hence the deleteLater, and
// widget(0) is null once the stack is empty, which ends the loop. The first page added becomes
// current, so _tab is applied again at the end.
void TotalsInvoiceBuilder::buildTabs() {
    while (QWidget* old = _pages->widget(0)) {
        _pages->removeWidget(old);
        old->deleteLater();
    }
    const GoldLockInvoiceData* model = _model.get();
    // Without a model the fields are still built, from an empty controller list.
    _pages->addWidget(tabPage(model ? model->allSellingTabControllers() : TextControllerList{}, "salesTab", _pages));
    _pages->addWidget(tabPage(model ? model->allBuyingTabControllers() : TextControllerList{}, "purchasesTab", _pages));
    _pages->addWidget(tabPage(model ? model->allMakshoofTabControllers() : TextControllerList{}, "dailyTab", _pages));
    _pages->setCurrentIndex(_tab);
}

void TotalsInvoiceBuilder::setModel(GoldLockInvoiceDataPtr model) {
    // Compares pointers: passing the same model again keeps the pages, even if its contents have
    // changed.
    if (model == _model) return;
    _model = std::move(model);
    buildTabs();
}

void TotalsInvoiceBuilder::setCurrentTab(int tab) {
    if (tab < 0 || tab > 2) return;
    _tab = tab;
    if (QAbstractButton* segment = _segments->button(tab)) segment->setChecked(true);
    _pages->setCurrentIndex(tab);
}

}  // namespace goldlock
