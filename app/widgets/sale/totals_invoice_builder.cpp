/*
 * Builds the section of an invoice form that shows its totals and takes its payments: a
 * collapsible card whose body is either two tabs or both parts at once. Fields are bound straight
 * to the form's text controllers, while a choice in a payment picker goes to the selection cubit
 * and comes back to the pickers as a new state. New inputs are compared with the previous ones:
 * another form, lock or layout rebuilds the body, and otherwise just the number of payment cards
 * is adjusted. The payment pickers of all cards share three models, which are filled before the
 * cards that look up their keys in them are built.
 */
#include "widgets/sale/totals_invoice_builder.h"

#include <array>
#include <utility>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "business_logic/cubit/sale/init_sale_selection_cubit.h"
#include "business_logic/cubit/sale/sale_calculation_cubit.h"
#include "business_logic/cubit/sale_setting/sale_setting_cubit.h"
#include "core/number_format.h"
#include "data/models/sale_invoice_data.h"
#include "platform/localization.h"
#include "widgets/card/section_card.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/dropdown/two_text_delegate.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/field_rows.h"
#include "widgets/form/focus_node.h"
#include "widgets/responsive/animated_height.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"

namespace {

// Dynamic property that holds a payment card's slot, counted from 0.
const char* const kSlotProperty = "paymentSlot";

// The tabs of the narrow form. The wheel scrolls the page: it never switches the tab under it.
class TotalsTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // An ignored wheel event travels on to the parent widget, so a scroll area around the form
    // receives it. QTabBar's own handler would take it and change the current tab.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// Runs a function when the watched editor gets the focus from Tab or Shift+Tab (a click is the
// field's own tap).
class TabArrival : public QObject {
public:
    // The editor becomes the parent, so the filter is deleted with it and callers need not keep
    // the pointer that new returns.
    TabArrival(QWidget* editor, std::function<void()> fn) : QObject(editor), _fn(std::move(fn)) {
        editor->installEventFilter(this);
    }

protected:
    // Runs before the editor handles its own FocusIn, so the function can still change the text
    // the editor is about to show or select. Focus that returns for another reason, such as a
    // closing popup or a reactivated window, does not run it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) _fn();
        }
        // The event is passed on unchanged, as the editor still has to take the focus itself.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> _fn;
};

QLabel* heading(const QString& text, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setFont(Theme::font(Theme::kBaseFontPointSize + 0.5, true));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::primary.name()));
    return label;
}

using field_rows::caption;
using field_rows::labelled;

QWidget* row(const QList<QWidget*>& children, int spacing = 10) { return field_rows::sideBySide(children, spacing); }

// A quick identity of a list: a hash of the texts the pickers use (a few milliseconds for thousands
// of accounts), so that a rebuild of the screen with the same lists leaves the models alone.
template <class T, class Fn>
size_t signatureOf(const QList<T>& list, Fn texts) {
    // The length starts the hash and each text is mixed into the result so far, so a new order of
    // the same entries gives another signature too.
    size_t seed = qHash(list.size());
    for (const T& object : list)
        for (const QString& text : texts(object)) seed = qHashMulti(seed, text);
    return seed;
}

// Turns a stored choice into a picker key: 7 becomes "7", and no choice becomes an empty key.
QString slotKey(const std::optional<qint64>& value) { return value ? QString::number(*value) : QString(); }

}  // namespace

// The order matters: the models must exist before _syncModels() fills them, and both the models
// and the card before _rebuildBody() builds the pickers and puts the body into the card.
TotalsInvoiceBuilder::TotalsInvoiceBuilder(Inputs inputs, Cubits cubits, QWidget* parent)
    : QWidget(parent), _inputs(std::move(inputs)), _cubits(cubits) {
    setObjectName(QStringLiteral("totalsInvoiceBuilder"));
    // Remembered from the start, so that a first setInputs() with the same form and number does
    // not count as a change of invoice.
    _lastBondNum = _inputs.saleInvoiceData->bondNumController->text();
    _expanded = _expandedFromState();
    _currencyModel = new DropdownModel(this);
    _payMethodModel = new DropdownModel(this);
    _accountModel = new DropdownModel(this);
    _syncModels();

    // A click on the header does not change _expanded. It asks the settings cubit for the opposite
    // value, and the listener below applies the state that comes back, so the card and the stored
    // setting follow one path.
    _card = new SectionCard(tx(QStringLiteral("sale.statistics")), QStringLiteral("calculate"), AppColors::primary,
                            _expanded, [this] { _cubits.settings.setExpanded(kSectionKey, !_expanded); }, {}, nullptr,
                            this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);
    _rebuildBody();

    // Redrawn only when this section's flag changes.
    _cubits.settings.listen(this, [this](const SaleSettingCubit::StatePtr&) {
        const bool expanded = _expandedFromState();
        if (expanded == _expanded) return;
        // Stored before the card is told, so the next click on the header asks for the opposite of
        // what is shown.
        _expanded = expanded;
        _card->setExpanded(expanded);
    });
    connect(&Localization::instance(), &Localization::localeChanged, this, &TotalsInvoiceBuilder::_retranslate);
}

