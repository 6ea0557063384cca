/*
 * Lays out the header fields of an invoice in two cards, with an optional items card below them.
 * Text fields edit the form's controllers directly, while picker choices go to the selection cubit
 * and come back to the pickers through _syncSelection. Expanded flags take the same kind of round
 * trip through the settings cubit. A change of form, options or language makes _build throw the
 * cards away and make new ones; the dropdown models, the focus node and the items card live
 * outside that cycle and are reused. The models have to be filled before _build, because it ends
 * by selecting keys in them.
 */
#include "widgets/sale/sale_invoice_builder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "data/models/init_sale_invoice_data.h"
#include "data/models/sale_invoice_data.h"
#include "platform/continuation.h"
#include "platform/localization.h"
#include "widgets/card/section_card.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/focus_node.h"
#include "widgets/responsive/equal_height_row.h"
#include "widgets/sale/quick_add_customer_dialog.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"
#include "widgets/form/field_rows.h"

namespace {
// A whole number from a text ("" and anything else: none).
std::optional<qint64> idNumber(const QString& text) {
    // toLongLong gives 0 on failure, so ok is what tells a real "0" from unreadable text: "12"
    // gives 12, while "" and "12.5" give none.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// No id becomes an empty key, which _syncSelection hands to a picker to show that nothing is
// chosen.
QString saleKeyOf(std::optional<qint64> id) { return id ? QString::number(*id) : QString(); }

// Items whose key is the object's id read as a whole number; an id that is not one is left out.
template <class T>
QList<DropdownItem> itemsById(const QList<T>& list, QString T::*id, const std::function<QString(const T&)>& text) {
    QList<DropdownItem> items;
    for (const T& object : list) {
        const auto n = idNumber(object.*id);
        if (!n) continue;
        // The key is written again from the number, so an id stored as "007" gets the key "7", the
        // same text saleKeyOf makes from the number 7. With the raw id the two would not match.
        items << DropdownItem{QString::number(*n), text(object), {}, QVariant::fromValue(object), {}};
    }
    return items;
}

// One line of controls sharing its width equally.
QWidget* equalRow(const QList<QWidget*>& children) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Adding a child to the layout also makes row its parent, so the row deletes its children when
    // it goes.
    for (QWidget* child : children) layout->addWidget(child, 1);
    return row;
}

// A picker under its label; its hint says the same.
QWidget* labelled(const QString& labelKey, SearchableDropdown* picker) {
    picker->setHint(tx(labelKey));
    return field_rows::labelled(tx(labelKey), picker);
}

// Makes a picker on a model that belongs to the section. The picker dies with the rebuilt cards
// and the model stays, so its items need no refilling after a plain rebuild.
SearchableDropdown* picker(DropdownModel* model, const char* name, bool clearable, bool readOnly) {
    auto* p = new SearchableDropdown(model);
    p->setObjectName(QString::fromLatin1(name));
    p->setClearable(clearable);
    p->setReadOnly(readOnly);
    return p;
}
}  // namespace

SaleInvoiceBuilder::SaleInvoiceBuilder(SaleInvoiceData& saleInvoiceData, InitSaleInvoiceData& initSaleInvoiceData,
                                       InitSaleSelectionCubit& selection, SaleSettingCubit& settings,
                                       SaleInvoiceBuilderOptions options, ProductsSectionFactory products,
                                       QWidget* parent)
    : QWidget(parent),
      _form(&saleInvoiceData),
      _init(initSaleInvoiceData),
      _selection(selection),
      _settings(settings),
      _options(options),
      _productsFactory(std::move(products)) {
    setObjectName(QStringLiteral("saleInvoiceBuilder"));
    // Made once with the section as parent, so the pointer given by clientCodeFocusNode() stays
    // the same across rebuilds; clientCodeInvoice attaches it to each new picker.
    _clientCodeFocusNode = new FocusNode(this);
    _clientCodeFocusNode->setSkipTraversal(true);
    _paymentTypes = new DropdownModel(this);
    _salesSettings = new DropdownModel(this);
    _branches = new DropdownModel(this);
    _staff = new DropdownModel(this);
    _accounts = new DropdownModel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Filling comes first: it also records the payment type the status texts were made for, so the
    // sync at the end of _build finds them up to date and selects keys in full lists.
    _fillModels();
    _build();

    // Attached after _build, when the pickers exist. A change made elsewhere in the program
    // reaches the pickers by this same path.
    _selection.listen(this, [this](const auto&) { _syncSelection(); });
    // A card is redrawn only when its own flag changes.
    _settings.listen(this, [this](const auto&) {
        for (auto [card, key] : {std::pair{_invoiceCard, kInvoiceInfoKey}, std::pair{_customerCard, kCustomerInfoKey}})
            if (card && card->isExpanded() != _isExpanded(key)) card->setExpanded(_isExpanded(key));
        // ProductsSection offers no way to ask the items card for its flag, so the last value
        // shown is remembered in _productsExpanded and compared here.
        const bool products = _isExpanded(kProductsInfoKey);
        if (_products.setExpanded && products != _productsExpanded) _products.setExpanded(products);
        _productsExpanded = products;
    });
    // Labels are translated while the widgets are made, so a new language needs new widgets. The
    // models are refilled first because the rebuilt pickers select from them.
    connect(&Localization::instance(), &Localization::localeChanged, this, [this] {
        _fillModels();
        _build();
    });
}

