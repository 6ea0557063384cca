#pragma once
// The states of the invoice state holder. States have no equality: every emission is delivered.
#include <QString>
#include <memory>

#include "data/models/init_sale_invoice_data.h"
#include "data/models/sale.h"
#include "data/models/sale_invoice_data.h"

using SaleInvoiceDataPtr = std::shared_ptr<SaleInvoiceData>;

struct SaleState {
    virtual ~SaleState() = default;
};

// A state that carries only a message.
struct SaleMessageState : SaleState {
    explicit SaleMessageState(QString m) : msg(std::move(m)) {}
    QString msg;
};
// A state that carries the form now current.
struct SaleFormState : SaleState {
    explicit SaleFormState(SaleInvoiceDataPtr data) : saleInvoiceData(std::move(data)) {}
    SaleInvoiceDataPtr saleInvoiceData;
};

struct SaleInitial : SaleState {};

struct SaleLoading : SaleState {};
struct SaleSuccess : SaleFormState {
    using SaleFormState::SaleFormState;
};
// The page has no invoice; the form shown before stays current and usable.
struct SaleEmpty : SaleMessageState {
    using SaleMessageState::SaleMessageState;
};
struct SaleError : SaleMessageState {
    using SaleMessageState::SaleMessageState;
};

struct InitSaleLoading : SaleState {};
struct InitSaleSuccess : SaleState {
    explicit InitSaleSuccess(InitSaleInvoiceData data) : initSaleInvoiceData(std::move(data)) {}
    InitSaleInvoiceData initSaleInvoiceData;
};
struct InitSaleError : SaleMessageState {
    using SaleMessageState::SaleMessageState;
};

struct ShowSaleLoading : SaleState {};
struct ShowSaleSuccess : SaleFormState {
    using SaleFormState::SaleFormState;
};
struct ShowSaleError : SaleMessageState {
    using SaleMessageState::SaleMessageState;
};

struct CreateNewSaleLoading : SaleState {};
struct CreateNewSaleSuccess : SaleFormState {
    using SaleFormState::SaleFormState;
};
struct CreateNewSaleError : SaleMessageState {
    using SaleMessageState::SaleMessageState;
};

struct StoreSaleLoading : SaleState {};
struct StoreSaleSuccess : SaleState {
    explicit StoreSaleSuccess(QString number) : bondNum(std::move(number)) {}
    QString bondNum;  // "" when the server gave none
};
struct StoreSaleError : SaleMessageState {
    using SaleMessageState::SaleMessageState;
};

struct UpdateSaleLoading : SaleState {};
struct UpdateSaleSuccess : SaleState {};
struct UpdateSaleError : SaleMessageState {
    using SaleMessageState::SaleMessageState;
};

struct DeleteSaleLoading : SaleState {};
struct DeleteSaleSuccess : SaleState {};
struct DeleteSaleError : SaleMessageState {
    using SaleMessageState::SaleMessageState;
};

struct PrintSaleLoading : SaleState {};
struct PrintSaleSuccess : SaleState {
    PrintSaleSuccess(QString url, QString viewUrl) : printUrl(std::move(url)), printViewUrl(std::move(viewUrl)) {}
    QString printUrl;
    QString printViewUrl;
};
struct PrintSaleError : SaleMessageState {
    using SaleMessageState::SaleMessageState;
};

struct ShareSaleLoading : SaleState {};
struct ShareSaleSuccess : SaleState {
    ShareSaleSuccess(QString u, QString c, QString e) : url(std::move(u)), code(std::move(c)), expiresAt(std::move(e)) {}
    QString url;
    QString code;
    QString expiresAt;
};
struct ShareSaleError : SaleMessageState {
    using SaleMessageState::SaleMessageState;
};

struct FetchSourceSalesLoading : SaleState {};
// The source invoice's rows as the server sent them, and, when there are rows, the form now
// current: a copy of the source invoice to be stored as a new return (its invoice numbers cleared).
struct FetchSourceSalesSuccess : SaleState {
    FetchSourceSalesSuccess(SaleList rows, SaleInvoiceDataPtr data)
        : sales(std::move(rows)), saleInvoiceData(std::move(data)) {}
    SaleList sales;
    SaleInvoiceDataPtr saleInvoiceData;  // null when there are no rows
};
struct FetchSourceSalesError : SaleMessageState {
    using SaleMessageState::SaleMessageState;
};

struct ToggleReadOnly : SaleState {
    explicit ToggleReadOnly(bool value) : readOnly(value) {}
    bool readOnly;
};
