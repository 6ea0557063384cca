/*
 * Shows the contents of a voucher as a collapsible card with one entry per row of the data and a
 * button that adds a row. Text fields work directly on the controllers held in the data, while
 * picker choices go to the selection cubit and come back through its listener. A change of rows,
 * field visibility, inputs or language discards the entries and builds them anew; a change of
 * selection only moves the pickers' current keys. Widgets are found again by a name that ends in
 * the row index, so entries and data rows must stay in step.
 */
#include "widgets/sanad/sanad_content_builder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "business_logic/cubit/sanad/sanad_field_visibility_cubit.h"
#include "business_logic/cubit/sanad/sanad_row_cubit.h"
#include "business_logic/cubit/section_flag/sanad_setting_cubit.h"
#include "core/number_format.h"
#include "platform/localization.h"
#include "platform/retranslator.h"
#include "widgets/card/def_card.h"
#include "widgets/card/section_card.h"
#include "widgets/dialog/custom_confirmation_dialog.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/feedback/toast.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/focus_node.h"
#include "widgets/sanad/sanad_fields_visibility.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"
#include "widgets/form/field_rows.h"

using namespace sanad;

namespace {
const QColor kSanadOrange{0xEF, 0x6C, 0x00};

// The row's pickers, found again by object name when the selection changes.
QString pickerName(const char* what, int row) { return QStringLiteral("%1_%2").arg(QLatin1String(what)).arg(row); }
}  // namespace

// The visibility cubit is filled first because building an entry asks it which fields to show. The
// body and the add button must exist before the listeners are attached, since a rebuild uses both.
SanadContentBuilder::SanadContentBuilder(SanadFormContext context, InitSanadInvoiceData init, SanadInvoiceDataPtr data,
                                         bool readOnly, QWidget* parent)
    : QWidget(parent), _context(context), _init(std::move(init)), _data(std::move(data)), _readOnly(readOnly) {
    setObjectName(QStringLiteral("sanadContentBuilder"));
    // A copy by value, so that setInputs can compare contents even if the shared list was changed
    // in place. The pointer must not be null, here or in setInputs.
    _closedColumns = *_init.sanadMobileClosedColumns;
    _context.visibility.initializeVisibility(_closedColumns);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(10);
    auto* entries = new QWidget(_body);
    _entriesLayout = new QVBoxLayout(entries);
    _entriesLayout->setContentsMargins(0, 0, 0, 0);
    _entriesLayout->setSpacing(10);
    bodyLayout->addWidget(entries);
    auto* texts = new Retranslator(this);
    _addRow = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), Qt::white), QString(), _body);
    texts->text(_addRow, QStringLiteral("sanad.add_new_row"));
    _addRow->setObjectName(QStringLiteral("addRowButton"));
    // A Tab stop after the last row: Enter adds a row and takes the keyboard to its amount.
    _addRow->setFocusPolicy(Qt::TabFocus);
    Theme::setRole(_addRow, "filled");
    _addRow->setMinimumHeight(40);
    connect(_addRow, &QPushButton::clicked, this, [this] {
        if (!_data || _readOnly) return;
        // Read before the row is added, because the rebuild that follows can move the focus. With
        // Qt::TabFocus a mouse click does not focus the button, so having the focus means the user
        // reached it with the keyboard; a plain mouse click leaves the focus where it was.
        const bool fromKeyboard = _addRow->hasFocus();
        _context.rows.addNewRow(*_data);
        if (!fromKeyboard) return;
        // The new row shows once the event loop has laid it out.
        QTimer::singleShot(0, this, [this] {
            // The new row is the last entry: with three entries the target is "moneyField_2". When
            // that field cannot be found, as with the amount column hidden, the focus moves on
            // from the button instead. The timer is bound to this widget and does not fire once it
            // is destroyed.
            const int row = int(_entries.size()) - 1;
            if (row >= 0 && !keyboard::focusNamed(_entries[row], pickerName("moneyField", row)))
                keyboard::moveFocus(_addRow, false);
        });
    });
    bodyLayout->addWidget(_addRow);

    // Taken before the card is made, as it is both the card's starting state and the value the
    // settings listener compares with.
    _lastExpanded = _isExpanded();
    QWidget* customize = _buildToolbarButton();
    texts->text(customize, QStringLiteral("sanad.customize_fields"));
    // The toggle callback only writes the flipped flag to the settings. The settings listener
    // below then passes the new state to the card, so a change made elsewhere takes the same path.
    _card = new SectionCard(tx(QStringLiteral("sanad.voucher_contents")), QStringLiteral("list"), kSanadOrange, _lastExpanded,
                            [this] { _context.settings.setExpanded(_context.settings.keyInvoiceContent(), !_isExpanded()); },
                            {_body}, customize, this);
    texts->add(_card, [this] { _card->setTitle(tx(QStringLiteral("sanad.voucher_contents"))); });
    _card->setObjectName(QStringLiteral("sanadContentCard"));
    column->addWidget(_card);

    _context.settings.listen(this, [this](const auto&) {
        const bool expanded = _isExpanded();
        // A settings notification that leaves this section's flag as it was ends here, without
        // touching the card.
        if (expanded == _lastExpanded) return;
        _lastExpanded = expanded;
        _card->setExpanded(expanded);
    });
    // All entries are rebuilt, not just the one added or removed: names, focus orders and click
    // handlers hold the row index, and removing row 1 turns row 2 into row 1.
    _context.rows.listen(this, [this](const auto&) { _rebuildEntries(); });
    _context.selection.listen(this, [this](const auto&) { _syncPickers(); });
    _context.visibility.listen(this, [this](const auto& state) {
        // Only a successful update changes which fields are shown. A failed one shows its message
        // and leaves the entries, with whatever is being typed, in place.
        if (const auto* ok = stateAs<SanadFieldVisibilityUpdateSuccess>(state)) {
            Toast::showLongTop(this, ok->msg);
            _rebuildEntries();
        } else if (const auto* failed = stateAs<SanadFieldVisibilityUpdateError>(state)) {
            Toast::showLongTop(this, failed->msg);
        }
    });
    // The rows are built in the language of the moment and again after a switch.
    texts->add([this] { _rebuildEntries(); });
}

