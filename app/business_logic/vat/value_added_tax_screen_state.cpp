/*
 * Drives the VAT declaration screen: it loads, creates, edits, saves and deletes one declaration
 * at a time and offers the branches to filter by. The stored declaration is kept in _shown, while
 * typing goes only into the text fields and the table, so cancelling can restore from _shown and
 * saving collects from the fields. Loads, saves and deletes each raise a flag, send a request and
 * continue in a callback that lowers the flag first, because busy() would otherwise refuse the
 * load that follows. A successful save or delete ends in a fresh load of the last declaration.
 */
#include "business_logic/vat/value_added_tax_screen_state.h"

#include <QSet>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
#include "core/date_text.h"
#include "core/number_format.h"
#include "platform/continuation.h"
#include "platform/localization.h"

ValueAddedTaxScreenState::ValueAddedTaxScreenState(QObject* parent, BranchCubit* branchCubit,
                                                   std::unique_ptr<ValueAddedTaxService> service)
    : QObject(parent),
      _branchCubit(branchCubit ? branchCubit : &di::sl().get<BranchCubit>()),
      _service(service ? std::move(service) : std::make_unique<ValueAddedTaxService>()),
      _dateFrom(new TextController(QString(), this)),
      _dateTo(new TextController(QString(), this)),
      _sanadDate(new TextController(QString(), this)),
      _statement(new TextController(QString(), this)),
      _table(new VatTable(this)) {}

ValueAddedTaxScreenState::~ValueAddedTaxScreenState() {
    for (TextController* controller : {_dateFrom, _dateTo, _sanadDate, _statement}) controller->release();
}

void ValueAddedTaxScreenState::initState() {
    _selectedBranchId = _branchCubit->currentBranchId();
    const auto state = _branchCubit->state();
    // A branch list already there is taken as it is. When another user of the cubit is loading it,
    // no second request is made and the listener below picks up the result.
    if (auto success = stateAs<BranchSuccess>(state)) _branches = success->branches;
    else if (!stateIs<BranchLoading>(state)) _branchCubit->myBranches();
    _branchCubit->listen(this, [this](const std::shared_ptr<const BranchState>& s) {
        if (auto success = stateAs<BranchSuccess>(s)) {
            _branches = success->branches;
            emit changed();
        } else if (auto error = stateAs<BranchError>(s)) {
            emit notify(error->msg, true);
        }
    });
    // Calls _load directly because _loading starts out true: _loadData would see busy() and
    // return, and the screen would stay in its loading state.
    _load(QStringLiteral("last"), std::nullopt, false);
}

QList<std::pair<qint64, QString>> ValueAddedTaxScreenState::_uniqueBranches() const {
    QList<std::pair<qint64, QString>> out;
    QSet<qint64> taken;
    for (const Branch& branch : _branches) {
        const auto id = numfmt::wholeNumber(branch.id);
        // A branch without a whole-number id cannot be used as a filter and is skipped. Of two
        // branches with the same id the first in the list wins.
        if (!id || taken.contains(*id)) continue;
        taken.insert(*id);
        out.append({*id, branch.nameAOriginal.isEmpty() ? branch.nameA : branch.nameAOriginal});
    }
    return out;
}

// A selected id that is not in the list gives none here, yet _selectedBranchId keeps it and
// requests still go out for that branch.
std::optional<qint64> ValueAddedTaxScreenState::_selectedDropdownBranchId() const {
    if (!_selectedBranchId) return std::nullopt;
    int matches = 0;
    for (const auto& [id, name] : _uniqueBranches()) matches += id == *_selectedBranchId;
    return matches == 1 ? _selectedBranchId : std::nullopt;
}

void ValueAddedTaxScreenState::_loadData(const QString& direction) {
    // Nothing is loaded over a write under way (its answer decides what shows next), nor over a load
    // (two answers would race for the screen).
    if (busy()) return;
    // Stays empty when nothing stored is shown, for example after a save whose answer carried no
    // declaration; the service then gets only the direction and the branch.
    std::optional<qint64> lastId;
    if (_shown && !_shown->id.isEmpty()) lastId = numfmt::wholeNumber(_shown->id);
    _load(direction, lastId, false);
}