TotalsInvoiceBuilder::~TotalsInvoiceBuilder() = default;

// Until the settings are loaded the section counts as expanded.
bool TotalsInvoiceBuilder::_expandedFromState() const {
    if (const auto* loaded = stateAs<SaleSettingLoaded>(_cubits.settings.state())) return loaded->isExpanded(kSectionKey);
    return true;
}

// Takes the inputs of a new build of the screen. The added cards are settled first, then the
// models, and the widgets last, because the widgets are built from both.
void TotalsInvoiceBuilder::setInputs(Inputs inputs) {
    // The previous form stays alive until the widgets bound to its controllers are gone.
    Inputs previous = std::exchange(_inputs, std::move(inputs));
    // The number is compared with the remembered text and not with the previous inputs: both
    // inputs may hold the same form object, whose controller already has the new number.
    const QString bondNum = _inputs.saleInvoiceData->bondNumController->text();
    // Added cards belong to the form being typed: another form or number drops them. A lock while a
    // store is under way only hides them; a refused store brings them back, as what the next save
    // sends (their choices are kept) is what the screen shows.
    if (bondNum != _lastBondNum || _inputs.saleInvoiceData != previous.saleInvoiceData) {
        _lastBondNum = bondNum;
        _extraPaymentSlots = 0;
    }
    // Must come before the cards are built or adjusted: a new card sets its current keys on these
    // models at once.
    _syncModels();
    // These four are fixed into the widgets when they are built (the controllers, the read-only
    // flags and the choice and direction of the layout), so a change in one of them needs new
    // widgets.
    const bool reshaped = _inputs.saleInvoiceData != previous.saleInvoiceData ||
                          _inputs.readOnly != previous.readOnly || _inputs.isTablet != previous.isTablet ||
                          _inputs.stacked != previous.stacked;
    if (reshaped) {
        _rebuildBody();
    } else {
        // With the same form and layout the fields stay and keep their focus. Only the number of
        // filled payments may have changed, for example when amounts were put into the controllers
        // from outside.
        _syncPaymentCards();
    }
}

// Gives the position after the last slot with an amount, not the number of filled slots. With the
// amounts 100, 0, 50, 0, 0 the search from the end stops at slot 2 and returns 3, so the empty
// slot 1 keeps its card and the later payment stays in its own slot. With no amount at all the
// result is 0.
int TotalsInvoiceBuilder::_countPopulatedPayments() const {
    const TextControllerList amounts = _inputs.saleInvoiceData->allPaymentAmountControllers();
    for (int slot = int(amounts.size()) - 1; slot >= 0; --slot)
        if (numfmt::isNonZeroNumber(amounts[slot]->text())) return slot + 1;
    return 0;
}

// The number of cards to show. With 2 populated slots and 1 added card it is 3, and the sum is
// capped at kPaymentSlots. A locked form shows just the populated slots, while _extraPaymentSlots
// keeps its value for when the lock ends.
int TotalsInvoiceBuilder::_effectivePaymentCount() const {
    const int populated = _countPopulatedPayments();
    if (_inputs.readOnly) return populated;
    return std::clamp(populated + _extraPaymentSlots, 0, kPaymentSlots);
}

// Does nothing on a locked form or when every slot has a card, so the count of added cards does
// not grow unseen. While the payments tab is not built, only the count goes up, and the card
// appears when that tab is opened.
void TotalsInvoiceBuilder::addPaymentSlot() {
    if (_inputs.readOnly || _effectivePaymentCount() >= kPaymentSlots) return;
    ++_extraPaymentSlots;
    _syncPaymentCards();
}

// The wide form has no tab bar, and the result is then -1.
int TotalsInvoiceBuilder::currentTab() const { return _tabController ? _tabController->currentIndex() : -1; }

// The change runs through the tab bar's currentChanged signal, which stores the index and builds
// the content. In the wide form the call has no effect, and the index is not remembered for a
// later narrow form.
void TotalsInvoiceBuilder::setCurrentTab(int index) {
    if (_tabController) _tabController->setCurrentIndex(index);
}

// The original name wins, and nameA stands in when it is empty. The account picker's rows and the
// model's item texts both use this function, so they show the same name.
QString TotalsInvoiceBuilder::accountName(const AccountGuide& account) {
    return account.nameAOriginal.isEmpty() ? account.nameA : account.nameAOriginal;
}

