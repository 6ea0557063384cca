/*
 * Builds the common report page and turns the states of the report holder into what its two areas
 * show. Construction lays out the static parts; start(), called by the derived class, then wires
 * the actions, subscribes to the holder and requests the catalogue. From there onReportState is
 * the hub: it stores the catalogue, presets the selection, swaps the filter or results widget and
 * updates the bar. The function that made each area's widget is kept, so a language change can
 * make it again without a new request. Crossing a width limit rearranges the areas or rebuilds the
 * loaded report from the data it already holds.
 */
#include "presentation/screens/report/report_screen_frame.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "widgets/frame/frame_edges.h"
#include "widgets/frame/landing.h"
#include "widgets/frame/app_bar.h"
#include "widgets/frame/scroll_to_top_button.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/feedback/toast.h"
#include "widgets/invoice/branch_changed_listener.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/invoice/invoice_utils.h"
#include "widgets/report/report_conditions_popup.h"
#include "platform/retranslator.h"
#include "widgets/report/report_content_builder.h"
#include "widgets/report/report_fields_visibility.h"
#include "widgets/responsive/screen_breakpoints.h"
#include "widgets/responsive/scroll_controller_binding.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

// Calls none of the virtual builders, since the derived part does not exist yet. The bar's actions
// therefore get empty handlers here and their real ones in start().
ReportScreenFrame::ReportScreenFrame(ReportCubits cubits, QString titleKey, QWidget* parent)
    : Scaffold(std::make_shared<ScaffoldKey>(), parent),
      _cubits(cubits),
      _titleKey(std::move(titleKey)),
      _texts(new Retranslator(this)) {
    setObjectName(QStringLiteral("reportScreen"));
    setDrawerBuilder([](const ScaffoldKeyPtr& key) { return new CustomDrawer(key); });
    _scrollController = new ScrollController(this);
    _scrollButtonCubit = std::make_unique<ScrollButtonCubit>();

    auto* page = new QWidget;
    Theme::fillBackground(page, AppColors::page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    AppBar* bar = drawerAppBar(this, tx(_titleKey), [] {
        if (Navigator* nav = Navigator::instance()) nav->pop();
    }, QStringLiteral("reportTitle"));
    _texts->text(bar->titleLabel(), _titleKey);
    column->addWidget(bar);

    auto* body = new QWidget(page);
    _sections = new QBoxLayout(QBoxLayout::TopToBottom, body);
    _sections->setContentsMargins(16, 16, 16, 8);
    _sections->setSpacing(20);
    _filterArea = new QWidget(body);
    _filterArea->setObjectName(QStringLiteral("reportFilterArea"));
    new QVBoxLayout(_filterArea);
    _filterArea->layout()->setContentsMargins(0, 0, 0, 0);
    landing::markPlace(_filterArea);  // a report starts on its first filter
    _resultsArea = new QWidget(body);
    _resultsArea->setObjectName(QStringLiteral("reportResultsArea"));
    new QVBoxLayout(_resultsArea);
    _resultsArea->layout()->setContentsMargins(0, 0, 0, 0);
    // The filter takes the height it needs and the results take what is left; arrange() sets these
    // stretches again for the width.
    _sections->addWidget(_filterArea, 0);
    _sections->addWidget(_resultsArea, 1);
    column->addWidget(body, 1);

    auto* bottom = new QWidget(page);
    bottom->setObjectName(QStringLiteral("reportBottomBar"));
    frame::markEdge(bottom, frame::Edge::Bottom);
    Theme::fillBackground(bottom, AppColors::surfaceMuted);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(8, 4, 8, 4);
    // The order here fixes the indices used elsewhere: 0 is view, 1 print, 2 fields and 3
    // conditions. Moving an entry means changing start(), updateBar() and the shortcuts below as
    // well.
    const struct {
        const char* icon;
        const char* label;
        QColor color;
        const char* name;
    } actions[] = {{"search", "button.view", AppColors::primary, "viewAction"},
                   {"print", "button.print", AppColors::purple, "printAction"},
                   {"edit_note", "report.edit_fields", AppColors::info, "fieldsAction"},
                   {"rule", "report.conditions", AppColors::warning, "conditionsAction"}};
    for (const auto& a : actions) {
        auto* action = new BottomAction(QString::fromLatin1(a.icon), QString::fromLatin1(a.label), a.color, {}, bottom);
        action->setObjectName(QString::fromLatin1(a.name));
        bottomRow->addWidget(action, 1);
        _actions << action;
    }
    column->addWidget(bottom);
    setBody(page);

    _scrollTop = new ScrollToTopButton(*_scrollButtonCubit, page);

    // Both shortcuts go through the button, so while the bar is locked by a running query or print
    // the keys do nothing either.
    new PageShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this, [this] {
        if (_actions[1]->isEnabled()) _actions[1]->click();
    });
    new PageShortcut(QKeySequence(QStringLiteral("Ctrl+Return")), this, [this] {
        if (_actions[0]->isEnabled()) _actions[0]->click();
    });
    overlay_layers::nameKeyInTip(this, "viewAction", QKeySequence(QStringLiteral("Ctrl+Return")), "button.view");
    overlay_layers::nameKeyInTip(this, "printAction", QKeySequence(QStringLiteral("Ctrl+P")), "button.print");
    connect(&Localization::instance(), &Localization::localeChanged, this, &ReportScreenFrame::rebuildAreas);
}

