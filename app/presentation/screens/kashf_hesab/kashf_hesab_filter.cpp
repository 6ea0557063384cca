/*
 * Builds the card of search options for the statement and keeps its fields in step with the
 * selection cubit. A pick goes from the field to the cubit, whose listener then shows the new
 * state in the fields, so changes made elsewhere arrive by the same path. The dates are the
 * exception: they live in the text controllers passed in by the caller. The fields are created
 * once, and a change of column count just places them anew in the grid.
 */
#include "presentation/screens/kashf_hesab/kashf_hesab_filter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "business_logic/helper/di.h"
#include "core/number_format.h"
#include "platform/localization.h"
#include "presentation/screens/kashf_hesab/statement_page.h"
#include "widgets/form/field_rows.h"
#include "widgets/card/section_card.h"
#include "widgets/date/custom_date_picker.h"
#include "widgets/form/custom_form_input.h"
#include "widgets/dropdown/dropdown_model.h"
#include "widgets/dropdown/searchable_dropdown.h"
#include "widgets/theme/theme.h"


namespace {
// Items whose key is the id's whole number, so that the selection's integers find them.
QList<DropdownItem> idItems(const QList<QPair<QString, QString>>& idAndName) {
    // The key is written back from the parsed number, in the same form in which _show builds the
    // key it looks for; using the raw id text could leave a valid choice unfound.
    QList<DropdownItem> items;
    for (const auto& [id, name] : idAndName) {
        const auto number = numfmt::wholeNumber(id);
        if (!number) continue;  // an id that is no whole number cannot be chosen
        items << DropdownItem{QString::number(*number), name, {}, {}, {}};
    }
    return items;
}
}  // namespace