SaleInvoiceBuilder::~SaleInvoiceBuilder() = default;

// The fields are tied to the controllers of one form when they are made, so another form needs a
// rebuild. The tax error is cleared before it, because _taxFieldWidget reads the flag to decide
// whether the hint starts visible.
void SaleInvoiceBuilder::setForm(SaleInvoiceData& saleInvoiceData) {
    _form = &saleInvoiceData;
    _taxIdError = false;
    _build();
}

// Unlike setForm, this leaves _taxIdError alone, so a hint on screen is still there after a change
// of size or mode.
void SaleInvoiceBuilder::setOptions(const SaleInvoiceBuilderOptions& options) {
    _options = options;
    _build();
}

// A first row holding "-1" gives -1 here, not none; a caller that needs a real branch has to test
// the sign, as onAddCustomer does.
std::optional<qint64> SaleInvoiceBuilder::branchId() const {
    if (_form->sales.isEmpty()) return std::nullopt;
    return idNumber(_form->sales.first().branchCodeId);
}

bool SaleInvoiceBuilder::_isExpanded(const QString& key) const {
    // Until the settings are in the loaded state every card counts as expanded.
    if (const auto* loaded = stateAs<SaleSettingLoaded>(_settings.state())) return loaded->isExpanded(key);
    return true;
}

// Only the cubit is written. The card itself opens or closes when the settings listener set up in
// the constructor sees the new state.
void SaleInvoiceBuilder::_toggle(const QString& key) { _settings.setExpanded(key, !_isExpanded(key)); }

void SaleInvoiceBuilder::_fillModels() {
    QList<DropdownItem> types;
    // The key is the type's number as text; _onPaymentTypePicked turns it back into the type with
    // paymentTypeFromValue.
    for (PaymentType type : kPaymentTypes)
        types << DropdownItem{QString::number(paymentTypeValue(type)), paymentTypeLabel(type), {}, QVariant::fromValue(type), {}};
    _paymentTypes->setItems(types);
    _fillSalesSettings();
    _branches->setItems(itemsById<Branch>(_init.branches, &Branch::id, [](const Branch& b) { return b.nameAOriginal; }));
    _staff->setItems(itemsById<User>(_init.staff, &User::id, [](const User& u) { return u.nameAr; }));
    _fillAccounts();
}

// The status texts follow the invoice type: the cash names while it is cash, else the credit names.
void SaleInvoiceBuilder::_fillSalesSettings() {
    // Remembered so that _syncSelection can tell when the texts no longer fit the selected type.
    _shownPaymentType = _selection.state()->paymentType;
    // An invoice with no type yet compares unequal to Cash, so it gets the credit names.
    const bool cash = _shownPaymentType == PaymentType::Cash;
    _salesSettings->setItems(itemsById<SaleSetting>(_init.salesSettings, &SaleSetting::id, [cash](const SaleSetting& s) {
        return cash ? s.cashNameAr : s.agelNameAr;
    }));
}

