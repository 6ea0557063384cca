/*
 * Draws one invoice at a time and passes the user's actions on to a SalesScreenController, which
 * holds the mode, the form and the branch. Cubit states and branch changes go to the controller,
 * which sees this screen only as a SalesScreenView and has it redrawn through render(). From
 * render() the drawing goes down to _renderForm() and then _renderExtras(), and each compares the
 * form and shape it last drew with the current ones, so that sections are updated or rebuilt only
 * when something they depend on has changed. The constructor must build every widget before the
 * first render() and before the controller starts. The form's sections are created at the first
 * drawing of a form and then reused for later invoices.
 */
#include "presentation/screens/sale/sales_screen.h"

#include <QPointer>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale/sale_cubit.h"
#include "business_logic/cubit/sale/sale_product_cubit.h"
#include "business_logic/cubit/sale/sale_products_visibility_cubit.h"
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "business_logic/cubit/scroll_button/scroll_button_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "widgets/frame/app_bar.h"
#include "widgets/frame/scroll_to_top_button.h"
#include "widgets/card/def_card.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/drawer/custom_drawer.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/focus_node.h"
#include "widgets/form/line_edit_direction.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/invoice/branch_changed_listener.h"
#include "widgets/invoice/document_bars.h"
#include "widgets/invoice/invoice_utils.h"
#include "widgets/invoice/search_bond_dialog.h"
#include "widgets/loading/progress_spinner.h"
#include "widgets/loading/shimmer_loading.h"
#include "widgets/responsive/equal_height_row.h"
#include "widgets/responsive/screen_breakpoints.h"
#include "widgets/responsive/scroll_controller_binding.h"
#include "widgets/sale/kayed_info.h"
#include "widgets/sale/products_invoice_builder.h"
#include "widgets/sale/sale_invoice_builder.h"
#include "widgets/sale/totals_invoice_builder.h"
#include "widgets/sale/zatca_status_badge.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"
#include "widgets/responsive/page_scroll.h"

namespace {
const QString kAddTextKey = QStringLiteral("sale.new_invoice");

// An empty branch id becomes -1, so the controller is always given a number, even when no branch
// has been chosen.
qint64 currentBranch() {
    const auto id = di::sl().get<BranchCubit>().currentBranchId();
    return id ? *id : -1;
}

// The disabled background is derived from the same colour: lighter(140) raises its brightness by
// 40 percent, so one argument styles both states. The icon is drawn white to match the text. A
// null parent is fine when the button is put into a layout afterwards, as messageCard does.
QPushButton* filledButton(const QColor& color, const QString& icon, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(MaterialIcons::icon(icon, Qt::white));
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px;"
                                         " padding: 9px 16px; }"
                                         "QPushButton:disabled { background: %2; }")
                              .arg(color.name(), color.lighter(140).name()));
    return button;
}
// A card of an icon, centred texts and one button below them.
QWidget* messageCard(QLabel* icon, const QList<QLabel*>& texts, QPushButton* button, QWidget* parent) {
    // The order of this list is the order handed to the card: the icon, then the texts, then the
    // button row.
    QList<QWidget*> children{icon};
    icon->setAlignment(Qt::AlignCenter);
    for (QLabel* text : texts) {
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        children << text;
    }
    auto* buttonRow = new QWidget;
    auto* buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(0, 8, 0, 0);
    // Equal stretches on both sides keep the button at its natural width in the centre; without
    // them it would fill the whole row.
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(button);
    buttonLayout->addStretch(1);
    children << buttonRow;
    return new DefCard(children, AppColors::surface, parent);
}
}  // namespace