// The choices must not be null, as they are read at once. The selection and settings are kept by
// reference or pointer and must outlive the filter. Order matters below: models before the pickers
// on them, and every box before the first _layout.
KashfHesabFilter::KashfHesabFilter(std::shared_ptr<const InitKashfHesabData> choices, TextController* dateFrom,
                                   TextController* dateTo, int columns, KashfHesabSelectionCubit& selection,
                                   KashfHesabSettingCubit& settings, QWidget* parent)
    : QWidget(parent), _choices(std::move(choices)), _selection(selection), _columns(columns) {
    setObjectName(QStringLiteral("kashfHesabFilter"));
    auto* texts = new statement_page::Retranslator(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString key = KashfHesabSettingCubit::keySearchOptions;
    KashfHesabSettingCubit* flags = &settings;
    // Starts without a title; the text comes from the setter registered with texts, which serves
    // language changes too.
    _card = new SectionCard(QString(), QStringLiteral("filter_list"), AppColors::primary, settings.isExpanded(key),
                            [flags, key] { flags->setExpanded(key, !flags->isExpanded(key)); }, {}, nullptr, this);
    _card->setObjectName(QStringLiteral("kashfHesabFilterCard"));
    texts->add([card = _card] { card->setTitle(tx(QStringLiteral("filter.search_options"))); });
    settings.listen(_card, [card = _card, flags, key](const KashfHesabSettingCubit::StatePtr&) {
        // The results card's flag sits in the same settings, so its changes may arrive here as
        // well and must leave this card as it is.
        if (card->isExpanded() != flags->isExpanded(key)) card->setExpanded(flags->isExpanded(key));
    });
    layout->addWidget(_card);

    // One model serves both account pickers; they compare accounts by their code.
    _accounts = new DropdownModel(this);
    QList<DropdownItem> accounts;
    // The key is the account's code, not an id, so picks and the selection's state both carry
    // codes. A name "Cash" with code "1101" is listed as "Cash   1101".
    for (const AccountGuide& account : _choices->accountGuides)
        accounts << DropdownItem{account.totalCode, account.nameAOriginal + QStringLiteral("   ") + account.totalCode,
                                 {account.nameAOriginal, account.totalCode}, QVariant::fromValue(account), account.nameAOriginal};
    _accounts->setItems(accounts);
    _branches = new DropdownModel(this);
    QList<QPair<QString, QString>> branches;
    for (const Branch& b : _choices->branches) branches.append({b.id, b.nameAOriginal});
    _branches->setItems(idItems(branches));
    _currencies = new DropdownModel(this);
    QList<QPair<QString, QString>> currencies;
    for (const Currency& c : _choices->currencies) currencies.append({c.id, c.nameAOriginal});
    _currencies->setItems(idItems(currencies));

    QWidget* body = new QWidget(_card);
    _grid = new QGridLayout(body);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setHorizontalSpacing(12);
    _grid->setVerticalSpacing(10);
    _accountFrom = new SearchableDropdown(_accounts, body);
    _accountFrom->setObjectName(QStringLiteral("accountFromPicker"));
    _accountDropdown(_accountFrom, true);
    _accountTo = new SearchableDropdown(_accounts, body);
    _accountTo->setObjectName(QStringLiteral("accountToPicker"));
    _accountDropdown(_accountTo, false);
    _branch = new SearchableDropdown(_branches, body);
    _branch->setObjectName(QStringLiteral("branchPicker"));
    // The branch and the currency can be changed but not emptied, so unlike the account pickers
    // they have no handler for clearing.
    _branch->setClearable(false);
    connect(_branch, &SearchableDropdown::picked, this,
            [this](const QString& key) { _selection.updateBranch(numfmt::wholeNumber(key)); });
    _currency = new SearchableDropdown(_currencies, body);
    _currency->setObjectName(QStringLiteral("currencyPicker"));
    _currency->setClearable(false);
    connect(_currency, &SearchableDropdown::picked, this,
            [this](const QString& key) { _selection.updateCurrencyId(numfmt::wholeNumber(key)); });
    _dateFrom = new CustomDatePicker(dateFrom, false, tx(QStringLiteral("field.date_from")), body);
    _dateFrom->setObjectName(QStringLiteral("dateFromPicker"));
    _dateTo = new CustomDatePicker(dateTo, false, tx(QStringLiteral("field.date_to")), body);
    _dateTo->setObjectName(QStringLiteral("dateToPicker"));
    // The labels given at construction are fixed texts, so they are set again here for a new
    // language.
    texts->add([this] {
        _dateFrom->input()->setLabel(tx(QStringLiteral("field.date_from")));
        _dateTo->input()->setLabel(tx(QStringLiteral("field.date_to")));
    });
    _withoutOpening = new QCheckBox(body);
    _withoutOpening->setObjectName(QStringLiteral("withoutOpeningCheck"));
    _withoutOpening->setFont(Theme::font());
    texts->add([this] { _withoutOpening->setText(tx(QStringLiteral("kashf_hesab.without_opening"))); });
    // The selection stores the tick as 1 or 0. The signal also fires when code changes the box,
    // which is why _show blocks it.
    connect(_withoutOpening, &QCheckBox::toggled, this, [this](bool on) { _selection.updateWithoutIfttahy(on ? 1 : 0); });
    for (SearchableDropdown* picker : {_accountFrom, _accountTo, _branch, _currency}) picker->setFocusPolicy(Qt::StrongFocus);

    // _layout places these by index: 0 and 1 the accounts, 2 the branch, 3 the currency, 4 and 5
    // the dates. A change of order here moves the fields on the page.
    _boxes[0] = field_rows::labelledKey(QStringLiteral("kashf_hesab.from_account"), _accountFrom, body);
    _boxes[1] = field_rows::labelledKey(QStringLiteral("kashf_hesab.to_account"), _accountTo, body);
    _boxes[2] = field_rows::labelledKey(QStringLiteral("field.branch"), _branch, body);
    _boxes[3] = field_rows::labelledKey(QStringLiteral("field.currency"), _currency, body);
    _boxes[4] = _dateFrom;
    _boxes[5] = _dateTo;
    _layout();
    _card->addChild(body);

    // The present state is shown by hand, and _shown is filled before listening starts so that the
    // first change has something to be compared with.
    _shown = *_selection.state();
    _show(_shown);
    _selection.listen(this, [this](const KashfHesabSelectionCubit::StatePtr& state) {
        // _shown takes the new state before _show runs, and the old one is kept for the
        // comparison. An equal state then leaves the fields untouched.
        const KashfHesabSelectionState previous = std::exchange(_shown, *state);
        if (previous != *state) _show(*state);
    });
    // The branch shown without a choice follows the current branch.
    di::sl().get<BranchCubit>().listen(this, [this](const BranchCubit::StatePtr& state) {
        if (stateIs<CurrentBranchChanged>(state) && !_shown.branch) _show(_shown);
    });
}

QWidget* KashfHesabFilter::firstField() const { return _accountFrom; }

// One set of handlers for both ends of the range; from tells which end is written. Clearing stores
// no value rather than an empty code, so the state can tell the two apart.
void KashfHesabFilter::_accountDropdown(SearchableDropdown* picker, bool from) {
    connect(picker, &SearchableDropdown::picked, this, [this, from](const QString& code) {
        if (from) _selection.updateAccountFrom(code);
        else _selection.updateAccountTo(code);
    });
    connect(picker, &SearchableDropdown::cleared, this, [this, from] {
        if (from) _selection.updateAccountFrom(std::nullopt);
        else _selection.updateAccountTo(std::nullopt);
    });
}

void KashfHesabFilter::_show(const KashfHesabSelectionState& state) {
    _accountFrom->setCurrentKey(state.accountFrom.value_or(QString()));
    _accountTo->setCurrentKey(state.accountTo.value_or(QString()));
    // The choice comes first, then the current branch, then -1: with no choice and current branch
    // 3 the key is "3", with neither it is "-1", meant to match no item.
    const qint64 branch = state.branch.value_or(di::sl().get<BranchCubit>().currentBranchId().value_or(-1));
    _branch->setCurrentKey(QString::number(branch));
    _currency->setCurrentKey(state.currencyId ? QString::number(*state.currencyId) : QString());
    // Without this, setting the tick would send toggled and write back to the selection while its
    // state is still being shown.
    const QSignalBlocker quiet(_withoutOpening);
    _withoutOpening->setChecked(state.withoutIfttahy == 1);
}

// The widest case is tested first; a width that reaches neither limit gives 1.
int KashfHesabFilter::columnsFor(int pageWidth) {
    if (pageWidth >= kFourColumnsWidth) return 4;
    return pageWidth >= statement_page::kWideLayoutWidth ? 2 : 1;
}

void KashfHesabFilter::setColumns(int columns) {
    // Can be called on each resize: the grid is rebuilt when the count changes and left alone
    // otherwise.
    if (columns == _columns) return;
    _columns = columns;
    _layout();
}

void KashfHesabFilter::_layout() {
    // The boxes must leave their old cells before they are added again, or the grid would hold
    // them twice. Removal takes them out of the layout but not from their parent, so their
    // contents stay.
    for (QWidget* box : _boxes) _grid->removeWidget(box);
    _grid->removeWidget(_withoutOpening);
    // Stretches outlive the widgets: going from four columns to two, columns 2 and 3 would
    // otherwise keep their share and leave half the width empty.
    for (int c = 0; c < 4; ++c) _grid->setColumnStretch(c, 0);
    _grid->setVerticalSpacing(_columns >= 4 ? 8 : 10);
    if (_columns >= 4) {
        for (int c = 0; c < 4; ++c) {
            _grid->addWidget(_boxes[c], 0, c);
            _grid->setColumnStretch(c, 1);
        }
        _grid->addWidget(_boxes[4], 1, 0);
        _grid->addWidget(_boxes[5], 1, 1);
        // Spans columns 2 and 3, the room left beside the two dates.
        _grid->addWidget(_withoutOpening, 1, 2, 1, 2, Qt::AlignVCenter);
        return;
    }
    // row goes up with the last box of each row. With two columns the accounts share row 0 and the
    // tick box lands in row 3; with one, the accounts take rows 0 and 1 and the tick box row 4.
    int row = 0;
    if (_columns == 2) {
        _grid->addWidget(_boxes[0], row, 0);
        _grid->addWidget(_boxes[1], row++, 1);
    } else {
        // Even the one-column form uses two grid columns: the accounts span both, while branch and
        // currency, and the two dates, still stand side by side.
        _grid->addWidget(_boxes[0], row++, 0, 1, 2);
        _grid->addWidget(_boxes[1], row++, 0, 1, 2);
    }
    _grid->addWidget(_boxes[2], row, 0);
    _grid->addWidget(_boxes[3], row++, 1);
    _grid->addWidget(_boxes[4], row, 0);
    _grid->addWidget(_boxes[5], row++, 1);
    _grid->addWidget(_withoutOpening, row, 0, 1, 2);
    // Equal stretch keeps the paired fields at the same width whatever their contents.
    _grid->setColumnStretch(0, 1);
    _grid->setColumnStretch(1, 1);
}
