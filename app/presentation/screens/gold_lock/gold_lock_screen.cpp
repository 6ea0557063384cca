/*
 * Runs the gold lock page in two forms: the list of one day's locks, and a standalone page that
 * creates a single lock. User actions go to the cubits, whose answers come back through onState();
 * that updates the model, the row modes and the flags, and calls display(), which has render()
 * draw the result in a later event pass. Reference data is requested first, and its arrival starts
 * the day's list or the new lock. Row handlers work by row index and start only when _settled()
 * holds. _rowModes, _readOnlyRows and _rowStarts belong to the model being shown and are reset or
 * trimmed when it changes.
 */
#include "presentation/screens/gold_lock/gold_lock_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/rate/cubit/rate_cubit.h"
#include "business_logic/cubit/scroll_button/scroll_button_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "business_logic/helper/di.h"
#include "core/number_format.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "widgets/frame/frame_edges.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/card/section_card.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/frame/app_bar.h"
#include "widgets/frame/scroll_to_top_button.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/focus_node.h"
#include "widgets/gold_lock/gold_lock_content_builder.h"
#include "platform/retranslator.h"
#include "widgets/gold_lock/gold_lock_totals_builder.h"
#include "widgets/invoice/guarded_states.h"
#include "widgets/invoice/branch_changed_listener.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/invoice/invoice_utils.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/responsive/equal_height_row.h"
#include "widgets/responsive/scroll_controller_binding.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"
#include "widgets/responsive/page_scroll.h"

namespace {
// Each colour marks one action of the bottom bar; orange is also the heading colour of the options
// card.
const QColor kOrange(0xFF, 0x95, 0x00);
const QColor kBlue(0x00, 0x7A, 0xFF);
const QColor kIndigo(0x3F, 0x51, 0xB5);
const QColor kGreen(0x2E, 0x7D, 0x32);

}  // namespace

// The holders take raw pointers to one another from the scope, so the scope has to keep them alive
// together. A caller may pass makeService to supply its own service; without it a plain
// GoldlockService is made.
void provideGoldLockHolders(RouteScope& scope, std::function<std::shared_ptr<GoldlockService>()> makeService) {
    scope.provide<GoldlockCalculationCubit>([](RouteScope&) { return std::make_shared<GoldlockCalculationCubit>(); });
    scope.provide<GoldlockCubit>([makeService](RouteScope& s) {
        auto service = makeService ? makeService() : std::make_shared<GoldlockService>();
        return std::make_shared<GoldlockCubit>(std::make_shared<GoldlockRepo>(service), &s.get<GoldlockCalculationCubit>());
    });
    scope.provide<GoldLockSelectionCubit>([](RouteScope&) { return std::make_shared<GoldLockSelectionCubit>(); });
    scope.provide<GoldLockRowCubit>([](RouteScope& s) {
        return std::make_shared<GoldLockRowCubit>(&s.get<GoldLockSelectionCubit>(), &s.get<GoldlockCubit>());
    });
    scope.provide<GoldLockSettingCubit>([](RouteScope&) { return std::make_shared<GoldLockSettingCubit>(); });
}

Route buildGoldLockPage(const RouteSettings& settings, const std::optional<GoldLockScreenArgs>& args) {
    Route route;
    route.settings = settings;
    route.provide = [](RouteScope& scope) { provideGoldLockHolders(scope); };
    // The arguments are copied into the callback, because the route keeps it after this function
    // has returned and the reference would no longer be valid.
    route.build = [args](RouteScope& scope, const RouteSettings&) -> QWidget* {
        return new GoldLockScreen(scope, args ? std::optional(args->taskeerType) : std::nullopt,
                                  args ? std::optional(args->lockDate) : std::nullopt);
    };
    return route;
}