// One model per list, shared by the five slots; refilled only when the list itself changed, so the
// pickers keep their popups and filters across the screen's rebuilds.
void TotalsInvoiceBuilder::_syncModels() {
    const InitSaleInvoiceData& init = _inputs.initSaleInvoiceData;
    const size_t currencies = signatureOf(init.currencies, [](const Currency& c) {
        return std::array<QString, 3>{c.id, c.nameAOriginal, c.nameA};
    });
    // The row count is compared as well, so a list of another length refills the model even if the
    // two hashes happened to be equal.
    if (currencies != _currenciesSignature || _currencyModel->rowCount() != init.currencies.size()) {
        _currenciesSignature = currencies;
        // Each item carries the whole currency as its value, because the currency picker later
        // reads the default payment method from it.
        QList<DropdownItem> items;
        for (const Currency& c : init.currencies)
            items << DropdownItem{c.id, c.nameAOriginal.isEmpty() ? c.nameA : c.nameAOriginal, {}, QVariant::fromValue(c)};
        _currencyModel->setItems(std::move(items));
    }
    // This list holds plain texts, so it is kept and compared directly instead of through a
    // signature.
    if (init.definitionPayMethods != _payMethods || _payMethodModel->rowCount() != init.definitionPayMethods.size()) {
        _payMethods = init.definitionPayMethods;
        QList<DropdownItem> items;
        // A payment method's key is its position in the list: the third one has the key "2", and 2
        // is what the selection stores. The order of the list is therefore part of the meaning of
        // a stored choice.
        for (int i = 0; i < _payMethods.size(); ++i) items << DropdownItem{QString::number(i), _payMethods[i], {}, i};
        _payMethodModel->setItems(std::move(items));
    }
    // The total code is part of the signature because the picker both searches and shows it, so a
    // changed code alone must refill the model.
    const size_t accounts = signatureOf(init.accountGuides, [](const AccountGuide& a) {
        return std::array<QString, 4>{a.id, a.totalCode, a.nameAOriginal, a.nameA};
    });
    if (accounts != _accountsSignature || _accountModel->rowCount() != init.accountGuides.size()) {
        _accountsSignature = accounts;
        // Searched in the name shown and in the total code.
        QList<DropdownItem> items = DropdownModel::itemsOf<AccountGuide>(
            init.accountGuides, &AccountGuide::id, &TotalsInvoiceBuilder::accountName, {&AccountGuide::totalCode});
        for (DropdownItem& item : items) item.search.prepend(item.text);
        _accountModel->setItems(std::move(items));
    }
}

// Replaces everything inside the card. The new body is complete and in place before the old one is
// deleted, so held fields can be handed to their successors. The first call, from the constructor,
// has no old body.
void TotalsInvoiceBuilder::_rebuildBody() {
    // A field left into a layer still open (a language switch from the drawer rebuilds the body)
    // does its work as it is hidden, and the layer gives the keyboard back to its successor.
    QWidget* old = std::exchange(_body, nullptr);
    // Collected while the old body is still visible, and used at the end, when the new body has
    // the fields that take over.
    const QHash<QString, QWidget*> held = CustomFormInput::heldByLayer(old);
    if (old) old->hide();
    // These point into the old body, so they are cleared before anything new is built. In the wide
    // form the tab pointers stay null, and currentTab() and setCurrentTab() rely on that.
    _tabController = nullptr;
    _tabContent = nullptr;
    _paymentCards = nullptr;
    _addPayment = nullptr;
    _body = new QWidget;
    _body->setObjectName(QStringLiteral("totalsBody"));
    auto* layout = new QVBoxLayout(_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    if (_inputs.isTablet) {
        layout->addWidget(_buildWideTotalsAndPayments());
    } else {
        // The chosen tab is kept outside the body, so a language change or a lock, which rebuilds
        // everything, comes back to the same tab.
        const int tab = _tab;
        _tabController = new TotalsTabBar(_body);
        _tabController->setObjectName(QStringLiteral("totalsTabBar"));
        _tabController->setExpanding(true);
        _tabController->setDrawBase(true);
        _tabController->setFont(Theme::font(0, true));
        // Not a stop of the form's Tab order; a click (then the arrow keys) switches it.
        _tabController->setFocusPolicy(Qt::ClickFocus);
        _tabController->addTab(tx(QStringLiteral("sale.tab_total")));
        _tabController->addTab(tx(QStringLiteral("sale.tab_payments")));
        _tabController->setCurrentIndex(tab);
        layout->addWidget(_tabController);
        _tabContent = new QWidget(_body);
        _tabContent->setObjectName(QStringLiteral("totalsTabContent"));
        auto* contentLayout = new QVBoxLayout(_tabContent);
        contentLayout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_tabContent);
        // Built without animation, as there is no earlier content whose height it could start
        // from.
        _buildTabContent(false);
        // Connected only now, because adding the first tab and restoring the index both emit
        // currentChanged. An earlier connection would set _tab to 0 and try to fill _tabContent
        // before it exists.
        connect(_tabController, &QTabBar::currentChanged, this, [this](int index) {
            _tab = index;
            _buildTabContent(true);
        });
    }
    _card->addChild(_body);
    CustomFormInput::handOverHeld(held, _body);
    // Deleted at once and not with deleteLater(): setInputs() holds the previous form only until
    // it returns, and the old fields are still bound to that form's controllers.
    delete old;
}

