/*
 * Builds the filter of an invoice report and turns it into a query for searching or printing. The
 * two dropdowns write the user's pick to the selection cubit and follow its state, while the dates
 * live in two text controllers of the screen that the date pickers edit. Search and print both go
 * through checkedQuery(), which reads the cubit and the controllers and either returns a complete
 * query or shows a toast and returns nothing. The remaining build functions give the widgets for
 * the loading, error and idle states.
 */
#include "presentation/screens/report/invoice_report_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/arabic_to_english_number_formatter.h"
#include "core/number_format.h"
#include "platform/localization.h"
#include "widgets/form/field_rows.h"
#include "widgets/card/section_card.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/feedback/toast.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

namespace report_filter {

// The items are added in the order of data.reportTypes, and the handler below relies on that to
// use the box's index for the list.
QComboBox* reportTypeDropdown(const InitReportData& data, ReportCubits cubits, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("reportTypeDropdown"));
    // Takes the focus on a click but stays out of the Tab order.
    box->setFocusPolicy(Qt::ClickFocus);
    box->setToolTip(tx(QStringLiteral("report.report_type")));
    for (const ReportTypePtr& t : data.reportTypes) box->addItem(t->name, t->id);
    // Carries the state over to the box. A state without a type, or with an id that is not in the
    // list, leaves the box as it is.
    auto sync = [box, &cubits = cubits.selection](const auto& state) {
        if (!state->reportTypeId) return;
        const int index = box->findData(*state->reportTypeId);
        if (index >= 0) {
            // The change comes from the state, so the box should not announce it as a new one.
            const QSignalBlocker block(box);
            box->setCurrentIndex(index);
        }
    };
    sync(cubits.selection.state());
    // A combo box selects its first item by itself when items are added. Without this it would
    // show a type that the selection does not hold.
    if (!cubits.selection.state()->reportTypeId) box->setCurrentIndex(-1);
    cubits.selection.listen(box, sync);
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so sync cannot
    // set off this handler. The data is captured by value because the handler outlives this call
    // and its reference argument.
    QObject::connect(box, qOverload<int>(&QComboBox::activated), box, [box, data, cubits](int index) mutable {
        if (index < 0 || index >= data.reportTypes.size()) return cubits.selection.updateReportTypeId(std::nullopt);
        cubits.selection.updateReportTypeId(data.reportTypes[index]->id);
        // The visible fields depend on the type, so they are set up anew on each pick, even when
        // the user picks the same type again.
        cubits.visibility.initializeVisibility(*data.reportTypes[index]);
        Q_UNUSED(box);
    });
    return box;
}

// Each item shows a label and carries the filter's value as its data, so the handler stores the
// value and does not depend on the order of the items.
QComboBox* accountsFilterDropdown(const InitReportData& data, ReportCubits cubits, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("accountsFilterDropdown"));
    box->setFocusPolicy(Qt::ClickFocus);
    box->setToolTip(tx(QStringLiteral("report.accounts_filter")));
    for (KashfHesabAccountsFilter f : data.accountsFilters) box->addItem(accounts_filter::label(f), accounts_filter::value(f));
    auto sync = [box](const auto& state) {
        const QSignalBlocker block(box);
        // Unlike the type dropdown, this one is cleared when the state has no filter; an unknown
        // value also ends at -1, as findData() returns that.
        box->setCurrentIndex(state->accountsFilter ? box->findData(*state->accountsFilter) : -1);
    };
    sync(cubits.selection.state());
    cubits.selection.listen(box, sync);
    QObject::connect(box, qOverload<int>(&QComboBox::activated), box, [box, cubits](int index) mutable {
        cubits.selection.updateAccountsFilter(box->itemData(index).toString());
    });
    return box;
}