// Accounts by id; the list shows the code and the name, the closed field the code alone.
void SaleInvoiceBuilder::_fillAccounts() {
    // The items hold copies of the accounts, so this has to run again after _init.accountGuides
    // changes, as onAddCustomer does. An account with code "1203" and name "Nour" is listed as
    // "1203  Nour" and reads "1203" in the closed field.
    QList<DropdownItem> items;
    items.reserve(_init.accountGuides.size());
    for (const AccountGuide& account : std::as_const(_init.accountGuides))
        items << DropdownItem{account.id, account.totalCode + QStringLiteral("  ") + account.nameAOriginal,
                              {account.totalCode, account.nameAOriginal}, QVariant::fromValue(account),
                              account.totalCode};
    _accounts->setItems(items);
}

void SaleInvoiceBuilder::_build() {
    // The cast holds because the constructor installs a QVBoxLayout before its first call to
    // _build.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The items card is made once and kept: it only moves into the new arrangement.
    if (!_products.widget && _productsFactory) {
        // Notes the flag the card is made with, so the settings listener calls setExpanded only
        // for a later change.
        _productsExpanded = _isExpanded(kProductsInfoKey);
        _products = _productsFactory(ProductsSectionArgs{_init, *_form, _options.readOnly, _options.isPurchase,
                                                         _isExpanded(kProductsInfoKey),
                                                         [this] { _toggle(kProductsInfoKey); }, _options.isWide});
    }
    // Takes the items card out of the old _content before that is deleted. Left inside, it would
    // be destroyed as a child and _products.widget would point to freed memory.
    if (_products.widget) _products.widget->setParent(this);
    if (_content) {
        layout->removeWidget(_content);
        // The delete is immediate, so a rebuild must not start from inside a signal of one of
        // these widgets. The member pointers to the old fields are stale from here until the
        // section builders below set them again.
        delete _content;
    }
    _content = new QWidget(this);
    _content->setObjectName(QStringLiteral("saleInvoiceContent"));
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QWidget* invoice = _buildInvoiceInfoSection();
    QWidget* customer = _buildCustomerInfoSection();
    // Both flags are needed to put the cards side by side. A wide section that is not a tablet
    // stacks them, yet still gets the wide customer fields, which look at isWide alone.
    _sideBySide = _options.isTablet && _options.isWide;
    if (_sideBySide) {
        column->addWidget(new EqualHeightRow({invoice, customer}, 0));
    } else {
        column->addWidget(invoice);
        column->addWidget(customer);
    }
    if (_products.widget) column->addWidget(_products.widget);
    layout->addWidget(_content);
    // The new pickers have no selection yet; this restores it from the cubit, and the branch from
    // the form.
    _syncSelection();
}

QWidget* SaleInvoiceBuilder::_buildInvoiceInfoSection() {
    _date = new CustomDatePicker(_form->bondDateController.get(), _options.readOnly);
    _date->setObjectName(QStringLiteral("voucherDatePicker"));
    QList<QWidget*> rows;
    // The old field went with the old content and add mode makes no new one, so
    // voucherNumberField() must give nullptr rather than a stale pointer.
    _voucherNumber = nullptr;
    if (_options.isAddMode) {
        rows << _date;  // a new invoice has no number yet: the date takes the row
    } else {
        CustomFormInputOptions o;
        o.controller = _form->bondNumController.get();
        o.label = tx(QStringLiteral("field.voucher_number"));
        o.readOnly = _options.readOnly;
        o.keyboardType = TextInputType::name();
        o.focusOrder = 100;
        _voucherNumber = new CustomFormInput(o);
        _voucherNumber->setObjectName(QStringLiteral("voucherNumberField"));
        _voucherNumber->lineEdit()->setLayoutDirection(Qt::LeftToRight);  // a number reads left to right
        rows << equalRow({_voucherNumber, _date});
    }
    rows << equalRow({paymentTypesInvoice(), salesSettingsInvoice()});
    rows << equalRow({branchesInvoice(), staffInvoice()});
    _invoiceCard = new SectionCard(tx(QStringLiteral("sale.invoice_info")), QStringLiteral("receipt"), AppColors::primary,
                                   _isExpanded(kInvoiceInfoKey), [this] { _toggle(kInvoiceInfoKey); }, rows);
    _invoiceCard->setObjectName(QStringLiteral("invoiceInfoCard"));
    return _invoiceCard;
}