// The narrow form: only the selected tab's part exists; the height follows it in 300 ms.
void TotalsInvoiceBuilder::_buildTabContent(bool animate) {
    // Measured before the old content goes, as it is the height the animation starts from.
    const int before = _tabContent->height();
    auto* layout = static_cast<QVBoxLayout*>(_tabContent->layout());
    // takeAt() hands over the layout item, which does not own its widget, so both have to be
    // deleted.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Index 1 is the payments tab, and any other index builds the totals.
    layout->addWidget(_tabController->currentIndex() == 1 ? _buildPayments() : _buildTotals());
    if (animate) animated_height::follow(_tabContent, before);
}

// Builds one of the two linked discount fields, the percentage or the amount. Entering it by a
// click or by Tab empties a zero, and leaving it after typing recalculates the invoice from that
// field. The wide summary asks for the dense form.
CustomFormInput* TotalsInvoiceBuilder::_discountField(bool percent, bool dense) {
    TextController* controller = percent ? _inputs.saleInvoiceData->discountTotalController.get()
                                         : _inputs.saleInvoiceData->discountTotalValueController.get();
    CustomFormInputOptions options;
    options.controller = controller;
    options.label = tx(percent ? QStringLiteral("field.discount_percent") : QStringLiteral("field.discount"));
    options.keyboardType = TextInputType::number(false, true);
    options.textInputAction = TextInputAction::Next;
    options.readOnly = _inputs.readOnly;
    options.showBorder = true;
    options.dense = dense;
    options.focusOrder = percent ? kDiscountPercentFocusOrder : kDiscountValueFocusOrder;
    // A read-only field shows the invoice as it is: neither emptied by a click nor recomputed.
    options.onTap = [this, controller] {
        if (!_inputs.readOnly) _setEmptyTextIfZero(controller);
    };
    auto* field = new CustomFormInput(options);
    // Each discount field works the other out from itself, for a text typed while it had the focus:
    // walking through keeps both as they are.
    field->setOnFocusLost([this, percent, field](const std::optional<QString>&) {
        if (_inputs.readOnly) return;
        if (!field->editedWhileFocused()) {
            // Entering the field may have emptied a zero, so leaving it without typing puts the
            // earlier text back instead of leaving a blank.
            field->restoreEnteredText();
            return;
        }
        SaleInvoiceData& form = *_inputs.saleInvoiceData;
        if (percent) {
            _cubits.calculation.updateDiscountTotalPercentage(form);
        } else {
            _cubits.calculation.updateDiscountTotalValue(form);
        }
    });
    field->setObjectName(percent ? QStringLiteral("discountPercentField") : QStringLiteral("discountValueField"));
    // The tap handler does not run when the field is reached by keyboard, so the same emptying is
    // attached to Tab and Shift+Tab here.
    new TabArrival(field->lineEdit(), [this, controller] {
        if (!_inputs.readOnly) _setEmptyTextIfZero(controller);
    });
    return field;
}

// A figure that is calculated and not typed, so it is locked whatever the state of the form. The
// label key also serves as the object name, which tells the fields apart.
CustomFormInput* TotalsInvoiceBuilder::_readOnlyField(const char* labelKey, TextController* controller) {
    CustomFormInputOptions options;
    options.controller = controller;
    options.label = tx(QString::fromLatin1(labelKey));
    options.keyboardType = TextInputType::number(false, true);
    options.readOnly = true;
    options.showBorder = true;
    auto* field = new CustomFormInput(options);
    field->setObjectName(QString::fromLatin1(labelKey));
    return field;
}

// The controller's text, redrawn on every change; "0" while it is empty. Numbers read left to
// right in both languages; the value sits at the line's leading edge.
QLabel* TotalsInvoiceBuilder::_liveValue(TextController* controller, bool large) {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("liveValue"));
    label->setFont(large ? Theme::font(Theme::kBaseFontPointSize + 3, true) : Theme::font(0, true));
    label->setLayoutDirection(Qt::LeftToRight);
    // The label's own direction is fixed to left to right, so the side is taken from the
    // application's direction: right in a right-to-left language, left otherwise. AlignAbsolute
    // keeps Qt from mirroring that choice.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                        (QGuiApplication::isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const auto show = [label](const QString& text) { label->setText(text.isEmpty() ? QStringLiteral("0") : text); };
    // The signal reports later changes only, so the present text has to be shown once by hand.
    show(controller->text());
    // The label is the context of the connection, so the connection ends with the label while the
    // controller lives on with the form.
    connect(controller, &TextController::textChanged, label, show);
    return label;
}

