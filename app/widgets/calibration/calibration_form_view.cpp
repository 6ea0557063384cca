/*
 * Builds the calibration invoice screen from a form object and a payment selection, and keeps its
 * widgets in step with both. Dropdown models are filled first, then a rebuild replaces the whole
 * content widget, section by section; narrower updates refresh the header pickers, the payment
 * cards, the payment pickers or the entry box when their source signals a change. User input
 * travels the other way: a picker or field writes to the form or the selection, and the pickers
 * are set again from there. State that has to outlive a rebuild (mode, tab, expanded flags) sits
 * in the view, and the number of extra payment cards sits in the form. Widgets being replaced are
 * detached at once but deleted later, because the click that caused the change may still be
 * running inside them.
 */
#include "widgets/calibration/calibration_form_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "business_logic/calibration/calibration_form.h"
#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "core/arabic_to_english_number_formatter.h"
#include "core/number_format.h"
#include "platform/localization.h"
#include "widgets/calibration/calibration_rows.h"
#include "widgets/calibration/dashed_add_button.h"
#include "widgets/card/section_card.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/field_rows.h"
#include "widgets/responsive/animated_height.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

namespace {

// Removes a widget that may be handling its own click (an action that changes the mode, "add
// payment"): it goes once the event is handled.
void discard(QWidget* widget) {
    // A null widget is accepted, since layout items without a widget and a first build with no old
    // content both lead here.
    if (!widget) return;
    widget->hide();
    // Detaching takes the widget out of its old parent at once, so a later findChild by object
    // name cannot return the outgoing widget during the time before deleteLater takes effect.
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Matches the key format of the models filled below: id 12 becomes "12", and a missing id becomes
// an empty key.
QString keyOf(const std::optional<qint64>& id) { return id ? QString::number(*id) : QString(); }

using field_rows::labelled;

// Controls side by side, equal widths, aligned at the top.
QWidget* sideBySide(const QList<QWidget*>& children) { return field_rows::sideBySide(children, 10, Qt::AlignTop); }

// addWidget reparents the children to the new widget, so the caller has one parentless widget to
// place and the children are deleted with it. The margins are zero so that nesting columns adds no
// indentation.
QWidget* column(const QList<QWidget*>& children, int spacing = 10) {
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) layout->addWidget(child);
    return w;
}

// nameAOriginal wins; nameA stands in when it is empty. If both are empty the result is empty too,
// which accountGuideDisplayText handles.
QString accountName(const AccountGuide& account) {
    return account.nameAOriginal.isEmpty() ? account.nameA : account.nameAOriginal;
}

// The code, " - " and the name when both exist; else whichever exists.
QString accountGuideDisplayText(const AccountGuide& account) {
    // With code "120" and name "Cash" the result is "120 - Cash"; without a code it is "Cash", and
    // without a name it is "120". The separator therefore never stands alone at an end.
    const QString name = accountName(account);
    if (account.totalCode.isEmpty()) return name;
    if (name.isEmpty()) return account.totalCode;
    return account.totalCode + QStringLiteral(" - ") + name;
}

// A section whose expanded flag is the caller's (kept in memory: every opening starts expanded).
SectionCard* section(const QString& title, const QString& icon, const QColor& color, bool& expanded,
                     const QList<QWidget*>& children) {
    // The toggle callback is a constructor argument of the card it has to address, so it captures
    // a shared holder that is filled once the card exists. The QPointer inside turns null if the
    // card is deleted.
    auto holder = std::make_shared<QPointer<SectionCard>>();
    // The flag is captured by reference, so it must outlive the card. The callers here pass
    // members of the view, which also lets the next rebuild start from the state the user left.
    auto* card = new SectionCard(title, icon, color, expanded, [&expanded, holder] {
        expanded = !expanded;
        if (*holder) (*holder)->setExpanded(expanded);
    }, children);
    *holder = card;
    return card;
}

}  // namespace