// The order matters: holders first, then the widgets that use them, then the listeners, and the
// first requests last, so that a listener is in place for whatever those requests emit.
GoldLockScreen::GoldLockScreen(RouteScope& scope, std::optional<TaskeerType> taskeerType, std::optional<QString> lockDate,
                               QWidget* parent)
    : Scaffold(std::make_shared<ScaffoldKey>(), parent),
      InvoicePaginationMixin(QStringLiteral("mode")),
      _scope(scope),
      _taskeerType(taskeerType),
      _lockDate(std::move(lockDate)) {
    setObjectName(QStringLiteral("GoldLockScreen"));
    Theme::fillBackground(this, AppColors::page);
    _texts = new Retranslator(this);
    if (!isStandaloneCreate()) setDrawerBuilder([](const ScaffoldKeyPtr& key) { return new CustomDrawer(key); });
    // Gives the leave check its test for unsaved typing; whenMayLeave() is the way out that the
    // close and cancel actions use.
    setTypedEdits([this] { return _hasTypedRows(); });

    // Start sequence.
    auto& branches = di::sl().get<BranchCubit>();
    // With no current branch the requests carry -1 until the branch listener below delivers one.
    _defBranch = branches.currentBranchId().value_or(-1);
    _goldlockCubit = &scope.get<GoldlockCubit>();
    _selection = &scope.get<GoldLockSelectionCubit>();
    _rows = &scope.get<GoldLockRowCubit>();
    _settings = &scope.get<GoldLockSettingCubit>();
    auto* calculation = &scope.get<GoldlockCalculationCubit>();
    _scrollButtonCubit = std::make_unique<ScrollButtonCubit>();
    _scrollController = new ScrollController(this);

    // Layout: app bar, scrolling content, bottom bar (list mode).
    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(_buildGlassAppBar());

    _scroll = new QScrollArea(body);
    _scroll->setObjectName(QStringLiteral("goldlockScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(_scroll);
    page->setObjectName(QStringLiteral("goldlockPage"));
    Theme::fillBackground(page, AppColors::page);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(16, 16, 16, isStandaloneCreate() ? 32 : 48);
    new FocusTraversalGroup(page);
    // A click outside the controls takes the focus away.
    page->setFocusPolicy(Qt::ClickFocus);

    // One stack page for each thing that can be shown: placeholder, message with retry, nothing,
    // and the locks. render() is the one place that switches between them.
    _stack = new QStackedWidget(page);
    _placeholder = new ShimmerLoading(100, ShimmerLoading::kInfinity, 3, _stack);
    _placeholder->setObjectName(QStringLiteral("goldlockPlaceholder"));
    _messagePage = new QWidget(_stack);
    auto* messageLayout = new QVBoxLayout(_messagePage);
    _messageLabel = plainLabel({}, _messagePage);
    _messageLabel->setObjectName(QStringLiteral("goldlockMessage"));
    _messageLabel->setAlignment(Qt::AlignCenter);
    _messageLabel->setWordWrap(true);
    auto* retry = new QPushButton(_messagePage);
    _texts->text(retry, QStringLiteral("goldlock.retry"));
    retry->setObjectName(QStringLiteral("goldlockRetry"));
    // Marks the request as under way, so that a day's list arriving meanwhile does not ask for the
    // reference data a second time.
    connect(retry, &QPushButton::clicked, this, [this] {
        _initInFlight = true;
        _goldlockCubit->initGoldlocks(_defBranch);
    });
    messageLayout->addWidget(_messageLabel);
    messageLayout->addWidget(retry, 0, Qt::AlignCenter);
    messageLayout->addStretch(1);
    _nothing = new QWidget(_stack);
    _locksPage = new QWidget(_stack);
    auto* locksLayout = new QVBoxLayout(_locksPage);
    locksLayout->setContentsMargins(0, 0, 0, 0);
    locksLayout->setSpacing(12);
    // The handlers carry only a row index, which is looked up in the current model when the button
    // is pressed.
    GoldLockRowHandlers handlers;
    handlers.edit = [this](int i) { _onEditRowPressed(i); };
    handlers.remove = [this](int i) { _onDeleteRowPressed(i); };
    handlers.confirmRemove = [this](int i) { _onConfirmDeleteRowPressed(i); };
    handlers.saveEdit = [this](int i) { _onSaveEditPressed(i); };
    handlers.saveNew = [this](int i) { _onSaveNewPressed(i); };
    handlers.cancel = [this](int i) { _onCancelPressed(i); };
    handlers.print = [this](int i) { _onPrintSinglePressed(i); };
    handlers.share = [this](int i) { _onShareSinglePressed(i); };
    _content = new GoldLockContentBuilder(_settings, _selection, _rows, calculation, handlers, _locksPage);
    locksLayout->addWidget(_content);
    // The create page has no totals or options, so _extras stays null there and placeExtras()
    // returns at once.
    if (!isStandaloneCreate()) {
        _extras = new QWidget(_locksPage);
        _extras->setObjectName(QStringLiteral("goldlockExtras"));
        _extrasLayout = new QVBoxLayout(_extras);
        _extrasLayout->setContentsMargins(0, 0, 0, 0);
        _extrasLayout->setSpacing(12);
        locksLayout->addWidget(_extras);
    }
    locksLayout->addStretch(1);
    for (QWidget* w : {static_cast<QWidget*>(_placeholder), _messagePage, _nothing, _locksPage}) _stack->addWidget(w);
    pageLayout->addWidget(_stack);
    pageLayout->addStretch(1);
    page_scroll::setContent(_scroll, page);
    bodyLayout->addWidget(_scroll, 1);
    ScrollControllerBinding::bind(_scrollController, _scroll);

    if (!isStandaloneCreate()) {
        // Has to come before the key hints below: it sets _paging, whose buttons they use, and
        // creates the buttons that are looked up by object name.
        bodyLayout->addWidget(_buildBottomBar());
        _scrollTop = new ScrollToTopButton(*_scrollButtonCubit, body);
        pageShortcut(this, QKeySequence(Qt::Key_PageUp), [this] { onPreviousPage(); });
        pageShortcut(this, QKeySequence(Qt::Key_PageDown), [this] { onNextPage(); });
        pageShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { onFirstPage(); });
        pageShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_End), [this] { onLastPage(); });
        pageShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_N), [this] { _onNewRowPressed(TaskeerType::sell); });
        pageShortcut(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), [this] { _onNewRowPressed(TaskeerType::buy); });
        pageShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { _onPrintPressed(); });
        // The bar's buttons name their keys.
        overlay_layers::nameKeyInTip(this, "newSellButton", QKeySequence(Qt::CTRL | Qt::Key_N), "goldlock.sell");
        overlay_layers::nameKeyInTip(this, "newBuyButton", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), "goldlock.buy");
        overlay_layers::nameKeyInTip(this, "printDayButton", QKeySequence(Qt::CTRL | Qt::Key_P), "button.print");
        overlay_layers::nameKeyInTip(_paging->previous(), QKeySequence(Qt::Key_PageUp), [] { return tx(QStringLiteral("button.previous")); });
        overlay_layers::nameKeyInTip(_paging->next(), QKeySequence(Qt::Key_PageDown), [] { return tx(QStringLiteral("button.next")); });
        overlay_layers::nameKeyInTip(_paging->first(), QKeySequence(Qt::CTRL | Qt::Key_Home), [] { return tx(QStringLiteral("button.first")); });
        overlay_layers::nameKeyInTip(_paging->last(), QKeySequence(Qt::CTRL | Qt::Key_End), [] { return tx(QStringLiteral("button.last")); });
    }
    setBody(body);

    // The three listeners of the screen's life.
    _goldlockCubit->listen(this, [this](const GoldlockCubit::StatePtr& s) { onState(s); });
    // A change of branch starts again from page 1 in ascending order, since a page number of the
    // old branch means nothing in the new one.
    new BranchChangedListener(
        [this](qint64 branch) {
            _defBranch = branch;
            setPageAndOrdering(1, kAsc);
        },
        this);
    auto& rates = di::sl().get<RateCubit>();
    // Only the prices are stored here. They reach the screen the next time the options card is
    // built, because the net price field takes its text at construction.
    rates.listen(this, [this](const RateCubit::StatePtr& s) {
        if (const auto* success = stateAs<GetGoldSilverRateSuccess>(s)) _prices = success->prices;
    });

    // The totals and options beside the locks are built in the language of the moment: built again.
    _texts->add([this] {
        if (_extras && _totals) placeExtras(true);
        // A null event stands for "check the layout only": the base class is skipped and
        // placeExtras() runs without force.
        resizeEvent(nullptr);
    });

    display(Shown::Placeholder);
    _settings->initializeSettings();
    // Set before the request, so that the flag already holds if an answer arrives during the call.
    // _settings is initialised earlier because the options card reads its expanded state.
    _initInFlight = true;
    _goldlockCubit->initGoldlocks(_defBranch);
    rates.getGoldSilverRate();
    _scrollButtonCubit->initialize(_scrollController);
}