// Clears a zero before typing starts, so that typing 5 gives 5 and not 05. The text is set on the
// controller, which the field is bound to.
void TotalsInvoiceBuilder::_setEmptyTextIfZero(TextController* controller) {
    controller->setText(numfmt::setEmptyTextIfZero(controller->text()));
}

// The totals tab: seven lines of outlined fields, all locked but the two discount fields.
QWidget* TotalsInvoiceBuilder::_buildTotals() {
    SaleInvoiceData& f = *_inputs.saleInvoiceData;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("totalsForm"));
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->addWidget(_readOnlyField("field.total", f.invoiceTotalController.get()), 0, 0, 1, 2);
    grid->addWidget(_discountField(true, false), 1, 0);
    grid->addWidget(_discountField(false, false), 1, 1);
    const std::pair<const char*, TextController*> pairs[][2] = {
        {{"field.gold_21", f.weight21Controller.get()}, {"field.gold_18", f.weight18Controller.get()}},
        {{"field.net", f.invoiceNetTotalController.get()}, {"field.gold_22", f.weight22Controller.get()}},
        {{"field.tax_amount", f.vatTotalValueController.get()}, {"field.gold_24", f.weight24Controller.get()}},
        {{"field.amount", f.totalSellingPriceController.get()}, {"field.count", f.totalPiecesController.get()}},
        {{"field.total_caliber_21", f.weightIn21Controller.get()},
         {"field.total_caliber_24", f.weightIn24Controller.get()}},
    };
    int line = 2;
    for (const auto& pair : pairs) {
        grid->addWidget(_readOnlyField(pair[0].first, pair[0].second), line, 0);
        grid->addWidget(_readOnlyField(pair[1].first, pair[1].second), line, 1);
        ++line;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return w;
}

// The wide form: totals and payments side by side (equal widths, top-aligned), or stacked.
QWidget* TotalsInvoiceBuilder::_buildWideTotalsAndPayments() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("wideTotalsAndPayments"));
    // One layout serves both arrangements, and only its direction depends on the stacked flag.
    auto* layout = new QBoxLayout(_inputs.stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    const auto column = [](const QString& title, QWidget* content, const QString& name) {
        auto* c = new QWidget;
        c->setObjectName(name);
        auto* l = new QVBoxLayout(c);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(8);
        l->addWidget(heading(title, c));
        l->addWidget(content);
        // Takes up spare height, so the heading and the content stay together at the top.
        l->addStretch(1);
        return c;
    };
    // Both columns get the stretch 1 and so an equal share of the width. Without the top alignment
    // the shorter column would be pulled to the height of the taller one.
    layout->addWidget(column(tx(QStringLiteral("sale.tab_total")), _buildTotalsSummary(), QStringLiteral("totalsColumn")),
                      1, Qt::AlignTop);
    layout->addWidget(column(tx(QStringLiteral("sale.tab_payments")), _buildPayments(), QStringLiteral("paymentsColumn")),
                      1, Qt::AlignTop);
    return w;
}

