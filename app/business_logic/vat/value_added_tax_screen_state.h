#pragma once
// What the VAT declaration screen holds, without any widget: the shown declaration with its
// position and total, the modes (view, edit, new), the branch filter, the four header fields and
// the table, and the operations of the screen's buttons. The screen renders it and asks the user
// before anything that would drop edits; every answer is applied only while this object lives.
// While a load, a save or a delete is under way nothing else starts: no new declaration, no edit,
// no other save or delete, no branch choice, and no load during a save or a delete.
#include <QObject>
#include <memory>
#include <optional>

#include "business_logic/vat/vat_table.h"
#include "data/repos/branch_repo.h"
#include "data/services/value_added_tax_service.h"
#include "platform/text_controller.h"

class BranchCubit;

class ValueAddedTaxScreenState : public QObject {
    Q_OBJECT
public:
    // branchCubit: the session's (the container's when none is given); service: the screen's own.
    explicit ValueAddedTaxScreenState(QObject* parent = nullptr, BranchCubit* branchCubit = nullptr,
                                      std::unique_ptr<ValueAddedTaxService> service = {});
    ~ValueAddedTaxScreenState() override;

    // Reads the branch, asks for the branch list when needed and loads the last declaration.
    void initState();

    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    bool deleting() const { return _deleting; }
    // A load, a save or a delete is under way.
    bool busy() const { return _loading || _saving || _deleting; }
    // A new declaration may be started: nothing is under way, no edits are open and a failed load
    // is not all there is on screen (its retry comes first). Under "all branches" _onNew says why not.
    bool canStart() const { return !busy() && !_editMode && !(_message && !_shown); }
    bool editMode() const { return _editMode; }
    bool creating() const { return _creating; }
    const std::optional<QString>& message() const { return _message; }
    const std::optional<ValueAddedTax>& shown() const { return _shown; }
    qint64 totalCount() const { return _totalCount; }
    qint64 currentPosition() const { return _currentPosition; }
    std::optional<qint64> selectedBranchId() const { return _selectedBranchId; }
    const BranchList& branches() const { return _branches; }

    TextController* dateFrom() const { return _dateFrom; }
    TextController* dateTo() const { return _dateTo; }
    TextController* sanadDate() const { return _sanadDate; }
    TextController* statement() const { return _statement; }
    VatTable* table() const { return _table; }

    // The filter's branches: list order, ids that are whole numbers, each id once.
    QList<std::pair<qint64, QString>> _uniqueBranches() const;
    // The selected id when exactly one offered branch has it, else none ("all branches" shows).
    std::optional<qint64> _selectedDropdownBranchId() const;
    // True when a declaration with an id is shown (edit and delete are offered outside edit mode).
    bool hasStoredDeclaration() const { return _shown && !_shown->id.isEmpty(); }
    // A branch is chosen in the filter (not "all branches"): a new declaration may be created.
    bool branchChosen() const { return _selectedBranchId.value_or(0) > 0; }

    void _loadData(const QString& direction);
    void _onNew();
    void edit();
    void cancel();
    void _save();
    void _delete();  // after the user confirmed
    void chooseBranch(std::optional<qint64> branchId);
    void _fetchTaxValues();
    ValueAddedTax _buildVat() const;

signals:
    // Anything shown changed (a rebuild); the table's values announce themselves.
    void changed();
    // A message for a snack bar.
    void notify(const QString& text, bool error);
    // A save was refused: one of the declaration's dates (`field`: its date, the period's start or
    // end) is empty or not a date; the screen shows why at it.
    void dateRefused(TextController* field);

private:
    void _populateFromVat(const std::optional<ValueAddedTax>& vat);
    void _clearForm();
    void _load(const QString& direction, std::optional<qint64> lastId, bool afterDelete);
    // The shown declaration's own branch, read as the whole number it is ("3" or "3.0"); none when
    // nothing stored is shown or its branch is no whole number.
    std::optional<qint64> _ownBranch() const;
    // A stored declaration whose branch is no whole number is never updated: it could only go under
    // another branch. True (and the trader told) when so.
    bool _refusedForItsBranch();

    BranchCubit* _branchCubit;
    std::unique_ptr<ValueAddedTaxService> _service;
    bool _loading = true;
    bool _saving = false;
    bool _deleting = false;
    bool _editMode = false;
    bool _creating = false;
    std::optional<QString> _message;
    std::optional<ValueAddedTax> _shown;
    qint64 _totalCount = 0;
    qint64 _currentPosition = 0;
    std::optional<qint64> _selectedBranchId;
    BranchList _branches;
    TextController* _dateFrom;
    TextController* _dateTo;
    TextController* _sanadDate;
    TextController* _statement;
    VatTable* _table;
};