bool SanadContentBuilder::_isExpanded() const {
    // Until the settings are loaded the section counts as expanded.
    const auto* loaded = stateAs<SanadSettingLoaded>(_context.settings.state());
    return !loaded || loaded->isExpanded(_context.settings.keyInvoiceContent());
}

// Replaces everything the section shows and rebuilds the entries even if nothing differs. The
// visibility cubit is initialised again only when the closed columns differ in content, so an
// ordinary refresh does not reset its current choices.
void SanadContentBuilder::setInputs(InitSanadInvoiceData init, SanadInvoiceDataPtr data, bool readOnly) {
    // Copied before init is moved from on the next line.
    const QStringList closed = *init.sanadMobileClosedColumns;
    _init = std::move(init);
    if (closed != _closedColumns) {
        _closedColumns = closed;
        _context.visibility.initializeVisibility(closed);
    }
    _data = std::move(data);
    _readOnly = readOnly;
    _rebuildEntries();
}

QWidget* SanadContentBuilder::_buildToolbarButton() {
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("customizeFieldsButton"));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(MaterialIcons::icon(QStringLiteral("tune"), AppColors::primary));
    button->setFocusPolicy(Qt::NoFocus);
    Theme::setRole(button, "outlined");
    connect(button, &QToolButton::clicked, this, &SanadContentBuilder::_showColumnEditModal);
    return button;
}

void SanadContentBuilder::_showColumnEditModal() {
    // The callback keeps its own share of the list, so the list stays alive if setInputs replaces
    // _init while the dialog is open. The QPointer covers the other case, this widget being
    // destroyed before the user saves. The outcome of saving arrives through the visibility
    // listener.
    const std::shared_ptr<QStringList> closed = _init.sanadMobileClosedColumns;
    QPointer<SanadContentBuilder> self(this);
    SanadFieldsVisibility::showColumnEditModal(
        this,
        [self, closed](const FieldVisibility& edited) {
            if (self) self->_context.visibility.saveVisibilitySettings(edited, closed);
        },
        _context.visibility);
}

