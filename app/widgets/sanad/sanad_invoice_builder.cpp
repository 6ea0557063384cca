/*
 * Builds the voucher's information card and places the contents card below it. The constructor
 * makes the lasting frame, while _build() discards and remakes the fields inside it after new
 * inputs or a language switch, and _arrange() lays them out. Typed text lives in the voucher's
 * controllers and the main account in the shared selection, so remade fields pick up both again. A
 * picked account goes to the selection first and returns through its listener, which keeps the
 * code and name pickers on the same account.
 */
#include "widgets/sanad/sanad_invoice_builder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "business_logic/cubit/sanad/sanad_selection_cubit.h"
#include "business_logic/cubit/section_flag/sanad_setting_cubit.h"
#include "core/number_format.h"
#include "platform/localization.h"
#include "platform/retranslator.h"
#include "widgets/branch/branch_items.h"
#include "widgets/card/section_card.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/dropdown/dropdown_model.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/form/focus_node.h"
#include "widgets/sanad/sanad_content_builder.h"
#include "widgets/theme/material_icons.h"
#include "widgets/theme/theme.h"
#include "widgets/form/field_rows.h"

namespace {
// Entry 0 can itself hold no id, so an empty list and an unset main account give the same result.
std::optional<qint64> mainAccount(const SanadSelectionState& s) {
    return s.accountGuideIds.isEmpty() ? std::nullopt : s.accountGuideIds.first();
}
}  // namespace

