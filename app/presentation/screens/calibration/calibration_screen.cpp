/*
 * Runs one invoice page with its top bar, loading placeholder, empty state, form and bottom bar,
 * and moves it between viewing, adding, editing and deleting. Requests go out through _saleCubit,
 * and the answers come back to _handleSaleState, which updates the flags, the mode and the form;
 * _redraw then derives the visible page and the state of the bars from those flags. The reference
 * data has to arrive first, since adding, saving and searching are refused until _hasInit is set.
 * A write keeps its mode until the answer: success returns to viewing and asks for an invoice
 * again, failure leaves the form as typed. A branch change that comes during adding or editing
 * waits in _pendingBranch until that mode ends.
 */
#include "presentation/screens/calibration/calibration_screen.h"

#include <QPointer>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "platform/result_map.h"
#include "widgets/calibration/calibration_form_view.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/frame/app_bar.h"
#include "widgets/form/focus_node.h"
#include "widgets/invoice/branch_changed_listener.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/invoice/guarded_states.h"
#include "widgets/invoice/invoice_utils.h"
#include "widgets/invoice/search_bond_dialog.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"
#include "widgets/responsive/page_scroll.h"

namespace {
// The values are the indexes of _stack, so they must match the order in which the constructor adds
// its pages: placeholder, empty state, scroll area.
enum Page { LoadingPage = 0, EmptyPage = 1, FormPage = 2 };

// The current branch of the session; 0 when none is chosen (or there is no session container).
qint64 startBranch() {
    try {
        return di::sl().get<BranchCubit>().currentBranchId().value_or(0);
    } catch (const std::logic_error&) {
        return 0;
    }
}

}  // namespace