// The order here matters. The controller comes first, because the bar and the handlers refer to
// it; then the widgets; then the listeners; and last the first drawing and the controller's start.
// The titleKey is kept as a key and not as text, so that a language switch can translate it again.
SalesScreen::SalesScreen(SalesScreenCubits cubits, std::optional<QString> titleKey, bool isPurchase,
                         bool isSalesBack, bool isPurchasesBack, QWidget* parent)
    : Scaffold(std::make_shared<ScaffoldKey>(), parent), _cubits(cubits), _titleKey(std::move(titleKey)) {
    setObjectName(QStringLiteral("SalesScreen"));
    Theme::fillBackground(this, AppColors::page);
    setDrawerBuilder([](const ScaffoldKeyPtr& key) { return new CustomDrawer(key); });

    // Start-up: the branch, the series (the controller's paging part), the state holders.
    _controller = new SalesScreenController(_cubits.sale, _cubits.selection, _cubits.settings, *this,
                                            {isPurchase, isSalesBack, isPurchasesBack}, currentBranch(), this);
    _scrollButtonCubit = std::make_unique<ScrollButtonCubit>();
    _scrollController = new ScrollController(this);

    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildAppBar());
    _banner = new ModeBanner(page);
    _banner->setObjectName(QStringLiteral("modeBanner"));
    column->addWidget(_banner);

    _scroll = new QScrollArea(page);
    _scroll->setObjectName(QStringLiteral("salesScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _content = new QWidget;
    _content->setObjectName(QStringLiteral("salesContent"));
    Theme::fillBackground(_content, AppColors::page);
    // The filter sees presses on the empty parts of the content, and also presses that a child
    // ignored, since Qt passes an ignored mouse press up to the parent widget.
    _content->installEventFilter(this);
    auto* body = new QVBoxLayout(_content);
    body->setContentsMargins(12, 12, 12, 24);
    body->setSpacing(12);
    _placeholder = new ShimmerLoading(kPlaceholderHeight, ShimmerLoading::kInfinity, 3, _content);
    _placeholder->setObjectName(QStringLiteral("salesPlaceholder"));
    body->addWidget(_placeholder);
    body->addWidget(_buildEmptyCard());
    body->addWidget(_buildInitFailedCard());
    body->addWidget(_buildSourceSalesLookup());
    _formArea = new QWidget(_content);
    _formArea->setObjectName(QStringLiteral("salesForm"));
    _formLayout = new QVBoxLayout(_formArea);
    _formLayout->setContentsMargins(0, 0, 0, 0);
    _formLayout->setSpacing(12);
    body->addWidget(_formArea);
    body->addStretch(1);
    page_scroll::setContent(_scroll, _content);
    column->addWidget(_scroll, 1);
    ScrollControllerBinding::bind(_scrollController, _scroll);

    // Each action of the bar goes straight to the controller, except search, which first asks for
    // a number in a dialog on this screen.
    DocumentBarHandlers handlers;
    handlers.onEdit = [this] { _controller->onEditPressed(); };
    handlers.onDelete = [this] { _controller->onDeletePressed(); };
    handlers.onNew = [this] { _controller->onAddPressed(); };
    handlers.onPrint = [this] { _controller->onPrintPressed(); };
    handlers.onShare = [this] { _controller->onSharePressed(); };
    handlers.onSearch = [this] { _onSearchBondPressed(); };
    handlers.onCancel = [this] { _controller->onCancelPressed(); };
    handlers.onConfirmDelete = [this] { _controller->onConfirmDeletePressed(); };
    handlers.onSaveEdit = [this] { _controller->onSaveEditPressed(); };
    handlers.onSaveNew = [this] { _controller->onSaveNewPressed(); };
    _bar = new DocumentBottomBar(*_controller, std::move(handlers), {}, page);
    column->addWidget(_bar);
    // One Tab order through the source lookup and the form, then confirm and cancel.
    auto* group = new FocusTraversalGroup(_content);
    // The exits are asked for when they are needed. The QPointer turns null once the bar is
    // destroyed, so the closure never holds a dangling pointer to it.
    group->setExits([bar = QPointer<DocumentBottomBar>(_bar)] { return documentExits(bar); });
    setBody(page);
    _scrollTop = new ScrollToTopButton(*_scrollButtonCubit, this);

    // Typed edits: what a store or update would send (with the return's source number) differs from
    // what the form held when it opened for typing.
    _typed.setSnapshot([this] {
        const SalesScreenController& c = *_controller;
        // With no usable form the snapshot is empty. A disposed form must not be read, so this
        // test comes before toSales().
        if (!c.form() || !c.initData() || c.form()->isDisposed()) return QByteArray();
        const QByteArray body =
            EditBaseline::bodyOf([&] { return c.form()->toSales(*_cubits.selection.state(), c.initData()->itemCards); });
        // The lookup text is added after the store body, so a source number typed but not yet
        // fetched also counts as an edit: with an unchanged form, going from an empty field to
        // "15" already makes the snapshot differ.
        return body + '\n' + _lookupField->text().toUtf8();
    });
    // Lets the scaffold ask whether typed work would be lost; the answer is worked out from the
    // snapshot above at the moment of asking.
    setTypedEdits([this] { return _typed.edited(); });

    // The screen does not read the sale states itself. The controller takes each one in and the
    // screen then draws from what the controller holds.
    _cubits.sale.listen(this, [this](const auto& state) { _controller->onState(state); });
    new BranchChangedListener([this](qint64 branch) { _controller->onBranchChanged(branch); }, this);
    connect(&Localization::instance(), &Localization::localeChanged, this, &SalesScreen::_retranslate);

    // The labels were built without text, so they are filled first. The controller starts only
    // after that, because it can call back into this view, and render() touches the banner, the
    // bar and all the cards without null checks.
    _retranslate();
    render();
    _controller->start();
    _scrollButtonCubit->initialize(_scrollController);
}

SalesScreen::~SalesScreen() {
    // Closed while the scroll controller it was initialized with still exists: that one is a child
    // of this widget and goes later, in the base destructor.
    _scrollButtonCubit->close();
    // The sections edit the form's controllers: they go before the state holders release it.
    delete _formArea;
    _formArea = nullptr;
}

std::optional<QString> SalesScreen::screenTitle() const {
    if (!_titleKey) return std::nullopt;
    return tx(*_titleKey);
}

QString SalesScreen::shownTitle() const { return tx(_titleKey.value_or(QStringLiteral("sale.sales_invoice_title"))); }

// The title is passed in empty; _retranslate() sets it through the label kept here, both at start
// and at each language switch.
QWidget* SalesScreen::_buildAppBar() {
    // Back goes home: every page goes.
    AppBar* bar = drawerAppBar(this, QString(), [this] { onClosePressed(); }, QStringLiteral("screenTitle"),
                               Scaffold::Leaving::AllPages);
    _title = bar->titleLabel();
    return bar;
}

// One card serves two states, no invoices at all and none for the branch. The title and button
// texts come from _retranslate(), the message from render(), which knows the state.
QWidget* SalesScreen::_buildEmptyCard() {
    _emptyTitle = plainLabel();
    _emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    _emptyTitle->setFont(Theme::font(13, true));
    _emptyTitle->setAlignment(Qt::AlignCenter);
    _emptyMessage = plainLabel();
    _emptyMessage->setObjectName(QStringLiteral("emptyMessage"));
    _createButton = filledButton(AppColors::primary, QStringLiteral("add"), nullptr);
    _createButton->setObjectName(QStringLiteral("createInvoiceButton"));
    connect(_createButton, &QPushButton::clicked, this, [this] { _controller->onAddPressed(); });
    _emptyCard = messageCard(MaterialIcons::label(QStringLiteral("receipt_long"), 56, AppColors::textMuted),
                             {_emptyTitle, _emptyMessage}, _createButton, _content);
    _emptyCard->setObjectName(QStringLiteral("emptyCard"));
    return _emptyCard;
}

// The message is the controller's own text for the failure, set at each render(); the button asks
// the controller to try the initial load again.
QWidget* SalesScreen::_buildInitFailedCard() {
    _initFailedMessage = plainLabel();
    _initFailedMessage->setObjectName(QStringLiteral("initFailedMessage"));
    _retryButton = filledButton(AppColors::primary, QStringLiteral("refresh"), nullptr);
    _retryButton->setObjectName(QStringLiteral("retryButton"));
    connect(_retryButton, &QPushButton::clicked, this, [this] { _controller->onRetryInit(); });
    _initFailedCard = messageCard(MaterialIcons::label(QStringLiteral("cloud_off"), 48, AppColors::danger),
                                  {_initFailedMessage}, _retryButton, _content);
    _initFailedCard->setObjectName(QStringLiteral("initFailedCard"));
    return _initFailedCard;
}

// Enter in the field and a click on the button lead to the same handler, so both go through the
// same empty check. The card is built for every kind of invoice, and render() shows it only for a
// new return.
QWidget* SalesScreen::_buildSourceSalesLookup() {
    auto* heading = new QWidget;
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->addWidget(MaterialIcons::label(QStringLiteral("download"), 22, AppColors::warning));
    _lookupTitle = plainLabel();
    _lookupTitle->setFont(Theme::font(11.5, true));
    headingRow->addWidget(_lookupTitle, 1);

    auto* fieldRow = new QWidget;
    auto* row = new QHBoxLayout(fieldRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    _lookupField = new QLineEdit(fieldRow);
    _lookupField->setObjectName(QStringLiteral("sourceLookupField"));
    _lookupField->setMinimumHeight(40);
    followLayoutDirection(_lookupField, Qt::AlignLeading);
    connect(_lookupField, &QLineEdit::returnPressed, this, &SalesScreen::_onFetchSourceSalesPressed);
    _lookupButton = filledButton(AppColors::warning, QStringLiteral("search"), fieldRow);
    _lookupButton->setObjectName(QStringLiteral("sourceLookupButton"));
    connect(_lookupButton, &QPushButton::clicked, this, &SalesScreen::_onFetchSourceSalesPressed);
    _lookupSpinner = new ProgressSpinner(18, fieldRow, AppColors::warning);
    _lookupSpinner->setObjectName(QStringLiteral("sourceLookupSpinner"));
    row->addWidget(_lookupField, 1);
    row->addWidget(_lookupSpinner);
    row->addWidget(_lookupButton);

    // The field is emptied after a load; this line keeps the source in sight.
    _lookupSource = plainLabel();
    _lookupSource->setObjectName(QStringLiteral("sourceLoadedLine"));
    _lookupSource->setFont(Theme::font(10, true));
    _lookupSource->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::textMuted.name()));
    _lookupSource->setTextInteractionFlags(Qt::TextSelectableByMouse);

    _lookupCard = new DefCard({heading, fieldRow, _lookupSource}, Qt::white, _content);
    _lookupCard->setObjectName(QStringLiteral("sourceLookupCard"));
    return _lookupCard;
}