QWidget* TotalsInvoiceBuilder::_buildTotalsSummary() {
    SaleInvoiceData& f = *_inputs.saleInvoiceData;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("totalsSummary"));
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* summary = new QFrame(w);
    summary->setObjectName(QStringLiteral("summaryCard"));
    // The selector limits the border and background to this frame. A style sheet without one would
    // also apply to the labels and fields inside it.
    summary->setStyleSheet(QStringLiteral("#summaryCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                               .arg(AppColors::surface.name(), AppColors::divider.name()));
    auto* lines = new QVBoxLayout(summary);
    lines->setContentsMargins(12, 10, 12, 10);
    lines->setSpacing(8);
    // Makes one line with the caption at the leading side and the live figure at the end. The
    // result flag selects the highlighted look and adds the padding that the tinted background
    // needs.
    const auto valueLine = [this](const char* key, TextController* controller, bool result) {
        auto* line = new QFrame;
        line->setObjectName(QStringLiteral("summaryLine"));
        line->setProperty("labelKey", QString::fromLatin1(key));
        line->setProperty("result", result);
        auto* l = new QHBoxLayout(line);
        l->setContentsMargins(result ? 10 : 0, result ? 8 : 0, result ? 10 : 0, result ? 8 : 0);
        auto* label = caption(tx(QString::fromLatin1(key)), line);
        if (result) {
            // The result line: tinted, with a larger bold figure.
            QColor tint = AppColors::primary;
            tint.setAlpha(24);
            // The colour is written out part by part because QColor::name() leaves out the alpha
            // value, and the tint would come out solid. An alpha of 24 out of 255 is about 9
            // percent.
            line->setStyleSheet(QStringLiteral("QFrame#summaryLine { background: rgba(%1,%2,%3,%4); border-radius: 8px; }")
                                    .arg(tint.red())
                                    .arg(tint.green())
                                    .arg(tint.blue())
                                    .arg(tint.alpha()));
            label->setFont(Theme::font(0, true));
            label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::primary.name()));
        }
        // The stretch gives the caption all spare width and so pushes the figure to the far end.
        l->addWidget(label, 1);
        QLabel* value = _liveValue(controller, result);
        if (result) value->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::primary.name()));
        l->addWidget(value);
        return line;
    };
    // Total, the discount, the net without VAT, the VAT, and the figure that stands out: the amount
    // due with VAT.
    lines->addWidget(valueLine("field.total", f.invoiceTotalController.get(), false));
    lines->addWidget(row({_discountField(true, true), _discountField(false, true)}, 8));
    lines->addWidget(valueLine("field.net", f.invoiceNetTotalController.get(), false));
    lines->addWidget(valueLine("field.tax_amount", f.vatTotalValueController.get(), false));
    lines->addWidget(valueLine("sale.amount_due", f.totalSellingPriceController.get(), true));
    layout->addWidget(summary);
    layout->addWidget(heading(tx(QStringLiteral("sale.gold_details")), w));
    layout->addWidget(_goldGrid());
    return w;
}

// Four lines of two tiles, each a small label over the live value.
QWidget* TotalsInvoiceBuilder::_goldGrid() {
    SaleInvoiceData& f = *_inputs.saleInvoiceData;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("goldGrid"));
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    const std::pair<const char*, TextController*> tiles[] = {
        {"field.gold_21", f.weight21Controller.get()},         {"field.gold_18", f.weight18Controller.get()},
        {"field.gold_22", f.weight22Controller.get()},         {"field.gold_24", f.weight24Controller.get()},
        {"field.total_caliber_21", f.weightIn21Controller.get()}, {"field.total_caliber_24", f.weightIn24Controller.get()},
        {"field.count", f.totalPiecesController.get()},
    };
    int i = 0;
    for (const auto& [key, controller] : tiles) {
        auto* tile = new QFrame(w);
        tile->setObjectName(QStringLiteral("goldTile"));
        tile->setProperty("labelKey", QString::fromLatin1(key));
        tile->setStyleSheet(
            QStringLiteral("QFrame#goldTile { background: %1; border-radius: 8px; }").arg(AppColors::surfaceMuted.name()));
        auto* l = new QVBoxLayout(tile);
        l->setContentsMargins(10, 6, 10, 6);
        l->setSpacing(2);
        l->addWidget(caption(tx(QString::fromLatin1(key)), tile, -1.5));
        l->addWidget(_liveValue(controller));
        grid->addWidget(tile, i / 2, i % 2);
        ++i;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return w;
}

// Builds the list of payment cards with the button that adds one below it. The cards themselves
// are made by _syncPaymentCards(), which also decides whether the button is visible.
QWidget* TotalsInvoiceBuilder::_buildPayments() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("payments"));
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(10);
    // The cards have a container of their own, so its layout holds nothing else: its count is the
    // number of cards, and a card's position in it is its slot.
    auto* cards = new QWidget(w);
    _paymentCards = new QVBoxLayout(cards);
    _paymentCards->setContentsMargins(0, 0, 0, 0);
    _paymentCards->setSpacing(10);
    layout->addWidget(cards);
    // Icon and text centred together in both directions (a style-sheet button with an icon splits
    // them apart right to left).
    _addPayment = new QPushButton(w);
    _addPayment->setObjectName(QStringLiteral("addPaymentButton"));
    // The button has no text of its own, as its label is a child widget, so a screen reader needs
    // the name set here.
    _addPayment->setAccessibleName(tx(QStringLiteral("sale.add_payment")));
    Theme::setRole(_addPayment, "outlined");
    _addPayment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* face = new QHBoxLayout(_addPayment);
    face->setContentsMargins(12, 0, 12, 0);
    face->setSpacing(6);
    face->addStretch(1);
    face->addWidget(MaterialIcons::label(QStringLiteral("add"), 18, AppColors::primary, _addPayment));
    auto* text = new QLabel(tx(QStringLiteral("sale.add_payment")), _addPayment);
    text->setFont(Theme::font(0, true));
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::primary.name()));
    face->addWidget(text);
    face->addStretch(1);
    // Clicks on the icon or the text must reach the button below them. This has to come after both
    // are added, because it covers just the children that exist at this moment.
    for (QWidget* part : _addPayment->findChildren<QWidget*>()) part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button does not take its height from a layout placed inside it, so the height is
    // worked out from the text. A text 20 high gives 38 and is raised to 40, and one 30 high gives
    // 48.
    _addPayment->setMinimumHeight(std::max(40, text->sizeHint().height() + 18));
    // The keyboard reaches it after the last payment field; Space or Enter presses it.
    _addPayment->setAutoDefault(true);
    _addPayment->setProperty(FocusTraversalGroup::kOrderProperty, kAddPaymentFocusOrder);
    connect(_addPayment, &QPushButton::clicked, this, [this] {
        // Read before the card is added: when that card fills the last slot the button is hidden,
        // and a hidden widget loses the focus.
        const bool fromKeyboard = _addPayment && _addPayment->hasFocus();
        addPaymentSlot();
        // Typing goes on in the new card's amount.
        if (fromKeyboard && _paymentCards && _paymentCards->count() > 0)
            if (auto* amount = _paymentCards->itemAt(_paymentCards->count() - 1)
                                   ->widget()
                                   ->findChild<CustomFormInput*>(QStringLiteral("paymentAmountField")))
                amount->lineEdit()->setFocus(Qt::TabFocusReason);
    });
    layout->addWidget(_addPayment);
    _payments = w;  // _paymentCards and _addPayment are used only while it lives
    // Needs the three members set above, since it returns at once without _payments and
    // _paymentCards and then sets the button's visibility.
    _syncPaymentCards();
    return w;
}

