/*
 * Builds the voucher screen for the given type and runs it: states of the sanad cubit become the
 * content shown, and bar presses become requests. The constructor makes the widgets, subscribes to
 * the cubit and then asks for the reference data; its arrival fills the dropdown models and asks
 * for a page, and the page's voucher goes through _acceptForm and _refreshForm to the screen. The
 * save handlers set the writing flag and the mode before they send, and _onState settles both.
 * _shown is what is visible now, _settled the last content that was not a placeholder, so a failed
 * load can go back.
 */
#include "presentation/screens/sanad/sanad_screen.h"

#include <QApplication>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/sanad/sanad_cubit.h"
#include "business_logic/cubit/sanad/sanad_field_visibility_cubit.h"
#include "business_logic/cubit/sanad/sanad_row_cubit.h"
#include "business_logic/cubit/sanad/sanad_selection_cubit.h"
#include "business_logic/cubit/scroll_button/scroll_button_cubit.h"
#include "business_logic/cubit/scroll_button/scroll_controller.h"
#include "business_logic/cubit/section_flag/sanad_setting_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "platform/retranslator.h"
#include "widgets/frame/app_bar.h"
#include "widgets/frame/scroll_to_top_button.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/dropdown/dropdown_model.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/form/focus_node.h"
#include "widgets/invoice/branch_changed_listener.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/invoice/guarded_states.h"
#include "widgets/invoice/invoice_utils.h"
#include "widgets/invoice/search_bond_dialog.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/responsive/scroll_controller_binding.h"
#include "widgets/sanad/sanad_invoice_builder.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"
#include "widgets/responsive/page_scroll.h"

using namespace sanad;

namespace {

// A tap anywhere on the body removes keyboard focus.
class FocusDropper : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Presses that a child widget has handled do not arrive here, so clicking into a field keeps
    // its focus. The test on isAncestorOf leaves focus outside this body alone.
    void mousePressEvent(QMouseEvent* event) override {
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
        QWidget::mousePressEvent(event);
    }
};

}  // namespace