void SalesScreen::resizeEvent(QResizeEvent* event) {
    Scaffold::resizeEvent(event);
    // The section layout depends on the width, so a resize may change the shape. The controller is
    // tested because a resize can arrive before the constructor has set it. While the shape stays
    // the same, the order section and the extras are left alone and only the totals get their
    // inputs again.
    if (_controller && _controller->body() == SalesScreenController::Body::Form) _renderForm();
}

bool SalesScreen::eventFilter(QObject* watched, QEvent* event) {
    // A press that no control takes clears the keyboard focus.
    if (watched == _content && event->type() == QEvent::MouseButtonPress) {
        // Only focus inside this screen is cleared. The event is then passed on to the base class,
        // so the press keeps its normal effect.
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    }
    return Scaffold::eventFilter(watched, event);
}

bool SalesScreen::_isTablet() const { return isTabletWidth(this); }
// Measures the top-level window and not this widget, so panels beside the screen do not change the
// result. A window 900 wide counts as wide, one of 899 does not.
bool SalesScreen::_isWide() const { return window()->width() >= kWideWidth; }

// Runs once from the constructor and again at each locale change. It sets the texts that do not
// depend on the controller's state; those that do are set again by the render() at the end.
void SalesScreen::_retranslate() {
    _title->setText(shownTitle());
    _emptyTitle->setText(shownTitle());
    _createButton->setText(tx(QStringLiteral("sale.create_new_invoice")));
    _retryButton->setText(tx(QStringLiteral("button.retry")));
    // Only a purchase return gets the purchase wording; every other kind takes the sales wording,
    // even where the lookup card is never shown.
    const bool purchases = _controller->flags().isPurchasesBack;
    _lookupTitle->setText(tx(purchases ? QStringLiteral("sale.source_purchases_invoice_lookup_title")
                                       : QStringLiteral("sale.source_invoice_lookup_title")));
    _lookupField->setPlaceholderText(tx(purchases ? QStringLiteral("sale.source_purchases_invoice_hint")
                                                  : QStringLiteral("sale.source_invoice_hint")));
    _lookupButton->setText(tx(QStringLiteral("sale.fetch")));
    _scrollTop->place();
    // The sections rebuild themselves in the new language; the number lock is put back.
    _shownShape.reset();
    if (_controller->body() == SalesScreenController::Body::Form) _renderForm();
    // This draws the form a second time, but the shape was recorded again just above, so the
    // options are not set twice. It is still needed for the empty message and the loaded source
    // line.
    render();
}