// Cards for slots 0 to n - 1: the ones already shown stay (with their focus and popups), missing
// ones are added at the end, surplus ones removed from the end.
void TotalsInvoiceBuilder::_syncPaymentCards() {
    // Opening the totals tab deletes the payments widget without clearing _paymentCards, so
    // _payments is tested first. The next _buildPayments() catches up on any change missed
    // meanwhile.
    if (!_payments || !_paymentCards) return;
    const int n = _effectivePaymentCount();
    while (_paymentCards->count() > n) {
        QLayoutItem* item = _paymentCards->takeAt(_paymentCards->count() - 1);
        delete item->widget();
        delete item;
    }
    // Starts at the number of cards already there, because position and slot are the same. With 2
    // cards shown and 4 wanted, slots 2 and 3 are built.
    for (int slot = _paymentCards->count(); slot < n; ++slot) _paymentCards->addWidget(_buildPaymentCard(slot));
    // An empty container is hidden, or the layout's spacing would leave a gap above the button.
    _paymentCards->parentWidget()->setVisible(n > 0);
    _addPayment->setVisible(!_inputs.readOnly && n < kPaymentSlots);
}

// One payment with its amount, reference, currency, method and account. The slot is the index into
// the form's controller lists and into the selection's lists alike, so it must be from 0 to
// kPaymentSlots - 1.
QWidget* TotalsInvoiceBuilder::_buildPaymentCard(int slot) {
    SaleInvoiceData& f = *_inputs.saleInvoiceData;
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("paymentCard"));
    card->setProperty(kSlotProperty, slot);
    card->setStyleSheet(QStringLiteral("QFrame#paymentCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(AppColors::surface.name(), AppColors::divider.name()));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    // Makes a text field of this card. The offset is its place within the card, 1 for the amount
    // and 2 for the reference, and is combined with the slot to give its place in the keyboard
    // order.
    const auto field = [&](TextController* controller, const char* labelKey, TextInputType keyboard, int offset,
                           const char* name) {
        CustomFormInputOptions options;
        options.controller = controller;
        options.label = tx(QString::fromLatin1(labelKey));
        options.keyboardType = keyboard;
        options.textInputAction = TextInputAction::Next;
        options.readOnly = _inputs.readOnly;
        options.showBorder = true;
        options.focusOrder = _paymentFocusOrder(slot, offset);
        auto* input = new CustomFormInput(options);
        input->setObjectName(QString::fromLatin1(name));
        return input;
    };
    layout->addWidget(row({field(f.allPaymentAmountControllers()[slot].get(), "field.amount",
                                 TextInputType::number(false, true), 1, "paymentAmountField"),
                           field(f.allPaymentReferenceControllers()[slot].get(), "field.reference_number",
                                 TextInputType::name(), 2, "paymentReferenceField")}));
    layout->addWidget(row({_currenciesDropdown(slot), _payMethodsDropdown(slot)}));
    layout->addWidget(_accountGuidesDropdown(slot));

    // Each picker follows its own entry of the selection (setCurrentKey redraws only on a change).
    _cubits.selection.listen(card, [card, slot](const InitSaleSelectionCubit::StatePtr& state) {
        // The pickers are found by object name, because the functions that make them return the
        // labelled wrapper. The names must match those functions: a picker with another name would
        // be passed over silently and stop following the selection.
        const std::pair<const char*, const PaymentSlots*> pickers[] = {
            {"paymentCurrencyPicker", &state->paymentCurrencies},
            {"paymentMethodPicker", &state->definitionPaymentMethods},
            {"paymentAccountPicker", &state->paymentAccountGuides},
        };
        for (const auto& [name, entries] : pickers)
            if (auto* picker = card->findChild<SearchableDropdown*>(QString::fromLatin1(name)))
                picker->setCurrentKey(slotKey((*entries)[slot]));
    });
    return card;
}

// Currency picker of one slot. Its choice is written to the selection cubit, and the card's
// listener brings the result back to the picker.
QWidget* TotalsInvoiceBuilder::_currenciesDropdown(int slot) {
    auto* picker = new SearchableDropdown(_currencyModel);
    picker->setObjectName(QStringLiteral("paymentCurrencyPicker"));
    picker->setHint(tx(QStringLiteral("field.currency")));
    picker->setClearable(false);
    picker->setReadOnly(_inputs.readOnly);
    // Starts from the stored choice, so a card that is rebuilt or brought back shows what was
    // picked before.
    picker->setCurrentKey(slotKey(_cubits.selection.state()->paymentCurrencies[slot]));
    // A currency brings its default payment method (none when that is not a whole number).
    connect(picker, &SearchableDropdown::picked, this, [this, slot](const QString& key) {
        const DropdownItem* item = _currencyModel->itemOfKey(key);
        // A key that the model no longer has changes neither the currency nor the method.
        if (!item) return;
        const auto currency = item->value.value<Currency>();
        _cubits.selection.updatePaymentCurrencies(slot, numfmt::wholeNumber(currency.id));
        // This replaces a method already chosen for the slot, even with none. The method picker of
        // the same card then follows through the listener.
        _cubits.selection.updateDefinitionPaymentMethods(slot, numfmt::wholeNumber(currency.defaultPaymentMethodId));
    });
    return labelled(tx(QStringLiteral("field.currency")), picker);
}

QWidget* TotalsInvoiceBuilder::_payMethodsDropdown(int slot) {
    auto* picker = new SearchableDropdown(_payMethodModel);
    picker->setObjectName(QStringLiteral("paymentMethodPicker"));
    picker->setHint(tx(QStringLiteral("field.payment_method")));
    picker->setClearable(false);
    picker->setReadOnly(_inputs.readOnly);
    picker->setCurrentKey(slotKey(_cubits.selection.state()->definitionPaymentMethods[slot]));
    connect(picker, &SearchableDropdown::picked, this, [this, slot](const QString& key) {
        // The key is the position in the list, so "1" is stored as 1, and slotKey() turns it back
        // into "1" for the picker.
        _cubits.selection.updateDefinitionPaymentMethods(slot, numfmt::wholeNumber(key));
    });
    return labelled(tx(QStringLiteral("field.payment_method")), picker);
}

QWidget* TotalsInvoiceBuilder::_accountGuidesDropdown(int slot) {
    auto* picker = new SearchableDropdown(_accountModel);
    picker->setObjectName(QStringLiteral("paymentAccountPicker"));
    picker->setHint(tx(QStringLiteral("field.accounts")));
    // The account is the one choice of a card that can be taken back. The currency and method
    // pickers do not offer clearing.
    picker->setClearable(true);
    picker->setReadOnly(_inputs.readOnly);
    // A row: the account's name in bold, then its total code.
    picker->setItemDelegate(new TwoTextDelegate(
        [](const QModelIndex& i) { return accountName(i.data(DropdownModel::ValueRole).value<AccountGuide>()); },
        [](const QModelIndex& i) { return i.data(DropdownModel::ValueRole).value<AccountGuide>().totalCode; }));
    picker->setCurrentKey(slotKey(_cubits.selection.state()->paymentAccountGuides[slot]));
    connect(picker, &SearchableDropdown::picked, this, [this, slot](const QString& key) {
        _cubits.selection.updatePaymentAccountGuides(slot, numfmt::wholeNumber(key));
    });
    // Clearing has its own signal and stores no value, which slotKey() gives back to the picker as
    // an empty key.
    connect(picker, &SearchableDropdown::cleared, this,
            [this, slot] { _cubits.selection.updatePaymentAccountGuides(slot, std::nullopt); });
    return labelled(tx(QStringLiteral("field.accounts")), picker);
}

// The title is changed in place, but the other texts are looked up when the widgets are built, so
// the body is made anew. Nothing typed or chosen is lost: the texts are in the controllers, the
// choices in the selection cubit, and the tab and the added cards in members of this class.
void TotalsInvoiceBuilder::_retranslate() {
    _card->setTitle(tx(QStringLiteral("sale.statistics")));
    _rebuildBody();
}
