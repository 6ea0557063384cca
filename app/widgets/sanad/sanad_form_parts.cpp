/*
 * Supplies the item models, pickers and paired layout from which the voucher form is put together.
 * fillModels loads the shared models, and the picker factories then set only hint, lock and
 * display on top of them, leaving signals and the current key to the caller. Item keys and keyOf
 * must agree, since a picker is set by key.
 */
#include "widgets/sanad/sanad_form_parts.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "platform/localization.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/dropdown/two_text_delegate.h"
#include "widgets/theme/plain_text.h"
#include "widgets/theme/theme.h"

namespace sanad_form {

// A null model is skipped, so one list can be filled without the other. Each item carries its
// whole record as its value, which the picker lambdas below read back.
void fillModels(const InitSanadInvoiceData& init, DropdownModel* accounts, DropdownModel* currencies) {
    if (accounts) {
        accounts->setItems(DropdownModel::itemsOf<AccountGuide>(
            init.accountGuides, &AccountGuide::id, [](const AccountGuide& a) { return a.nameAOriginal; },
            {&AccountGuide::nameAOriginal, &AccountGuide::totalCode}));
    }
    if (currencies) {
        currencies->setItems(DropdownModel::itemsOf<Currency>(
            init.currencies, &Currency::id, [](const Currency& c) { return c.nameA; }, {&Currency::nameA, &Currency::code}));
    }
}

// An id of 0 gives "0", which stays distinct from the empty key of no id.
QString keyOf(const std::optional<qint64>& id) { return id ? QString::number(*id) : QString(); }

SearchableDropdown* accountPicker(DropdownModel* accounts, bool byCode, bool readOnly, QWidget* parent) {
    auto* picker = new SearchableDropdown(accounts, parent);
    picker->setHint(tx(byCode ? QStringLiteral("field.account_code") : QStringLiteral("field.account_name")));
    picker->setReadOnly(readOnly);
    auto code = [](const QModelIndex& i) { return i.data(DropdownModel::ValueRole).value<AccountGuide>().totalCode; };
    auto name = [](const QModelIndex& i) { return i.data(DropdownModel::ValueRole).value<AccountGuide>().nameAOriginal; };
    // The name shows the same account as the code beside it: Tab goes through the code only.
    picker->setTabStop(byCode);
    // By code, the closed field needs its own text function, because the model's item text is the
    // account name. By name, that item text already fits, so only the order of the two delegate
    // texts changes.
    if (byCode) {
        picker->setFieldText([](const DropdownItem& item) { return item.value.value<AccountGuide>().totalCode; });
        picker->setItemDelegate(new TwoTextDelegate(code, name));
    } else {
        picker->setItemDelegate(new TwoTextDelegate(name, code));
    }
    return picker;
}

SearchableDropdown* currencyPicker(DropdownModel* currencies, bool readOnly, QWidget* parent) {
    auto* picker = new SearchableDropdown(currencies, parent);
    picker->setHint(tx(QStringLiteral("field.currency")));
    picker->setReadOnly(readOnly);
    picker->setItemDelegate(new TwoTextDelegate(
        [](const QModelIndex& i) { return i.data(DropdownModel::ValueRole).value<Currency>().nameA; },
        [](const QModelIndex& i) { return i.data(DropdownModel::ValueRole).value<Currency>().code; }));
    return picker;
}

}  // namespace sanad_form

// The starting direction and spacing must match what arrange() sets for a wide pair, because
// arrange() returns early while the direction is unchanged.
ResponsivePair::ResponsivePair(QWidget* first, QWidget* second, QWidget* parent) : QWidget(parent) {
    _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(10);
    for (QWidget* w : {first, second})
        if (w) _layout->addWidget(w, 1, Qt::AlignTop);
}

void ResponsivePair::resizeEvent(QResizeEvent* event) {
    arrange(event->size().width());
    QWidget::resizeEvent(event);
}

// At 320 px the pair stays side by side; at 319 px it stacks. Spacing changes only together with
// direction, so resizing within one mode leaves the layout untouched.
void ResponsivePair::arrange(int width) {
    const bool side = width >= kMinSideBySide;
    // Left to right is mirrored by the layout itself on a right-to-left page: the first field leads.
    const auto direction = side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (_layout->direction() == direction) return;
    _layout->setDirection(direction);
    _layout->setSpacing(side ? 10 : 20);
}

