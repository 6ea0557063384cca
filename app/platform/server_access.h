#pragma once
// The one way every service talks to the server: URL building with exact encoding, the standard
// headers in their order, the request kinds, the charset rule, 200-only success and the message rule.
// The requests themselves go out through the network library (server_transport.h): reads through
// Qt's network manager, writes (POST, PUT, PATCH, DELETE) through libcurl on a fresh connection each,
// so that a write is sent at most once.
#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/json_text.h"
#include "platform/result_map.h"
#include "platform/server_transport.h"

namespace url {
// Percent-encodes text as one path segment: letters, digits and - _ . ! ~ * ' ( ) stay.
QString encodeSegment(const QString& text);
// Encodes text as a query component: letters, digits and - _ . ~ stay, a space becomes "+".
QString encodeQueryComponent(const QString& text);
// Encodes text as an HTML form component: letters, digits and - _ . ! ~ * ' ( ) stay, a space becomes "+".
QString encodeFormComponent(const QString& text);
}  // namespace url

// Builds a request URL: base + path + encoded segments + query parameters, in the order given.
class ApiUrl {
public:
    explicit ApiUrl(QString base) : _text(std::move(base)) {}
    // A fixed path that begins with "/", appended as written.
    ApiUrl& path(const QString& fixedPath);
    // One encoded path segment, preceded by "/". "", "." and ".." are refused (the URL parser would
    // remove or fold the dots, and an empty one names the collection instead of a record): the whole
    // URL then has no text, so nothing is sent and the operation fails.
    ApiUrl& segment(const QString& value);
    ApiUrl& segment(qint64 number);
    // A query parameter; an absent value leaves the parameter out.
    ApiUrl& query(const QString& key, const std::optional<QString>& value);
    ApiUrl& query(const QString& key, qint64 number);
    // A pair of an HTML form query (the report queries): key and text encoded as encodeFormComponent,
    // an empty text written as the bare key without "=". Call once per value to repeat a key.
    ApiUrl& formQuery(const QString& key, const QString& value);
    // The URL, or "" when a segment was refused.
    QString text() const { return _refused ? QString() : _text + _query; }
    operator QString() const { return text(); }

private:
    QString _text;
    QString _query;
    bool _refused = false;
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

private:
    ServerAccess();
    ~ServerAccess();
    QFuture<ResultMap> send(const QByteArray& method, const QString& url, Access access,
                            const QByteArray& contentType, const QByteArray& body);
    // Builds the standard request for url; none when url is not a URL with a host.
    std::optional<OutgoingRequest> prepare(const QByteArray& method, const QString& url, Access access,
                                    const OutgoingBody& body) const;
    // Hands the request to the transport (loaded with the first request).
    static QFuture<RawReply> transmit(OutgoingRequest request);

    std::function<std::optional<QString>()> _tokenProvider;
};