// The order inside matters: the widgets are built first, then the cubit is listened to, then the
// texts and flags are applied, and only at the end is the first request sent, so its answers find
// a complete screen.
CalibrationScreen::CalibrationScreen(QString titleKey, bool isBuying, SaleCubit& saleCubit,
                                     InitSaleSelectionCubit& selection, ScaffoldKeyPtr pageKey, QWidget* parent)
    : Scaffold(std::move(pageKey), parent),
      _titleKey(std::move(titleKey)),
      _isBuying(isBuying),
      _saleCubit(saleCubit),
      _selection(selection),
      _form(selection) {
    setObjectName(QStringLiteral("CalibrationScreen"));
    Theme::fillBackground(this, AppColors::page);
    setDrawerBuilder([](const ScaffoldKeyPtr& key) { return new CustomDrawer(key); });
    _defBranch = startBranch();
    _form.defBranch = _defBranch;

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_buildTopBar());

    _stack = new QStackedWidget(body);
    _stack->setObjectName(QStringLiteral("calibrationBody"));
    _loading = new QWidget(_stack);
    _loading->setObjectName(QStringLiteral("loadingPlaceholder"));
    auto* loadingLayout = new QVBoxLayout(_loading);
    loadingLayout->setContentsMargins(16, 16, 16, 16);
    loadingLayout->addWidget(new ShimmerLoading(100, ShimmerLoading::kInfinity, 3, _loading));
    loadingLayout->addStretch(1);
    _stack->addWidget(_loading);
    _stack->addWidget(_buildEmptyState());

    _scroll = new QScrollArea(_stack);
    _scroll->setObjectName(QStringLiteral("calibrationScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(_scroll);
    content->setObjectName(QStringLiteral("calibrationContent"));
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(12, 12, 12, 12);
    auto* group = new FocusTraversalGroup(content);
    // The view works on _form and _selection by reference and is a child of content, which is why
    // the destructor deletes it by hand.
    _formView = new CalibrationFormView(_form, _selection, content);
    contentLayout->addWidget(_formView);
    contentLayout->addStretch(1);
    page_scroll::setContent(_scroll, content);
    // A click outside a field removes the keyboard focus.
    content->installEventFilter(this);
    _stack->addWidget(_scroll);
    layout->addWidget(_stack, 1);

    DocumentBarHandlers handlers;
    handlers.onEdit = [this] { _onEditPressed(); };
    handlers.onDelete = [this] { _onDeletePressed(); };
    handlers.onNew = [this] { _onAddPressed(); };
    handlers.onPrint = [this] { _onPrintPressed(); };
    handlers.onSearch = [this] { _onSearchBondPressed(); };
    handlers.onCancel = [this] { _onCancelPressed(); };
    handlers.onConfirmDelete = [this] { _onConfirmDeletePressed(); };
    handlers.onSaveEdit = [this] { _onSavePressed(); };
    handlers.onSaveNew = [this] { _onSavePressed(); };
    DocumentBarOptions options;
    options.numberWithoutDocument = true;
    options.deleteConfirmKey = QStringLiteral("button.delete");
    _bar = new DocumentBottomBar(*this, handlers, options, body);
    layout->addWidget(_bar);
    // One Tab order through the form, then confirm and cancel.
    group->setExits([bar = QPointer<DocumentBottomBar>(_bar)] { return documentExits(bar); });
    setBody(body);

    // Typed edits: what a store or update would send differs from what the form held when it
    // opened for typing.
    _typed.setSnapshot([this] { return EditBaseline::bodyOf([this] { return _form.buildPayload(); }); });
    // Hands the base class a live question rather than a value: each call compares the payload of
    // the moment with the snapshot that _redraw started.
    setTypedEdits([this] { return _typed.edited(); });

    _saleCubit.listen(this, [this](const SaleCubit::StatePtr& state) { _handleSaleState(state); });
    try {
        new BranchChangedListener([this](qint64 branch) { _onBranchChanged(branch); }, this);
    } catch (const std::logic_error&) {
        // No session container (the screen shown on its own): no branch changes to follow.
    }
    connect(&Localization::instance(), &Localization::localeChanged, this, &CalibrationScreen::_retranslate);
    // Both calls use widgets made above (_title, _emptyTitle, _formView, _bar), so they cannot
    // move further up.
    _retranslate();
    _redraw();
    // Nothing is paged here; the first page is asked for when InitSaleSuccess arrives.
    _saleCubit.initSales(_defBranch);
}

// Members are destroyed after this body but before the QWidget base deletes the child widgets.
// Left to its parent, the view would therefore outlive _form.
CalibrationScreen::~CalibrationScreen() {
    // The form view binds to the form's controllers: it goes first.
    delete _formView;
    _formView = nullptr;
}

QWidget* CalibrationScreen::_buildTopBar() {
    // Back goes home: every page goes.
    AppBar* bar = drawerAppBar(
        this, QString(),
        [] {
            // The predicate answers false for each route, so none of the old ones is kept below
            // the home page.
            if (auto* navigator = Navigator::instance())
                navigator->pushNamedAndRemoveUntil(QStringLiteral("/"), [](const RouteSettings&) { return false; });
        },
        QStringLiteral("screenTitle"), Scaffold::Leaving::AllPages);
    _title = bar->titleLabel();
    return bar;
}

// Serves two cases with the same widgets: no invoice to show, and a first load that failed.
// _retranslate picks the texts, the icon and whether the button works. The widget is made without
// a parent because adding it to _stack gives it one.
QWidget* CalibrationScreen::_buildEmptyState() {
    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("emptyState"));
    auto* outer = new QVBoxLayout(_empty);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto* card = new QFrame(_empty);
    card->setObjectName(QStringLiteral("emptyCard"));
    card->setMaximumWidth(460);
    // The rule names the card by its object name because QLabel is a QFrame too: a plain QFrame
    // rule would draw the border around the labels inside as well.
    card->setStyleSheet(QStringLiteral("QFrame#emptyCard { background: white; border: 1px solid %1; border-radius: 16px; }")
                            .arg(AppColors::divider.name()));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    auto* icon = new QLabel(card);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("science"), 56, AppColors::warning));
    layout->addWidget(icon);
    _emptyTitle = plainLabel({}, card);
    _emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    _emptyTitle->setAlignment(Qt::AlignCenter);
    _emptyTitle->setFont(Theme::font(13, true));
    layout->addWidget(_emptyTitle);
    _emptyText = new QLabel(card);
    _emptyText->setObjectName(QStringLiteral("emptyText"));
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setWordWrap(true);
    _emptyText->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    layout->addWidget(_emptyText);
    auto* create = new QPushButton(card);
    create->setObjectName(QStringLiteral("createNewButton"));
    create->setCursor(Qt::PointingHandCursor);
    create->setIcon(MaterialIcons::icon(QStringLiteral("add"), Qt::white));
    create->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px;"
                                         " padding: 10px 16px; }")
                              .arg(AppColors::primary.name()));
    connect(create, &QPushButton::clicked, this, [this] {
        // After a failed first load the button asks for the reference data again.
        if (!_hasInit) return _retryInit();
        _onAddPressed();
    });
    layout->addWidget(create);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card, 3);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(2);
    return _empty;
}

