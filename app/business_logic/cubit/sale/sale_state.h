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

struct SaleInitial : SaleState {};

struct SaleLoading : SaleState {};
struct SaleSuccess : SaleState {
    explicit SaleSuccess(SaleInvoiceDataPtr data) : saleInvoiceData(std::move(data)) {}
    SaleInvoiceDataPtr saleInvoiceData;
};
// The page has no invoice; the form shown before stays current and usable.
struct SaleEmpty : SaleState {
    explicit SaleEmpty(QString m) : msg(std::move(m)) {}
    QString msg;
};
struct SaleError : SaleState {
    explicit SaleError(QString m) : msg(std::move(m)) {}
    QString msg;
};

struct InitSaleLoading : SaleState {};
struct InitSaleSuccess : SaleState {
    explicit InitSaleSuccess(InitSaleInvoiceData data) : initSaleInvoiceData(std::move(data)) {}
    InitSaleInvoiceData initSaleInvoiceData;
};
struct InitSaleError : SaleState {
    explicit InitSaleError(QString m) : msg(std::move(m)) {}
    QString msg;
};

struct ShowSaleLoading : SaleState {};
struct ShowSaleSuccess : SaleState {
    explicit ShowSaleSuccess(SaleInvoiceDataPtr data) : saleInvoiceData(std::move(data)) {}
    SaleInvoiceDataPtr saleInvoiceData;
};
struct ShowSaleError : SaleState {
    explicit ShowSaleError(QString m) : msg(std::move(m)) {}
    QString msg;
};

struct CreateNewSaleLoading : SaleState {};
struct CreateNewSaleSuccess : SaleState {
    explicit CreateNewSaleSuccess(SaleInvoiceDataPtr data) : saleInvoiceData(std::move(data)) {}
    SaleInvoiceDataPtr saleInvoiceData;
};
struct CreateNewSaleError : SaleState {
    explicit CreateNewSaleError(QString m) : msg(std::move(m)) {}
    QString msg;
};

struct StoreSaleLoading : SaleState {};
struct StoreSaleSuccess : SaleState {
    explicit StoreSaleSuccess(QString number) : bondNum(std::move(number)) {}
    QString bondNum;  // "" when the server gave none
};
struct StoreSaleError : SaleState {
    explicit StoreSaleError(QString m) : msg(std::move(m)) {}
    QString msg;
};

struct UpdateSaleLoading : SaleState {};
struct UpdateSaleSuccess : SaleState {};
struct UpdateSaleError : SaleState {
    explicit UpdateSaleError(QString m) : msg(std::move(m)) {}
    QString msg;
};

struct DeleteSaleLoading : SaleState {};
struct DeleteSaleSuccess : SaleState {};
struct DeleteSaleError : SaleState {
    explicit DeleteSaleError(QString m) : msg(std::move(m)) {}
    QString msg;
};

struct PrintSaleLoading : SaleState {};
struct PrintSaleSuccess : SaleState {
    PrintSaleSuccess(QString url, QString viewUrl) : printUrl(std::move(url)), printViewUrl(std::move(viewUrl)) {}
    QString printUrl;
    QString printViewUrl;
};
struct PrintSaleError : SaleState {
    explicit PrintSaleError(QString m) : msg(std::move(m)) {}
    QString msg;
};

struct ShareSaleLoading : SaleState {};
struct ShareSaleSuccess : SaleState {
    ShareSaleSuccess(QString u, QString c, QString e) : url(std::move(u)), code(std::move(c)), expiresAt(std::move(e)) {}
    QString url;
    QString code;
    QString expiresAt;
};
struct ShareSaleError : SaleState {
    explicit ShareSaleError(QString m) : msg(std::move(m)) {}
    QString msg;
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
struct FetchSourceSalesError : SaleState {
    explicit FetchSourceSalesError(QString m) : msg(std::move(m)) {}
    QString msg;
};

struct ToggleReadOnly : SaleState {
    explicit ToggleReadOnly(bool value) : readOnly(value) {}
    bool readOnly;
};