void SanadContentBuilder::_rebuildEntries() {
    _addRow->setVisible(!_readOnly);
    // The old entries leave at once (no longer found or shown), and are deleted when the event ends;
    // a field left into a layer still open (a language switch from the drawer) has the layer give
    // the keyboard back to its successor.
    QHash<QString, QWidget*> held;
    // Collected while the old entries are still in place, because the loop below hides and
    // detaches them. The result is handed over only after all the new entries exist.
    for (QWidget* entry : std::as_const(_entries)) held.insert(CustomFormInput::heldByLayer(entry));
    for (QWidget* entry : _entries) {
        _entriesLayout->removeWidget(entry);
        entry->hide();
        // Without a parent the entry is out of reach of findChild, so its names cannot clash with
        // those of its successor. Deletion has to wait because a rebuild can start from a signal
        // of a widget inside the entry, such as its delete button.
        entry->setParent(nullptr);
        entry->deleteLater();
    }
    _entries.clear();
    // Checked after the old entries are gone: missing or disposed data leaves the section empty
    // rather than showing fields of controllers no longer in use.
    if (!_data || _data->isDisposed()) return;
    for (int i = 0; i < _data->sanads.size(); ++i) {
        QWidget* entry = _buildEntry(i);
        _entriesLayout->addWidget(entry);
        _entries << entry;
    }
    for (QWidget* entry : std::as_const(_entries)) CustomFormInput::handOverHeld(held, entry);
    // The new pickers have no choice of their own yet; this gives them the ones held in the
    // selection cubit.
    _syncPickers();
}

// Builds the line above an entry's fields: the row number counted from 1, a live copy of the
// amount and, where allowed, the delete button. The amount follows the controller rather than the
// input, so it also shows when the amount column is hidden.
QWidget* SanadContentBuilder::_buildEntryHeader(int row) {
    auto* header = new QWidget;
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* number = new QLabel(tx(QStringLiteral("sanad.row_number"), {{QStringLiteral("number"), QString::number(row + 1)}}), header);
    number->setObjectName(QStringLiteral("rowNumber"));
    number->setFont(Theme::font(0, true));
    line->addWidget(number);
    auto* icon = new QLabel(header);
    icon->setPixmap(MaterialIcons::icon(QStringLiteral("payments"), AppColors::success).pixmap(18, 18));
    auto* money = plainLabel(QString(), header);
    money->setObjectName(QStringLiteral("rowMoney"));
    QPalette p = money->palette();
    p.setColor(QPalette::WindowText, AppColors::success);
    money->setPalette(p);
    money->setMinimumWidth(10);
    // The text's own width is ignored, so a long amount cannot widen the form; the label takes
    // what the line has left.
    money->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(icon);
    line->addWidget(money, 1);
    // A row without a controller gives null here, and the header then shows no amount.
    const TextControllerPtr controller = _data->moneyControllers.value(row);
    // Blank text, such as two spaces, hides both icon and label. Other text is shortened to the
    // label's width at that moment, taken as at least 40, and the tooltip keeps it whole.
    auto follow = [icon, money](const QString& text) {
        const QString trimmed = text.trimmed();
        icon->setVisible(!trimmed.isEmpty());
        money->setVisible(!trimmed.isEmpty());
        money->setText(money->fontMetrics().elidedText(trimmed, Qt::ElideRight, std::max(40, money->width())));
        money->setToolTip(trimmed);
    };
    if (controller) {
        follow(controller->text());
        // The label is the context object, so the connection ends with the header, while the
        // controller belongs to the data and can live through many rebuilds.
        connect(controller.get(), &TextController::textChanged, money, follow);
    }
    // The last remaining row gets no delete button, so a voucher cannot be emptied from here.
    // Going from two rows to one removes the button through the rebuild.
    if (!_readOnly && _data->sanads.size() >= 2) {
        auto* remove = new QToolButton(header);
        remove->setObjectName(QStringLiteral("deleteRowButton"));
        remove->setIcon(MaterialIcons::icon(QStringLiteral("delete"), AppColors::danger));
        remove->setToolTip(tx(QStringLiteral("sanad.delete_row")));
        remove->setAutoRaise(true);
        remove->setFocusPolicy(Qt::NoFocus);
        connect(remove, &QToolButton::clicked, this, [this, row] {
            // The prompt's callbacks can run after the rebuild or after this widget is gone, so
            // they hold a guarded pointer. Without the widget the question is answered with false
            // and the message is dropped.
            QPointer<SanadContentBuilder> self(this);
            RowDeletePrompt prompt{
                [self](const QString& title, const QString& message, const QString& confirm, const QString& cancel) {
                    if (!self) return QtFuture::makeReadyFuture(false);
                    return CustomConfirmationDialog::show(self, title, message, confirm, cancel);
                },
                [self](const QString& message) {
                    if (self) SnackBar::show(self, message);
                }};
            _context.rows.deleteRow(prompt, row, _data);
        });
        line->addWidget(remove);
    }
    return header;
}

