#pragma once
// The plain data of the vouchers: one row as the server sends it, the form's reference data, the
// per-row choices that are not texts, and the editing model that owns the form's text controllers.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "data/models/account_guide.h"
#include "data/models/branch.h"
#include "data/models/currency.h"
#include "enum/sanad.h"
#include "platform/json_reader.h"
#include "platform/json_text.h"
#include "platform/text_controller.h"

// One row of a voucher. The server stores one record per row and repeats the header on each; every
// value is kept as its text ("" when missing or null).
struct Sanad {
    QString money;
    QString branchCodeId;          // the voucher's branch
    QString parentAccountGuideId;  // the voucher's main account
    QString accountGuideId;        // the row's account
    QString kayedNum;              // the accounting entry the server made
    QString bondNum;
    QString bondDate;              // "yyyy/MM/dd"
    QString sanadState;            // header statement: "sanad_kabd_state" or "sanad_sarf_state"
    QString state;                 // the row's statement
    QString customerPhone;
    QString currencyId;
    QString paymentMethodId;
    QString bankId;                // an account of the chart of accounts
    QString oppositeSanadNum;
    QString relatedBranchId;

    // Reads one server record; the kind chooses the key of the header statement. Other keys are ignored.
    static Sanad fromJson(const json::Value& json, SanadType type);
    // A new row dated today ("yyyy/MM/dd", ASCII digits in every locale) on the given branch ("" without one).
    static Sanad empty(std::optional<qint64> branchCodeId = std::nullopt);
};
Q_DECLARE_METATYPE(Sanad)
using SanadList = QList<Sanad>;

// The reference data of the voucher form, made once per screen from the init answer.
struct InitSanadInvoiceData {
    QList<Branch> branches;
    QList<AccountGuide> accountGuides;  // main account, row accounts and bank accounts
    QList<Currency> currencies;
    QStringList definitionPayMethods;   // payment-method names, in the server's order
    // Hidden row fields. Shared: a successful save of the field choice replaces its contents, so
    // every holder of this data sees the new list without being rebuilt.
    std::shared_ptr<QStringList> sanadMobileClosedColumns = std::make_shared<QStringList>();
};
Q_DECLARE_METATYPE(InitSanadInvoiceData)

// An id chosen on a row: a whole number, or none.
using IdList = QList<std::optional<qint64>>;

// The per-row choices of the voucher form, one entry per row in row order. Entry 0 of
// accountGuideIds is also the voucher's main account.
struct SanadSelectionState {
    IdList currencyIds;
    IdList bankIds;
    IdList accountGuideIds;
    IdList definitionPaymentMethods;  // position in the payment-method names

    struct Changes {
        std::optional<IdList> currencyIds;
        std::optional<IdList> bankIds;
        std::optional<IdList> accountGuideIds;
        std::optional<IdList> definitionPaymentMethods;
    };
    // A new record; every list not given is kept.
    SanadSelectionState copyWith(const Changes& changes = {}) const {
        SanadSelectionState next = *this;
        if (changes.currencyIds) next.currencyIds = *changes.currencyIds;
        if (changes.bankIds) next.bankIds = *changes.bankIds;
        if (changes.accountGuideIds) next.accountGuideIds = *changes.accountGuideIds;
        if (changes.definitionPaymentMethods) next.definitionPaymentMethods = *changes.definitionPaymentMethods;
        return next;
    }
};

using TextControllerPtr = std::shared_ptr<TextController>;
using TextControllerList = QList<TextControllerPtr>;

// The editing model of one voucher. The typed texts live in the controllers, the chosen ids in the
// SanadSelectionState; toSanads brings them together. The row operations keep sanads,
// moneyControllers and stateControllers in step. Shared by pointer, released once by its owner.
class SanadInvoiceData {
public:
    // The list becomes `sanads` itself. With no row the header controllers start empty.
    static std::shared_ptr<SanadInvoiceData> fromSanads(SanadList sanads);
    explicit SanadInvoiceData(SanadList sanads);
    ~SanadInvoiceData();
    SanadInvoiceData(const SanadInvoiceData&) = delete;
    SanadInvoiceData& operator=(const SanadInvoiceData&) = delete;

    SanadList sanads;
    TextControllerPtr bondNumController;
    TextControllerPtr bondDateController;
    TextControllerPtr customerPhoneController;
    TextControllerPtr statementController;
    TextControllerPtr oppositeSanadNumController;
    TextControllerList moneyControllers;
    TextControllerList stateControllers;

    // The store and update body: "val" (one map per row, sixteen text values in the server's order),
    // then "def_branch", "kayed_num", "related_branch_id" and "customer_phone". An id that is none
    // is written as the text "null". Texts go out exactly as typed.
    Json toSanads(const SanadSelectionState& selection, SanadType type) const;

    // Releases the header controllers, then the money and statement controllers; a second call does nothing.
    void dispose();
    bool isDisposed() const { return _disposed; }

    // Per row, the id parsed from the row's text; none where it is empty or not a whole number.
    IdList allCurrencyIds() const;
    IdList allBankIds() const;
    IdList allAccountGuideIds() const;
    IdList allDefinitionPaymentMethods() const;

    static TextControllerPtr makeController(const QString& text = {});

private:
    bool _disposed = false;
};
using SanadInvoiceDataPtr = std::shared_ptr<SanadInvoiceData>;