CalibrationFormView::CalibrationFormView(CalibrationForm& form, InitSaleSelectionCubit& selection, QWidget* parent)
    : QWidget(parent),
      _form(form),
      _selection(selection),
      _paymentTypeModel(new DropdownModel(this)),
      _customerModel(new DropdownModel(this)),
      _karatModel(new DropdownModel(this)),
      _currencyModel(new DropdownModel(this)),
      _payMethodModel(new DropdownModel(this)),
      _accountModel(new DropdownModel(this)) {
    setObjectName(QStringLiteral("calibrationForm"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    // The models come before the widgets: _rebuild sets the current key of each picker, and the
    // items those keys refer to should be there by then.
    _syncModels();
    _rebuild();
    // From here on changes reach the view by signal. Connecting after the first build means that
    // the handlers meet a complete set of widgets.
    connect(&_form, &CalibrationForm::paymentsChanged, this, &CalibrationFormView::_rebuildPaymentCards);
    connect(&_form, &CalibrationForm::headerChanged, this, &CalibrationFormView::_syncHeaderPickers);
    connect(_form.kayedNumController.get(), &TextController::textChanged, this, &CalibrationFormView::_updateKayed);
    // The new state is not taken from the argument: _syncPaymentPickers reads it from the
    // selection, as the card builder does.
    _selection.listen(this, [this](const InitSaleSelectionCubit::StatePtr&) { _syncPaymentPickers(); });
    // The models are filled again as well as the widgets, because the payment type captions are
    // translated when they are put into their model.
    connect(&Localization::instance(), &Localization::localeChanged, this, [this] {
        _syncModels();
        _rebuild();
    });
}

// window() is the top-level ancestor, so the measure is the whole window and not this form. Before
// the view has been placed in a window it is its own top level, which is why the width is tested
// again when it is shown.
bool CalibrationFormView::_windowIsWide() const { return window()->width() >= kWideWidth; }

void CalibrationFormView::setMode(InvoiceMode mode) {
    // Setting the current mode again must not rebuild, since that would replace the widgets the
    // user is working in.
    if (mode == _mode) return;
    const bool wasEditable = isEditable();
    _mode = mode;
    // Going from Edit to View drops the cards the user added by hand; going from Add to Edit keeps
    // them, as both are editable. It has to happen before _rebuild, which counts the payment
    // cards.
    if (wasEditable && !isEditable()) _form.extraPaymentSlots = 0;
    _rebuild();
}

void CalibrationFormView::initDataChanged() {
    // The models are refilled before the rebuild so that the new pickers look up their keys in the
    // new lists.
    _syncModels();
    _rebuild();
}

void CalibrationFormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only crossing the limit rebuilds: 899 to 900 does, 900 to 1200 does not. _rebuild stores the
    // new class in _wide, so further resizes on the same side pass through cheaply.
    if (_windowIsWide() != _wide) _rebuild();
}

bool CalibrationFormView::event(QEvent* event) {
    // Shown in its window for the first time: the width class is known now.
    if (event->type() == QEvent::Show && _windowIsWide() != _wide) _rebuild();
    return QWidget::event(event);
}

void CalibrationFormView::_syncModels() {
    // The keys "1" and "2" are what the header's picked handler turns back into the number given
    // to choosePaymentType, so they are values of the form and not just list positions.
    _paymentTypeModel->setItems({DropdownItem{QStringLiteral("1"), tx(QStringLiteral("payment_type.cash"))},
                                 DropdownItem{QStringLiteral("2"), tx(QStringLiteral("payment_type.credit"))}});
    QList<DropdownItem> karats;
    for (const auto& karat : _form.karatChoices()) karats << DropdownItem{QString::number(karat.id), karat.name};
    _karatModel->setItems(std::move(karats));

    // Without init data the four lists below stay empty and are still set, which clears whatever
    // the models held before.
    const InitSaleInvoiceData* init = _form.initData();
    QList<DropdownItem> customers, accounts, currencies, methods;
    if (init) {
        for (const AccountGuide& a : init->accountGuides) {
            // The account itself travels in the item's value, so picking a customer can hand the
            // complete AccountGuide to the form without searching the init data again. The same
            // account goes into the payment account list with its name first.
            DropdownItem customer{a.id, a.totalCode + QStringLiteral("  ") + a.nameAOriginal,
                                  {a.totalCode, a.nameAOriginal}, QVariant::fromValue(a),
                                  a.totalCode + QStringLiteral(" - ") + a.nameAOriginal};
            customers << std::move(customer);
            accounts << DropdownItem{a.id, accountName(a) + QStringLiteral("  ") + a.totalCode,
                                     {a.nameAOriginal, a.nameA, a.totalCode}, QVariant::fromValue(a),
                                     accountGuideDisplayText(a)};
        }
        for (const Currency& c : init->currencies) {
            // Currencies whose id is not a whole number are left out: the selection stores numeric
            // ids, so such an entry could not be stored or found again. Writing the parsed number
            // back as the key makes it equal to what keyOf produces.
            const auto id = numfmt::wholeNumber(c.id);
            if (!id) continue;
            currencies << DropdownItem{QString::number(*id), c.nameAOriginal.isEmpty() ? c.nameA : c.nameAOriginal, {},
                                       QVariant::fromValue(c)};
        }
        // A payment method has no id of its own here; its key is its position, so the first one is
        // "0". Reordering this list would change what a stored selection points to.
        for (int i = 0; i < init->definitionPayMethods.size(); ++i)
            methods << DropdownItem{QString::number(i), init->definitionPayMethods[i]};
    }
    _customerModel->setItems(std::move(customers));
    _accountModel->setItems(std::move(accounts));
    _currencyModel->setItems(std::move(currencies));
    _payMethodModel->setItems(std::move(methods));
}

void CalibrationFormView::_rebuild() {
    // Set before the sections are built, because the header, the rows and the payment cards choose
    // their arrangement from it.
    _wide = _windowIsWide();
    // A field left into a layer still open (a language switch from the drawer) is open again in the
    // rebuilt form, and the layer gives the keyboard back to it.
    const QHash<QString, QWidget*> held = CustomFormInput::heldByLayer(_content);
    // A row editor is not part of the freshly built rows, so its row and field are noted as plain
    // values before the old content goes. This is done only when the editor is among the fields
    // held by a layer.
    std::optional<std::pair<int, CalibrationField>> heldCell;
    if (_rows && _rows->currentEditor() && held.contains(_rows->currentEditor()->objectName()))
        heldCell = {_rows->editingRow(), CalibrationField(_rows->currentEditor()->property(CalibrationRowDelegate::kFieldProperty).toInt())};
    discard(_content);
    // The replacement gets this view as parent from the start, so it is not a top-level window
    // while it is filled.
    _content = new QWidget(this);
    auto* layout = new QVBoxLayout(_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(_buildHeaderSection());
    layout->addWidget(_buildItemsSection());
    layout->addWidget(_buildTotalsPaymentsSection());
    layout->addWidget(_buildKayedSection());
    _layout->addWidget(_content);
    // The cell is opened before the handover, so that _content already contains an editor with the
    // held object name when handOverHeld receives it. _rows refers to the new section by now.
    if (heldCell && _rows) _rows->openEditor(heldCell->first, heldCell->second);
    CustomFormInput::handOverHeld(held, _content);
}

// ---- invoice information

QWidget* CalibrationFormView::_buildHeaderSection() {
    // Read once for the whole section; a change of mode builds a new header and does not switch
    // these widgets over.
    const bool readOnly = isReadOnly();
    // The helper returns the input with its object name set. An order of nullopt leaves the field
    // without a place in the focus sequence.
    auto field = [&](const char* name, const char* labelKey, TextController* controller, bool ro,
                     std::optional<double> order) {
        CustomFormInputOptions options;
        options.controller = controller;
        options.label = tx(QString::fromLatin1(labelKey));
        options.readOnly = ro;
        options.focusOrder = order;
        auto* input = new CustomFormInput(options);
        input->setObjectName(QString::fromLatin1(name));
        return input;
    };
    // The bond number is read-only in every mode, so it takes no focus order.
    auto* bondNum = field("bondNumField", "field.bond_num", _form.bondNumController.get(), true, std::nullopt);
    auto* date = new CustomDatePicker(_form.bondDateController.get(), readOnly, tx(QStringLiteral("field.date")));
    date->setObjectName(QStringLiteral("bondDatePicker"));
    date->input()->setObjectName(QStringLiteral("bondDateField"));
    date->input()->setFocusOrder(kDateOrder);
    auto* name = field("customerNameField", "field.customer_name", _form.customerNameController.get(), readOnly,
                       kCustomerNameOrder);
    // Typing a name by hand is reported separately from picking a customer, which goes through
    // chooseCustomer.
    name->setOnChanged([this](const QString&) { _form.customerNameTyped(); });
    auto* statement = field("statementField", "calibration.statement", _form.statementController.get(), readOnly,
                            kStatementOrder);

    auto* paymentType = new SearchableDropdown(_paymentTypeModel);
    paymentType->setObjectName(QStringLiteral("paymentTypePicker"));
    paymentType->setClearable(false);
    paymentType->setReadOnly(readOnly);
    paymentType->setHint(tx(QStringLiteral("field.payment_type")));
    connect(paymentType, &SearchableDropdown::picked, this, [this](const QString& key) {
        // A key that does not parse as a whole number is ignored and the form keeps its payment
        // type.
        if (const auto value = numfmt::wholeNumber(key)) _form.choosePaymentType(*value);
    });
    _paymentTypePicker = paymentType;

    auto* customer = new SearchableDropdown(_customerModel);
    customer->setObjectName(QStringLiteral("customerCodePicker"));
    customer->setHint(tx(QStringLiteral("field.customer_code")));
    customer->setReadOnly(readOnly);
    customer->setFilterDebounce(150);
    // The picked account's name fills the name field next to it: the focus stays here.
    customer->setKeepsFocusOnPick(true);
    // The key is looked up in the model again, and a key without an item changes nothing. The
    // item's value holds the AccountGuide stored by _syncModels.
    connect(customer, &SearchableDropdown::picked, this, [this, customer](const QString& key) {
        if (const DropdownItem* item = customer->model()->itemOfKey(key))
            _form.chooseCustomer(item->value.value<AccountGuide>());
    });
    // Clearing the picker is passed on as "no customer", so the form and not the picker decides
    // what that resets.
    connect(customer, &SearchableDropdown::cleared, this, [this] { _form.chooseCustomer(std::nullopt); });
    _customerPicker = customer;
    // Both picker members must be assigned by now, since the sync skips those that are null. It
    // also runs on headerChanged, so the first fill and later changes share one path.
    _syncHeaderPickers();

    QWidget* typeBox = labelled(tx(QStringLiteral("field.payment_type")), paymentType);
    QWidget* customerBox = labelled(tx(QStringLiteral("field.customer_code")), customer);
    QList<QWidget*> children;
    // Wide gives three lines of two. Narrow keeps the number and the date side by side and stacks
    // the other four fields, five lines in total.
    if (_wide) {
        children = {sideBySide({bondNum, date}), sideBySide({typeBox, customerBox}), sideBySide({name, statement})};
    } else {
        children = {sideBySide({bondNum, date}), typeBox, customerBox, name, statement};
    }
    auto* card = section(tx(QStringLiteral("calibration.invoice_info")), QStringLiteral("receipt"), AppColors::info,
                         _invoiceInfoExpanded, children);
    card->setObjectName(QStringLiteral("invoiceInfoSection"));
    return card;
}

void CalibrationFormView::_syncHeaderPickers() {
    // The shown choice comes from the form's ids, so a value set by code appears just like one the
    // user picked. The tests cover a picker that has been deleted with old content.
    if (_paymentTypePicker) _paymentTypePicker->setCurrentKey(keyOf(_form.paymentType));
    if (_customerPicker) _customerPicker->setCurrentKey(keyOf(_form.parentAccountGuideId));
}

// ---- rows

QWidget* CalibrationFormView::_buildItemsSection() {
    // Mode and width class are fixed when the section is made. A change of either needs a new
    // section, which _rebuild supplies.
    auto* rows = new CalibrationRowsSection(_form, _karatModel, isReadOnly(), _wide);
    _rows = rows;
    auto* card = section(tx(QStringLiteral("calibration.items")), QStringLiteral("science"), AppColors::warning,
                         _itemsExpanded, {rows});
    card->setObjectName(QStringLiteral("itemsSection"));
    return card;
}

// The rows section is held by a QPointer, so these accessors return null when it does not exist.
// Do not keep the result across a rebuild, which replaces the section together with its view and
// model.
CalibrationRowsView* CalibrationFormView::rowsView() const { return _rows ? _rows->view() : nullptr; }

CalibrationRowsModel* CalibrationFormView::rowsModel() const { return _rows ? _rows->model() : nullptr; }

QWidget* CalibrationFormView::openRowEditor(int row, CalibrationField field) {
    return _rows ? _rows->openEditor(row, field) : nullptr;
}

// ---- totals and payments

QWidget* CalibrationFormView::_buildTotalsPaymentsSection() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* tabs = new QTabBar(box);
    tabs->setObjectName(QStringLiteral("totalsPaymentsTabs"));
    tabs->setExpanding(true);
    tabs->setDrawBase(false);
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->addTab(tx(QStringLiteral("sale.tab_total")));
    tabs->addTab(tx(QStringLiteral("sale.tab_payments")));
    // Adding the first tab makes it current, so the remembered tab is restored here. The
    // currentChanged handler is connected further down on purpose: connected earlier, that first
    // tab would have overwritten _tab with 0.
    tabs->setCurrentIndex(_tab);
    _tabBar = tabs;
    layout->addWidget(tabs);
    auto* content = new QWidget(box);
    content->setObjectName(QStringLiteral("tabContent"));
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    _tabContent = content;
    _buildTabContent();
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Stored before the content is rebuilt, because _buildTabContent decides by _tab which tab
        // to make.
        _tab = index;
        // The content follows the chosen tab's height in 300 ms.
        const int before = _tabContent ? _tabContent->height() : 0;
        _buildTabContent();
        animated_height::follow(_tabContent, before);
    });
    auto* card = section(tx(QStringLiteral("sale.statistics")), QStringLiteral("calculate"), AppColors::warning,
                         _totalsExpanded, {box});
    card->setObjectName(QStringLiteral("totalsPaymentsSection"));
    return card;
}