// The order of the steps matters: _texts before the empty card, which registers texts on it; the
// bar and banner before _setMode, which writes to both; the listener before the first request, so
// that its loading state is seen.
SanadScreen::SanadScreen(SanadType type, SanadScreenCubits cubits, QWidget* parent)
    : Scaffold(std::make_shared<ScaffoldKey>(), parent),
      InvoicePaginationMixin(QStringLiteral("mode")),
      _type(type),
      _cubits(cubits) {
    setObjectName(type == SanadType::Kabd ? QStringLiteral("SanadKabdScreen") : QStringLiteral("SanadSarfScreen"));
    Theme::fillBackground(this, QColor(0xF2, 0xF3, 0xF5));
    setDrawerBuilder([](const ScaffoldKeyPtr& key) { return new CustomDrawer(key); });
    _texts = new Retranslator(this);

    // 1. The branch, 2. the series (by the mixin), 4. the scroll button's holder.
    const std::optional<qint64> branch = di::sl().get<BranchCubit>().currentBranchId();
    _defBranch = branch.value_or(-1);
    _scrollController = std::make_unique<ScrollController>();
    _scrollButtonCubit = std::make_unique<ScrollButtonCubit>();
    _accounts = new DropdownModel(this);
    _currencies = new DropdownModel(this);

    auto* body = new FocusDropper(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildGlassAppBar());
    _banner = new ModeBanner(body);
    _banner->setObjectName(QStringLiteral("modeBanner"));
    column->addWidget(_banner);

    _scroll = new QScrollArea(body);
    _scroll->setObjectName(QStringLiteral("sanadScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _contentHost = new QWidget;
    _contentHost->setObjectName(QStringLiteral("sanadContent"));
    _contentLayout = new QVBoxLayout(_contentHost);
    _contentLayout->setContentsMargins(12, 12, 12, 12);
    _contentLayout->setSpacing(0);
    // The layout order is fixed: placeholder at 0, empty card at 1, then the stretch. _refreshForm
    // inserts the form at 2, just above the stretch, so a widget added before it has to move that
    // index.
    _shimmer = new ShimmerLoading(100, ShimmerLoading::kInfinity, 3, _contentHost);
    _shimmer->setObjectName(QStringLiteral("sanadShimmer"));
    _contentLayout->addWidget(_shimmer);
    _emptyCard = _buildEmptyCard();
    _contentLayout->addWidget(_emptyCard);
    _contentLayout->addStretch(1);
    page_scroll::setContent(_scroll, _contentHost);
    column->addWidget(_scroll, 1);
    ScrollControllerBinding::bind(_scrollController.get(), _scroll);

    DocumentBarHandlers handlers;
    handlers.onEdit = [this] { onEditPressed(); };
    handlers.onDelete = [this] { onDeletePressed(); };
    handlers.onNew = [this] { onAddPressed(); };
    handlers.onPrint = [this] { onPrintPressed(); };
    handlers.onShare = [this] { onSharePressed(); };
    handlers.onSearch = [this] { _onSearchBondPressed(); };
    handlers.onCancel = [this] { onCancelPressed(); };
    handlers.onConfirmDelete = [this] { onConfirmDeletePressed(); };
    handlers.onSaveEdit = [this] { onSaveEditPressed(); };
    handlers.onSaveNew = [this] { onSaveNewPressed(); };
    _bar = new DocumentBottomBar(*this, handlers, {}, body);
    _bar->setObjectName(QStringLiteral("sanadBottomBar"));
    _bar->setCanStart(false);  // until the reference data has arrived
    column->addWidget(_bar);
    // One Tab order through the form, then confirm and cancel.
    auto* group = new FocusTraversalGroup(_contentHost);
    group->setExits([bar = QPointer<DocumentBottomBar>(_bar)] { return documentExits(bar); });
    setBody(body);

    // The scroll-to-top button floats over the content, above the bottom bar.
    _scrollTop = new ScrollToTopButton(*_scrollButtonCubit, this);

    // Typed edits: what a store or update would send differs from what the voucher held when it
    // opened for typing.
    _typed.setSnapshot([this] {
        if (!_model()) return QByteArray();
        return EditBaseline::bodyOf([this] { return _model()->toSanads(*_cubits.selection.state(), _type); });
    });
    // Edits count only while the form is open for typing. In view mode or under a placeholder the
    // answer is no, whatever the baseline holds.
    setTypedEdits([this] {
        const bool editable = _shown == Content::Form && _form && !_readOnly &&
                              (_mode == InvoiceMode::Add || _mode == InvoiceMode::Edit);
        return editable && _typed.edited();
    });

    _cubits.sanad.listen(this, [this](const auto& state) { _onState(state); });
    new BranchChangedListener([this](qint64 id) { onBranchChanged(id); }, this);
    // Registered for a change of language; the banner needs the mode and the type's title passed
    // anew, since its text is made from both.
    _texts->add([this] {
        _title->setText(sanad_type::title(_type));
        _banner->setMode(_mode, QStringLiteral("sanad.new_voucher"), {{QStringLiteral("type"), sanad_type::title(_type)}});
    });

    _setMode(InvoiceMode::View);
    _showContent(Content::Nothing);
    // 5. The section flags, 6. the reference data, 7. the scroll button.
    _cubits.settings.initializeSettings();
    _initSanads();
    _scrollButtonCubit->initialize(_scrollController.get());
}

// Runs while the scroll controller still exists: members are destroyed after this body, so the
// cubit is closed before the controller it was initialized with goes.
SanadScreen::~SanadScreen() {
    _scrollButtonCubit->close();
}

QWidget* SanadScreen::_buildGlassAppBar() {
    // Back goes home: every page goes.
    AppBar* bar = drawerAppBar(this, sanad_type::title(_type), [this] { onClosePressed(); }, QStringLiteral("sanadTitle"),
                               Scaffold::Leaving::AllPages);
    _title = bar->titleLabel();
    return bar;
}

// One card serves two cases. With no vouchers it offers the create button; after a failed first
// load _showInitFailed swaps that for the retry button and puts the failure's text in the message.
QWidget* SanadScreen::_buildEmptyCard() {
    auto* card = new QFrame(_contentHost);
    card->setObjectName(QStringLiteral("sanadEmptyCard"));
    // The selector names the card, so the white background and radius do not spread to its labels
    // and buttons.
    card->setStyleSheet(QStringLiteral("#sanadEmptyCard { background: white; border-radius: 16px; }"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(12);
    auto* icon = new QLabel(card);
    icon->setPixmap(MaterialIcons::icon(_type == SanadType::Kabd ? QStringLiteral("receipt") : QStringLiteral("format_quote"),
                                        AppColors::primary)
                        .pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(card);
    _texts->add(title, [this, title] { title->setText(sanad_type::title(_type)); });
    title->setFont(Theme::font(13, true));
    title->setAlignment(Qt::AlignCenter);
    auto* message = plainLabel(QString(), card);
    message->setObjectName(QStringLiteral("emptyMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    // An empty key means the message holds a failure text as it came; a change of language must
    // not overwrite it.
    _texts->add(message, [this, message] {
        if (!_emptyKey.isEmpty()) message->setText(tx(_emptyKey));
    });
    auto* create = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), Qt::white), QString(), card);
    _texts->text(create, _type == SanadType::Kabd ? QStringLiteral("sanad.create_new_receipt")
                                                  : QStringLiteral("sanad.create_new_payment"));
    create->setObjectName(QStringLiteral("emptyCreateButton"));
    Theme::setRole(create, "filled");
    connect(create, &QPushButton::clicked, this, [this] {
        if (!_writing) onAddPressed();
    });
    // After a failed first load: the reference data asked for again, in place of a new voucher.
    auto* retry = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), Qt::white), QString(), card);
    _texts->text(retry, QStringLiteral("button.retry"));
    retry->setObjectName(QStringLiteral("emptyRetryButton"));
    Theme::setRole(retry, "filled");
    retry->hide();
    // Ignored once the reference data is there or while its request is under way, so repeated
    // presses do not pile up requests.
    connect(retry, &QPushButton::clicked, this, [this] {
        if (!_initSanadInvoiceData && !guard().inFlight(DocumentGuard::Request::Init)) _initSanads();
    });
    column->addWidget(icon);
    column->addWidget(title);
    column->addWidget(message);
    column->addWidget(create, 0, Qt::AlignHCenter);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    return card;
}

void SanadScreen::_initSanads() {
    _initRequested = true;
    _cubits.sanad.initSanads(_defBranch);
}

void SanadScreen::fetchMoreData(qint64 branch, const QString& ordering, int page) {
    _cubits.sanad.getSanads(branch, _activeSliderMode(), ordering, page);
}

void SanadScreen::sliderModeChanged() { _bar->refreshSeries(); }

void SanadScreen::resizeEvent(QResizeEvent* event) {
    Scaffold::resizeEvent(event);
    // The form's inputs depend on the width only through this flag, so it is refreshed when the
    // breakpoint is crossed and not at each step of a resize. Without a form the flag is just
    // remembered and passed when one is built.
    const bool wide = width() >= kWideBreakpoint;
    if (wide != _wide) {
        _wide = wide;
        if (_form) _refreshForm();
    }
}

void SanadScreen::_showMessage(const QString& message) { SnackBar::show(this, message); }

// Changes the mode together with the bar and banner that reflect it, so they cannot drift apart.
// The lock of the form is separate and goes through toggleReadOnly.
void SanadScreen::_setMode(InvoiceMode mode) {
    _mode = mode;
    _bar->setMode(mode);
    _banner->setMode(mode, QStringLiteral("sanad.new_voucher"), {{QStringLiteral("type"), sanad_type::title(_type)}});
}

// While set, the bar and the empty card are disabled, the handlers refuse, and _settleFocus keeps
// the baseline of typed edits. Each answer to a store, update or delete has to clear it; missing
// one would leave the screen disabled.
void SanadScreen::_setWriting(bool writing) {
    _writing = writing;
    _bar->setEnabled(!writing);
    _emptyCard->setEnabled(!writing);
}

// Loading is shown but not remembered: going Form, Loading, then an error lets _restoreContent
// return to Form.
void SanadScreen::_showContent(Content content) {
    _shown = content;
    if (content != Content::Loading) _settled = content;
    _shimmer->setVisible(content == Content::Loading);
    _emptyCard->setVisible(content == Content::Empty);
    if (_form) _form->setVisible(content == Content::Form);
    // Put off to the event loop so that the caller can finish setting mode, lock and form first;
    // with this as context, the timer is dropped if the screen goes.
    QTimer::singleShot(0, this, &SanadScreen::_settleFocus);
}

// A voucher opened for typing starts at its account.
void SanadScreen::_settleFocus() {
    const bool editable = _shown == Content::Form && _form && !_readOnly &&
                          (_mode == InvoiceMode::Add || _mode == InvoiceMode::Edit);
    if (!editable) {
        // Forgotten here so that the next opening for typing moves the focus to the account again.
        _wasEditable = false;
        // A store or update under way keeps what the form held when it opened for typing: a
        // refused write leaves what was typed still typed.
        if (!_writing) _typed.stop();
        return;
    }
    // The focus was placed when typing began; later redraws must not pull it away from the field
    // in use.
    if (_wasEditable) return;
    // The form opened for typing is built anew once its mode arrives: until its account can take
    // the keyboard, try again (a few times). What it holds then is where typing starts.
    if (keyboard::focusNamed(_form, QStringLiteral("mainAccountCodePicker"))) {
        _wasEditable = true;
        _settleTries = 0;
        // A baseline still open comes from a write that was refused. Restarting it would count
        // what was typed as unchanged.
        if (!_typed.isOpen()) _typed.start();
    } else if (++_settleTries < 20) {
        // The counter allows up to 19 waits of 50 ms, so after about 950 ms without a usable
        // account field the last branch gives up, takes the baseline as it is and focuses the
        // first field of the group.
        QTimer::singleShot(50, this, &SanadScreen::_settleFocus);
    } else {
        _wasEditable = true;
        _settleTries = 0;
        if (!_typed.isOpen()) _typed.start();
        if (auto* group = FocusTraversalGroup::of(_form)) group->focusFirst();
    }
}

void SanadScreen::_showLoading() { _showContent(Content::Loading); }

// An empty message means success: the create button returns and the caller decides what to show.
// Otherwise the failure text takes the card.
void SanadScreen::_showInitFailed(const QString& message) {
    const bool failed = !message.isEmpty();
    _bar->setCanStart(!failed && _initSanadInvoiceData);
    _emptyCard->findChild<QPushButton*>(QStringLiteral("emptyCreateButton"))->setVisible(!failed);
    _emptyCard->findChild<QPushButton*>(QStringLiteral("emptyRetryButton"))->setVisible(failed);
    if (!failed) return;
    _emptyKey.clear();  // the failure's own words
    _emptyCard->findChild<QLabel*>(QStringLiteral("emptyMessage"))->setText(message);
    _showContent(Content::Empty);
}

void SanadScreen::_restoreContent() {
    if (_settled == Content::Form && !_form) return _showContent(Content::Nothing);
    _showContent(_settled);
}

// Needs both the voucher and the reference data and does nothing until both are there. The widget
// is built once and afterwards gets new inputs, so a change of voucher, lock or width goes through
// the same call.
void SanadScreen::_refreshForm() {
    if (!_sanadInvoiceData || !_initSanadInvoiceData) return;
    SanadInvoiceBuilderInputs inputs;
    inputs.sanadInvoiceData = _sanadInvoiceData;
    inputs.initSanadInvoiceData = *_initSanadInvoiceData;
    inputs.readOnly = _readOnly;
    inputs.type = _type;
    inputs.isWide = _wide;
    inputs.numberLocked = _mode == InvoiceMode::Edit;
    if (!_form) {
        SanadFormContext context{_cubits.selection, _cubits.rows, _cubits.visibility, _cubits.settings, _accounts, _currencies};
        _form = new SanadInvoiceBuilder(context, inputs, _contentHost);
        _contentLayout->insertWidget(2, _form);
    } else {
        _form->setInputs(inputs);
    }
    _bar->setNumber(_sanadInvoiceData->bondNumController->text());
}

// Takes over a voucher from a page, a show or a creation. A new voucher starts with a single empty
// entry in each selection list instead of values read from the model.
void SanadScreen::_acceptForm(const SanadInvoiceDataPtr& data, bool seedFromModel) {
    _sanadInvoiceData = data;
    _loaded = true;
    _bar->setLoaded(true);
    if (seedFromModel) {
        _cubits.selection.init(data->allAccountGuideIds(), data->allBankIds(), data->allCurrencyIds(),
                               data->allDefinitionPaymentMethods());
    } else {
        _cubits.selection.init({std::nullopt}, {std::nullopt}, {std::nullopt}, {std::nullopt});
    }
    if (!_initSanadInvoiceData) {
        // The form needs the reference data: wait under the placeholder while it is asked for again.
        _formWaitsForInit = true;
        _showLoading();
        // Skipped if the cubit is already loading it, so that the same request is not sent twice.
        if (!stateIs<InitSanadLoading>(_cubits.sanad.state())) _initSanads();
        return;
    }
    _refreshForm();
    _showContent(Content::Form);
}

// True means the page request was sent and the caller must stop, or a second request would compete
// with it. The branch id itself was already stored by onBranchChanged.
bool SanadScreen::_runPendingBranchReload() {
    if (!_pendingBranchReload) return false;
    _pendingBranchReload = false;
    setPageAndOrdering(1, kAsc);
    return true;
}

// Reactions to single errors come before the general MessageState case, which takes the ones left
// over, so an error that needs its own reaction belongs above it.
void SanadScreen::_onState(const std::shared_ptr<const SanadState>& state) {
    if (!followState(guard(), *state, _mode)) {
        // Asked for in another mode: the voucher on screen, and what was typed into it, stay.
        if (_shown == Content::Loading) _restoreContent();
        return;
    }
    if (stateIs<InitSanadLoading>(state) || stateIs<SanadLoading>(state) || stateIs<ShowSanadLoading>(state) ||
        stateIs<CreateNewSanadLoading>(state) || stateIs<StoreSanadLoading>(state) || stateIs<UpdateSanadLoading>(state) ||
        stateIs<DeleteSanadLoading>(state)) {
        // A new voucher is made at once: its placeholder would only flash.
        if (!stateIs<CreateNewSanadLoading>(state)) _showLoading();
        return;
    }
    if (const auto* s = stateAs<InitSanadSuccess>(state)) {
        // Stored before _showInitFailed, which looks at it to decide whether the bar may start a
        // voucher.
        _initSanadInvoiceData = s->initSanadInvoiceData;
        _showInitFailed({});
        sanad_form::fillModels(*_initSanadInvoiceData, _accounts, _currencies);
        // A voucher that came before the reference data is shown now, without a page request that
        // could replace it.
        if (_formWaitsForInit && _sanadInvoiceData && !_sanadInvoiceData->isDisposed()) {
            _formWaitsForInit = false;
            _refreshForm();
            _showContent(Content::Form);
            return;
        }
        _formWaitsForInit = false;
        setPageAndOrdering();
        return;
    }
    if (const auto* s = stateAs<SanadSuccess>(state)) {
        _reloadAfterDelete = false;
        documentShown();
        return _acceptForm(s->sanadInvoiceData, true);
    }
    if (const auto* s = stateAs<ShowSanadSuccess>(state)) return _acceptForm(s->sanadInvoiceData, true);
    if (const auto* s = stateAs<CreateNewSanadSuccess>(state)) return _acceptForm(s->sanadInvoiceData, false);
    if (const auto* s = stateAs<ShowSanadError>(state); s && std::exchange(_showAfterSave, false)) {
        // The stored voucher could not be shown by its number: the newest one instead, never an
        // unnumbered form that an edit or delete would send without a number.
        _showMessage(s->msg);
        _sanadInvoiceData.reset();
        _loaded = false;
        _bar->setLoaded(false);
        setPageAndOrdering(1, kDesc);
        return;
    }
    if (stateIs<ShowSanadSuccess>(state)) _showAfterSave = false;
    // Concerns a first load that left nothing to work with. With reference data already present,
    // or a form waiting for it, the general case below shows the message.
    if (const auto* s = stateAs<InitSanadError>(state); s && !_initSanadInvoiceData && !_formWaitsForInit) {
        _initRequested = false;
        _showMessage(s->msg);
        return _showInitFailed(s->msg);
    }
    if (stateIs<SanadEmpty>(state)) {
        _reloadAfterDelete = false;
        _loaded = false;
        _sanadInvoiceData.reset();
        _bar->setLoaded(false);
        _setMode(InvoiceMode::View);
        // The key is kept beside the text so that a change of language can set the message again.
        _emptyKey = QStringLiteral("sanad.no_vouchers");
        _emptyCard->findChild<QLabel*>(QStringLiteral("emptyMessage"))->setText(tx(_emptyKey));
        _showContent(Content::Empty);
        return;
    }
    if (const auto* s = stateAs<SanadError>(state)) {
        // After a delete, a failed page is read as one beyond the last voucher. Deleting voucher 4
        // of 4 asks for page 4, fails and asks for page 3; the flag stays set, so failures go on
        // stepping back to page 1, where the message is shown.
        if (_reloadAfterDelete && !_sanadInvoiceData && page() > 1) {
            // The voucher deleted was the last of its side: show the one before it.
            setPageAndOrdering(page() - 1);
            return;
        }
        _reloadAfterDelete = false;
        pageWithoutDocument();
        _showMessage(s->msg);
        if (_loaded && _sanadInvoiceData) return _showContent(Content::Form);
        return _restoreContent();
    }
    if (const auto* s = stateAs<StoreSanadSuccess>(state)) {
        _setWriting(false);
        _setMode(InvoiceMode::View);
        _showMessage(tx(QStringLiteral("message.save_success")));
        // Must come before showSanad: _defBranch already holds the new branch, and the stored
        // voucher would be looked up there.
        if (_runPendingBranchReload()) return;
        if (s->bondNum.isEmpty()) {
            // No number to show: the newest voucher is the one just stored.
            setPageAndOrdering(1, kDesc);
            return;
        }
        // Set before the request, so that a failed show finds it and falls back to the newest
        // voucher.
        _showAfterSave = true;
        _cubits.sanad.showSanad(s->bondNum, _defBranch, _activeSliderMode());
        setPageAndOrdering(1, kDesc, false);
        documentShown();
        return;
    }
    if (const auto* s = stateAs<StoreSanadError>(state)) {
        _setWriting(false);
        _showMessage(s->msg);
        // The form comes back unlocked with everything typed.
        _setMode(InvoiceMode::Add);
        // Set directly as well as through the cubit below, so that _refreshForm unlocks the form
        // at once.
        _readOnly = false;
        _refreshForm();
        _showContent(_sanadInvoiceData && _form ? Content::Form : _settled);
        _cubits.sanad.toggleReadOnly(false);
        return;
    }
    if (stateIs<UpdateSanadSuccess>(state)) {
        _setWriting(false);
        _setMode(InvoiceMode::View);
        _showMessage(tx(QStringLiteral("message.save_success")));
        if (_runPendingBranchReload()) return;
        _cubits.sanad.showSanad(_cubits.sanad.loadedBondNum(), _defBranch, _activeSliderMode());
        return;
    }
    if (const auto* s = stateAs<UpdateSanadError>(state)) {
        _setWriting(false);
        _showMessage(s->msg);
        // The form comes back unlocked with everything typed.
        _setMode(InvoiceMode::Edit);
        _readOnly = false;
        _refreshForm();
        _showContent(_sanadInvoiceData && _form ? Content::Form : _settled);
        _cubits.sanad.toggleReadOnly(false);
        return;
    }
    if (stateIs<DeleteSanadSuccess>(state)) {
        _setWriting(false);
        _setMode(InvoiceMode::View);
        _showMessage(tx(QStringLiteral("message.delete_success")));
        // The deleted voucher is gone from the screen; the page is asked for again.
        _sanadInvoiceData.reset();
        _loaded = false;
        _bar->setLoaded(false);
        // Makes Nothing the settled content; otherwise a failed reload would restore the form of
        // the deleted voucher.
        _showContent(Content::Nothing);
        if (_runPendingBranchReload()) return;
        _reloadAfterDelete = true;
        setPageAndOrdering();
        return;
    }
    if (const auto* s = stateAs<DeleteSanadError>(state)) {
        _setWriting(false);
        _showMessage(s->msg);
        // The mode stays Delete, so the user can confirm again or cancel.
        return _restoreContent();
    }
    if (const auto* s = stateAs<PrintSanadSuccess>(state)) {
        openPrintUrlInBrowser(this, s->printUrl, s->printViewUrl);
        return;
    }
    if (const auto* s = stateAs<ShareSanadSuccess>(state)) {
        shareInvoice(this, s->url, sanad_type::shareSuccessMessage(_type));
        return;
    }
    if (const auto* s = stateAs<sanad::ToggleReadOnly>(state)) {
        _readOnly = s->readOnly;
        // The form is redrawn and shown at once, replacing a placeholder. The save handlers
        // therefore toggle the lock before they send, so that the write's placeholder comes last.
        if (_sanadInvoiceData && !_sanadInvoiceData->isDisposed() && _initSanadInvoiceData) {
            _refreshForm();
            _showContent(Content::Form);
        }
        return;
    }
    if (const auto* s = stateAs<MessageState>(state)) {
        // ShowSanadError, InitSanadError, CreateNewSanadError, PrintSanadError, ShareSanadError.
        if (stateIs<InitSanadError>(state)) _initRequested = false;
        _showMessage(stateIs<CreateNewSanadError>(state) ? QStringLiteral("SomeThing Went Wrong") : s->msg);
        if (_formWaitsForInit && stateIs<InitSanadError>(state)) return;  // keeps waiting; a new press asks again
        // An error for a print or share link leaves the form untouched, since no placeholder was
        // put up for it.
        if (_shown == Content::Loading) _restoreContent();
    }
}

// The number of the voucher on screen ("" for none or a new one).
QString SanadScreen::_shownNumber() const {
    return _loaded && _model() && !_model()->isDisposed() ? _model()->bondNumController->text().trimmed() : QString();
}

void SanadScreen::onAddPressed() {
    // A new voucher needs the reference data, and nothing may be arriving over it.
    if (_writing || guard().busy() || !_initSanadInvoiceData || _mode != InvoiceMode::View) return;
    // The mode is set before the requests, because answers are matched with the mode they were
    // asked in. The toggle comes last so that it unlocks the new form, not the one before it.
    _setMode(InvoiceMode::Add);
    _cubits.sanad.createNewSanad(_defBranch);
    _cubits.sanad.toggleReadOnly(false);
}

void SanadScreen::onEditPressed() {
    if (_writing || guard().busy() || _mode != InvoiceMode::View || _shownNumber().isEmpty()) return;
    _setMode(InvoiceMode::Edit);
    _cubits.sanad.toggleReadOnly(false);
}

void SanadScreen::onDeletePressed() {
    if (_writing || guard().busy() || _mode != InvoiceMode::View || _shownNumber().isEmpty()) return;
    _setMode(InvoiceMode::Delete);
}

// An undated voucher is never sent: the date field shows why.
bool SanadScreen::_dated() {
    // Needs a voucher, which both save handlers check first. They call this before changing mode
    // or flag, so a refused date leaves the form open as it was.
    return CustomDatePicker::settleForWrite(this, QStringLiteral("bondDateField"), _model()->bondDateController->text());
}

void SanadScreen::onSaveNewPressed() {
    if (_writing || guard().busy() || _mode != InvoiceMode::Add || !_model() || !_initSanadInvoiceData) return;
    if (!_dated()) return;
    // Set before the mode leaves Add: a focus pass in view mode would otherwise end the baseline
    // of typed edits, which a refused store still needs.
    _setWriting(true);
    _setMode(InvoiceMode::View);
    _cubits.sanad.toggleReadOnly(true);
    _cubits.sanad.storeSanad(_model()->toSanads(*_cubits.selection.state(), _type));
}

void SanadScreen::onSaveEditPressed() {
    if (_writing || guard().busy() || _mode != InvoiceMode::Edit || !_model() || _cubits.sanad.loadedBondNum().isEmpty())
        return;
    if (!_dated()) return;
    _setWriting(true);
    _setMode(InvoiceMode::View);
    _cubits.sanad.toggleReadOnly(true);
    _cubits.sanad.updateSanad(_model()->toSanads(*_cubits.selection.state(), _type));
}

void SanadScreen::onConfirmDeletePressed() {
    if (_writing || guard().busy() || _mode != InvoiceMode::Delete || !_model() || _cubits.sanad.loadedBondNum().isEmpty())
        return;
    // The mode is left at Delete; success sets it back to view.
    _setWriting(true);
    _cubits.sanad.deleteSanad(_cubits.sanad.loadedBondNum());
}

// Allowed while a document is arriving, but not during a write, whose answer still has to settle
// the screen. restoreLoaded() is tried for add and edit; a delete changed nothing in the form and
// skips it.
void SanadScreen::onCancelPressed() {
    if (_writing || _mode == InvoiceMode::View) return;
    const InvoiceMode was = _mode;
    // The stored voucher again (an edit's changes dropped), else the current page.
    const QString number = _cubits.sanad.loadedBondNum().isEmpty() && _model() ? _model()->bondNumController->text()
                                                                                : _cubits.sanad.loadedBondNum();
    _setMode(InvoiceMode::View);
    _cubits.sanad.toggleReadOnly(true);
    // The voucher as it was loaded comes back at once, whatever the request below answers.
    if (was != InvoiceMode::Delete && !_cubits.sanad.restoreLoaded() && was == InvoiceMode::Add) {
        _loaded = false;
        _bar->setLoaded(false);
    }
    if (_runPendingBranchReload()) return;
    if (!number.isEmpty()) _cubits.sanad.showSanad(number, _defBranch, _activeSliderMode());
    else setPageAndOrdering();
}

void SanadScreen::onPrintPressed() {
    // linking() refuses a second print or share while a link is still being asked for, a time in
    // which the form stays on screen.
    if (_writing || guard().busy() || guard().linking() || _mode != InvoiceMode::View || _shownNumber().isEmpty()) return;
    _cubits.sanad.printSanad(_shownNumber(), _defBranch);
}

void SanadScreen::onSharePressed() {
    if (_writing || guard().busy() || guard().linking() || _mode != InvoiceMode::View || _shownNumber().isEmpty()) return;
    _cubits.sanad.getSanadShareUrl(_shownNumber(), _defBranch);
}

void SanadScreen::onClosePressed() {
    // The predicate is false for every route, so nothing stays below the home page.
    if (Navigator* navigator = Navigator::instance())
        navigator->pushNamedAndRemoveUntil(QStringLiteral("/"), [](const RouteSettings&) { return false; });
}

void SanadScreen::onBranchChanged(qint64 branchId) {
    // The id changes at once; the reload alone waits, in delete mode too, until
    // _runPendingBranchReload sends it after a save, delete or cancel.
    _defBranch = branchId;
    // The voucher being typed is never replaced: the reload waits for the end of the mode.
    if (_mode != InvoiceMode::View || _writing) {
        _pendingBranchReload = true;
        return;
    }
    setPageAndOrdering(1, kAsc);
}

void SanadScreen::_onSearchBondPressed() {
    if (_writing || guard().busy() || !_initSanadInvoiceData) return;
    // The screen may be destroyed before the dialog answers; the QPointer is then null and the
    // answer is dropped.
    QPointer<SanadScreen> self(this);
    searchBondNumber(this, QStringLiteral("sanad.search_bond_title"), QStringLiteral("sanad.search_bond_hint"),
                     [self](const QString& number) {
                         // The answer of the dialog lands only on the screen as it was when it opened.
                         if (self && self->_mode == InvoiceMode::View && !self->guard().busy())
                             self->_cubits.sanad.showSanad(number, self->_defBranch, self->_activeSliderMode());
                     });
}