QString CalibrationScreen::screenTitle() const { return tx(_titleKey); }

void CalibrationScreen::_retranslate() {
    _title->setText(screenTitle());
    _emptyTitle->setText(screenTitle());
    // A missing _hasInit alone is not a failure, as it is also missing while the first load is
    // under way; the stored message tells the two apart.
    const bool failed = !_hasInit && !_initFailure.isEmpty();
    _emptyText->setText(failed ? _initFailure : tx(QStringLiteral("calibration.no_data")));
    if (auto* create = _empty->findChild<QPushButton*>(QStringLiteral("createNewButton"))) {
        create->setText(failed ? tx(QStringLiteral("button.retry")) : tx(QStringLiteral("calibration.create_new")));
        create->setIcon(MaterialIcons::icon(failed ? QStringLiteral("refresh") : QStringLiteral("add"), Qt::white));
        // Before the first answer the button is disabled, after a failed load it retries, and once
        // the reference data is there it creates. The click handler makes the same choice from
        // _hasInit.
        create->setEnabled(failed || _hasInit);
    }
}

// What the body shows and how the bars stand.
void CalibrationScreen::_redraw() {
    // Loading wins over everything else. After that, an open Add or Edit shows the form even
    // without an invoice, so adding from the empty state works.
    const bool editing = _mode == InvoiceMode::Add || _mode == InvoiceMode::Edit;
    if (_isLoading) {
        _stack->setCurrentIndex(LoadingPage);
    } else if (!_hasInvoice && !editing) {
        _stack->setCurrentIndex(EmptyPage);
    } else {
        _stack->setCurrentIndex(FormPage);
    }
    _formView->setMode(_mode);
    _bar->setMode(_mode);
    _bar->setLoaded(_hasInvoice);
    _bar->setNumber(_form.bondNumController->text());
    // New and search need the karats and lists.
    _bar->setCanStart(_hasInit);
    // One write at a time: nothing on the bar (nor its keys) works until the answer.
    _bar->setEnabled(!_writing);
    // A form opened for typing starts at the customer.
    const bool typing = editing && !_isLoading;
    // What the form held when it opened for typing stays its start while a store or update is
    // under way: a refused write leaves what was typed still typed.
    if (!typing && !_writing) _typed.stop();
    // The snapshot is taken once per editing session. After a refused write this line runs again
    // with the snapshot still open, so it is not replaced by the typed values.
    if (typing && !_typed.isOpen()) _typed.start();
    if (typing && !_wasTyping) {
        // The zero timer lets the switch to the form page finish before focus is set, and passing
        // this as context drops the call if the screen is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (!keyboard::focusNamed(_formView, QStringLiteral("customerCodePicker")))
                if (auto* group = FocusTraversalGroup::of(_formView)) group->focusFirst();
        });
    }
    // Focus moves only when typing begins, not on each redraw. Loading counts as not typing, so
    // after a refused write the focus goes to the customer again.
    _wasTyping = typing;
}

// Changes the flags only. Callers must follow with _redraw, _setLoading or _setWriting, or the
// form view and the bar keep the old mode.
void CalibrationScreen::_setMode(InvoiceMode mode) {
    _mode = mode;
    _readOnly = mode == InvoiceMode::View || mode == InvoiceMode::Delete;
}

void CalibrationScreen::_setLoading(bool loading) {
    _isLoading = loading;
    _redraw();
}

void CalibrationScreen::_setWriting(bool writing) {
    _writing = writing;
    _redraw();
}

void CalibrationScreen::_snack(const QString& message, bool error) {
    SnackBar::show(this, message, error ? ToastKind::Error : ToastKind::Success);
}

// ---- paging

void CalibrationScreen::fetchMoreData(qint64 branch, const QString& ordering, int page) {
    _saleCubit.getSales(branch, ordering, page, _activeSliderMode());
}

void CalibrationScreen::sliderModeChanged() { _redraw(); }

void CalibrationScreen::_showByNumber(const QString& bondNum) {
    // A store can succeed without returning a number; the first page in descending order is then
    // shown in place of a lookup.
    if (bondNum.isEmpty()) return setPageAndOrdering(1, kDesc);
    _saleCubit.showSale(bondNum, _defBranch, _activeSliderMode());
}

// ---- actions

QString CalibrationScreen::_shownNumber() const {
    // The number field may hold text while no loaded invoice stands behind it, so the flag
    // decides. Edit, delete and print treat the empty result as nothing to act on.
    return _hasInvoice ? _form.bondNumController->text().trimmed() : QString();
}