QWidget* SaleInvoiceBuilder::_buildCustomerInfoSection() {
    // Only one arrangement may be built per pass: both call the same field methods, and each of
    // those makes a new widget and overwrites its member pointer.
    QWidget* fields = _options.isWide ? _customerFieldsWide() : _customerFieldsMobile();
    _customerCard = new SectionCard(tx(QStringLiteral("sale.customer_info")), QStringLiteral("person"), AppColors::info,
                                    _isExpanded(kCustomerInfoKey), [this] { _toggle(kCustomerInfoKey); }, {fields});
    _customerCard->setObjectName(QStringLiteral("customerInfoCard"));
    return _customerCard;
}

QWidget* SaleInvoiceBuilder::_customerFieldsMobile() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(_clientCodeFieldWidget(), 1);
    // In read-only mode there is no button and the code field takes the whole row. Bottom
    // alignment sets the button level with the picker, not with the label above it.
    if (QToolButton* add = _addCustomerButtonWidget()) first->addWidget(add, 0, Qt::AlignBottom);
    column->addLayout(first);
    column->addWidget(_clientNameFieldWidget());
    column->addWidget(equalRow({_phoneFieldWidget(), _taxFieldWidget()}));
    column->addWidget(_statementFieldWidget());
    return box;
}

QWidget* SaleInvoiceBuilder::_customerFieldsWide() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    // Code and name share what the button and the gaps leave in the ratio 4 to 7. In a row 1116
    // wide, 44 for the button and two gaps of 8 leave 1056, so the code gets 384 and the name 672.
    first->addWidget(_clientCodeFieldWidget(), 4);
    if (QToolButton* add = _addCustomerButtonWidget()) first->addWidget(add, 0, Qt::AlignBottom);
    first->addWidget(_clientNameFieldWidget(), 7);
    column->addLayout(first);
    column->addWidget(equalRow({_phoneFieldWidget(), _taxFieldWidget()}));
    column->addWidget(_statementFieldWidget());
    return box;
}

namespace {
// Common setup of the name, phone, tax and statement fields. Their order values are 110, 120, 130
// and 140, after the voucher number's 100, so a field can be put in between without renumbering
// the rest.
CustomFormInput* formField(TextController* controller, const char* labelKey, TextInputType keyboard, double order,
                           bool readOnly, const char* name) {
    CustomFormInputOptions o;
    o.controller = controller;
    o.label = tx(QString::fromLatin1(labelKey));
    o.readOnly = readOnly;
    o.showBorder = true;
    o.keyboardType = keyboard;
    o.focusOrder = order;
    o.textInputAction = TextInputAction::Next;
    auto* input = new CustomFormInput(o);
    input->setObjectName(QString::fromLatin1(name));
    return input;
}
}  // namespace

CustomFormInput* SaleInvoiceBuilder::_statementFieldWidget() {
    _statement = formField(_form->salesStateController.get(), "field.statement", TextInputType::text(), 140,
                           _options.readOnly, "statementField");
    return _statement;
}

QWidget* SaleInvoiceBuilder::_taxFieldWidget() {
    _tax = formField(_form->taxOrIdentityNumberController.get(), "field.tax_id", TextInputType::number(), 130,
                     _options.readOnly, "taxField");
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(_tax);
    // The box is given as parent at once because setVisible runs before the label joins the
    // layout; a label without a parent would open as a window of its own when shown.
    _taxHint = new QLabel(tx(QStringLiteral("validation.enter_10_or_15_digits")), box);
    _taxHint->setObjectName(QStringLiteral("taxHint"));
    _taxHint->setWordWrap(true);
    _taxHint->setFont(Theme::font(Theme::kBaseFontPointSize - 1));
    _taxHint->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::danger.name()));
    // A rebuild by setOptions or a language change brings the hint back if the error still stands.
    _taxHint->setVisible(_taxIdError);
    column->addWidget(_taxHint);
    // A number is 10 digits (identity) or 15 (tax); a loaded number is not tested until it is edited.
    _tax->setOnChanged([this](const QString& text) {
        const auto length = text.size();
        // Lengths 0, 10 and 15 hide the hint, while 9 or 11 show it. The flag only drives the hint
        // and taxIdError(); the typed text is left as it is.
        _taxIdError = !(length == 0 || length == 10 || length == 15);
        _taxHint->setVisible(_taxIdError);
    });
    return box;
}