// ---- drawing what the controller holds

void SalesScreen::render() {
    using Body = SalesScreenController::Body;
    const SalesScreenController& c = *_controller;
    const InvoiceMode mode = c.mode();
    _banner->setMode(mode, kAddTextKey);
    _bar->setMode(mode);
    _bar->setLoaded(c.loaded());
    _bar->setNumber(c.invoiceNumber());
    _bar->setCanStart(c.canStart());
    _bar->refreshSeries();
    // While a request runs the whole bar is off, so a second save or delete cannot be started from
    // it.
    _bar->setEnabled(!c.busy());

    const Body body = c.body();
    _placeholder->setVisible(body == Body::Placeholder);
    _emptyCard->setVisible(body == Body::Empty || body == Body::NoInvoices);
    // Texts of the tables are taken at each drawing, so a language switch redraws them.
    _emptyMessage->setText(tx(body == Body::Empty ? QStringLiteral("sale.no_invoices")
                                                  : QStringLiteral("sale.no_invoices_for_branch")));
    _createButton->setEnabled(c.canStart());
    _initFailedCard->setVisible(body == Body::InitFailed);
    _initFailedMessage->setText(c.bodyMessage());
    // The body state alone is not enough: the sections need both the form and the init data, so
    // the form area stays hidden until both exist.
    const bool form = body == Body::Form && c.form() && c.initData();
    _lookupCard->setVisible(form && c.flags().isReturn() && mode == InvoiceMode::Add);
    _lookupButton->setEnabled(!c.lookupBusy() && !c.busy());
    _lookupButton->setIcon(c.lookupBusy() ? QIcon() : MaterialIcons::icon(QStringLiteral("search"), Qt::white));
    _lookupSpinner->setVisible(c.lookupBusy());
    const QString source = c.loadedSource();
    _lookupSource->setText(tx(QStringLiteral("sale.loaded_from_invoice"), {{QStringLiteral("number"), source}}));
    _lookupSource->setVisible(!source.isEmpty());
    // The sections are brought up to date before the area is shown, so the previous invoice does
    // not appear for a moment.
    if (form) _renderForm();
    _formArea->setVisible(form);
    // A form just opened for typing takes the keyboard.
    const bool typing = form && (mode == InvoiceMode::Add || mode == InvoiceMode::Edit);
    // Typing tells that the mode is add or edit; editable also needs the form to be unlocked. If
    // the form locks during a store, typing stays true and editable turns false, and after a
    // refusal editable turns true again.
    const bool editable = typing && !c.readOnly();
    // Only the change from locked to editable moves the focus, so a redraw in the middle of typing
    // leaves the cursor alone. The zero timer waits for the event loop, because the visibility
    // checks in _focusFirstField() would fail while the screen is still being built or shown.
    if (editable && !_wasEditable) QTimer::singleShot(0, this, &SalesScreen::_focusFirstField);
    _wasEditable = editable;
    // What the form held when it opened for typing stays its start while the form is only locked
    // for a store or update: a refused write leaves what was typed still typed.
    if (editable && !_typed.isOpen()) _typed.start();
    // The baseline is dropped only when the mode is no longer add or edit and no request is
    // running, so a write in progress cannot lose it.
    if (!typing && !c.busy()) _typed.stop();
}

