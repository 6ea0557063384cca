/*
 * Builds the account statement page from one filter host and one results host, which move between
 * two arrangements: a scrolling page with cards, and a fixed page with a table from the tablet
 * breakpoint. The cubit's states arrive in _onState, which keeps the loaded choices, shows
 * messages and rebuilds just the section a state concerns. The bottom actions read their values
 * through filterParams when pressed and pass them to the cubit or the navigator. The hosts and
 * actions must exist before the cubit is listened to, since a state may fill the hosts at once.
 */
#include "presentation/screens/kashf_hesab/kashf_hesab_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_content.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_filter.h"
#include "presentation/screens/kashf_hesab/statement_page.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/form/focus_node.h"
#include "widgets/frame/frame_edges.h"
#include "widgets/frame/scroll_to_top_button.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/invoice/branch_changed_listener.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/invoice/invoice_utils.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/responsive/screen_breakpoints.h"
#include "widgets/responsive/scroll_controller_binding.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

namespace {
constexpr int kBottomBarHeight = 72;
}

KashfHesabScreen::KashfHesabScreen(KashfHesabCubit& cubit, KashfHesabSelectionCubit& selection,
                                   KashfHesabSettingCubit& settings, ScaffoldKeyPtr scaffoldKey, QWidget* parent)
    : Scaffold(std::move(scaffoldKey), parent),
      _kashfHesabCubit(cubit),
      _kashfHesabSelectionCubit(selection),
      _settings(settings) {
    setObjectName(QStringLiteral("KashfHesabScreen"));
    Theme::fillBackground(this, AppColors::page);
    setDrawerBuilder([](const ScaffoldKeyPtr& key) { return new CustomDrawer(key); });
    auto* texts = new statement_page::Retranslator(this);
    // The date controllers belong to the screen and not to the filter, so filterParams can read
    // them before a filter exists and after one has been replaced.
    _dateFrom = new TextController(QString(), this);
    _dateTo = new TextController(QString(), this);
    _scrollController = new ScrollController(this);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(statement_page::topBar(this, QStringLiteral("kashf_hesab.title"), [this] { _onClosePressed(); }, texts));
    _scroll = new QScrollArea(body);
    _scroll->setObjectName(QStringLiteral("statementScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(_scroll);
    content->setFocusPolicy(Qt::ClickFocus);  // a click outside a field takes the focus away
    _scrollLayout = new QVBoxLayout(content);
    _scrollLayout->setContentsMargins(16, 16, 16, 24);
    _scrollLayout->setSpacing(16);
    _filterHost = new QWidget(content);
    _filterArea = new QVBoxLayout(_filterHost);
    _filterArea->setContentsMargins(0, 0, 0, 0);
    _resultsHost = new QWidget(content);
    _reportArea = new QVBoxLayout(_resultsHost);
    _reportArea->setContentsMargins(0, 0, 0, 0);
    _scrollLayout->addWidget(_filterHost);
    _scrollLayout->addWidget(_resultsHost);
    // The stretch keeps the hosts at the top of a page taller than they are. _arrange puts them
    // back at positions 0 and 1, so the stretch stays last.
    _scrollLayout->addStretch(1);
    _scroll->setWidget(content);
    // The viewport is watched, not the screen, because _sizeResults measures the viewport's
    // height. Its filter calls must come after _scroll is set, as eventFilter reads through that
    // pointer.
    _scroll->viewport()->installEventFilter(this);
    bodyLayout->addWidget(_scroll, 1);
    // From the tablet breakpoint the page does not scroll: the filter, then the table in the height
    // that is left (it scrolls its lines itself).
    _fixedPage = new QWidget(body);
    _fixedPage->setObjectName(QStringLiteral("statementPage"));
    _fixedPage->setFocusPolicy(Qt::ClickFocus);
    _fixedLayout = new QVBoxLayout(_fixedPage);
    // Tight margins: at 1440 x 900 a statement of a dozen lines shows whole under the filter.
    _fixedLayout->setContentsMargins(8, 8, 8, 8);
    _fixedLayout->setSpacing(8);
    // Hidden to match _tableLayout, which starts false. The first resize to a tablet width makes
    // _arrange swap the two pages.
    _fixedPage->hide();
    bodyLayout->addWidget(_fixedPage, 1);
    // The bar stands outside both pages, so the actions stay in place while the page scrolls or
    // the arrangement changes.
    bodyLayout->addWidget(_buildBottomBar());
    setBody(body);
    // The reports' keys: Ctrl+Return views, Ctrl+P prints.
    const struct {
        const char* keys;
        const char* action;
        const char* label;
    } keys[] = {{"Ctrl+Return", "viewAction", "button.view"}, {"Ctrl+P", "printAction", "button.print"}};
    for (const auto& key : keys) {
        const QString name = QString::fromLatin1(key.action);
        // The name is captured by value because the table of keys is gone when the shortcut fires.
        // Going through the button keeps one path for mouse and keyboard, and a disabled action
        // ignores its key.
        new PageShortcut(QKeySequence(QString::fromLatin1(key.keys)), this, [this, name] {
            for (BottomAction* action : std::as_const(_actions))
                if (action->objectName() == name && action->isEnabled()) action->click();
        });
        overlay_layers::nameKeyInTip(this, key.action, QKeySequence(QString::fromLatin1(key.keys)), key.label);
    }
    // One Tab order in either arrangement: the filter's fields in reading order, then the four
    // actions (View right after the last field, so that a new period is viewed in two keys), then
    // the lines when there are any, then the first field again.
    for (QWidget* page : {content, _fixedPage}) {
        auto* group = new FocusTraversalGroup(page);
        // The list is put together on each call, so it follows the present content. _content can
        // still point at lines that were retired and await deletion; comparing it with
        // _reportContent keeps those out of the Tab order, as it does while a placeholder is
        // shown.
        group->setExits([this] {
            QList<QWidget*> exits(_actions.cbegin(), _actions.cend());
            if (_content && _reportContent == _content && _content->model()->rowCount() > 0) exits << _content->scrollingView();
            return exits;
        });
    }
    keyboard::setStart(this, [this]() -> QWidget* { return _filter ? _filter->firstField() : nullptr; });

    // As the screen opens: the default branch, the scroll button, the section flags, the choices.
    _defBranch = di::sl().get<BranchCubit>().currentBranchId().value_or(-1);
    _scrollButtonCubit = new ScrollButtonCubit();
    _scrollButtonCubit->setParent(this);
    _scrollToTop = new ScrollToTopButton(*_scrollButtonCubit, this);
    new BranchChangedListener([this](qint64 branch) { _defBranch = branch; }, this);
    // The listener is set before initKashfHesab is called, so the states of that load reach
    // _onState. The direct call to _buildFilterSection fills the filter area from the state the
    // cubit already holds: the filter if the choices are there, otherwise a placeholder or the
    // retry panel.
    _kashfHesabCubit.listen(this, [this](const KashfHesabCubit::StatePtr& state) { _onState(state); });
    _settings.initializeSettings();
    _buildFilterSection();
    _kashfHesabCubit.initKashfHesab();
    _scrollButtonCubit->initialize(_scrollController);
}

KashfHesabScreen::~KashfHesabScreen() {
    // The cubit is a child of the screen, so it is still alive here; QObject deletes it after this
    // body has run.
    _scrollButtonCubit->close();
}

// Turns the selection into what the cubit's calls take. An unset branch falls back to the default
// one: with no choice made and a current branch of 3 the result is 3, and -1 when no current
// branch is known. An unset opening-balance choice becomes 0, while accounts and currency stay
// unset.
KashfHesabFilterParams KashfHesabScreen::filterParams() const {
    const KashfHesabSelectionState& selection = *_kashfHesabSelectionCubit.state();
    KashfHesabFilterParams params;
    params.accountFrom = selection.accountFrom;
    params.accountTo = selection.accountTo;
    params.branch = selection.branch.value_or(_defBranch);
    params.currencyId = selection.currencyId;
    params.dateFrom = _dateFrom->text();
    params.dateTo = _dateTo->text();
    params.withoutIfttahy = selection.withoutIfttahy.value_or(0);
    return params;
}

// Works in two steps: first the effect of the state, such as keeping the choices or showing a
// message, then the rebuilding of a section. The builders read the state from the cubit and not
// from the argument, so the cubit must already hold the new state when it calls the listener.
void KashfHesabScreen::_onState(const KashfHesabCubit::StatePtr& state) {
    if (auto success = stateAs<InitKashfHesabSuccess>(state)) {
        _initKashfHesabData = success->data;
        _choicesLoaded = true;
    } else if (auto print = stateAs<kashf_hesab::PrintReportSuccess>(state)) {
        openPrintUrlInBrowser(this, print->url);
    } else if (auto share = stateAs<ShareKashfHesabSuccess>(state)) {
        shareInvoice(this, share->url, tx(QStringLiteral("kashf_hesab.report_link_copied")));
    } else if (auto initError = stateAs<InitKashfHesabError>(state)) {
        statement_page::snack(this, initError->msg);
    } else if (auto reportError = stateAs<KashfHesabReportError>(state)) {
        statement_page::snack(this, reportError->msg);
    } else if (auto printError = stateAs<kashf_hesab::PrintReportError>(state)) {
        statement_page::snack(this, printError->msg);
    } else if (auto shareError = stateAs<ShareKashfHesabError>(state)) {
        statement_page::snack(this, shareError->msg);
    }
    // Print and share states match neither test, so the filter and the lines on screen stay as
    // they are while a link is fetched or fails.
    if (stateIs<InitKashfHesabLoading>(state) || stateIs<InitKashfHesabSuccess>(state) || stateIs<InitKashfHesabError>(state))
        _buildFilterSection();
    if (stateIs<KashfHesabReportLoading>(state) || stateIs<KashfHesabReportSuccess>(state) ||
        stateIs<KashfHesabReportError>(state))
        _buildReportSection();
}

// Chooses what stands in the filter area. A reload keeps a filter that is already there, with its
// fields usable, and returns early; the placeholder appears only when there is none. Once an error
// panel has replaced a filter and that filter is deleted, the QPointer clears itself, so a retry
// shows the placeholder again.
void KashfHesabScreen::_buildFilterSection() {
    const auto& state = _kashfHesabCubit.state();
    QWidget* next = nullptr;
    if (auto success = stateAs<InitKashfHesabSuccess>(state)) {
        // The current column count goes in here because a filter built after the last resize would
        // otherwise not learn it; later changes arrive through resizeEvent.
        auto* filter = new KashfHesabFilter(success->data, _dateFrom, _dateTo, _filterColumns, _kashfHesabSelectionCubit, _settings, this);
        _filter = filter;
        next = filter;
    } else if (auto error = stateAs<InitKashfHesabError>(state)) {
        // The message and a way to try again, where the filter would be.
        next = statement_page::retryPanel(error->msg, [this] { _kashfHesabCubit.initKashfHesab(); }, this);
    } else if (!_filter) {
        auto* shimmer = new ShimmerLoading(100, ShimmerLoading::kInfinity, 1, this);
        shimmer->setObjectName(QStringLiteral("filterPlaceholder"));
        next = shimmer;
    } else {
        return;
    }
    statement_page::retire(_filterContent);
    _filterContent = next;
    _filterArea->addWidget(next);
    // The keyboard starts at the first account, unless the trader went elsewhere meanwhile.
    if (_filter && next == _filter) keyboard::settle(this);
}

// A failed report leaves next null, so _showResults empties the area: the lines of an earlier
// filter do not remain beside the error message.
void KashfHesabScreen::_buildReportSection() {
    const auto& state = _kashfHesabCubit.state();
    QWidget* next = nullptr;
    if (stateIs<KashfHesabReportLoading>(state)) {
        auto* shimmer = new ShimmerLoading(100, ShimmerLoading::kInfinity, 3, this);
        shimmer->setObjectName(QStringLiteral("reportPlaceholder"));
        next = shimmer;
    } else if (auto success = stateAs<KashfHesabReportSuccess>(state)) {
        next = _linesContent(success->data);
    }
    _showResults(next);
}

// Makes the lines in the layout now in force and records them in _content, but does not put them
// on the page; _showResults does that. The one scroll controller is bound to each new view, so
// that the scroll-to-top button works on the lines now shown.
KashfHesabContentBuilder* KashfHesabScreen::_linesContent(std::shared_ptr<const KashfHesabData> data) {
    auto* content = new KashfHesabContentBuilder(std::move(data), _settings, this,
                                                 _tableLayout ? KashfHesabContentBuilder::Layout::Table
                                                              : KashfHesabContentBuilder::Layout::Cards);
    _content = content;
    ScrollControllerBinding::bind(_scrollController, content->scrollingView());
    return content;
}

// Replaces whatever the results area holds. A null widget just clears it, and _reportContent then
// no longer equals _content, which is how other methods tell that no lines are on show.
void KashfHesabScreen::_showResults(QWidget* next) {
    statement_page::retire(_reportContent);
    _reportContent = next;
    if (next) {
        _reportArea->addWidget(next, 1);
        _sizeResults();
    }
}

// Does its work only when the breakpoint is crossed, so an ordinary resize costs one comparison.
// The hosts are moved and not rebuilt, which keeps the filter with its fields and any placeholder
// alive.
void KashfHesabScreen::_arrange() {
    const bool table = isTabletWidth(this);
    if (table == _tableLayout) return;
    _tableLayout = table;
    QVBoxLayout* from = table ? _scrollLayout : _fixedLayout;
    QVBoxLayout* to = table ? _fixedLayout : _scrollLayout;
    from->removeWidget(_filterHost);
    from->removeWidget(_resultsHost);
    to->insertWidget(0, _filterHost);
    // In the table arrangement the results take all the height the filter leaves. In the scrolling
    // page they get no stretch, as the empty stretch at the end takes the spare height.
    to->insertWidget(1, _resultsHost, table ? 1 : 0);
    _filterHost->show();  // a moved widget shows again only once it is told to
    _resultsHost->show();
    _scroll->setVisible(!table);
    _fixedPage->setVisible(table);
    // The lines on screen change between cards and the table.
    if (_content && _reportContent == _content) _showResults(_linesContent(_content->model()->lines()));
}

void KashfHesabScreen::_sizeResults() {
    // The lines fill what the page shows; the list then scrolls by itself.
    if (_content) _content->setViewHeight(std::max(240, _scroll->viewport()->height() - 96));
}

QWidget* KashfHesabScreen::_buildBottomBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("statementBottomBar"));
    frame::markEdge(bar, frame::Edge::Bottom);
    bar->setFixedHeight(kBottomBarHeight);
    Theme::fillBackground(bar, AppColors::surface);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 8, 4);
    struct Spec {
        const char* name;
        const char* icon;
        const char* label;
        QColor color;
        void (KashfHesabScreen::*action)();
    };
    // The order here is both the order on the bar and the Tab order, since _actions is filled in
    // the same loop. The names must match those used by the shortcuts above.
    const Spec specs[] = {
        {"viewAction", "search", "button.view", AppColors::primary, &KashfHesabScreen::_onSearch},
        {"printAction", "print", "button.print", AppColors::purple, &KashfHesabScreen::_onPrint},
        {"currencyValuesAction", "currency_exchange", "kashf_hesab.currency_values", AppColors::accent,
         &KashfHesabScreen::_onPrintWithCurrencies},
        {"shareAction", "share", "button.share", AppColors::success, &KashfHesabScreen::_onSharePressed},
    };
    for (const Spec& spec : specs) {
        // The method pointer is copied for the lambda, because spec refers to an array that ends
        // with this method.
        auto action = spec.action;
        auto* button = new BottomAction(QString::fromLatin1(spec.icon), QString::fromLatin1(spec.label), spec.color,
                                        [this, action] { (this->*action)(); }, bar);
        button->setObjectName(QString::fromLatin1(spec.name));
        // The actions follow the fields and the lines in the Tab order (the exits of the page's
        // traversal group); Enter or Space presses the focused one.
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(this);
        _actions << button;
        layout->addWidget(button, 1);
    }
    return bar;
}