// The card, its field holder and the badge must exist before the rebuild callback is registered at
// the end, because _build() uses all three.
SanadInvoiceBuilder::SanadInvoiceBuilder(SanadFormContext context, SanadInvoiceBuilderInputs inputs, QWidget* parent)
    : QWidget(parent), _context(context), _inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("sanadInvoiceBuilder"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    _fields = new QWidget(this);
    auto* fieldsLayout = new QVBoxLayout(_fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    _viewBadge = new QLabel(this);
    _viewBadge->setObjectName(QStringLiteral("viewBadge"));
    _lastExpanded = _isExpanded();
    // A tap on the header only writes the flipped flag to the settings; the card itself opens or
    // closes when the settings listener below sees the change.
    _card = new SectionCard(sanad_type::invoiceInfoTitle(_inputs.type), QStringLiteral("receipt"), AppColors::primary,
                            _lastExpanded,
                            [this] { _context.settings.setExpanded(_context.settings.keyInvoiceInfo(), !_isExpanded()); },
                            {_fields}, _viewBadge, this);
    _card->setObjectName(QStringLiteral("sanadInfoCard"));
    column->addWidget(_card);
    _content = new SanadContentBuilder(_context, _inputs.initSanadInvoiceData, _inputs.sanadInvoiceData, _inputs.readOnly, this);
    column->addWidget(_content);
    column->addStretch(1);

    // Settings states also arrive for other reasons, so the card is touched only when its own flag
    // differs from the last one applied.
    _context.settings.listen(this, [this](const auto&) {
        const bool expanded = _isExpanded();
        if (expanded == _lastExpanded) return;
        _lastExpanded = expanded;
        _card->setExpanded(expanded);
    });
    // Brings both main-account pickers to the selected id, whichever of them, or other code,
    // changed it. A picker already on that key is left alone.
    _context.selection.listen(this, [this](const auto& state) {
        const QString key = sanad_form::keyOf(mainAccount(*state));
        // The property marks the two main-account pickers. The branch picker is also found under
        // _fields but lacks the mark, so an account id is never set on it.
        for (auto* picker : _fields->findChildren<SearchableDropdown*>())
            if (picker->property("mainAccount").toBool() && picker->currentKey() != key) picker->setCurrentKey(key);
    });
    // The fields are built in the language of the moment and again after a switch, from the
    // voucher's controllers and the selection: what was typed stays.
    (new Retranslator(this))->add([this] { _build(); });
}

// Until the settings are loaded, the card counts as expanded.
bool SanadInvoiceBuilder::_isExpanded() const {
    const auto* loaded = stateAs<SanadSettingLoaded>(_context.settings.state());
    return !loaded || loaded->isExpanded(_context.settings.keyInvoiceInfo());
}

// The inputs are stored first because _build() reads them from the member, and the contents card
// then receives the same stored values.
void SanadInvoiceBuilder::setInputs(SanadInvoiceBuilderInputs inputs) {
    _inputs = std::move(inputs);
    _build();
    _content->setInputs(_inputs.initSanadInvoiceData, _inputs.sanadInvoiceData, _inputs.readOnly);
}

void SanadInvoiceBuilder::_build() {
    const SanadInvoiceDataPtr& data = _inputs.sanadInvoiceData;
    // The branch comes from the voucher's first row; without a voucher or rows it is empty. It is
    // set ahead of the early return below, so branchId() changes even when no fields are built.
    _branchId = data && !data->sanads.isEmpty() ? numfmt::wholeNumber(data->sanads.first().branchCodeId) : std::nullopt;
    _card->setTitle(sanad_type::invoiceInfoTitle(_inputs.type));

    // The view badge: an eye and "button.view", in view mode only.
    auto* badge = static_cast<QLabel*>(_viewBadge);
    badge->setText(tx(QStringLiteral("button.view")));
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 2px 10px; }")
                             .arg(AppColors::primary.name(), AppColors::surfaceMuted.name()));
    badge->setVisible(_inputs.readOnly);

    // These pointers refer to widgets under the old _inner, so they are dropped before it goes.
    _cells.clear();
    if (_inner) {
        _fields->layout()->removeWidget(_inner);
        _inner->hide();
        // Detaching at once keeps the selection listener's search of _fields from finding the old
        // pickers. Deletion waits for the event loop, as a rebuild may have been started from a
        // signal of one of these widgets.
        _inner->setParent(nullptr);
        _inner->deleteLater();
        _inner = nullptr;
    }
    // With no voucher, or one whose data is disposed, the card stays empty and _inner stays null.
    if (!data || data->isDisposed()) return;
    _inner = new QWidget(_fields);
    _fields->layout()->addWidget(_inner);

    const bool readOnly = _inputs.readOnly;
    // The lock is a parameter of its own rather than readOnly, because the number field can be
    // locked while the others are open.
    auto input = [&](TextController* controller, const QString& label, TextInputType keyboard, double order, bool locked) {
        CustomFormInputOptions options;
        options.controller = controller;
        options.label = label;
        options.keyboardType = keyboard;
        options.readOnly = locked;
        options.focusOrder = order;
        options.showBorder = true;
        return new CustomFormInput(options, _inner);
    };
    auto* number = input(data->bondNumController.get(), tx(QStringLiteral("field.voucher_number")), TextInputType::name(), 100,
                         readOnly || _inputs.numberLocked);
    number->setObjectName(QStringLiteral("bondNumField"));
    auto* date = new CustomDatePicker(data->bondDateController.get(), readOnly, std::nullopt, _inner);
    date->setObjectName(QStringLiteral("bondDateField"));

    // The branch shows as every picker does, locked: a voucher keeps its branch.
    auto* branches = new DropdownModel(_inner);
    branches->setItems(branch_items::of(_inputs.initSanadInvoiceData.branches));
    auto* branch = new SearchableDropdown(branches, _inner);
    branch->setObjectName(QStringLiteral("branchPicker"));
    branch->setCurrentKey(sanad_form::keyOf(_branchId));
    branch->setReadOnly(true);

    auto* opposite = input(data->oppositeSanadNumController.get(), sanad_type::oppositeSanadLabel(_inputs.type),
                           TextInputType::name(), 110, readOnly);
    opposite->setObjectName(QStringLiteral("oppositeField"));
    // The new pickers start from the selection as it stands, since the listener acts only on later
    // changes.
    const QString key = sanad_form::keyOf(mainAccount(*_context.selection.state()));
    auto mainPicker = [&](bool byCode) {
        SearchableDropdown* picker = sanad_form::accountPicker(_context.accounts, byCode, readOnly, _inner);
        picker->setObjectName(byCode ? QStringLiteral("mainAccountCodePicker") : QStringLiteral("mainAccountNamePicker"));
        picker->setProperty("mainAccount", true);
        // The key is set before the signals are connected, so filling in the start value cannot
        // write back to the selection.
        picker->setCurrentKey(key);
        // Picking and clearing both write entry 0, clearing with no id. The other picker is not
        // touched here; it follows through the selection listener.
        connect(picker, &SearchableDropdown::picked, this,
                [this](const QString& k) { _context.selection.updateAccountGuideIds(0, numfmt::wholeNumber(k)); });
        connect(picker, &SearchableDropdown::cleared, this, [this] { _context.selection.updateAccountGuideIds(0, std::nullopt); });
        return picker;
    };
    SearchableDropdown* code = mainPicker(true);
    SearchableDropdown* name = mainPicker(false);
    auto* phone = input(data->customerPhoneController.get(), tx(QStringLiteral("field.phone_number")), TextInputType::phone(), 140,
                        readOnly);
    phone->setObjectName(QStringLiteral("phoneField"));
    auto* statement = input(data->statementController.get(), tx(QStringLiteral("field.statement")), TextInputType::text(), 150,
                            readOnly);
    statement->setObjectName(QStringLiteral("statementField"));

    // _arrange() addresses these cells by position, so a change of order or number here must be
    // matched there.
    _cells = {number,
              date,
              field_rows::labelled(tx(QStringLiteral("field.branch")), branch, _inner),
              opposite,
              field_rows::labelled(tx(QStringLiteral("field.account_code")), code, _inner),
              field_rows::labelled(tx(QStringLiteral("field.account_name")), name, _inner),
              phone,
              statement};
    // Comes last because it needs all eight cells and an _inner that has no layout yet.
    _arrange();
}

void SanadInvoiceBuilder::_arrange() {
    auto* layout = new QVBoxLayout(_inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    if (_inputs.isWide) {
        // The numbers are positions in _cells: the second row, 3, 4, 5, holds the opposite
        // voucher, the account code and the account name.
        for (const QList<int>& row : {QList<int>{0, 1, 2}, QList<int>{3, 4, 5}, QList<int>{6, 7}}) {
            auto* line = new QHBoxLayout;
            line->setSpacing(10);
            for (int i : row) line->addWidget(_cells[i], 1, Qt::AlignTop);
            // The last row keeps the widths of the rows above.
            if (row.size() == 2) line->addStretch(1);
            // The line is created without a parent; adding it hands it to the column and places
            // its fields under _inner.
            layout->addLayout(line);
        }
    } else {
        // In the narrow form, number with date, branch with opposite voucher, and phone with
        // statement share a line while there is room. Account code and name each take a full line.
        layout->addWidget(new ResponsivePair(_cells[0], _cells[1], _inner));
        layout->addWidget(new ResponsivePair(_cells[2], _cells[3], _inner));
        layout->addWidget(_cells[4]);
        layout->addWidget(_cells[5]);
        layout->addWidget(new ResponsivePair(_cells[6], _cells[7], _inner));
    }
}