void CalibrationScreen::_retryInit() {
    // The in-flight test keeps repeated clicks from sending a second request while the first is
    // unanswered.
    if (_hasInit || guard().inFlight(DocumentGuard::Request::Init)) return;
    _saleCubit.initSales(_defBranch);
}

void CalibrationScreen::_onAddPressed() {
    if (_writing || guard().busy() || !_hasInit || _mode != InvoiceMode::View) return;
    _setMode(InvoiceMode::Add);
    // A branch change updates only _defBranch, so the form takes the current branch over here,
    // when a new invoice starts.
    _form.defBranch = _defBranch;
    _form.populateEmpty();
    _redraw();
}

void CalibrationScreen::_onEditPressed() {
    if (_writing || guard().busy() || _mode != InvoiceMode::View || _shownNumber().isEmpty()) return;
    _setMode(InvoiceMode::Edit);
    _redraw();
}

void CalibrationScreen::_onDeletePressed() {
    if (_writing || guard().busy() || _mode != InvoiceMode::View || _shownNumber().isEmpty()) return;
    // Sends nothing yet: the mode makes the bar ask for confirmation, and _onConfirmDeletePressed
    // accepts only this mode.
    _setMode(InvoiceMode::Delete);
    _redraw();
}

void CalibrationScreen::_onConfirmDeletePressed() {
    if (_writing || guard().busy() || _mode != InvoiceMode::Delete || _shownNumber().isEmpty()) return;
    // Set before the request goes out, so the bar is already disabled and a second press is
    // refused by the _writing test.
    _setWriting(true);
    _saleCubit.deleteSale(_shownNumber());
}

void CalibrationScreen::_onSavePressed() {
    if (_writing || guard().busy() || !_hasInit) return;
    // Add passes without a number, Edit needs the number of the loaded invoice, and View and
    // Delete end here.
    if (_mode != InvoiceMode::Add && (_mode != InvoiceMode::Edit || _shownNumber().isEmpty())) return;
    // An undated invoice is never sent: the date field shows why.
    if (!CustomDatePicker::settleForWrite(this, QStringLiteral("bondDatePicker"), _form.bondDateController->text())) return;
    const Json body = _form.buildPayload();
    _setWriting(true);
    if (_mode == InvoiceMode::Add) {
        _saleCubit.storeSale(body);
    } else {
        _saleCubit.updateSale(body);
    }
}

void CalibrationScreen::_onCancelPressed() {
    // Unlike the other bar actions this does not test guard().busy(), so a read under way does not
    // hold the user in the mode; a write does.
    if (_writing || _mode == InvoiceMode::View) return;
    // Kept because _setMode overwrites _mode, while the choices below depend on the mode being
    // left.
    const InvoiceMode was = _mode;
    _setMode(InvoiceMode::View);
    // The invoice as it was loaded comes back at once, whatever the show below answers.
    if (was != InvoiceMode::Delete && _hasInvoice) _form.populateFromSales(_loadedRows);
    _redraw();
    // A waiting branch reloads everything for that branch, so showing the old invoice again would
    // only compete with it.
    if (_applyPendingBranch()) return;
    // Edit and delete show the invoice again by its number; add returns to the page shown before.
    if (was == InvoiceMode::Add || _shownNumber().isEmpty()) {
        setPageAndOrdering();
    } else {
        _showByNumber(_shownNumber());
    }
}

void CalibrationScreen::_onPrintPressed() {
    // One print link at a time, and only of a numbered invoice that is not arriving.
    const QString bondNum = _shownNumber();
    if (bondNum.isEmpty() || _writing || guard().busy() || guard().linking() || _mode != InvoiceMode::View) return;
    const InitSaleSelectionState& selection = *_selection.state();
    // The payment type of the form itself comes first; the current selection fills in only when
    // the form has none, and if both are missing the request goes out without one.
    std::optional<qint64> paymentType = _form.paymentType;
    if (!paymentType && selection.paymentType) paymentType = paymentTypeValue(*selection.paymentType);
    _saleCubit.printSale(bondNum, _defBranch, _isBuying ? 1 : 0, selection.paymentMethodSales, paymentType);
}

void CalibrationScreen::_onSearchBondPressed() {
    if (_writing || guard().busy() || !_hasInit) return;
    searchBondNumber(this, QStringLiteral("sale.search_bond_title"), QStringLiteral("sale.search_bond_hint"),
                     [this](const QString& number) {
                         // Tested again because the mode or the requests under way may have
                         // changed between opening the dialog and entering the number.
                         if (_mode == InvoiceMode::View && !guard().busy())
                             _saleCubit.showSale(number, _defBranch, _activeSliderMode());
                     });
}