GoldLockScreen::~GoldLockScreen() {
    if (_scrollButtonCubit) _scrollButtonCubit->close();
}

// The bar starts with an empty title, which the callback below fills. That callback reads
// _taskeerType without a check in create mode, so a create page has to have been given a type.
QWidget* GoldLockScreen::_buildGlassAppBar() {
    // The create page has no drawer: an empty place stands where the menu would be.
    // Back leaves through the page's leave guard (drawerAppBar's does so itself).
    AppBar* bar = isStandaloneCreate() ? pageAppBar(this, QString(), [this] { whenMayLeave([this] { _onClosePressed(); }); },
                                                    QStringLiteral("goldlockTitle"))
                                       : drawerAppBar(this, QString(), [this] { _onClosePressed(); }, QStringLiteral("goldlockTitle"),
                                                      Scaffold::Leaving::AllPages);  // back goes home
    _texts->add(bar->titleLabel(), [this, bar] {
        bar->setTitle(isStandaloneCreate()
                          ? tx(QStringLiteral("goldlock.new_taskeer_with_type"), {{"type", taskeer::label(*_taskeerType)}})
                          : tx(QStringLiteral("goldlock.title")));
    });
    return bar;
}

// Builds the action buttons from one table. The constructor finds three of them again by the names
// given here ("newSellButton", "newBuyButton", "printDayButton"), so a renamed entry loses its key
// hint.
QWidget* GoldLockScreen::_buildBottomBar() {
    // The one bar order of the document screens: the paging row (the badge shows the day), then the actions.
    _paging = new PagingRow(*this);
    struct Action {
        const char* name;
        const char* icon;
        const char* label;
        QColor color;
        std::function<void()> fn;
    };
    const Action list[] = {
        {"newSellButton", "add", "goldlock.sell", kOrange, [this] { _onNewRowPressed(TaskeerType::sell); }},
        {"newBuyButton", "add", "goldlock.buy", kBlue, [this] { _onNewRowPressed(TaskeerType::buy); }},
        {"printDayButton", "print", "button.print", kIndigo, [this] { _onPrintPressed(); }},
        {"shareDayButton", "share", "button.share", kGreen, [this] { _onSharePressed(); }},
    };
    QList<QWidget*> actions;
    for (const Action& a : list) {
        auto* action = new BottomAction(QString::fromLatin1(a.icon), QString::fromLatin1(a.label), a.color, a.fn);
        action->setObjectName(QString::fromLatin1(a.name));
        actions << action;
    }
    QWidget* bar = pagedActionBar(_paging, actions, this);
    bar->setObjectName(QStringLiteral("goldlockBottomBar"));
    frame::markEdge(bar, frame::Edge::Bottom);
    Theme::fillBackground(bar, AppColors::surface);
    return bar;
}