void CalibrationFormView::setCurrentTab(int tab) {
    // With a tab bar the change goes through it, and its signal updates _tab and the content.
    // Before the bar exists the number is just stored and applied when the bar is built.
    if (_tabBar) _tabBar->setCurrentIndex(tab);
    else _tab = tab;
}

void CalibrationFormView::_buildTabContent() {
    if (!_tabContent) return;
    auto* layout = _tabContent->layout();
    // takeAt hands the layout item over to the caller, so it is deleted here, while its widget
    // goes through discard for delayed deletion.
    while (QLayoutItem* item = layout->takeAt(0)) {
        discard(item->widget());
        delete item;
    }
    // The old payments tab still exists until its delayed deletion, so the QPointer would not turn
    // null by itself yet. Clearing it keeps payment updates from filling a tab that is on its way
    // out.
    _paymentCards = nullptr;
    layout->addWidget(_tab == 0 ? _buildTotalsTab() : _buildPaymentsTab());
}

QWidget* CalibrationFormView::_buildTotalsTab() {
    // These fields are read-only in every mode and show what the form writes to their controllers.
    // They get no focus order, so the keyboard walk passes them by.
    auto field = [](const char* name, const char* labelKey, TextController* controller, const char* icon) {
        CustomFormInputOptions options;
        options.controller = controller;
        options.label = tx(QString::fromLatin1(labelKey));
        options.readOnly = true;
        options.keyboardType = TextInputType::number(false, true);
        if (icon) {
            auto* label = new QLabel;
            label->setPixmap(MaterialIcons::pixmap(QString::fromLatin1(icon), 18, AppColors::success));
            options.prefixIcon = label;
        }
        auto* input = new CustomFormInput(options);
        input->setObjectName(QString::fromLatin1(name));
        return input;
    };
    auto* tab = column({field("invoiceTotalField", "calibration.invoice_total", _form.invoiceTotalController.get(), nullptr),
                        sideBySide({field("invoiceVatField", "calibration.invoice_vat", _form.invoiceVatController.get(), nullptr),
                                    field("invoiceAmountField", "calibration.invoice_amount",
                                          _form.invoiceAmountController.get(), "payments")})});
    tab->setObjectName(QStringLiteral("totalsTab"));
    return tab;
}