// Serves two kinds of watched objects: the viewport, whose resize sets the height of the lines,
// and the actions, which are pressed by Return, Enter or Space.
bool KashfHesabScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _scroll->viewport() && event->type() == QEvent::Resize) {
        _sizeResults();
    } else if (event->type() == QEvent::KeyPress) {
        auto* action = qobject_cast<BottomAction*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (action && _actions.contains(action) && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            action->click();
            // Returning true stops the key here, so the button and its parents do not handle the
            // same press again.
            return true;
        }
    }
    return Scaffold::eventFilter(watched, event);
}

// The arrangement follows the breakpoint and the columns follow the width, so the two can change
// at different widths. The count is stored even when there is no filter yet, for the one built
// later.
void KashfHesabScreen::resizeEvent(QResizeEvent* event) {
    Scaffold::resizeEvent(event);
    _arrange();
    _filterColumns = KashfHesabFilter::columnsFor(width());
    if (_filter) _filter->setColumns(_filterColumns);
}

// Guards printing, sharing and the currency report, but not viewing. The texts are trimmed, so a
// date field holding only spaces counts as empty. On failure the toast is shown here and the
// caller simply returns.
bool KashfHesabScreen::_ensurePrintableDateRange() {
    if (!_dateFrom->text().trimmed().isEmpty() && !_dateTo->text().trimmed().isEmpty()) return true;
    statement_page::longTopToast(this, tx(QStringLiteral("kashf_hesab.select_dates_before_print")));
    return false;
}