// A form opened for typing starts where the trader types first: a return's source number while its
// lookup shows, else the customer (supplier) code, else the first field of the order.
void SalesScreen::_focusFirstField() {
    // The call comes from a timer, so the form may have been hidden in the meantime; the focus is
    // then left where it is.
    if (!_formArea->isVisible()) return;
    if (_lookupCard->isVisible() && keyboard::isStop(_lookupField)) {
        _lookupField->setFocus(Qt::TabFocusReason);
        return;
    }
    if (_builder && keyboard::isStop(_builder->clientCodePicker())) {
        _builder->clientCodePicker()->setFocus(Qt::TabFocusReason);
        return;
    }
    // The last resort, when neither the lookup field nor the client code accepts the keyboard.
    if (auto* group = FocusTraversalGroup::of(_formArea)) group->focusFirst();
}

void SalesScreen::_renderForm() {
    const SalesScreenController& c = *_controller;
    // A resize or a language switch can lead here without the checks of render(), so they are
    // repeated before the form is dereferenced.
    if (!c.form() || !c.initData() || c.form()->isDisposed()) return;
    SaleInvoiceData& form = *c.form();
    // Everything the layout depends on, gathered in one comparable value. Wide counts only
    // together with tablet.
    const Shape shape{c.readOnly(), c.mode() == InvoiceMode::Add, _isTablet(), _isTablet() && _isWide(),
                      c.mode() == InvoiceMode::Edit};
    const SaleInvoiceBuilderOptions options{.readOnly = shape.readOnly,
                                            .isAddMode = shape.addMode,
                                            .isPurchase = c.flags().isPurchase,
                                            .isWide = shape.wide,
                                            .isTablet = shape.tablet};
    // The last flag marks the middle width, tablet but not wide. For a window that counts as a
    // tablet, 850 gives wide false and this flag true, while 1000 gives wide true and this flag
    // false. On a phone both are false.
    const TotalsInvoiceBuilder::Inputs inputs{c.form(), *c.initData(), shape.readOnly, shape.tablet,
                                             shape.tablet && !shape.wide};
    // The sections are built once, at the first drawing of a form. Later drawings go to the else
    // branch and change them in place.
    if (!_builder) {
        auto factory = [this](const ProductsSectionArgs& args) {
            ProductsInvoiceOptions o{args.readOnly, args.isPurchase, args.expanded, args.onToggle, args.isWide};
            _products = new ProductsInvoiceBuilder(_controller->initData(), _controller->form(),
                                                   {_cubits.visibility, _cubits.products, _cubits.calculation}, o);
            // The toggle keeps its own pointer to this section, since _products is overwritten
            // each time the factory runs. The form and init data above are read from the
            // controller at that moment too, and not captured earlier.
            ProductsInvoiceBuilder* products = _products;
            return ProductsSection{products, [products](bool expanded) { products->setExpanded(expanded); }};
        };
        _builder = new SaleInvoiceBuilder(form, *c.initData(), _cubits.selection, _cubits.settings, options, factory,
                                          _formArea);
        _totals = new TotalsInvoiceBuilder(inputs, {_cubits.settings, _cubits.calculation, _cubits.selection}, _formArea);
        _formLayout->addWidget(_builder);
        _formLayout->addWidget(_totals);
        // The section rebuilds its cards in a new language; the number lock goes back on after it.
        connect(&Localization::instance(), &Localization::localeChanged, this, [this] {
            _shownShape.reset();
            if (_controller->body() == SalesScreenController::Body::Form) _renderForm();
        });
    } else {
        // Forms are told apart by address. Another invoice, for example after paging, is handed to
        // the existing sections; it does not need new options if the shape is the same.
        if (_shownForm != &form) {
            _builder->setForm(form);
            if (_products) _products->setSaleInvoiceData(c.form());
        }
        if (_shownForm != &form || _shownShape != shape) {
            // The number lock is left out of this comparison because the options do not carry it;
            // it is applied to the number field further down. An empty _shownShape, as after a
            // language switch, forces the options to be set again.
            if (!_shownShape || _shownShape->readOnly != shape.readOnly || _shownShape->addMode != shape.addMode ||
                _shownShape->tablet != shape.tablet || _shownShape->wide != shape.wide)
                _builder->setOptions(options);
            if (_products) {
                _products->setReadOnly(shape.readOnly);
                _products->setWide(shape.wide);
            }
        }
        // Done at every drawing, whatever the comparison above says, so the totals always hold the
        // current form and init data.
        _totals->setInputs(inputs);
    }
    // In edit mode the number stays locked: the update is sent to that number.
    if (CustomFormInput* number = _builder->voucherNumberField()) number->setReadOnly(shape.readOnly || shape.numberLocked);
    // Both must be recorded before _renderExtras(), which dereferences _shownShape.
    _shownForm = &form;
    _shownShape = shape;
    _renderExtras();
}