QWidget* CalibrationFormView::_buildPaymentsTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("paymentsTab"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Must be set before the call below, which returns without building cards when it is null.
    _paymentCards = tab;
    _rebuildPaymentCards();
    return tab;
}

void CalibrationFormView::addPaymentSlot() {
    // The limit is tested here and not just by leaving out the button, since this method is public
    // and can be called at any time.
    if (!isEditable() || _form.effectivePaymentCount(true) >= CalibrationForm::kPaymentSlots) return;
    // The count is kept in the form, so a card added here is still there after the view is rebuilt
    // for a new width or language.
    ++_form.extraPaymentSlots;
    // The height has to be read before the cards change; it is where the animation starts.
    const int before = _tabContent ? _tabContent->height() : 0;
    _rebuildPaymentCards();
    animated_height::follow(_tabContent, before);
}

void CalibrationFormView::_rebuildPaymentCards() {
    const bool editable = isEditable();
    // Counted before the early return, so paymentCardCount() is also right while the totals tab is
    // showing and no cards exist.
    _paymentCardCount = _form.effectivePaymentCount(editable);
    if (!_paymentCards) return;
    auto* layout = _paymentCards->layout();
    // The add button goes too, and this code may be running inside its clicked signal. discard
    // only schedules the deletion, so the button survives until the signal has returned.
    while (QLayoutItem* item = layout->takeAt(0)) {
        discard(item->widget());
        delete item;
    }
    for (int slot = 1; slot <= _paymentCardCount; ++slot) layout->addWidget(_buildPaymentRow(slot));
    // The button is made anew after the cards, so it stays last, and it is left out once the slots
    // are used up.
    if (editable && _paymentCardCount < CalibrationForm::kPaymentSlots) {
        auto* add = dashedAddButton(QStringLiteral("sale.add_payment"), QStringLiteral("addPaymentButton"), AppColors::info);
        connect(add, &QPushButton::clicked, this, &CalibrationFormView::addPaymentSlot);
        layout->addWidget(add);
    }
}