// Needs no dates: empty ones are passed on as empty strings.
void KashfHesabScreen::_onSearch() {
    const KashfHesabFilterParams p = filterParams();
    _kashfHesabCubit.getKashfHesabReport(p.accountFrom, p.accountTo, p.branch, p.currencyId, p.dateFrom, p.dateTo,
                                         p.withoutIfttahy);
}

void KashfHesabScreen::_onPrint() {
    if (!_ensurePrintableDateRange()) return;
    const KashfHesabFilterParams p = filterParams();
    // The print call takes the currency as text, so id 3 becomes "3"; an unset currency stays
    // unset and does not turn into "0".
    const std::optional<QString> currency = p.currencyId ? std::optional(QString::number(*p.currencyId)) : std::nullopt;
    _kashfHesabCubit.printReport(p.accountFrom, p.accountTo, p.branch, currency, p.dateFrom, p.dateTo, p.withoutIfttahy);
}

void KashfHesabScreen::_onSharePressed() {
    if (!_ensurePrintableDateRange()) return;
    const KashfHesabFilterParams p = filterParams();
    _kashfHesabCubit.getKashfHesabShareUrl(p.accountFrom, p.accountTo, p.branch, p.currencyId, p.dateFrom, p.dateTo,
                                           p.withoutIfttahy);
}

