#pragma once
// The statement's filter choices: an immutable value, replaced one field at a time.
#include <QString>
#include <optional>

#include "platform/cubit.h"

// An argument of copyWith: "not given" (the default) keeps the field; a value, or std::nullopt to
// clear it, replaces the field.
template <class T>
class Given {
public:
    Given() = default;
    Given(std::nullopt_t) : _given(true) {}  // NOLINT: reads as `.branch = std::nullopt`
    Given(T value) : _given(true), _value(std::move(value)) {}  // NOLINT
    Given(std::optional<T> value) : _given(true), _value(std::move(value)) {}  // NOLINT

    std::optional<T> orKeep(const std::optional<T>& current) const { return _given ? _value : current; }

private:
    bool _given = false;
    std::optional<T> _value;
};

struct KashfHesabSelectionChanges {
    Given<QString> accountFrom;
    Given<QString> accountTo;
    Given<qint64> branch;
    Given<qint64> currencyId;
    Given<qint64> withoutIfttahy;
};

struct KashfHesabSelectionState {
    std::optional<QString> accountFrom;   // total code of the first account of the range
    std::optional<QString> accountTo;     // total code of the last account of the range
    std::optional<qint64> currencyId;
    std::optional<qint64> branch;         // none: the screen's current branch
    std::optional<qint64> withoutIfttahy; // 1 leaves the opening balances out

    // state.copyWith({.branch = std::nullopt}) clears the branch; copyWith() is an equal copy.
    KashfHesabSelectionState copyWith(const KashfHesabSelectionChanges& changes = {}) const {
        KashfHesabSelectionState next;
        next.accountFrom = changes.accountFrom.orKeep(accountFrom);
        next.accountTo = changes.accountTo.orKeep(accountTo);
        next.branch = changes.branch.orKeep(branch);
        next.currencyId = changes.currencyId.orKeep(currencyId);
        next.withoutIfttahy = changes.withoutIfttahy.orKeep(withoutIfttahy);
        return next;
    }
    bool operator==(const KashfHesabSelectionState&) const = default;
};

class KashfHesabSelectionCubit : public Cubit<KashfHesabSelectionState> {
    Q_OBJECT
public:
    KashfHesabSelectionCubit() : Cubit(std::make_shared<const KashfHesabSelectionState>()) {}

    void updateAccountFrom(const std::optional<QString>& totalCode) { change({.accountFrom = totalCode}); }
    void updateAccountTo(const std::optional<QString>& totalCode) { change({.accountTo = totalCode}); }
    void updateBranch(std::optional<qint64> branch) { change({.branch = branch}); }
    void updateCurrencyId(std::optional<qint64> currencyId) { change({.currencyId = currencyId}); }
    void updateWithoutIfttahy(qint64 withoutIfttahy) { change({.withoutIfttahy = withoutIfttahy}); }

private:
    void change(const KashfHesabSelectionChanges& changes) {
        emitState(std::make_shared<const KashfHesabSelectionState>(state()->copyWith(changes)));
    }
};