// Before the first catalogue state there is no filter maker, hence the checks. Rebuilding also
// scrolls the results back to the top, as setResultsWidget resets the offset.
void ReportScreenFrame::rebuildAreas() {
    if (_filterMaker) setFilterWidget(_filterMaker());
    if (_resultsMaker) setResultsWidget(_resultsMaker());
}

ReportScreenFrame::~ReportScreenFrame() {
    if (_scrollButtonCubit) _scrollButtonCubit->close();
}

// The order matters at the end: the listener, the handlers and the idle view are in place before
// initReport, so the loading state it leads to finds a screen ready to show it.
void ReportScreenFrame::start(qint64 reportKind) {
    // Without a current branch the value is -1, which defBranch() then hands to the queries.
    _defBranch = di::sl().get<BranchCubit>().currentBranchId().value_or(-1);
    _cubits.settings.initializeSettings();
    _scrollButtonCubit->initialize(_scrollController);
    // A branch change only updates the stored id; the report on screen stays until the next view
    // or print.
    new BranchChangedListener([this](qint64 id) { _defBranch = id; }, this);
    _cubits.report.listen(this, [this](const auto& state) { onReportState(state); });
    _actions[0]->setOnTap([this] { _onSearch(); });
    _actions[1]->setOnTap([this] { _onPrint(); });
    _actions[2]->setOnTap([this] { _onEditFields(noReportKey()); });
    _actions[3]->setOnTap([this] { _onConditionsPressed(noReportKey()); });
    _resultsMaker = [this] { return buildResultsIdle(); };
    setResultsWidget(_resultsMaker());
    arrange(isWide());
    // Remembers the side of the limit just laid out, so that resizeEvent reacts only to a
    // crossing.
    _wide = isWide();
    _cubits.report.initReport(reportKind);
}

// Null in three cases: the catalogue has not loaded, nothing is selected, or the selected id is
// not in the catalogue. Callers must check for it.
ReportTypePtr ReportScreenFrame::selectedReportType() const {
    if (!_initReportData) return nullptr;
    const auto& id = _cubits.selection.state()->reportTypeId;
    if (!id) return nullptr;
    for (const ReportTypePtr& t : _initReportData->reportTypes)
        if (t->id == *id) return t;
    return nullptr;
}

QWidget* ReportScreenFrame::scrollTopButton() const { return _scrollTop; }

void ReportScreenFrame::showLongTopToast(const QString& text) {
    Toast::showLongTop(this, text);
}

void ReportScreenFrame::_onEditFields(const QString& noReportKey) {
    const ReportTypePtr type = selectedReportType();
    if (!type) return showLongTopToast(tx(noReportKey));
    ReportFieldVisibilityCubit* visibility = &_cubits.visibility;
    // The modal's callback may run after the holder is gone; the guard then turns the save into
    // nothing. The report type is captured on opening, so edits are saved for that report even if
    // the selection changes meanwhile.
    QPointer<ReportFieldVisibilityCubit> guard(visibility);
    ReportFieldsVisibility::showFieldEditModal(
        this,
        [guard, type](const FieldVisibility& edited) {
            if (guard) guard->saveVisibilitySettings(edited, type);
        },
        *visibility);
}

void ReportScreenFrame::_onConditionsPressed(const QString& noReportKey) {
    const ReportTypePtr type = selectedReportType();
    if (!type) return showLongTopToast(tx(noReportKey));
    ReportConditionsPopup::show(this, *type);
}

// Takes over w through the area's layout; null just empties the area. The old widget goes by
// deleteLater because the change may come from one of its own signals, and deleting it at once
// would destroy the sender during its call.
void ReportScreenFrame::setFilterWidget(QWidget* w) {
    if (_filterWidget) _filterWidget->deleteLater();
    _filterWidget = w;
    if (w) _filterArea->layout()->addWidget(w);
}