void KashfHesabScreen::_onPrintWithCurrencies() {
    if (!_ensurePrintableDateRange()) return;
    const KashfHesabFilterParams p = filterParams();
    // The selection holds only an account's code, while the report screen is given the whole
    // guide, so it is looked up by totalCode among the loaded choices. The result is an invalid
    // QVariant when no account is chosen, the choices are not loaded or no code matches.
    auto guideOf = [this](const std::optional<QString>& code) -> QVariant {
        if (!code || !_choicesLoaded || !_initKashfHesabData) return QVariant();
        for (const AccountGuide& guide : _initKashfHesabData->accountGuides)
            if (guide.totalCode == *code) return QVariant::fromValue(guide);
        return QVariant();
    };
    // The report screen's preset choices; the branch is not passed.
    QVariantMap arguments;
    arguments.insert(QStringLiteral("accountFrom"), guideOf(p.accountFrom));
    arguments.insert(QStringLiteral("accountTo"), guideOf(p.accountTo));
    arguments.insert(QStringLiteral("dateFrom"), p.dateFrom);
    arguments.insert(QStringLiteral("dateTo"), p.dateTo);
    arguments.insert(QStringLiteral("currencyId"), p.currencyId ? QVariant(*p.currencyId) : QVariant());
    arguments.insert(QStringLiteral("withoutIfttahy"), p.withoutIfttahy);
    if (auto* navigator = Navigator::instance()) navigator->pushNamed(QStringLiteral("/report-screen"), arguments);
}

void KashfHesabScreen::_onClosePressed() {
    // The predicate accepts no route as the one to stop at, so closing clears the stack instead of
    // going back one page.
    if (auto* navigator = Navigator::instance())
        navigator->pushNamedAndRemoveUntil(QStringLiteral("/"), [](const RouteSettings&) { return false; });
}
