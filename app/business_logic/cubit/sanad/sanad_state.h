/*
 * Gives each voucher operation its own family of result types: an empty Loading struct, a Success
 * struct holding whatever the operation produced, if anything, and an Error struct holding a
 * message. They share the base SanadState, so one pointer type can carry them and a receiver finds
 * the outcome by its dynamic type. MessageState and FormState hold payloads common to several
 * outcomes; the structs built on them add no members, only a distinct type.
 */
#pragma once
// The states of SanadCubit. Every state is a new object; listeners receive each one.
#include <QString>

#include "data/models/sanad.h"

namespace sanad {

struct SanadState {
    // Makes the type polymorphic, which dynamic_cast needs to tell the states apart, and lets a
    // state be destroyed through a SanadState pointer.
    virtual ~SanadState() = default;
};

// A state carrying a message.
struct MessageState : SanadState {
    explicit MessageState(QString message) : msg(std::move(message)) {}
    QString msg;
};
// A state carrying the voucher to show.
struct FormState : SanadState {
    explicit FormState(SanadInvoiceDataPtr data) : sanadInvoiceData(std::move(data)) {}
    SanadInvoiceDataPtr sanadInvoiceData;
};

struct SanadInitial : SanadState {};

struct InitSanadLoading : SanadState {};
struct InitSanadSuccess : SanadState {
    explicit InitSanadSuccess(InitSanadInvoiceData data) : initSanadInvoiceData(std::move(data)) {}
    InitSanadInvoiceData initSanadInvoiceData;
};
struct InitSanadError : MessageState { using MessageState::MessageState; };

struct SanadLoading : SanadState {};
struct SanadSuccess : FormState { using FormState::FormState; };
// A third outcome of this family. It is a sibling of SanadError, so a test for SanadError does not
// match it, while a test for MessageState matches both.
struct SanadEmpty : MessageState { using MessageState::MessageState; };
struct SanadError : MessageState { using MessageState::MessageState; };

struct ShowSanadLoading : SanadState {};
// Same payload as SanadSuccess but an unrelated type: a listener for one ignores the other, and a
// test for FormState catches both.
struct ShowSanadSuccess : FormState { using FormState::FormState; };
struct ShowSanadError : MessageState { using MessageState::MessageState; };

struct CreateNewSanadLoading : SanadState {};
struct CreateNewSanadSuccess : FormState { using FormState::FormState; };
struct CreateNewSanadError : MessageState { using MessageState::MessageState; };

struct StoreSanadLoading : SanadState {};
struct StoreSanadSuccess : SanadState {
    explicit StoreSanadSuccess(QString number) : bondNum(std::move(number)) {}
    QString bondNum;  // the number the server gave the new voucher
};
struct StoreSanadError : MessageState { using MessageState::MessageState; };

struct UpdateSanadLoading : SanadState {};
struct UpdateSanadSuccess : SanadState {};
struct UpdateSanadError : MessageState { using MessageState::MessageState; };

struct DeleteSanadLoading : SanadState {};
struct DeleteSanadSuccess : SanadState {};
struct DeleteSanadError : MessageState { using MessageState::MessageState; };

struct PrintSanadLoading : SanadState {};
struct PrintSanadSuccess : SanadState {
    PrintSanadSuccess(QString url, QString viewUrl) : printUrl(std::move(url)), printViewUrl(std::move(viewUrl)) {}
    QString printUrl;
    QString printViewUrl;
};
struct PrintSanadError : MessageState { using MessageState::MessageState; };

struct ShareSanadLoading : SanadState {};
struct ShareSanadSuccess : SanadState {
    // The three parameters share one type, so arguments passed in the wrong order would still
    // compile.
    ShareSanadSuccess(QString u, QString c, QString e) : url(std::move(u)), code(std::move(c)), expiresAt(std::move(e)) {}
    QString url;
    QString code;
    QString expiresAt;
};
struct ShareSanadError : MessageState { using MessageState::MessageState; };

// The voucher form's lock (other state families have their own state of this name).
struct ToggleReadOnly : SanadState {
    explicit ToggleReadOnly(bool flag) : readOnly(flag) {}
    bool readOnly;
};

}  // namespace sanad