QWidget* CalibrationFormView::_buildPaymentRow(int slot) {
    // Slots count from 1 in object names and focus orders, while controllers and selection entries
    // count from 0: "paymentCard2" uses index 1.
    const int index = slot - 1;
    const bool editable = isEditable();
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("paymentCard%1").arg(slot));
    // The style is bound to the card's object name. A plain QFrame rule would also apply to the
    // labels inside, because QLabel is a QFrame.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                            .arg(card->objectName(), AppColors::surfaceMuted.name(), AppColors::divider.name()));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(8);

    auto field = [&](const char* name, const char* labelKey, TextController* controller, bool number, int offset) {
        CustomFormInputOptions options;
        options.controller = controller;
        options.label = tx(QString::fromLatin1(labelKey));
        options.readOnly = !editable;
        if (number) options.keyboardType = TextInputType::number(false, true);
        // For slot 2 the amount gets 2 x 10 + 100000 + 1 = 100021 and the reference 100022, which
        // places them after the fields of slot 1 and before those of slot 3.
        options.focusOrder = paymentOrder(slot, offset);
        options.dense = true;
        auto* input = new CustomFormInput(options);
        input->setObjectName(QString::fromLatin1(name));
        return input;
    };
    auto* amount = field("paymentAmountField", "field.amount", _form.paymentAmountControllers[index].get(), true, 1);
    auto* reference =
        field("paymentReferenceField", "field.reference_number", _form.paymentReferenceControllers[index].get(), false, 2);

    const InitSaleSelectionState& state = *_selection.state();
    auto* currency = new SearchableDropdown(_currencyModel);
    currency->setObjectName(QStringLiteral("paymentCurrencyPicker"));
    currency->setHint(tx(QStringLiteral("field.currency")));
    currency->setClearable(false);
    currency->setReadOnly(!editable);
    currency->setCurrentKey(keyOf(state.paymentCurrencies[index]));
    // A currency brings its default payment method (none when it has none).
    connect(currency, &SearchableDropdown::picked, this, [this, index](const QString& key) {
        const DropdownItem* item = _currencyModel->itemOfKey(key);
        if (!item) return;
        const auto picked = item->value.value<Currency>();
        // Both values go to the selection and the method picker is not touched here: the
        // selection's listener brings it into line through _syncPaymentPickers.
        _selection.updatePaymentCurrencies(index, numfmt::wholeNumber(key));
        _selection.updateDefinitionPaymentMethods(index, numfmt::wholeNumber(picked.defaultPaymentMethodId));
    });
    auto* method = new SearchableDropdown(_payMethodModel);
    method->setObjectName(QStringLiteral("paymentMethodPicker"));
    method->setHint(tx(QStringLiteral("field.payment_method")));
    method->setClearable(false);
    method->setReadOnly(!editable);
    method->setCurrentKey(keyOf(state.definitionPaymentMethods[index]));
    connect(method, &SearchableDropdown::picked, this,
            [this, index](const QString& key) { _selection.updateDefinitionPaymentMethods(index, numfmt::wholeNumber(key)); });
    auto* account = new SearchableDropdown(_accountModel);
    account->setObjectName(QStringLiteral("paymentAccountPicker"));
    account->setHint(tx(QStringLiteral("field.accounts")));
    account->setReadOnly(!editable);
    account->setFilterDebounce(150);
    account->setCurrentKey(keyOf(state.paymentAccountGuides[index]));
    connect(account, &SearchableDropdown::picked, this,
            [this, index](const QString& key) { _selection.updatePaymentAccountGuides(index, numfmt::wholeNumber(key)); });
    // The account may be emptied, and that is stored as no id. The currency and method pickers of
    // the card are not clearable and have no such handler.
    connect(account, &SearchableDropdown::cleared, this,
            [this, index] { _selection.updatePaymentAccountGuides(index, std::nullopt); });

    QWidget* currencyBox = labelled(tx(QStringLiteral("field.currency")), currency);
    QWidget* methodBox = labelled(tx(QStringLiteral("field.payment_method")), method);
    QWidget* accountBox = labelled(tx(QStringLiteral("field.accounts")), account);
    layout->addWidget(sideBySide({amount, reference}));
    // Three pickers share a line only if the card is both wide and editable; a wide read-only card
    // uses the same two lines as a narrow one.
    if (_wide && editable) {
        layout->addWidget(sideBySide({currencyBox, methodBox, accountBox}));
    } else {
        layout->addWidget(sideBySide({currencyBox, methodBox}));
        layout->addWidget(accountBox);
    }
    return card;
}