// Does not check busy() itself, so callers must make sure nothing is under way. afterDelete
// matters only when the load fails: it decides whether the declaration on screen may stay.
void ValueAddedTaxScreenState::_load(const QString& direction, std::optional<qint64> lastId, bool afterDelete) {
    _loading = true;
    emit changed();
    // No chosen branch is sent as 0, the same value branchChosen() counts as "all branches".
    thenWhileAlive(this, _service->index(_selectedBranchId.value_or(0), lastId, direction),
                   [this, afterDelete](const ResultMap& map) {
                       _loading = false;
                       if (result::ok(map)) {
                           _totalCount = map.value(QStringLiteral("total_count")).toLongLong();
                           _currentPosition = map.value(QStringLiteral("current_position")).toLongLong();
                           const QVariant vat = map.value(QStringLiteral("vat"));
                           // A successful answer without a declaration is a valid result: it
                           // empties the form and leaves _shown unset.
                           _populateFromVat(vat.canConvert<ValueAddedTax>() ? std::optional(vat.value<ValueAddedTax>())
                                                                             : std::nullopt);
                           _editMode = false;
                           _creating = false;
                           // A load that worked replaces the message of one that failed before.
                           _message.reset();
                       } else {
                           // On a failure the declaration shown before, its position and the total
                           // all stay. The message together with an empty _shown is what makes
                           // canStart() refuse a new declaration until a load works.
                           const QVariant msg = map.value(QStringLiteral("msg"));
                           _message = msg.isValid() ? std::optional(msg.toString()) : std::nullopt;
                           // The declaration just deleted is never shown again as if it were stored.
                           if (afterDelete) _populateFromVat(std::nullopt);
                       }
                       emit changed();
                   });
}

void ValueAddedTaxScreenState::_populateFromVat(const std::optional<ValueAddedTax>& vat) {
    // cancel and _save pass _shown itself, in which case this assigns it to itself. Setting it
    // first also means an empty argument both forgets the declaration and clears the form.
    _shown = vat;
    if (!vat) {
        _clearForm();
        return;
    }
    _dateFrom->setText(vat->dateFrom);
    _dateTo->setText(vat->dateTo);
    _sanadDate->setText(vat->sanadDate);
    _statement->setText(vat->state);
    _table->populate(*vat);
}

void ValueAddedTaxScreenState::_clearForm() {
    for (TextController* controller : {_dateFrom, _dateTo, _sanadDate, _statement}) controller->clear();
    _table->clear();
}

void ValueAddedTaxScreenState::_onNew() {
    if (!canStart()) return;
    if (!branchChosen()) {
        // A declaration belongs to one branch: "all branches" is no place to create one.
        emit notify(tx(QStringLiteral("vat.choose_branch_first")), true);
        return;
    }
    // The old declaration must go before a new one is typed: _buildVat copies id and number from
    // _shown, and cancel uses its absence to know there is nothing to restore.
    _shown.reset();
    _clearForm();
    // Only the declaration's own date gets a default. The two period dates stay empty, and _save
    // refuses them until they are filled.
    _sanadDate->setText(date_text::today());
    _editMode = true;
    _creating = true;
    emit changed();
}

void ValueAddedTaxScreenState::edit() {
    // The branch check comes last because it also tells the user; with the earlier conditions
    // first, no message appears when editing was not possible anyway.
    if (busy() || _editMode || !hasStoredDeclaration() || _refusedForItsBranch()) return;
    _editMode = true;
    emit changed();
}

void ValueAddedTaxScreenState::cancel() {
    // A save under way is answered first: what shows then is what was stored or what was typed.
    if (_saving || !_editMode) return;
    _editMode = false;
    _creating = false;
    // Dropping a new declaration leaves nothing to go back to, so the last stored one is loaded.
    // Otherwise _shown still holds the values from before the edit and is written back over what
    // was typed.
    if (!_shown) {
        _loadData(QStringLiteral("last"));
        return;
    }
    _populateFromVat(_shown);
    emit changed();
}

std::optional<qint64> ValueAddedTaxScreenState::_ownBranch() const {
    // The branch arrives as a number, "3" or "3.0" alike.
    if (!_shown) return std::nullopt;
    return numfmt::wholeNumber(numfmt::countText(Decimal::parse(_shown->branchId)));
}

bool ValueAddedTaxScreenState::_refusedForItsBranch() {
    if (!_shown || _ownBranch()) return false;
    emit notify(tx(QStringLiteral("vat.branch_unreadable")), true);
    return true;
}

ValueAddedTax ValueAddedTaxScreenState::_buildVat() const {
    ValueAddedTax vat;
    // Id and number have no field on the screen, so they come from the shown declaration. For a
    // new one _shown is empty and both keep their defaults.
    if (_shown) {
        vat.id = _shown->id;
        vat.sanadNum = _shown->sanadNum;
    }
    vat.sanadDate = _sanadDate->text();
    vat.dateFrom = _dateFrom->text();
    vat.dateTo = _dateTo->text();
    vat.state = _statement->text();
    // A stored declaration stays in its own branch whatever the filter shows (one that is no whole
    // number keeps its text, and _save refuses it); only a new one takes the filter's branch.
    if (_creating || !_shown) vat.branchId = QString::number(_selectedBranchId.value_or(0));
    else if (const std::optional<qint64> own = _ownBranch()) vat.branchId = QString::number(*own);
    else vat.branchId = _shown->branchId;
    _table->fillInto(vat);
    return vat;
}

