/*
 * Shows currency-value reports for the accounts, dates and currency fixed at construction; the
 * filter on screen offers just the report type and the accounts filter. The frame drives the flow:
 * it requests the catalogue, calls buildFilter once it arrives, and calls _onSearch or _onPrint
 * when a bar action is tapped. Both go through query(), which joins the fixed values with the
 * current selection, and hand the result to the report holder. The answers come back through the
 * frame, which fills the results area.
 */
#include "presentation/screens/report/report_screen.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/number_format.h"
#include "platform/localization.h"
#include "presentation/screens/report/invoice_report_screen.h"
#include "widgets/card/section_card.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/responsive/equal_height_row.h"
#include "widgets/theme/theme.h"

ReportScreen::ReportScreen(ReportCubits cubits, std::optional<AccountGuide> accountFrom, std::optional<AccountGuide> accountTo,
                           std::optional<QString> dateFrom, std::optional<QString> dateTo, std::optional<qint64> currencyId,
                           std::optional<qint64> withoutIfttahy, QWidget* parent)
    : ReportScreenFrame(cubits, QStringLiteral("report.currency_values_title"), parent),
      _accountFrom(std::move(accountFrom)),
      _accountTo(std::move(accountTo)),
      _dateFrom(std::move(dateFrom)),
      _dateTo(std::move(dateTo)),
      _currencyId(currencyId),
      _withoutIfttahy(withoutIfttahy) {
    // Must run in this constructor's body: start() calls virtual builders and arrange(), which
    // from the frame's own constructor would not reach the overrides here.
    start(1);
}

// Takes the report id and accounts filter from the selection, the kind, grouping and sorting from
// the catalogue entry, and the rest from the constructor's values. Callers must test the result,
// as it is empty until the catalogue has loaded.
std::optional<ReportQuery> ReportScreen::query() const {
    const ReportTypePtr type = selectedReportType();
    // cubits() has no const form, hence the cast; the selection is only read.
    const auto& selection = *const_cast<ReportScreen*>(this)->cubits().selection.state();
    if (!type || !selection.reportTypeId || !selection.accountsFilter) return std::nullopt;
    const auto reportId = numfmt::wholeNumber(*selection.reportTypeId);
    const auto reportType = numfmt::wholeNumber(type->type);
    if (!reportId || !reportType) return std::nullopt;
    ReportQuery q;
    q.accountsFilter = *selection.accountsFilter;
    q.branchId = defBranch();
    q.dateFrom = _dateFrom;
    q.dateTo = _dateTo;
    q.group = type->group;
    q.reportConditions = type->reportConditions();
    q.reportId = *reportId;
    q.reportType = *reportType;
    q.sort = type->sort;
    q.sortDirection = type->sortDirection;
    // An absent account or currency leaves the query's own default in place.
    if (_accountFrom) q.accountFrom = _accountFrom->totalCode;
    if (_accountTo) q.accountTo = _accountTo->totalCode;
    if (_currencyId) q.currencyId = QString::number(*_currencyId);
    q.kashfHesabWithoutIfttahy = _withoutIfttahy.value_or(0);
    return q;
}

// Without a usable selection (none, or a report whose id or kind is not a whole number) view and
// print end silently and send nothing.
void ReportScreen::_onSearch() {
    if (auto q = query()) cubits().report.getReportContent(*q);
}

void ReportScreen::_onPrint() {
    const auto q = query();
    if (!q) return;
    // A view may run with open dates, a print may not. Blanks are trimmed first, so a date of two
    // spaces counts as missing.
    if (_dateFrom.value_or(QString()).trimmed().isEmpty() || _dateTo.value_or(QString()).trimmed().isEmpty())
        return showLongTopToast(tx(QStringLiteral("report.select_dates_before_print")));
    cubits().report.printReport(*q);
}

// Runs again after a language change or a crossing of the wide limit, so the expanded state is
// read from the settings holder and not kept in the widgets.
QWidget* ReportScreen::buildFilter(const InitReportData& data) {
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("reportFilter"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    report_filter::toastFieldSaves(this, holder);
    ReportSettingCubit& settings = cubits().settings;
    // One key serves all cards, so in the wide layout tapping either card opens or closes both.
    auto toggle = [&settings] {
        settings.setExpanded(ReportSettingCubit::keySearchOptions, !settings.isExpanded(ReportSettingCubit::keySearchOptions));
    };
    const bool expanded = settings.isExpanded(ReportSettingCubit::keySearchOptions);
    auto* types = report_filter::reportTypeDropdown(data, cubits(), holder);
    auto* filters = report_filter::accountsFilterDropdown(data, cubits(), holder);
    QList<SectionCard*> cards;
    // At 900 pixels each dropdown has its own card, side by side; at 899 both share one card.
    if (isWide()) {
        cards << new SectionCard(tx(QStringLiteral("report.report_type")), QStringLiteral("tune"), AppColors::primary,
                                 expanded, toggle, {types});
        cards << new SectionCard(tx(QStringLiteral("report.accounts_filter")), QStringLiteral("account_tree"),
                                 AppColors::primary, expanded, toggle, {filters});
        layout->addWidget(new EqualHeightRow({cards[0], cards[1]}, 12));
    } else {
        auto* column = new QWidget;
        auto* c = new QVBoxLayout(column);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(20);
        c->addWidget(types);
        c->addWidget(filters);
        cards << new SectionCard(tx(QStringLiteral("filter.search_options")), QStringLiteral("tune"), AppColors::primary,
                                 expanded, toggle, {column});
        layout->addWidget(cards[0]);
    }
    // The toggle changes only the holder; the cards follow it through this listener.
    for (SectionCard* card : cards)
        settings.listen(card, [card, &settings](const auto&) {
            card->setExpanded(settings.isExpanded(ReportSettingCubit::keySearchOptions));
        });
    return holder;
}

void ReportScreen::arrange(bool wide) {
    // Passes false at any width: the filter stays above the results, and the width only decides
    // how the filter cards are split.
    ReportScreenFrame::arrange(false);
    // The filter cards follow the width: rebuilt for the new layout once the catalogue is there.
    if (initReportData() && filterArea()->layout()->count() > 0) setFilterWidget(buildFilter(*initReportData()));
    Q_UNUSED(wide);
}

// A null widget leaves the area empty, so the error text appears only in the snack bar.
QWidget* ReportScreen::buildFilterError(const QString&) { return nullptr; }
QWidget* ReportScreen::buildFilterLoading() { return new ShimmerLoading(100, ShimmerLoading::kInfinity, 1); }
QWidget* ReportScreen::buildResultsError(const QString&) { return nullptr; }
QWidget* ReportScreen::buildResultsLoading() { return new ShimmerLoading(100, ShimmerLoading::kInfinity, 3); }
QWidget* ReportScreen::buildResultsIdle() { return nullptr; }
void ReportScreen::showStateError(const QString& msg) { SnackBar::show(this, msg, ToastKind::Error); }
