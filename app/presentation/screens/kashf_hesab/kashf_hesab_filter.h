#pragma once
// The statement's filter card ("filter.search_options"): the account range, branch, currency, the
// two dates and "without opening balances". Choices go to KashfHesabSelectionCubit; each field is
// set again only when its own value there changes. Its fields are Tab stops in reading order (the
// screen's traversal group orders them). Expanded as the section flag
// "kashf_hesab_search_options" says. Object names: "accountFromPicker", "accountToPicker",
// "branchPicker", "currencyPicker", "dateFromPicker", "dateToPicker", "withoutOpeningCheck".
#include <QWidget>
#include <memory>

#include "business_logic/cubit/kashf_hesab/kashf_hesab_selection_cubit.h"
#include "data/models/kashf_hesab.h"

class CustomDatePicker;
class DropdownModel;
class KashfHesabSettingCubit;
class QCheckBox;
class QGridLayout;
class SearchableDropdown;
class SectionCard;
class TextController;

class KashfHesabFilter : public QWidget {
    Q_OBJECT
public:
    // The fields in columns: 1 below statement_page::kWideLayoutWidth (each account on its own line),
    // 2 from it, 4 from kFourColumnsWidth, where the fields take two lines (the accounts, branch and
    // currency; the dates and the check) and leave the lines of a statement room on the page.
    static constexpr int kFourColumnsWidth = 1200;
    static int columnsFor(int pageWidth);

    KashfHesabFilter(std::shared_ptr<const InitKashfHesabData> choices, TextController* dateFrom, TextController* dateTo,
                     int columns, KashfHesabSelectionCubit& selection, KashfHesabSettingCubit& settings,
                     QWidget* parent = nullptr);

    void setColumns(int columns);
    SectionCard* card() const { return _card; }
    // The field the statement starts at (the first of the Tab order).
    QWidget* firstField() const;

private:
    void _accountDropdown(SearchableDropdown* picker, bool from);
    void _show(const KashfHesabSelectionState& state);
    void _layout();

    std::shared_ptr<const InitKashfHesabData> _choices;
    KashfHesabSelectionCubit& _selection;
    KashfHesabSelectionState _shown;
    int _columns;
    SectionCard* _card;
    QGridLayout* _grid;
    DropdownModel* _accounts;
    DropdownModel* _branches;
    DropdownModel* _currencies;
    SearchableDropdown* _accountFrom;
    SearchableDropdown* _accountTo;
    SearchableDropdown* _branch;
    SearchableDropdown* _currency;
    CustomDatePicker* _dateFrom;
    CustomDatePicker* _dateTo;
    QCheckBox* _withoutOpening;
    QWidget* _boxes[6] = {};
};