// ---- branch

void CalibrationScreen::_onBranchChanged(qint64 branch) {
    // A form being added or edited is saved with the branch it was opened on.
    if (_mode == InvoiceMode::Add || _mode == InvoiceMode::Edit) {
        // Only the latest change is kept: switching to branch 2 and then 5 while editing applies
        // just 5 when the mode ends.
        _pendingBranch = branch;
        return;
    }
    // A change applied at once replaces an older waiting one, which could otherwise switch the
    // branch back when a later edit ends.
    _pendingBranch.reset();
    _defBranch = branch;
    _saleCubit.initSales(branch);
}

// Returns true when a reload was started; callers must then return without asking for an invoice
// themselves. The waiting value is cleared before the request, so it cannot be applied twice.
bool CalibrationScreen::_applyPendingBranch() {
    if (!_pendingBranch) return false;
    const qint64 branch = *std::exchange(_pendingBranch, std::nullopt);
    _defBranch = branch;
    _saleCubit.initSales(branch);
    return true;
}

// ---- states

void CalibrationScreen::_showInvoice(const SaleInvoiceDataPtr& data) {
    _hasInvoice = true;
    _setMode(InvoiceMode::View);
    // The rows are kept beside the form so that cancelling an edit can restore them without a
    // request. Missing data counts as an invoice with no rows.
    _loadedRows = data ? data->sales : SaleList{};
    _form.populateFromSales(_loadedRows);
    documentShown();
}