void ValueAddedTaxScreenState::_save() {
    if (busy() || !_editMode) return;
    // Checked again although _onNew did so: chooseBranch does not look at edit mode, and if its
    // load fails the new declaration stays open under the changed filter.
    if (_creating && !branchChosen()) {
        emit notify(tx(QStringLiteral("vat.choose_branch_first")), true);  // edit mode stays, nothing is lost
        return;
    }
    if (!_creating && _refusedForItsBranch()) return;
    // No date of the declaration is sent unsettled (date_text::forWrite): a typed one must read and
    // goes in its written form, the stored declaration's own goes as it came; an empty or unreadable
    // one refuses the save at its field.
    const bool stored = !_creating && _shown;
    // Pairs each field with the text the stored declaration came with, in the order in which a
    // refusal is reported. A new declaration has no such text, and forWrite is then given none.
    const std::pair<TextController*, QString> dates[] = {{_sanadDate, stored ? _shown->sanadDate : QString()},
                                                         {_dateFrom, stored ? _shown->dateFrom : QString()},
                                                         {_dateTo, stored ? _shown->dateTo : QString()}};
    QStringList settled;
    // All three dates are settled before any field is rewritten, so a refusal at the third leaves
    // the first two as typed.
    for (const auto& [field, own] : dates) {
        const std::optional<QString> text = date_text::forWrite(field->text(), stored ? std::optional(own) : std::nullopt);
        if (!text) {
            emit dateRefused(field);
            return;
        }
        settled << *text;
    }
    // Must happen before _buildVat, which reads the dates back from these fields.
    for (qsizetype i = 0; i < settled.size(); ++i) dates[i].first->setText(settled[i]);
    _saving = true;
    emit changed();
    const ValueAddedTax vat = _buildVat();
    auto future = _creating ? _service->store(vat) : _service->update(vat);
    thenWhileAlive(this, future, [this](const ResultMap& map) {
        _saving = false;
        if (!result::ok(map)) {
            // Edit mode stays, with everything entered.
            const QVariant msg = map.value(QStringLiteral("msg"));
            // An answer whose msg is missing or not a text gets the general error text instead.
            emit notify(msg.typeId() == QMetaType::QString ? msg.toString() : failure::kAccountError, true);
            emit changed();
            return;
        }
        const QVariant vat = map.value(QStringLiteral("vat"));
        // Takes over what the server stored, including an id given to a new declaration, so the
        // reload below can send that id. Without a declaration in the answer the form keeps its
        // texts until the reload.
        _shown = vat.canConvert<ValueAddedTax>() ? std::optional(vat.value<ValueAddedTax>()) : std::nullopt;
        if (_shown) _populateFromVat(_shown);
        emit notify(tx(QStringLiteral("message.save_success")), false);
        // Edit mode ends before the reload starts, so a reload that fails still leaves the saved
        // declaration in view mode.
        _editMode = false;
        _creating = false;
        emit changed();
        _loadData(QStringLiteral("last"));
    });
}

void ValueAddedTaxScreenState::_delete() {
    if (busy() || !hasStoredDeclaration() || _editMode) return;
    // Copied for the callback, which needs the id for the reload; the declaration itself stays on
    // screen until that load answers.
    const QString id = _shown->id;
    _deleting = true;
    emit changed();
    thenWhileAlive(this, _service->destroy(id), [this, id](const ResultMap& map) {
        _deleting = false;
        if (!result::ok(map)) {
            emit changed();
            emit notify(result::msg(map), true);
            return;
        }
        emit notify(tx(QStringLiteral("message.delete_success")), false);
        // Goes past _loadData to set afterDelete: if this load fails, the form is emptied instead
        // of keeping the deleted declaration.
        _load(QStringLiteral("last"), numfmt::wholeNumber(id), true);
    });
}

// An empty branchId selects "all branches". The last declaration is reloaded under the new filter.
void ValueAddedTaxScreenState::chooseBranch(std::optional<qint64> branchId) {
    // The filter keeps the branch of what is under way: a load's answer belongs to it.
    if (busy()) return;
    _selectedBranchId = branchId;
    emit changed();
    _loadData(QStringLiteral("last"));
}

// Asks for the amounts of the typed period and does nothing until both dates are filled. A failed
// answer only gives a message and leaves the table alone; a good one replaces amounts but keeps
// the typed adjustments and corrections.
void ValueAddedTaxScreenState::_fetchTaxValues() {
    if (_dateFrom->text().isEmpty() || _dateTo->text().isEmpty()) return;
    thenWhileAlive(this, _service->getTaxValue(_selectedBranchId.value_or(0), _dateFrom->text(), _dateTo->text()),
                   [this](const ResultMap& map) {
                       if (!result::ok(map)) {
                           emit notify(result::msg(map), true);
                           return;
                       }
                       _table->applyFetched(map);
                   });
}