void SalesScreen::_renderExtras() {
    const SalesScreenController& c = *_controller;
    SaleInvoiceData& form = *c.form();
    const Shape shape = *_shownShape;
    // The extras keep their own record of form and shape. A language switch resets only
    // _shownShape, so it does not rebuild these cards.
    if (_extras && _extrasForm == &form && _extrasShape == shape) return;
    // The old cards go with their container, so the pointers to them are cleared at once;
    // zatcaBadge() and kayedInfo() return null until new ones are made.
    delete _extras;
    _extras = nullptr;
    _kayed = nullptr;
    _badge = nullptr;
    _extrasForm = &form;
    _extrasShape = shape;
    if (shape.addMode) return;  // a new invoice has no entry and no e-invoicing status yet
    _kayed = new KayedInfo(form, shape.readOnly, _cubits.settings);
    // The badge needs an invoice to describe; the empty test also guards the first() below, which
    // must not be called on an empty list.
    const bool zatca = c.flags().showsZatca() && !form.sales.isEmpty();
    if (zatca) _badge = new ZatcaStatusBadge(form.sales.first());
    // Side by side only when there are two cards and enough width. In every other case they are
    // stacked, with the badge on top if there is one.
    if (zatca && shape.tablet && shape.wide) {
        _extras = new EqualHeightRow({_badge, _kayed}, 0);
    } else {
        _extras = new QWidget;
        auto* column = new QVBoxLayout(_extras);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        if (_badge) column->addWidget(_badge);
        column->addWidget(_kayed);
    }
    _extras->setObjectName(QStringLiteral("salesExtras"));
    _extras->setParent(_formArea);
    // Added at the end of the form layout, so the extras stand below the order and the totals,
    // which were added when the sections were built.
    _formLayout->addWidget(_extras);
}