// Each picker follows its slot's entry of the selection (a fill, a currency's default method).
void CalibrationFormView::_syncPaymentPickers() {
    // Without cards there is nothing to follow. Cards built later read the selection themselves,
    // so no update is lost.
    if (!_paymentCards) return;
    const InitSaleSelectionState& state = *_selection.state();
    for (int index = 0; index < CalibrationForm::kPaymentSlots; ++index) {
        // The loop runs over the possible slots, and those without a card on screen are skipped.
        // Cards that were discarded are already detached and cannot be found here.
        auto* card = _paymentCards->findChild<QWidget*>(QStringLiteral("paymentCard%1").arg(index + 1));
        if (!card) continue;
        // Pairs each picker's object name with the slot list it shows. The names must match those
        // given in _buildPaymentRow, or the picker is silently passed over.
        const std::pair<const char*, const PaymentSlots*> pickers[] = {
            {"paymentCurrencyPicker", &state.paymentCurrencies},
            {"paymentMethodPicker", &state.definitionPaymentMethods},
            {"paymentAccountPicker", &state.paymentAccountGuides},
        };
        for (const auto& [name, entries] : pickers)
            if (auto* picker = card->findChild<SearchableDropdown*>(QString::fromLatin1(name)))
                picker->setCurrentKey(keyOf((*entries)[index]));
    }
}