CustomFormInput* SaleInvoiceBuilder::_phoneFieldWidget() {
    _phone = formField(_form->customerPhoneController.get(), "field.phone_number", TextInputType::phone(), 120,
                       _options.readOnly, "phoneField");
    return _phone;
}

CustomFormInput* SaleInvoiceBuilder::_clientNameFieldWidget() {
    _clientName = formField(_form->clientNameController.get(),
                            _options.isPurchase ? "field.supplier_name" : "field.customer_name", TextInputType::text(),
                            110, _options.readOnly, "clientNameField");
    // Typing makes the name a free text: the picked account goes. Text set from code is not typing.
    _clientName->setOnChanged([this](const QString&) { _selection.updateParentAccountGuideId(std::nullopt); });
    return _clientName;
}

QWidget* SaleInvoiceBuilder::_clientCodeFieldWidget() { return clientCodeInvoice(); }

QToolButton* SaleInvoiceBuilder::_addCustomerButtonWidget() {
    // Cleared first, so that addCustomerButton() gives nullptr in read-only mode instead of the
    // button deleted with the old content.
    _addCustomerButton = nullptr;
    if (_options.readOnly) return nullptr;
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("addCustomerButton"));
    button->setIcon(MaterialIcons::icon(QStringLiteral("person_add"), Qt::white));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(44, 44);
    button->setCursor(Qt::PointingHandCursor);
    // The button takes focus from a click but is no Tab stop, so tabbing goes from field to field.
    button->setFocusPolicy(Qt::ClickFocus);
    button->setToolTip(tx(_options.isPurchase ? QStringLiteral("supplier.add_supplier") : QStringLiteral("customer.add_customer")));
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 8px; }"
                                         "QToolButton:hover { background: %2; }")
                              .arg(AppColors::primary.name(), AppColors::primaryDark.name()));
    // The returned future is dropped here, since onAddCustomer itself takes over the new account.
    connect(button, &QToolButton::clicked, this, [this] { onAddCustomer(); });
    _addCustomerButton = button;
    return button;
}

QWidget* SaleInvoiceBuilder::paymentTypesInvoice() {
    // Not clearable: the user can switch the type but cannot empty it.
    _paymentTypePicker = picker(_paymentTypes, "paymentTypePicker", false, _options.readOnly);
    connect(_paymentTypePicker, &SearchableDropdown::picked, this, &SaleInvoiceBuilder::_onPaymentTypePicked);
    return labelled(QStringLiteral("field.invoice_type"), _paymentTypePicker);
}

QWidget* SaleInvoiceBuilder::salesSettingsInvoice() {
    _salesSettingPicker = picker(_salesSettings, "salesSettingPicker", false, _options.readOnly);
    connect(_salesSettingPicker, &SearchableDropdown::picked, this,
            [this](const QString& key) { _selection.updatePaymentMethodSales(idNumber(key)); });
    return labelled(QStringLiteral("field.invoice_status"), _salesSettingPicker);
}

QWidget* SaleInvoiceBuilder::branchesInvoice() {
    // The branch belongs to the invoice: shown, never changed here.
    _branchPicker = picker(_branches, "branchPicker", false, true);
    return labelled(QStringLiteral("field.branch"), _branchPicker);
}

QWidget* SaleInvoiceBuilder::staffInvoice() {
    _staffPicker = picker(_staff, "staffPicker", false, _options.readOnly);
    connect(_staffPicker, &SearchableDropdown::picked, this,
            [this](const QString& key) { _selection.updateStaffUserId(idNumber(key)); });
    return labelled(QStringLiteral("field.seller"), _staffPicker);
}