// Returns a view without a parent, so the caller has to place it. The space is the margin above
// and below, and the stretch at the end keeps the message at the top.
QWidget* messageView(const QString& icon, const QString& text, const QColor& color, int space) {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("reportMessage"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, space, 0, space);
    column->addWidget(MaterialIcons::label(icon, 40, color, view), 0, Qt::AlignHCenter);
    QLabel* label = plainLabel(text, view);
    label->setObjectName(QStringLiteral("reportMessageText"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    column->addWidget(label);
    column->addStretch(1);
    return view;
}

// Reports the outcome of a visibility update, success or failure, with the message the state
// carries. Other states pass without a toast.
void toastFieldSaves(ReportScreenFrame* screen, QObject* owner) {
    screen->cubits().visibility.listen(owner, [screen](const auto& state) {
        if (auto* s = stateAs<ReportFieldVisibilityUpdateSuccess>(state)) screen->showLongTopToast(s->msg);
        if (auto* s = stateAs<ReportFieldVisibilityUpdateError>(state)) screen->showLongTopToast(s->msg);
    });
}

}  // namespace report_filter

// The dates are filled in before start(), so they are there for whatever it sets going. The report
// kind is also kept, since each query carries it.
InvoiceReportScreen::InvoiceReportScreen(ReportCubits cubits, qint64 reportKind, const QString& screenTitleKey, QWidget* parent)
    : ReportScreenFrame(cubits, screenTitleKey, parent), _reportKind(reportKind) {
    setObjectName(QStringLiteral("invoiceReportScreen"));
    _setDefaultDates(QDate::currentDate());
    start(reportKind);
}

// Runs from the same day of the previous month to today. When that month is shorter, its last day
// is taken: 31 March gives 28 February, or 29 in a leap year.
std::pair<QString, QString> InvoiceReportScreen::defaultDates(const QDate& today) {
    // Going back from the first of the month is exact, as each month has a first day; in January
    // it leads to December of the year before.
    const QDate previousMonth = QDate(today.year(), today.month(), 1).addMonths(-1);
    const QDate from(previousMonth.year(), previousMonth.month(), std::min(today.day(), previousMonth.daysInMonth()));
    return {CustomDatePicker::format(from), CustomDatePicker::format(today)};
}

void InvoiceReportScreen::_setDefaultDates(const QDate& today) {
    const auto [from, to] = defaultDates(today);
    _dateFrom.setText(from);
    _dateTo.setText(to);
}

// Converts the digits for the query and leaves the text in the field as the user typed it.
QString InvoiceReportScreen::_normalizedDateFrom() const { return ArabicToEnglishNumberFormatter::convert(_dateFrom.text().trimmed()); }
QString InvoiceReportScreen::_normalizedDateTo() const { return ArabicToEnglishNumberFormatter::convert(_dateTo.text().trimmed()); }

// Checks no more than that both fields are filled. Whether they can be read is left to
// _isChronologicalDateRange(), so the two cases get different toasts.
bool InvoiceReportScreen::_hasValidDateRange() const {
    return !_dateFrom.text().trimmed().isEmpty() && !_dateTo.text().trimmed().isEmpty();
}

// Accepts Arabic or English digits and slashes or dashes, but needs four digits for the year and
// two each for month and day. A date that cannot be read counts as a failed range.
bool InvoiceReportScreen::_isChronologicalDateRange() const {
    auto read = [](const QString& text) {
        static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        const QString s = ArabicToEnglishNumberFormatter::convert(text.trimmed()).replace('/', '-');
        // The pattern checks the shape alone: 30 February matches it and still gives an invalid
        // date, which is caught below.
        return iso.match(s).hasMatch() ? QDate::fromString(s, Qt::ISODate) : QDate();
    };
    const QDate from = read(_dateFrom.text());
    const QDate to = read(_dateTo.text());
    if (!from.isValid() || !to.isValid()) return false;
    // A range of a single day is allowed.
    return from <= to;
}

// Checks the type, then the presence of the dates, then their order, and stops at the first
// failure, so the user sees one toast at a time. forPrint changes the wording for missing dates
// and nothing else.
std::optional<ReportQuery> InvoiceReportScreen::checkedQuery(bool forPrint) {
    const ReportTypePtr type = selectedReportType();
    const auto& selection = *cubits().selection.state();
    // The selection keeps the id as text while the query needs a whole number. An id that does not
    // convert is treated like no type at all.
    const auto reportId = selection.reportTypeId ? numfmt::wholeNumber(*selection.reportTypeId) : std::nullopt;
    if (!type || !reportId) {
        showLongTopToast(tx(QStringLiteral("invoice_report.select_report_type_first")));
        return std::nullopt;
    }
    if (!_hasValidDateRange()) {
        showLongTopToast(tx(forPrint ? QStringLiteral("report.select_dates_before_print")
                                     : QStringLiteral("invoice_report.select_dates_before_search")));
        return std::nullopt;
    }
    if (!_isChronologicalDateRange()) {
        showLongTopToast(tx(QStringLiteral("invoice_report.invalid_date_range")));
        return std::nullopt;
    }
    ReportQuery q;
    // Stands in when the user has not chosen an accounts filter; the dropdown itself stays empty.
    q.accountsFilter = selection.accountsFilter.value_or(QStringLiteral("last_level"));
    q.branchId = defBranch();
    q.dateFrom = _normalizedDateFrom();
    q.dateTo = _normalizedDateTo();
    // Group, conditions and sorting come from the report type, not from the user.
    q.group = type->group;
    q.reportConditions = type->reportConditions();
    q.reportId = *reportId;
    q.reportType = _reportKind;
    q.sort = type->sort;
    q.sortDirection = type->sortDirection;
    return q;
}

// An empty result needs no handling here or in _onPrint(), as checkedQuery() has already told the
// user why.
void InvoiceReportScreen::_onSearch() {
    if (auto q = checkedQuery(false)) cubits().report.getReportContent(*q);
}

void InvoiceReportScreen::_onPrint() {
    if (auto q = checkedQuery(true)) cubits().report.printReport(*q);
}

QWidget* InvoiceReportScreen::buildFilter(const InitReportData& data) {
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("invoiceReportFilter"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Tied to the holder, so the listener is registered for this filter panel and not for the
    // screen.
    report_filter::toastFieldSaves(this, holder);
    auto* types = report_filter::reportTypeDropdown(data, cubits(), holder);
    auto* dates = new QWidget(holder);
    auto* dateRow = new QHBoxLayout(dates);
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->setSpacing(20);
    // The pickers work on the screen's own controllers, so the chosen dates are kept when the
    // filter is built again.
    auto* from = new CustomDatePicker(&_dateFrom, false, tx(QStringLiteral("field.date_from")), dates);
    from->setObjectName(QStringLiteral("dateFromPicker"));
    auto* to = new CustomDatePicker(&_dateTo, false, tx(QStringLiteral("field.date_to")), dates);
    to->setObjectName(QStringLiteral("dateToPicker"));
    dateRow->addWidget(from, 1);
    dateRow->addWidget(to, 1);
    auto* filters = report_filter::accountsFilterDropdown(data, cubits(), holder);
    // The lambdas below hold this reference, so the settings cubit has to outlive the card.
    ReportSettingCubit& settings = cubits().settings;
    auto* card = new SectionCard(tx(QStringLiteral("invoice_report.filter_options")), QStringLiteral("tune"), AppColors::primary,
                                 settings.isExpanded(ReportSettingCubit::keySearchOptions),
                                 [&settings] {
                                     // Flips the stored setting and does not touch the card; the
                                     // listener below then opens or closes it. The card thus also
                                     // follows a change of the setting made elsewhere.
                                     settings.setExpanded(ReportSettingCubit::keySearchOptions,
                                                          !settings.isExpanded(ReportSettingCubit::keySearchOptions));
                                 },
                                 {field_rows::labelledKey(QStringLiteral("report.report_type"), types), dates,
                                  field_rows::labelledKey(QStringLiteral("report.accounts_filter"), filters)});
    settings.listen(card, [card, &settings](const auto&) {
        card->setExpanded(settings.isExpanded(ReportSettingCubit::keySearchOptions));
    });
    layout->addWidget(card);
    layout->addStretch(1);
    return holder;
}

// Uses the danger colour, whereas buildResultsError() shows its message in the muted one.
QWidget* InvoiceReportScreen::buildFilterError(const QString& msg) {
    return report_filter::messageView(QStringLiteral("error_outline"), msg, AppColors::danger, 40);
}
QWidget* InvoiceReportScreen::buildFilterLoading() { return new ShimmerLoading(20, ShimmerLoading::kInfinity, 3); }
QWidget* InvoiceReportScreen::buildResultsError(const QString& msg) {
    return report_filter::messageView(QStringLiteral("error_outline"), msg, AppColors::textMuted, 40);
}
QWidget* InvoiceReportScreen::buildResultsLoading() { return new ShimmerLoading(20, ShimmerLoading::kInfinity, 4); }
// Asks the user to run a search, with wider margins than the error views: 60 instead of 40.
QWidget* InvoiceReportScreen::buildResultsIdle() {
    return report_filter::messageView(QStringLiteral("search"), tx(QStringLiteral("invoice_report.search_to_view")),
                                      AppColors::textMuted, 60);
}
void InvoiceReportScreen::showStateError(const QString& msg) { Toast::show(this, msg); }