// ---- entry box

QWidget* CalibrationFormView::_buildKayedSection() {
    // Made inside the form: a box without a parent that _updateKayed shows would be a window of its
    // own for a moment, which takes the activation from the application's window.
    auto* box = new QFrame(_content);
    box->setObjectName(QStringLiteral("kayedBox"));
    box->setStyleSheet(QStringLiteral("QFrame#kayedBox { background: white; border: 1px solid %1; border-radius: 10px; }")
                           .arg(AppColors::divider.name()));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* icon = new QLabel(box);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("link"), 18, AppColors::primary));
    layout->addWidget(icon);
    auto* text = plainLabel({}, box);
    text->setObjectName(QStringLiteral("kayedText"));
    layout->addWidget(text, 1);
    // Assigned before the update, which does nothing while the member is null.
    _kayedBox = box;
    _updateKayed();
    return box;
}

// Shown under the sections when the mode is not add and the entry number is not empty.
void CalibrationFormView::_updateKayed() {
    if (!_kayedBox) return;
    const QString number = _form.kayedNumController->text();
    // Number "57" shows the box in View, Edit and Delete, but not in Add. A new mode needs no
    // separate call, since setMode rebuilds the form and with it this box.
    _kayedBox->setVisible(_mode != InvoiceMode::Add && !number.isEmpty());
    if (auto* text = _kayedBox->findChild<QLabel*>(QStringLiteral("kayedText")))
        text->setText(tx(QStringLiteral("field.kayed_num")) + QStringLiteral(": ") + number);
}