void CalibrationScreen::_handleSaleState(const SaleCubit::StatePtr& state) {
    // Taken before any branch below changes _mode, so it tells what the user was doing when the
    // answer arrived.
    const bool editing = _mode == InvoiceMode::Add || _mode == InvoiceMode::Edit;
    const SaleState* s = state.get();
    if (!followState(guard(), *s, _mode)) return _setLoading(guard().busy());  // asked in another mode: dropped
    if (stateIs<InitSaleLoading>(state) || stateIs<SaleLoading>(state) || stateIs<ShowSaleLoading>(state) ||
        stateIs<StoreSaleLoading>(state) || stateIs<UpdateSaleLoading>(state) || stateIs<DeleteSaleLoading>(state)) {
        return _setLoading(true);
    }
    if (const auto* init = dynamic_cast<const InitSaleSuccess*>(s)) {
        // _retranslate reads both _hasInit and _initFailure, so they are settled before it runs;
        // this turns a retry button back into the create button.
        _hasInit = true;
        _initFailure.clear();
        _retranslate();
        _form.setInitData(init->initSaleInvoiceData);
        _form.replaceGoldCurrencies(init->initSaleInvoiceData.rawJson);
        // Comes after both updates of _form, so the view refreshes from the new lists and
        // currencies together.
        _formView->initDataChanged();
        // A form being typed is not replaced: the page follows when the mode ends.
        if (editing) return _setLoading(false);
        // The loading flag is left as it is, so the placeholder stays up until the page answers
        // instead of flashing an empty state in between.
        return setPageAndOrdering(1, kDesc);
    }
    if (const auto* page = dynamic_cast<const SaleSuccess*>(s)) {
        // A page that arrives during adding or editing must not overwrite the typed form, so only
        // the loading flag is cleared.
        if (!editing) _showInvoice(page->saleInvoiceData);
        return _setLoading(false);
    }
    if (const auto* shown = dynamic_cast<const ShowSaleSuccess*>(s)) {
        _showAfterSave = false;
        if (!editing) _showInvoice(shown->saleInvoiceData);
        return _setLoading(false);
    }
    if (stateIs<SaleEmpty>(state)) {
        // Set directly instead of through _setLoading, because _hasInvoice may still change below;
        // the single redraw at the end then shows the final state.
        _isLoading = false;
        if (!editing) {
            _setMode(InvoiceMode::View);
            // Read before the paging is told that no document came, so the test below uses the
            // page that was asked for. With an invoice on screen, an empty page 4 only shows a
            // message, while an empty page 1 leads to the empty state.
            const int emptyPage = page();
            pageWithoutDocument();
            if (_hasInvoice && emptyPage != 1) {
                // Past the end: the invoice on screen stays, and paging with it.
                _snack(tx(QStringLiteral("message.no_more_records")), false);
            } else {
                _hasInvoice = false;
            }
        }
        return _redraw();
    }
    if (const auto* stored = dynamic_cast<const StoreSaleSuccess*>(s)) {
        _writing = false;
        _setMode(InvoiceMode::View);
        // _writing and the mode are changed first, so this one redraw enables the bar, shows view
        // mode and ends the typed-edits snapshot.
        _setLoading(false);
        _snack(tx(QStringLiteral("message.save_success")), false);
        if (_applyPendingBranch()) return;
        // The form on screen has no number yet: nothing may act on it until the show answers.
        _hasInvoice = false;
        // Set only when a number came back, since only then is the invoice looked up by number;
        // ShowSaleError uses it to fall back to the newest invoice.
        _showAfterSave = !stored->bondNum.isEmpty();
        return _showByNumber(stored->bondNum);
    }
    if (stateIs<UpdateSaleSuccess>(state)) {
        _writing = false;
        _setMode(InvoiceMode::View);
        _setLoading(false);
        _snack(tx(QStringLiteral("message.save_success")), false);
        if (_applyPendingBranch()) return;
        // The updated invoice is fetched again by its number, so the form shows the stored values
        // rather than the typed ones.
        return _showByNumber(_form.bondNumController->text());
    }
    if (stateIs<DeleteSaleSuccess>(state)) {
        _writing = false;
        _setMode(InvoiceMode::View);
        _setLoading(false);
        _snack(tx(QStringLiteral("message.delete_success")), false);
        return setPageAndOrdering(1, kDesc);
    }
    QString error;
    bool write = false;
    // The comma keeps both assignments under the one condition. A separate flag marks the failed
    // write because the message itself may be empty.
    if (const auto* e1 = dynamic_cast<const StoreSaleError*>(s)) error = e1->msg, write = true;
    if (const auto* e2 = dynamic_cast<const UpdateSaleError*>(s)) error = e2->msg, write = true;
    if (const auto* e3 = dynamic_cast<const DeleteSaleError*>(s)) error = e3->msg, write = true;
    if (write) {
        // The form and the mode stay: the user can try again or cancel.
        _writing = false;
        // _writing is cleared without a redraw of its own. A redraw while _isLoading is still true
        // would find neither typing nor writing and would drop the snapshot of the typed edits.
        _setLoading(false);
        return _snack(error, true);
    }
    if (const auto* e = dynamic_cast<const SaleError*>(s)) {
        if (!editing) pageWithoutDocument();
        _setLoading(false);
        return _snack(e->msg, true);
    }
    if (const auto* e = dynamic_cast<const InitSaleError*>(s)) {
        // Only a failed first load takes the screen to the retry state; a later failure keeps the
        // lists already held and just shows the message. The fallback text matters because
        // _retranslate recognises a failure by a non-empty _initFailure.
        if (!_hasInit) {
            // No karats or lists: the message and a retry, and nothing that needs them.
            _initFailure = e->msg.isEmpty() ? failure::kSomethingWentWrong : e->msg;
            _hasInvoice = false;
            _retranslate();
            _setLoading(false);
            return;  // the empty state says it once, beside its retry
        }
        _setLoading(false);
        return _snack(e->msg, true);
    }
    if (const auto* e = dynamic_cast<const ShowSaleError*>(s)) {
        // The flag is read and cleared in one step, so it covers a single lookup, and a later
        // failed search only reports its message.
        if (std::exchange(_showAfterSave, false)) {
            // The stored invoice could not be shown by its number: the newest invoice instead.
            _snack(e->msg, true);
            // Loading is not ended here, as the page request takes over and its answer ends it.
            return setPageAndOrdering(1, kDesc);
        }
        _setLoading(false);
        return _snack(e->msg, true);
    }
    if (const auto* printed = dynamic_cast<const PrintSaleSuccess*>(s)) {
        // Printing touches neither the mode nor the loading flag, so the invoice stays on screen
        // as it is.
        openPrintUrlInBrowser(this, printed->printUrl, printed->printViewUrl);
        return;
    }
    if (const auto* e = dynamic_cast<const PrintSaleError*>(s)) return _snack(e->msg, true);
}

bool CalibrationScreen::eventFilter(QObject* watched, QEvent* event) {
    // Only focus held inside this screen is cleared. The event is then passed on to the base
    // class, so the click still does its normal work.
    if (event->type() == QEvent::MouseButtonPress)
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    return Scaffold::eventFilter(watched, event);
}