// The date picker works directly on the model's date controller. The card therefore belongs to one
// model and must be built anew when another is taken, which render() detects through
// _optionsModel.
QWidget* GoldLockScreen::_buildOptionsSection() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* date = new CustomDatePicker(_goldLockInvoiceData ? _goldLockInvoiceData->dateController.get() : nullptr, true,
                                      tx(QStringLiteral("goldlock.taskeer_date")), row);
    date->setObjectName(QStringLiteral("goldlockDate"));
    layout->addWidget(date, 1);
    CustomFormInputOptions options;
    options.label = tx(QStringLiteral("goldlock.net_price"));
    options.readOnly = true;
    // Stays empty until rates with a "pricePerKg" entry have arrived.
    QString price;
    for (const auto& [key, value] : _prices)
        if (key == QLatin1String("pricePerKg")) price = numfmt::shortestReal(value);
    options.initialValue = price;
    auto* net = new CustomFormInput(options, row);
    net->setObjectName(QStringLiteral("goldlockNetPrice"));
    layout->addWidget(net, 1);
    // Whether the card is open is kept in _settings and not in the card, so a rebuild after a
    // resize or a language change does not fold or unfold it.
    const bool expanded = _settings->isExpanded(GoldLockSettingCubit::keyInvoiceInfo);
    auto* card = new SectionCard(tx(QStringLiteral("goldlock.title")), QStringLiteral("lock_clock"), kOrange, expanded,
                                 [this] {
                                     _settings->setExpanded(GoldLockSettingCubit::keyInvoiceInfo,
                                                            !_settings->isExpanded(GoldLockSettingCubit::keyInvoiceInfo));
                                 },
                                 {row});
    card->setObjectName(QStringLiteral("goldlockOptions"));
    // Beside the taller statistics the card is stretched to their height: the heading keeps its
    // height and the room left goes below the fields.
    card->heading()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* filler = new QWidget;
    filler->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    card->addChild(filler);
    // Registered on the card and not on the screen, because the card is replaced at each rebuild
    // while the screen lives on.
    _settings->listen(card, [this, card](const auto&) {
        card->setExpanded(_settings->isExpanded(GoldLockSettingCubit::keyInvoiceInfo));
    });
    return card;
}

// Rebuilds the totals and options only when forced, when they do not exist yet, or when the width
// has crossed kWideWidth since the last build. Resizing within the same layout therefore costs one
// comparison and keeps the widgets.
void GoldLockScreen::placeExtras(bool force) {
    if (!_extras) return;
    const bool wide = width() >= kWideWidth;
    if (!force && wide == _wide && _totals) return;
    _wide = wide;
    // The open tab is remembered before the old totals go and is set again on the new ones, so a
    // rebuild does not throw the user back to the first tab.
    if (_totals) _totalsTab = _totals->currentTab();
    // takeAt() hands over the layout item, which must be deleted here. Its widget is deleted later
    // instead, since the rebuild may have been started by an event that is still being handled.
    while (QLayoutItem* item = _extrasLayout->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    _totals = new goldlock::TotalsInvoiceBuilder(_goldLockInvoiceData, _settings);
    _totals->setCurrentTab(_totalsTab);
    _options = _buildOptionsSection();
    // Wide windows put both cards side by side at equal height; narrower ones stack them, the
    // totals on top.
    if (wide) {
        auto* row = new EqualHeightRow({_totals, _options}, 12, _extras);
        row->setObjectName(QStringLiteral("goldlockExtrasRow"));
        _extrasLayout->addWidget(row);
    } else {
        _totals->setParent(_extras);
        _options->setParent(_extras);
        _extrasLayout->addWidget(_totals);
        _extrasLayout->addWidget(_options);
    }
}

// Called with a null event by the language callback, hence the test. Outside the locks view
// nothing is placed; render() does that when the locks are shown.
void GoldLockScreen::resizeEvent(QResizeEvent* event) {
    if (event) Scaffold::resizeEvent(event);
    if (_goldLockInvoiceData && _shown == Shown::Locks) placeExtras(false);
}

// Records what to show and leaves the drawing to a later pass. If one state asks for the
// placeholder and the next for the locks before the timer fires, only the locks are drawn.
void GoldLockScreen::display(Shown what) {
    _shown = what;
    scheduleRender();
}

void GoldLockScreen::scheduleRender() {
    if (_renderPending) return;
    _renderPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before rendering, so that a display() call made during render() schedules a new
        // pass instead of being lost.
        _renderPending = false;
        render();
    });
}

void GoldLockScreen::render() {
    switch (_shown) {
    case Shown::Placeholder: _stack->setCurrentWidget(_placeholder); return;
    case Shown::Nothing: _stack->setCurrentWidget(_nothing); return;
    case Shown::Message:
        _messageLabel->setText(_message);
        _stack->setCurrentWidget(_messagePage);
        return;
    case Shown::Locks: break;
    }
    // The locks need the reference data: a model that arrived first waits for it.
    if (!_goldLockInvoiceData || !_initGoldLockInvoiceData || _goldLockInvoiceData->isDisposed()) {
        // A model without usable data behind it waits under the placeholder; with no model at all
        // there is nothing to wait for and the empty page shows.
        _stack->setCurrentWidget(_goldLockInvoiceData ? _placeholder : _nothing);
        return;
    }
    _content->setData(_goldLockInvoiceData, _readOnlyRows, [this](int i) { return rowMode(i); });
    if (_totals) _totals->setModel(_goldLockInvoiceData);
    // Forces a rebuild when the options card still belongs to another model. Comparing the model
    // pointers is enough, because the card holds on to that model's own date controller.
    placeExtras(_options == nullptr || _optionsModel != _goldLockInvoiceData.get());
    _optionsModel = _goldLockInvoiceData.get();
    _stack->setCurrentWidget(_locksPage);
    // Runs after the content has been set, so that starting values are taken from the rows that
    // are now on screen.
    _followTypedRows();
}

