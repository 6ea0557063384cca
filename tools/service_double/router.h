#pragma once
// Dispatch of the stand-in: each request is matched on its method and its path, split at "/" while
// still percent-encoded and decoded segment by segment, so "A%2F1%202" stays one segment "A/1 2".
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/json_text.h"

class Store;

using HeaderPairs = QList<QPair<QByteArray, QByteArray>>;

struct Request {
    QByteArray method;
    QStringList segments;                  // decoded path segments
    QList<QPair<QString, QString>> query;  // decoded query pairs, in order
    HeaderPairs headers;
    QByteArray body;
    QStringList params;  // the segments that matched "{}" in the route's pattern
    QString token;       // the bearer token of an authorised request
    QString origin;      // "https://127.0.0.1:<port>", for links back to this server

    QByteArray header(const QByteArray& name) const;
    bool hasQuery(const QString& key) const;
    QString queryValue(const QString& key) const;
    // The body read as a JSON object; throws when it is not one.
    Json jsonBody() const;
    // The body read as an "application/x-www-form-urlencoded" form.
    QList<QPair<QString, QString>> formBody() const;
};

struct Reply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    static Reply json(const Json& value, int status = 200);
    // A refusal: {"message": text}.
    static Reply message(int status, const QString& text);
};

enum class Guard { Public, Bearer };

class Router {
public:
    using Handler = std::function<Reply(const Request&)>;

    explicit Router(Store& store) : _store(store) {}
    // pattern: "/api/v1/default/sales/{}/delete"; each "{}" matches one segment. Earlier routes win.
    void add(const QByteArray& method, const QString& pattern, Guard guard, Handler handler);
    // rawTarget: the path and query exactly as sent.
    Reply dispatch(const QByteArray& method, const QByteArray& rawTarget, const HeaderPairs& headers,
                   const QByteArray& body, const QString& origin) const;

    static QStringList splitPath(const QByteArray& rawPath);
    static QList<QPair<QString, QString>> splitQuery(const QByteArray& rawQuery);

private:
    struct Route {
        QByteArray method;
        QStringList pattern;
        Guard guard;
        Handler handler;
    };
    static bool matches(const QStringList& pattern, const QStringList& segments, QStringList* params);

    Store& _store;
    QList<Route> _routes;
};

// Each group of endpoints adds its routes.
void addSessionEndpoints(Router& router, Store& store);
void addInvoiceEndpoints(Router& router, Store& store);
void addAccountEndpoints(Router& router, Store& store);
void addVoucherEndpoints(Router& router, Store& store);    // receipt and payment vouchers
void addGoldLockEndpoints(Router& router, Store& store);   // gold locks
void addReportEndpoints(Router& router, Store& store);     // stored reports and invoice reports
void addStatementEndpoints(Router& router, Store& store);  // account statement and balance inquiry
// The statement's signed print link: the currency-values print of report 306, type 16.
Reply statementPrintLinkAnswer(const Request& request);
void addCustomerEndpoints(Router& router, Store& store);   // customer and supplier browser
void addVatEndpoints(Router& router, Store& store);        // VAT declarations

// The richer data of `make run` (--demo): hundreds of accounts, invoices in every e-invoicing state,
// a user of the main role 0 and a branch without invoices. Deterministic: the same on every start.
void addDemoData(Store& store);