// Placeholders, idle views and null all make the cast yield null, so content() is set only while a
// loaded report is shown. The offset returns to 0 before a new view is bound, so a new report does
// not inherit the old position.
void ReportScreenFrame::setResultsWidget(QWidget* w) {
    if (_resultsWidget) _resultsWidget->deleteLater();
    _resultsWidget = w;
    _content = qobject_cast<ReportContentBuilder*>(w);
    if (w) static_cast<QVBoxLayout*>(_resultsArea->layout())->addWidget(w, 1);
    if (_content) {
        _scrollController->setOffset(0);
        ScrollControllerBinding::bind(_scrollController, _content->scrollingView());
    } else {
        _scrollController->setOffset(0);
    }
}

void ReportScreenFrame::onReportState(const std::shared_ptr<const ReportState>& state) {
    // Each area remembers how it was made, so that a language change makes it again.
    auto showFilter = [this](std::function<QWidget*()> make) {
        _filterMaker = std::move(make);
        setFilterWidget(_filterMaker());
    };
    auto showResults = [this](std::function<QWidget*()> make) {
        _resultsMaker = std::move(make);
        setResultsWidget(_resultsMaker());
    };
    if (stateIs<InitReportLoading>(state)) showFilter([this] { return buildFilterLoading(); });
    if (auto* s = stateAs<InitReportSuccess>(state)) {
        _initReportData = s->initReportData;
        // The selection is preset to the first filter and first report before buildFilter runs, so
        // the dropdowns are created with a selection to follow. An empty catalogue skips this but
        // still gets its filter.
        if (!_initReportData->reportTypes.isEmpty()) {
            _cubits.selection.init(accounts_filter::value(_initReportData->accountsFilters.first()),
                                   _initReportData->reportTypes.first()->id);
            _cubits.visibility.initializeVisibility(*_initReportData->reportTypes.first());
        }
        // Reads the stored catalogue when called, not a copy taken now, so a later rebuild uses
        // the latest one.
        showFilter([this] { return buildFilter(*_initReportData); });
    }
    if (auto* s = stateAs<InitReportError>(state)) {
        showStateError(s->msg);
        showFilter([this, msg = s->msg] { return buildFilterError(msg); });
    }
    if (stateIs<ReportContentLoading>(state)) showResults([this] { return buildResultsLoading(); });
    // The lambda keeps its own report data, so a language change can rebuild the report after this
    // state is gone.
    if (auto* s = stateAs<ReportContentSuccess>(state))
        showResults([this, data = s->reportData] { return buildContent(data); });
    if (auto* s = stateAs<ReportContentError>(state)) {
        showStateError(s->msg);
        showResults([this, msg = s->msg] { return buildResultsError(msg); });
    }
    // Print states leave both areas alone: the report on screen stays while its print opens or
    // fails.
    if (auto* s = stateAs<PrintReportError>(state)) showStateError(s->msg);
    if (auto* s = stateAs<PrintReportSuccess>(state)) openPrintUrlInBrowser(this, s->url);
    updateBar(state);
}

ReportContentBuilder::Layout ReportScreenFrame::contentLayout() const {
    return isTabletWidth(this) ? ReportContentBuilder::Layout::Table : ReportContentBuilder::Layout::Cards;
}

// Asks for the layout on each call, so a rebuild after a resize or language change fits the
// current width.
ReportContentBuilder* ReportScreenFrame::buildContent(const ReportData& data) {
    return new ReportContentBuilder(data, _cubits.settings, _cubits.visibility, nullptr, contentLayout());
}

// Any state other than the two loading ones unlocks the bar, success and error alike. While a view
// loads, action 0 shows busy and all four are disabled.
void ReportScreenFrame::updateBar(const std::shared_ptr<const ReportState>& state) {
    if (!lockBarWhileBusy()) return;
    const bool viewing = stateIs<ReportContentLoading>(state);
    const bool printing = stateIs<PrintReportLoading>(state);
    const bool busy = viewing || printing;
    _actions[0]->setBusy(viewing);
    _actions[1]->setBusy(printing);
    for (BottomAction* a : _actions) a->setEnabled(!busy);
}

// Wide areas share the width 2 to 3: of 948 free pixels the filter gets about 379 and the results
// 569, if their size limits allow. Stacked, only the results stretch.
void ReportScreenFrame::arrange(bool wide) {
    _sections->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _sections->setStretch(0, wide ? 2 : 0);
    _sections->setStretch(1, wide ? 3 : 1);
}

void ReportScreenFrame::resizeEvent(QResizeEvent* event) {
    Scaffold::resizeEvent(event);
    // Going from 899 to 900 pixels rearranges the areas; going from 900 to 1200 does not.
    if (isWide() != _wide) {
        _wide = isWide();
        arrange(_wide);
    }
    // Across the tablet breakpoint the rows on screen change between cards and the table.
    if (_content && _content->layout() != contentLayout()) setResultsWidget(buildContent(_content->reportData()));
}