void GoldLockScreen::showMessage(const QString& message) { SnackBar::show(this, message); }

// Makes this the model that all row handlers use. _loaded stays true from the first model on and
// opens the way for the new, print and share actions.
void GoldLockScreen::takeModel(const GoldLockInvoiceDataPtr& model) {
    _goldLockInvoiceData = model;
    _loaded = true;
    // The paging row names the day shown.
    if (_paging && model && !model->isDisposed()) _paging->badge()->setLabel(model->dateController->text());
}

// Asks again for the day on screen by its date text and not by its page. Without a model there is
// no date, so nothing is sent.
void GoldLockScreen::reloadDay() {
    if (!_goldLockInvoiceData) return;
    _goldlockCubit->showGoldlock(_goldLockInvoiceData->dateController->text(), _defBranch);
}

// The shared condition for user actions: no request in flight and a model present. Handlers that
// pass it may use _goldLockInvoiceData without a further null check.
bool GoldLockScreen::_settled() const { return !guard().busy() && _goldLockInvoiceData; }

// Each answer is handled by the first branch that matches, so their order matters. The guard is
// updated before them all, because the branches may start new requests that depend on it.
void GoldLockScreen::onState(const GoldlockCubit::StatePtr& state) {
    // The screen has one mode (the day's list, or the standalone new lock): the guard counts what is
    // in flight, and the row answers check the model they were asked from.
    followState(guard(), *state, isStandaloneCreate() ? InvoiceMode::Add : InvoiceMode::View);
    // What the content shows.
    if (stateIs<GoldlockLoading>(state) || stateIs<ShowGoldlockLoading>(state) || stateIs<InitGoldlockLoading>(state) ||
        stateIs<CreateNewGoldlockLoading>(state) || stateIs<StoreGoldlockLoading>(state) ||
        stateIs<UpdateGoldlockLoading>(state) || stateIs<DeleteGoldlockLoading>(state)) {
        display(Shown::Placeholder);
        return;
    }
    if (const auto* s = stateAs<InitGoldlockSuccess>(state)) {
        _initInFlight = false;
        _initGoldLockInvoiceData = s->data;
        // The content gets a pointer into the member, not a copy, so _initGoldLockInvoiceData has
        // to stay filled for as long as the content uses it.
        _content->setReferenceData(&*_initGoldLockInvoiceData);
        // Only now does the page ask for its own data: the create page for an empty lock on the
        // given day, the list for its current page.
        if (isStandaloneCreate()) _goldlockCubit->createNewGoldlock(_lockDate, _defBranch);
        else setPageAndOrdering();
        return;
    }
    if (const auto* s = stateAs<InitGoldlockError>(state)) {
        _initInFlight = false;
        _message = s->message;
        display(Shown::Message);
        showMessage(s->message);
        return;
    }
    // An answer by page and an answer by date both carry a model and share this path. The
    // selections are filled before the rows are reset, so both describe the same rows by the time
    // the render runs.
    if (stateIs<GoldlockSuccess>(state) || stateIs<ShowGoldlockSuccess>(state)) {
        const auto& model = static_cast<const GoldlockModelState&>(*state).data;
        takeModel(model);
        _selection->init(model->allAccountGuideIds(), model->allItemCardIds(), model->allTaskeerTypes());
        _resetModesAndReadOnly(*model);
        // Only the answer by page tells the paging whether it landed on a document. An answer by
        // date leaves the paging as it is.
        if (stateIs<GoldlockSuccess>(state)) {
            if (model->rowCount() > 0) documentShown();
            else pageWithoutDocument();
        }
        // The list can arrive while the reference data is missing, for example after that request
        // failed. It is then requested again, unless a request is already running, and render()
        // keeps the placeholder until it comes.
        if (!_initGoldLockInvoiceData && !_initInFlight) {
            _initInFlight = true;
            _goldlockCubit->initGoldlocks(_defBranch);
        }
        display(Shown::Locks);
        return;
    }
    if (const auto* s = stateAs<CreateNewGoldlockSuccess>(state)) {
        takeModel(s->data);
        _prepareStandaloneCreateRow();
        display(Shown::Locks);
        // Queued after the render that display() scheduled, so the first card exists when its
        // account picker takes the focus.
        QTimer::singleShot(0, this, [this] {
            if (GoldLockEntryCard* card = _content->card(0); card && card->accountPicker())
                card->accountPicker()->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    if (const auto* s = stateAs<goldlock::ToggleReadOnly>(state)) {
        // The flags are copied even when nothing is redrawn, because the next render hands them to
        // the content.
        _readOnlyRows = *s->readOnlyRows;
        // Flags emitted while a new model is being made belong to that model: they show with it.
        if (_goldLockInvoiceData == _goldlockCubit->invoiceData() && _shown != Shown::Placeholder) display(Shown::Locks);
        return;
    }
    if (stateIs<StoreGoldlockSuccess>(state)) {
        display(Shown::Nothing);
        // The true result reaches the callback in _onNewRowPressed() on the list page, which then
        // reports the save and loads the day again.
        if (Navigator* navigator = Navigator::instance()) navigator->pop(true);
        return;
    }
    if (stateIs<UpdateGoldlockSuccess>(state)) {
        showMessage(tx(QStringLiteral("message.save_success")));
        reloadDay();
        return;
    }
    if (stateIs<DeleteGoldlockSuccess>(state)) {
        showMessage(tx(QStringLiteral("message.delete_success")));
        // Replaces the placeholder that the loading state put up; the reload then brings the rows
        // without the deleted lock.
        display(Shown::Locks);
        reloadDay();
        return;
    }
    // Compares the model the write started from with the one on screen. Leaving here keeps the row
    // errors below from unlocking a row of the same index that belongs to a different lock. A
    // model that has already been destroyed gives null from lock() and counts as different.
    if (const auto* s = stateAs<GoldlockRowFailure>(state); s && _writtenModel.lock() != _goldLockInvoiceData) {
        // The page changed while the lock was being written: its rows are other locks.
        display(_goldLockInvoiceData ? Shown::Locks : Shown::Nothing);
        showMessage(s->message);
        return;
    }
    // Undoes what _onSaveNewPressed() did before sending: the row is in add mode and open for
    // typing again, with the same model and so with the text the user entered.
    if (const auto* s = stateAs<StoreGoldlockError>(state)) {
        _rowModes[s->index] = InvoiceMode::Add;
        _goldlockCubit->toggleReadOnly(s->index, false);
        display(Shown::Locks);
        showMessage(s->message);
        return;
    }
    // The counterpart for a changed lock: back to edit mode, so the save can be repeated.
    if (const auto* s = stateAs<UpdateGoldlockError>(state)) {
        _rowModes[s->index] = InvoiceMode::Edit;
        _goldlockCubit->toggleReadOnly(s->index, false);
        display(Shown::Locks);
        showMessage(s->message);
        return;
    }
    if (const auto* s = stateAs<DeleteGoldlockError>(state)) {
        // The lock still exists: it shows again, in view mode.
        if (_goldLockInvoiceData) {
            // The error names the lock by its bond number and not by its index, so the row is
            // searched for. Setting it to view mode takes it out of the delete state.
            for (int i = 0; i < _goldLockInvoiceData->rowCount(); ++i)
                if (_goldLockInvoiceData->goldlocks[i].bondNum == s->bondNum) _rowModes[i] = InvoiceMode::View;
        }
        display(Shown::Locks);
        showMessage(s->message);
        return;
    }
    // A failed page request leaves the page empty and tells the paging so, while a failed request
    // for a day, below, keeps the locks already shown.
    if (const auto* s = stateAs<GoldlockError>(state)) {
        pageWithoutDocument();
        display(Shown::Nothing);
        showMessage(s->message);
        return;
    }
    if (const auto* s = stateAs<ShowGoldlockError>(state)) {
        display(_goldLockInvoiceData ? Shown::Locks : Shown::Nothing);
        showMessage(s->message);
        return;
    }
    // Shows the page with the retry button. Retrying loads the reference data, and its success
    // asks for the new lock again.
    if (stateIs<CreateNewGoldlockError>(state)) {
        _message = failure::kSomethingWentWrong;
        display(Shown::Message);
        showMessage(failure::kSomethingWentWrong);
        return;
    }
    if (const auto* s = stateAs<PrintGoldlockError>(state)) return showMessage(s->message);
    if (const auto* s = stateAs<ShareGoldlockError>(state)) return showMessage(s->message);
    if (const auto* s = stateAs<PrintGoldlockSuccess>(state)) {
        openPrintUrlInBrowser(this, s->printUrl, s->printViewUrl);
        return;
    }
    if (const auto* s = stateAs<ShareGoldlockSuccess>(state)) {
        shareInvoice(this, s->url, tx(QStringLiteral("goldlock.link_copied")));
        return;
    }
}

// Gives the row in the form in which it would be sent, so two results differ when something that
// is sent differs. A missing or disposed model, or a row past the end, gives an empty body.
QByteArray GoldLockScreen::_rowBody(int row) const {
    if (!_goldLockInvoiceData || _goldLockInvoiceData->isDisposed() || row >= _goldLockInvoiceData->rowCount()) return {};
    // The branch is not typed: the same one for every look.
    return EditBaseline::bodyOf([&] { return _goldLockInvoiceData->toGoldLocks(0, *_selection->state(), row); });
}

void GoldLockScreen::_followTypedRows() {
    // A row opened for typing keeps what it held then; a row no longer open forgets it.
    for (auto it = _rowStarts.begin(); it != _rowStarts.end();) {
        const InvoiceMode mode = rowMode(it.key());
        if (mode == InvoiceMode::Add || mode == InvoiceMode::Edit) ++it;
        else it = _rowStarts.erase(it);
    }
    // The start is stored once per opened row. Say row 2 goes into edit mode: the first render
    // stores its body, and later renders find the key and leave it, so typing shows up as a
    // difference. Overwriting it at each render would hide the edits.
    for (auto it = _rowModes.cbegin(); it != _rowModes.cend(); ++it)
        if ((it.value() == InvoiceMode::Add || it.value() == InvoiceMode::Edit) && !_rowStarts.contains(it.key()))
            _rowStarts.insert(it.key(), _rowBody(it.key()));
}

// Only rows in add or edit mode count. A row put back to view mode is ignored even before the next
// render drops its stored start.
bool GoldLockScreen::_hasTypedRows() const {
    for (auto it = _rowStarts.cbegin(); it != _rowStarts.cend(); ++it) {
        const InvoiceMode mode = rowMode(it.key());
        if ((mode == InvoiceMode::Add || mode == InvoiceMode::Edit) && _rowBody(it.key()) != it.value()) return true;
    }
    return false;
}

void GoldLockScreen::_resetModesAndReadOnly(const GoldLockInvoiceData& model) {
    _readOnlyRows.clear();
    // Goes from the last row to the first, so that a call that shortens the list cannot shift rows
    // that are still to be visited.
    for (int i = _goldlockCubit->readOnlyRows().size() - 1; i >= 0; --i) _goldlockCubit->toggleReadOnly(i, true, false, true);
    _rowModes.clear();
    // Each row of the new model starts locked and in view mode. Modes left from the previous model
    // would otherwise apply to other locks with the same index.
    for (int i = 0; i < model.rowCount(); ++i) {
        _goldlockCubit->toggleReadOnly(i, true, true);
        _rowModes[i] = InvoiceMode::View;
    }
}

// The create page has exactly one row, at index 0, without an account or item and open for typing
// from the start. The type falls back to sell when none was given.
void GoldLockScreen::_prepareStandaloneCreateRow() {
    _selection->init({std::nullopt}, {std::nullopt}, {_taskeerType.value_or(TaskeerType::sell)});
    _readOnlyRows.clear();
    _rowModes.clear();
    _rowModes[0] = InvoiceMode::Add;
    _goldlockCubit->toggleReadOnly(0, false, true);
}

// Called with the branch, order and page to load. The answer does not return here but comes
// through onState().
void GoldLockScreen::fetchMoreData(qint64 branch, const QString& ordering, int page) {
    _goldlockCubit->getGoldlocks(branch, ordering, page);
}

// An id is accepted when the reference list knows it or when the lock already holds it. If a lock
// was stored with account 57 and 57 has since left the list, saving with 57 still passes, but
// changing to an unlisted 58 is refused. Only the first problem is reported.
bool GoldLockScreen::_validateRowSelections(int i) {
    const GoldLockSelectionState& selection = *_selection->state();
    const auto account = i < selection.accountGuideIds.size() ? selection.accountGuideIds[i] : std::nullopt;
    const auto item = i < selection.itemCardIds.size() ? selection.itemCardIds[i] : std::nullopt;
    const bool hasLock = _goldLockInvoiceData && i < _goldLockInvoiceData->rowCount();
    const auto storedAccount = hasLock ? numfmt::wholeNumber(_goldLockInvoiceData->goldlocks[i].accountGuideId) : std::nullopt;
    const auto storedItem = hasLock ? numfmt::wholeNumber(_goldLockInvoiceData->goldlocks[i].itemCardId) : std::nullopt;
    // The lists keep their ids as text, so the number is turned into plain decimal first: 57
    // matches "57" but not "057".
    auto known = [](const auto& list, qint64 id) {
        const QString key = QString::number(id);
        for (const auto& entry : list)
            if (entry.id == key) return true;
        return false;
    };
    // The test for a chosen account comes first for a reason: without it, an empty choice would
    // equal an empty stored id and pass as valid.
    const bool accountOk = account && ((_initGoldLockInvoiceData && known(_initGoldLockInvoiceData->accountGuides, *account)) ||
                                       account == storedAccount);
    if (!accountOk) {
        showMessage(tx(QStringLiteral("goldlock.select_valid_account")));
        return false;
    }
    const bool itemOk =
        item && ((_initGoldLockInvoiceData && known(_initGoldLockInvoiceData->itemCards, *item)) || item == storedItem);
    if (!itemOk) {
        showMessage(tx(QStringLiteral("goldlock.select_valid_item")));
        return false;
    }
    return true;
}

// The mode is set before the flag is toggled, because the toggle is answered by a state that leads
// to a render reading rowMode(). The focus waits for a later pass, and the card is looked up then,
// since it may have been rebuilt.
void GoldLockScreen::_onEditRowPressed(int i) {
    if (!_settled()) return;
    _rowModes[i] = InvoiceMode::Edit;
    _goldlockCubit->toggleReadOnly(i, false);
    QTimer::singleShot(0, this, [this, i] {
        if (GoldLockEntryCard* card = _content->card(i); card && card->statementField())
            card->statementField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
}

// Only switches the row to its delete state. Nothing is sent until _onConfirmDeleteRowPressed()
// runs.
void GoldLockScreen::_onDeleteRowPressed(int i) {
    if (!_settled()) return;
    _rowModes[i] = InvoiceMode::Delete;
    display(Shown::Locks);
}

// Gives the row holder a way to ask the user, so that it needs no widget of its own. The outcome
// arrives in onState() as a delete success or error.
void GoldLockScreen::_onConfirmDeleteRowPressed(int i) {
    if (!_settled()) return;
    RowDeletePrompt prompt{[this](const QString& title, const QString& message, const QString& confirm,
                                  const QString& cancel) {
        return CustomConfirmationDialog::show(this, title, message, confirm, cancel);
    }};
    _rows->deleteRow(prompt, _goldLockInvoiceData, i);
}

// A lock carries the day shown; without one (not a date) nothing is sent and the date field shows why.
bool GoldLockScreen::_dated() {
    // Reads the model's date without a null check, so callers have to test _settled() first.
    return CustomDatePicker::settleForWrite(this, QStringLiteral("goldlockDate"), _goldLockInvoiceData->dateController->text());
}

void GoldLockScreen::_onSaveEditPressed(int i) {
    // One write at a time: a second press in the same event pass finds the first under way.
    if (!_settled() || !_validateRowSelections(i) || !_dated()) return;
    // Remembered before sending, so that a late failure can be matched to this model in onState().
    _writtenModel = _goldLockInvoiceData;
    const Json body = _goldLockInvoiceData->toGoldLocks(_defBranch, *_selection->state(), i);
    // The row is locked at once, before the answer. The body was taken beforehand, and an error
    // opens the row again.
    _rowModes[i] = InvoiceMode::View;
    _goldlockCubit->toggleReadOnly(i, true);
    _goldlockCubit->updateGoldlock(i, body);
}

// Follows the same steps as saving an edit but stores a new lock. The row index goes along so that
// an error can name the row to reopen.
void GoldLockScreen::_onSaveNewPressed(int i) {
    if (!_settled() || !_validateRowSelections(i) || !_dated()) return;
    _writtenModel = _goldLockInvoiceData;
    const Json body = _goldLockInvoiceData->toGoldLocks(_defBranch, *_selection->state(), i);
    _rowModes[i] = InvoiceMode::View;
    _goldlockCubit->toggleReadOnly(i, true);
    _goldlockCubit->storeGoldlock(body, i);
}

// On the create page, cancelling leaves without a result, so the list behind it does not reload.
// In the list the row is locked, its stored start is dropped, and loading the day again brings
// back the saved values.
void GoldLockScreen::_onCancelPressed(int i) {
    // Typed edits are asked about first.
    whenMayLeave([this, i] {
        if (isStandaloneCreate() && rowMode(i) == InvoiceMode::Add) {
            if (Navigator* navigator = Navigator::instance()) navigator->pop();
            return;
        }
        _rowModes[i] = InvoiceMode::View;
        _rowStarts.remove(i);
        _goldlockCubit->toggleReadOnly(i, true);
        reloadDay();
    });
}

// Needs a row inside the model and no other print or share link being fetched. A lock without a
// bond number has nothing to be asked for by, so the press does nothing.
void GoldLockScreen::_onPrintSinglePressed(int i) {
    if (!_settled() || guard().linking() || !_goldLockInvoiceData || i >= _goldLockInvoiceData->rowCount()) return;
    const QString bondNum = _goldLockInvoiceData->bondNumControllers[i]->text().trimmed();
    if (!bondNum.isEmpty()) _goldlockCubit->printGoldlock(_defBranch, GoldlockService::kSingle, std::nullopt, bondNum);
}

// Keeps the same conditions as printing one lock, but asks for a link to share.
void GoldLockScreen::_onShareSinglePressed(int i) {
    if (!_settled() || guard().linking() || !_goldLockInvoiceData || i >= _goldLockInvoiceData->rowCount()) return;
    const QString bondNum = _goldLockInvoiceData->bondNumControllers[i]->text().trimmed();
    if (!bondNum.isEmpty()) _goldlockCubit->getGoldlockShareUrl(_defBranch, GoldlockService::kSingle, std::nullopt, bondNum);
}

// Opens the create page for the day on screen. The date is copied, so after a save the list loads
// the day the lock was started from, even if another has been shown since.
void GoldLockScreen::_onNewRowPressed(TaskeerType kind) {
    if (!_loaded || !_settled()) return;
    Navigator* navigator = Navigator::instance();
    if (!navigator) return;
    const QString date = _goldLockInvoiceData->dateController->text();
    // The callback may run after this screen is gone; the QPointer is then null and the result is
    // dropped.
    QPointer<GoldLockScreen> guard(this);
    navigator->pushNamed(QStringLiteral("/goldlock-screen"), QVariant::fromValue(GoldLockScreenArgs{kind, date}),
                         [guard, date](const QVariant& result) {
                             // Only a boolean true counts as saved. Closing the page without a
                             // result, as the close and cancel actions do, changes nothing here.
                             if (!guard || result.typeId() != QMetaType::Bool || !result.toBool()) return;
                             guard->showMessage(tx(QStringLiteral("message.save_success")));
                             guard->_goldlockCubit->showGoldlock(date, guard->_defBranch);
                         });
}

// Prints the whole day, named by its date, where _onPrintSinglePressed() names one lock by its
// bond number.
void GoldLockScreen::_onPrintPressed() {
    if (!_loaded || !_settled() || guard().linking()) return;
    _goldlockCubit->printGoldlock(_defBranch, GoldlockService::kDaily, _goldLockInvoiceData->dateController->text());
}

void GoldLockScreen::_onSharePressed() {
    if (!_loaded || !_settled() || guard().linking()) return;
    _goldlockCubit->getGoldlockShareUrl(_defBranch, GoldlockService::kDaily, _goldLockInvoiceData->dateController->text());
}

// The create page goes back to the page that opened it. The list goes to the home route, and the
// condition that is false for each route removes all the pages beneath it. Typed edits are not
// asked about here; that has to happen before the call.
void GoldLockScreen::_onClosePressed() {
    Navigator* navigator = Navigator::instance();
    if (!navigator) return;
    if (isStandaloneCreate()) navigator->pop();
    else navigator->pushNamedAndRemoveUntil(QStringLiteral("/"), [](const RouteSettings&) { return false; });
}
