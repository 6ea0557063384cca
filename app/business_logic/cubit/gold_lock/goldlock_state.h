/*
 * Gives each server operation, and the creation of a new lock, its own loading, success and error
 * types, so a listener learns from the type alone what happened. Shared contents sit in small
 * bases: a failure has a message, a row failure adds an index, and a model state carries the
 * editing model. A listener can therefore handle one exact outcome or a whole group, such as any
 * GoldlockFailure, with a single cast.
 */
#pragma once
// The states of the gold-lock state holder.
#include <QList>
#include <QString>

#include "data/models/gold_lock.h"
#include "data/models/gold_lock_invoice_data.h"

struct GoldlockState {
    // The virtual destructor makes the states polymorphic, which dynamic casts need to tell even
    // the empty ones apart.
    virtual ~GoldlockState() = default;
};
struct GoldlockInitial : GoldlockState {};

// A failure: the server's message or "SomeThing Went Wrong".
struct GoldlockFailure : GoldlockState {
    explicit GoldlockFailure(QString message) : message(std::move(message)) {}
    QString message;
};
// A failure of the write of one row.
struct GoldlockRowFailure : GoldlockFailure {
    GoldlockRowFailure(QString message, int index) : GoldlockFailure(std::move(message)), index(index) {}
    // The row position given when the write was requested; it is not looked up again when the
    // answer arrives.
    int index;
};
// A new editing model is current.
struct GoldlockModelState : GoldlockState {
    explicit GoldlockModelState(GoldLockInvoiceDataPtr data) : data(std::move(data)) {}
    // This is the live model, not a snapshot. Once another model is current, replaceModel has
    // disposed the controllers behind an older state, so only the latest one should be used for
    // editing.
    GoldLockInvoiceDataPtr data;
};

struct InitGoldlockLoading : GoldlockState {};
// Not a GoldlockModelState: it brings the item cards and account guides to choose from and leaves
// the current model alone.
struct InitGoldlockSuccess : GoldlockState {
    explicit InitGoldlockSuccess(InitGoldLockInvoiceData data) : data(std::move(data)) {}
    InitGoldLockInvoiceData data;
};
struct InitGoldlockError : GoldlockFailure { using GoldlockFailure::GoldlockFailure; };

struct GoldlockLoading : GoldlockState {};
// By the time this is emitted, the read-only flags have been rebuilt for the page.
struct GoldlockSuccess : GoldlockModelState { using GoldlockModelState::GoldlockModelState; };
struct GoldlockError : GoldlockFailure { using GoldlockFailure::GoldlockFailure; };

struct ShowGoldlockLoading : GoldlockState {};
struct ShowGoldlockSuccess : GoldlockModelState { using GoldlockModelState::GoldlockModelState; };
struct ShowGoldlockError : GoldlockFailure { using GoldlockFailure::GoldlockFailure; };

// Creation is synchronous, so this state and its outcome are both emitted within the same call.
struct CreateNewGoldlockLoading : GoldlockState {};
struct CreateNewGoldlockSuccess : GoldlockModelState { using GoldlockModelState::GoldlockModelState; };
struct CreateNewGoldlockError : GoldlockFailure { using GoldlockFailure::GoldlockFailure; };

struct StoreGoldlockLoading : GoldlockState {};
// Carries no bond number, although the answer must contain one for this state to be reached.
struct StoreGoldlockSuccess : GoldlockState {};
struct StoreGoldlockError : GoldlockRowFailure { using GoldlockRowFailure::GoldlockRowFailure; };

struct UpdateGoldlockLoading : GoldlockState {};
struct UpdateGoldlockSuccess : GoldlockState {};
struct UpdateGoldlockError : GoldlockRowFailure { using GoldlockRowFailure::GoldlockRowFailure; };

// Deletion states name the lock (by bond number) they are about.
struct DeleteGoldlockLoading : GoldlockState {
    explicit DeleteGoldlockLoading(QString bondNum) : bondNum(std::move(bondNum)) {}
    QString bondNum;
};
struct DeleteGoldlockSuccess : GoldlockState {
    explicit DeleteGoldlockSuccess(QString bondNum) : bondNum(std::move(bondNum)) {}
    QString bondNum;
};
// Derives from GoldlockFailure rather than GoldlockRowFailure, because a bond number still fits
// its lock after rows have moved.
struct DeleteGoldlockError : GoldlockFailure {
    DeleteGoldlockError(QString message, QString bondNum) : GoldlockFailure(std::move(message)), bondNum(std::move(bondNum)) {}
    QString bondNum;
};

struct PrintGoldlockLoading : GoldlockState {};
struct PrintGoldlockSuccess : GoldlockState {
    // Both links are plain strings, so a swapped order would compile; the print link comes first.
    PrintGoldlockSuccess(QString printUrl, QString printViewUrl)
        : printUrl(std::move(printUrl)), printViewUrl(std::move(printViewUrl)) {}
    QString printUrl;
    QString printViewUrl;
};
struct PrintGoldlockError : GoldlockFailure { using GoldlockFailure::GoldlockFailure; };

struct ShareGoldlockLoading : GoldlockState {};
struct ShareGoldlockSuccess : GoldlockState {
    ShareGoldlockSuccess(QString url, QString code, QString expiresAt)
        : url(std::move(url)), code(std::move(code)), expiresAt(std::move(expiresAt)) {}
    QString url;
    QString code;
    // The server's "expires_at" entry kept as text; it is not parsed into a date here.
    QString expiresAt;
};
struct ShareGoldlockError : GoldlockFailure { using GoldlockFailure::GoldlockFailure; };

namespace goldlock {
// The per-row read-only flags; every such state carries the holder's one list. (The invoice
// screens have a state of the same name; this one is the gold-lock holder's own.)
struct ToggleReadOnly : GoldlockState {
    explicit ToggleReadOnly(std::shared_ptr<QList<bool>> readOnlyRows) : readOnlyRows(std::move(readOnlyRows)) {}
    // Later toggles show through states emitted earlier, since they share the list. A listener
    // that compares old and new flags must keep its own copy.
    std::shared_ptr<QList<bool>> readOnlyRows;
};
}  // namespace goldlock