// Builds one entry for the given row, with the fields whose columns are visible. The handlers
// capture the row index, which holds because a change of rows replaces the entries. The card is
// returned without a parent; the entries layout adopts it.
QWidget* SanadContentBuilder::_buildEntry(int row) {
    const auto visible = [this](const char* key) { return _context.visibility.isFieldVisible(QLatin1String(key)); };
    auto* card = new DefCard({}, QColor(0xFA, 0xFA, 0xFA));
    card->setObjectName(QStringLiteral("sanadEntry_%1").arg(row));
    card->addChild(_buildEntryHeader(row));

    // Amount and currency.
    QWidget* money = nullptr;
    if (visible("money")) {
        CustomFormInputOptions options;
        // The data keeps ownership of the controller; the field gets a plain pointer, which is
        // null when the list is shorter than the row index.
        options.controller = _data->moneyControllers.value(row).get();
        options.label = tx(QStringLiteral("field.quantity"));
        options.keyboardType = TextInputType::number(false, true);
        options.readOnly = _readOnly;
        // Each row has a block of ten: row 0 uses 1001 for the amount and 1004 for the statement,
        // row 2 uses 1021 and 1024. Tab therefore finishes a row before it enters the next.
        options.focusOrder = 1001 + 10 * row;
        auto* input = new CustomFormInput(options);
        input->setObjectName(pickerName("moneyField", row));
        money = input;
    }
    QWidget* currency = nullptr;
    if (visible("currency")) {
        SearchableDropdown* picker = sanad_form::currencyPicker(_context.currencies, _readOnly);
        picker->setObjectName(pickerName("currencyPicker", row));
        // Choosing a currency also sets the row's payment method to that currency's default,
        // replacing an earlier choice; clearing it clears both. A key the model does not know
        // gives a default-constructed Currency.
        connect(picker, &SearchableDropdown::picked, this, [this, row, picker](const QString& key) {
            const DropdownItem* item = picker->model()->itemOfKey(key);
            const Currency currency = item ? item->value.value<Currency>() : Currency{};
            _context.selection.updateCurrencyIds(row, numfmt::wholeNumber(key));
            _context.selection.updateDefinitionPaymentMethods(row, numfmt::wholeNumber(currency.defaultPaymentMethodId));
        });
        connect(picker, &SearchableDropdown::cleared, this, [this, row] {
            _context.selection.updateCurrencyIds(row, std::nullopt);
            _context.selection.updateDefinitionPaymentMethods(row, std::nullopt);
        });
        currency = field_rows::labelled(tx(QStringLiteral("field.currency")), picker);
    }
    // A hidden column leaves its half of the pair null, and with both hidden nothing is added.
    if (money || currency) card->addChild(new ResponsivePair(money, currency));

    // Payment method and the row's statement.
    QWidget* method = nullptr;
    if (visible("payment_method")) {
        // One model serves this picker in all rows. It is created when the column is first shown,
        // and this widget owns it.
        if (!_methods) {
            _methods = new DropdownModel(this);
            QList<DropdownItem> items;
            for (int i = 0; i < _init.definitionPayMethods.size(); ++i) {
                DropdownItem item;
                // The key is the position in the list and is stored as the payment method's id, so
                // the order of the names matters: id 2 is the third name.
                item.key = QString::number(i);
                item.text = _init.definitionPayMethods.at(i);
                items << item;
            }
            _methods->setItems(items);
        }
        auto* picker = new SearchableDropdown(_methods);
        picker->setObjectName(pickerName("paymentMethodPicker", row));
        picker->setHint(tx(QStringLiteral("field.payment_method")));
        picker->setReadOnly(_readOnly);
        connect(picker, &SearchableDropdown::picked, this, [this, row](const QString& key) {
            _context.selection.updateDefinitionPaymentMethods(row, numfmt::wholeNumber(key));
        });
        connect(picker, &SearchableDropdown::cleared, this, [this, row] {
            _context.selection.updateDefinitionPaymentMethods(row, std::nullopt);
        });
        method = field_rows::labelled(tx(QStringLiteral("field.payment_method")), picker);
    }
    QWidget* state = nullptr;
    if (visible("state")) {
        CustomFormInputOptions options;
        options.controller = _data->stateControllers.value(row).get();
        options.label = tx(QStringLiteral("field.statement"));
        options.keyboardType = TextInputType::text();
        options.readOnly = _readOnly;
        options.focusOrder = 1004 + 10 * row;
        auto* input = new CustomFormInput(options);
        input->setObjectName(pickerName("stateField", row));
        state = input;
    }
    // With both hidden, an empty widget takes the place of the pair.
    card->addChild(method || state ? static_cast<QWidget*>(new ResponsivePair(method, state)) : new QWidget);

    // The outer lambda captures by reference and is used only within this call; the handlers
    // outlive it, so they copy the row and the bank flag. The code and name pickers both write the
    // row's account id, so a choice in one reaches the other through _syncPickers. The bank has an
    // id of its own.
    auto addAccount = [&](const char* key, const char* name, bool byCode, const QString& label, bool bank) {
        if (!visible(key)) return;
        SearchableDropdown* picker = sanad_form::accountPicker(_context.accounts, byCode, _readOnly);
        picker->setObjectName(pickerName(name, row));
        picker->setHint(label);  // an empty bank reads "Bank", not the account's name
        if (bank) picker->setTabStop(true);  // a choice of its own, not the account's name
        connect(picker, &SearchableDropdown::picked, this, [this, row, bank](const QString& k) {
            if (bank) _context.selection.updateBankIds(row, numfmt::wholeNumber(k));
            else _context.selection.updateAccountGuideIds(row, numfmt::wholeNumber(k));
        });
        connect(picker, &SearchableDropdown::cleared, this, [this, row, bank] {
            if (bank) _context.selection.updateBankIds(row, std::nullopt);
            else _context.selection.updateAccountGuideIds(row, std::nullopt);
        });
        card->addChild(field_rows::labelled(label, picker));
    };
    addAccount("account_code", "accountCodePicker", true, tx(QStringLiteral("field.account_code")), false);
    addAccount("bank_name", "bankPicker", false, tx(QStringLiteral("field.bank_card")), true);
    addAccount("account_name", "accountNamePicker", false, tx(QStringLiteral("field.account_name")), false);
    return card;
}

// Brings the pickers in line with the selection cubit, after a rebuild and on each of its
// notifications.
void SanadContentBuilder::_syncPickers() {
    const SanadSelectionState& s = *_context.selection.state();
    for (int row = 0; row < _entries.size(); ++row) {
        QWidget* entry = _entries[row];
        // The id lists can be shorter than the entries: with two ids, row 2 gets no value and its
        // picker is emptied.
        const auto at = [row](const IdList& list) { return row < list.size() ? list[row] : std::nullopt; };
        // A hidden column has no picker and is skipped. A picker that already has the key is left
        // alone, so a choice just made in it is not set a second time.
        const auto set = [entry, row](const char* name, const std::optional<qint64>& id) {
            if (auto* picker = entry->findChild<SearchableDropdown*>(pickerName(name, row)))
                if (picker->currentKey() != sanad_form::keyOf(id)) picker->setCurrentKey(sanad_form::keyOf(id));
        };
        set("currencyPicker", at(s.currencyIds));
        set("accountCodePicker", at(s.accountGuideIds));
        set("accountNamePicker", at(s.accountGuideIds));
        set("bankPicker", at(s.bankIds));
        set("paymentMethodPicker", at(s.definitionPaymentMethods));
    }
}
