#pragma once
// The stand-in's data: read from the JSON fixture at start, kept in memory and changed by the
// requests. Sign-ins are also written to a small file beside the certificates, so that a client
// that kept its token can go on after the stand-in restarts.
#include <QHash>
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

#include "platform/json_text.h"

// One stored invoice of any kind: its header values and its lines, as the rows of an answer carry them.
struct Invoice {
    Json bondNum;        // a whole number
    qint64 branch = 0;
    QString series;      // the number series: "main" or "nine"
    Json header;         // flat keys repeated on every answer row ("bond_date", "client_name", ...)
    std::vector<Json> lines;  // one flat object per line ("product_code", "quantity", ...)
};

// What a signed print or share link shows.
struct PrintLink {
    QString kind;
    QString bondNum;
    qint64 branch = 0;
    bool withoutHeader = false;
};

class Store {
public:
    static const QStringList& invoiceKinds();

    // Reads the fixture; false, with the reason, when it cannot be used.
    bool load(const QString& fixturePath, QString* error);
    void setSessionFile(const QString& path);
    void setHost(const QString& host) { _host = host; }
    // "127.0.0.1:<port>": the domain the directory hands out for a tenant without one of its own.
    const QString& host() const { return _host; }

    // A top-level list of the fixture ("branches", "items", "staff", ...); an empty list when absent.
    const Json& list(const char* key) const;
    const Json& value(const char* key) const;
    // A top-level list to add to (made empty when absent).
    Json& editableList(const char* key);

    // Directory and session.
    std::optional<Json> tenant(const QString& code) const;
    const Json* user(const QString& userCode, const QString& password) const;
    QString openSession(const Json& user);
    void closeSession(const QString& token);
    const Json* userForToken(const QString& token) const;

    // Invoices.
    std::vector<Invoice>& invoices(const QString& kind) { return _invoices[kind]; }
    // The number after the highest whole number of the kind's series.
    qint64 nextBondNum(const QString& kind, const QString& series) const;
    qint64 nextEntryNum();
    Json& closedColumns(const QString& kind) { return _closedColumns[kind]; }
    QString addPrintLink(const PrintLink& link);
    const PrintLink* printLink(const QString& token) const;

    // Customer and supplier accounts.
    Json& accounts(bool supplier) { return supplier ? _suppliers : _customers; }
    const Json& accounts(bool supplier) const { return supplier ? _suppliers : _customers; }
    qint64 nextAccountId() const;

    static QString randomToken(int bytes);

    // The number series each session last asked a page of ("main" or "nine"); an invoice it
    // stores is kept in that series, so that the show after the save finds it. "main" by default.
    void rememberSeries(const QString& token, const QString& series) { _lastSeries.insert(token, series); }
    QString lastSeries(const QString& token) const { return _lastSeries.value(token, QStringLiteral("main")); }

private:
    void mergeFeatureFixtures(const QString& fixturePath);

    void saveSessions() const;

    Json _fixture;
    QString _host;
    QString _sessionFile;
    QHash<QString, QString> _sessions;  // token -> user code
    QMap<QString, std::vector<Invoice>> _invoices;
    QMap<QString, Json> _closedColumns;
    QHash<QString, PrintLink> _printLinks;
    Json _customers = Json::array();
    Json _suppliers = Json::array();
    qint64 _lastEntryNum = 0;
    QHash<QString, QString> _lastSeries;  // token -> series
};
