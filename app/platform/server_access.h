#pragma once
// The one way every service talks to the server: URL building with exact encoding, the standard
// headers in their order, the request kinds, the charset rule, 200-only success and the message rule.
#include <QFuture>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

#include "platform/json_text.h"
#include "platform/result_map.h"

namespace url {
// Percent-encodes text as one path segment: letters, digits and - _ . ! ~ * ' ( ) stay.
QString encodeSegment(const QString& text);
// Encodes text as a query component: letters, digits and - _ . ~ stay, a space becomes "+".
QString encodeQueryComponent(const QString& text);
}  // namespace url

// Builds a request URL: base + path + encoded segments + query parameters, in the order given.
class ApiUrl {
public:
    explicit ApiUrl(QString base) : _text(std::move(base)) {}
    // A fixed path that begins with "/", appended as written.
    ApiUrl& path(const QString& fixedPath);
    // One encoded path segment, preceded by "/".
    ApiUrl& segment(const QString& value);
    ApiUrl& segment(qint64 number);
    // A query parameter; an absent value leaves the parameter out.
    ApiUrl& query(const QString& key, const std::optional<QString>& value);
    ApiUrl& query(const QString& key, qint64 number);
    QString text() const { return _text + _query; }
    operator QString() const { return text(); }

private:
    QString _text;
    QString _query;
};

enum class Access { Public, Bearer };

// A body and its label for sendRaw; an empty contentType sends no "Content-Type".
struct OutgoingBody {
    QByteArray contentType;
    QByteArray bytes;
    // The label goes second, right after "Accept", instead of last (a few endpoints are sent that way).
    bool contentTypeAfterAccept = false;

    static OutgoingBody json(const Json& payload, bool afterAccept = false) {
        return {"application/json", QByteArray::fromStdString(payload.dump()), afterAccept};
    }
};

// Status, content type and bytes of one answer, for callers that read other than the result map.
struct RawReply {
    bool reached = false;  // false: no answer (no connection, TLS failure, bad URL)
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QString errorText;
};

class ServerAccess {
public:
    static ServerAccess& instance();

    // Where an authorised request takes its token from; set once by the container set-up.
    void setTokenProvider(std::function<std::optional<QString>()> provider);
    // Adds the CA certificates of a PEM file to the trusted set (checks stay on).
    static bool trustCaFile(const QString& path);

    QFuture<ResultMap> get(const QString& url, Access access = Access::Bearer);
    // The sign-in form: fields URL-encoded in the order given.
    QFuture<ResultMap> postForm(const QString& url, const QList<QPair<QString, QString>>& fields,
                                Access access = Access::Public);
    // A command without body (POST).
    QFuture<ResultMap> post(const QString& url);
    // A JSON write: method is "POST", "PATCH" or "PUT".
    QFuture<ResultMap> sendJson(const QByteArray& method, const QString& url, const Json& payload);
    QFuture<ResultMap> del(const QString& url);

    // A request with the standard headers (and the label of body, where it has one), answered as
    // status and bytes: for services whose result departs from the standard map. A URL that does not
    // parse gives a reply that was not reached.
    QFuture<RawReply> sendRaw(const QByteArray& method, const QString& url, const OutgoingBody& body = {},
                              Access access = Access::Bearer);

    // One GET with exactly the headers given and no token, answered as status and bytes.
    QFuture<RawReply> fetchRaw(const QString& url, const QList<QPair<QByteArray, QByteArray>>& headers);

    // Turns one answer into the result map (exposed for the rare caller that reads a raw reply).
    static ResultMap toResultMap(const RawReply& reply);
    // Decodes an answer's bytes with the charset of its Content-Type (JSON defaults to UTF-8, else Latin-1).
    static std::optional<QString> decodeBody(const QByteArray& contentType, const QByteArray& body);

    QNetworkAccessManager& network() { return _network; }

private:
    ServerAccess();
    QFuture<ResultMap> send(const QByteArray& method, const QString& url, Access access,
                            const QByteArray& contentType, const QByteArray& body);
    // Builds the standard request for url; false when url is not a URL with a host.
    bool prepare(QNetworkRequest& request, const QString& url, Access access, const OutgoingBody& body) const;
    QNetworkReply* start(const QNetworkRequest& request, const QByteArray& method, const QByteArray& body);
    QFuture<RawReply> transmit(const QNetworkRequest& request, const QByteArray& method, const QByteArray& body);

    QNetworkAccessManager _network;
    std::function<std::optional<QString>()> _tokenProvider;
};