QWidget* SaleInvoiceBuilder::clientCodeInvoice() {
    _clientCodePicker = picker(_accounts, "clientCodePicker", true, _options.readOnly);
    // Waits for a pause in typing before filtering, as the account list can be long.
    _clientCodePicker->setFilterDebounce(kFilterDebounceMs);
    // The picked account's name fills the name field next to it: the focus stays here.
    _clientCodePicker->setKeepsFocusOnPick(true);
    _clientCodeFocusNode->attach(_clientCodePicker);
    // Replaces the value set in the constructor: the picker can be reached by Tab while it is
    // editable and is passed over in read-only mode.
    _clientCodeFocusNode->setSkipTraversal(_options.readOnly);
    connect(_clientCodePicker, &SearchableDropdown::picked, this, [this](const QString& key) {
        // The signal carries only the key, so the full account is fetched from the model for its
        // name; a key the model does not know changes nothing.
        if (const DropdownItem* item = _accounts->itemOfKey(key)) _takeAccount(item->value.value<AccountGuide>());
    });
    // Clearing drops the account but leaves the name field as it is, so the invoice keeps it as
    // free text.
    connect(_clientCodePicker, &SearchableDropdown::cleared, this,
            [this] { _selection.updateParentAccountGuideId(std::nullopt); });
    return labelled(_options.isPurchase ? QStringLiteral("field.supplier_code") : QStringLiteral("field.customer_code"),
                    _clientCodePicker);
}

void SaleInvoiceBuilder::_onPaymentTypePicked(const QString& key) {
    // A new type starts the status again at the first sales setting (none when there is none).
    _selection.updatePaymentType(paymentTypeFromValue(idNumber(key)));
    std::optional<qint64> first;
    // With settings "3" and "5", picking a type sets the status to 3 even if it was 5. A first id
    // that is not a whole number gives none, in line with itemsById, which leaves such a setting
    // out of the list.
    if (!_init.salesSettings.isEmpty()) first = idNumber(_init.salesSettings.first().id);
    _selection.updatePaymentMethodSales(first);
}

// Picking or quick-adding: the account and its name (the Arabic original, else the Arabic name;
// when both are empty the typed name stays).
void SaleInvoiceBuilder::_takeAccount(const AccountGuide& account) {
    // The id set here survives the name written below, because setting text from code does not run
    // the name field's handler that drops the account.
    _selection.updateParentAccountGuideId(idNumber(account.id));
    const QString name = account.nameAOriginal.isEmpty() ? account.nameA : account.nameAOriginal;
    if (!name.isEmpty()) _form->clientNameController->setText(name);
}

void SaleInvoiceBuilder::_syncSelection() {
    const auto state = _selection.state();
    // One pointer stands for all the pickers, as a single _build makes them together.
    if (!_paymentTypePicker) return;
    // The status texts are renewed before the keys are set below, so the status picker selects
    // from the items of the new type, for example the credit names after a switch away from cash.
    if (state->paymentType != _shownPaymentType) {
        _shownPaymentType = state->paymentType;
        _fillSalesSettings();
    }
    _paymentTypePicker->setCurrentKey(state->paymentType ? QString::number(paymentTypeValue(*state->paymentType)) : QString());
    _salesSettingPicker->setCurrentKey(saleKeyOf(state->paymentMethodSales));
    _staffPicker->setCurrentKey(saleKeyOf(state->staffUserId));
    _clientCodePicker->setCurrentKey(saleKeyOf(state->parentAccountGuideId));
    // The branch of the form on screen, at every rebuild.
    _branchPicker->setCurrentKey(saleKeyOf(branchId()));
}

QFuture<std::optional<AccountGuide>> SaleInvoiceBuilder::onAddCustomer() {
    // Only a real branch of the first row: a new invoice without one carries -1.
    const qint64 branch = branchId().value_or(0);
    if (branch <= 0) return QtFuture::makeReadyFuture(std::optional<AccountGuide>());
    auto answer = QuickAddCustomerDialog::show(this, branch, _options.isPurchase);
    thenWhileAlive(this, answer, [this](const std::optional<AccountGuide>& account) {
        // The dialog ended without an account, so list, selection and name stay as they were.
        if (!account) return;
        // The order matters: the account joins the list and the model before it is selected,
        // because the picker can only show a key its model holds. The list belongs to the shared
        // init data, so other users of that data see the new account too.
        _init.accountGuides.append(*account);
        _fillAccounts();
        _takeAccount(*account);
    });
    return answer;
}