// ---- what the controller asks for

void SalesScreen::showMessage(const QString& text) { SnackBar::show(this, text); }

void SalesScreen::openPrint(const QString& url, const QString& viewUrl) { openPrintUrlInBrowser(this, url, viewUrl); }

void SalesScreen::share(const QString& url, const QString& failureMessage) { shareInvoice(this, url, failureMessage); }

void SalesScreen::clearSourceLookup() { _lookupField->clear(); }

// Returning false means the date could not be settled and the write should not go on; in that case
// the focus is left untouched. With no form built yet there is no date to settle and the result is
// true.
bool SalesScreen::readyToWrite() {
    CustomDatePicker* date = _builder ? _builder->datePicker() : nullptr;
    if (date && !date->settleForWrite()) return false;
    // The field being typed in (Ctrl+S leaves the focus there) is left as the trader leaves it, so
    // that its work (a row's figures, the discount) is done before the form is read and rebuilt.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    return true;
}

// ---- handlers of the screen's own controls

void SalesScreen::onClosePressed() {
    // The predicate refuses every route, so the whole stack is removed and only the home page
    // remains. Without a navigator nothing happens.
    if (Navigator* navigator = Navigator::instance())
        navigator->pushNamedAndRemoveUntil(QStringLiteral("/"), [](const RouteSettings&) { return false; });
}

void SalesScreen::_onSearchBondPressed() {
    // Checked here as well as in the bar, so the dialog does not open while the controller cannot
    // start another action.
    if (!_controller->canStart()) return;
    searchBondNumber(this, QStringLiteral("sale.search_bond_title"), QStringLiteral("sale.search_bond_hint"),
                     [this](const QString& number) { _controller->onSearchNumber(number); });
}

void SalesScreen::_onFetchSourceSalesPressed() {
    // A blank field or one with only spaces is ignored. Otherwise the text goes to the controller
    // as typed, outer spaces included, since the trimming serves only this test.
    if (_lookupField->text().trimmed().isEmpty()) return;
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    _controller->onFetchSourceSalesPressed(_lookupField->text());
}
