#include "platform/server_access.h"

#include "platform/json_reader.h"

#include <QFile>
#include <QNetworkReply>
#include <QPromise>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QUrl>

#include "platform/settings.h"

namespace url {
namespace {
QString encodeKeeping(const QString& text, const char* extraKept, bool spaceToPlus) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (char raw : bytes) {
        const auto c = static_cast<unsigned char>(raw);
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || (c != 0 && std::strchr(extraKept, c) != nullptr)) {
            out += QChar(c);
        } else if (spaceToPlus && c == ' ') {
            out += QLatin1Char('+');
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xF]);
        }
    }
    return out;
}
}  // namespace

QString encodeSegment(const QString& text) { return encodeKeeping(text, "-_.!~*'()", false); }
QString encodeQueryComponent(const QString& text) { return encodeKeeping(text, "-_.~", true); }
}  // namespace url

ApiUrl& ApiUrl::path(const QString& fixedPath) {
    _text += fixedPath;
    return *this;
}
ApiUrl& ApiUrl::segment(const QString& value) {
    _text += QLatin1Char('/') + url::encodeSegment(value);
    return *this;
}
ApiUrl& ApiUrl::segment(qint64 number) {
    _text += QLatin1Char('/') + QString::number(number);
    return *this;
}
ApiUrl& ApiUrl::query(const QString& key, const std::optional<QString>& value) {
    if (!value) return *this;
    _query += (_query.isEmpty() ? QLatin1Char('?') : QLatin1Char('&'));
    _query += url::encodeQueryComponent(key) + QLatin1Char('=') + url::encodeQueryComponent(*value);
    return *this;
}
ApiUrl& ApiUrl::query(const QString& key, qint64 number) { return query(key, QString::number(number)); }

ServerAccess& ServerAccess::instance() {
    static ServerAccess access;
    return access;
}

ServerAccess::ServerAccess() {
    const QString caFile = Settings::caFile();
    if (!caFile.isEmpty()) trustCaFile(caFile);
}

void ServerAccess::setTokenProvider(std::function<std::optional<QString>()> provider) {
    _tokenProvider = std::move(provider);
}

bool ServerAccess::trustCaFile(const QString& path) {
    const auto certificates = QSslCertificate::fromPath(path, QSsl::Pem);
    if (certificates.isEmpty()) return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(config);
    return true;
}

namespace {
QNetworkRequest standardRequest(const QUrl& target, Access access, const std::optional<QString>& token,
                                const QByteArray& contentType, bool contentTypeAfterAccept = false) {
    QNetworkRequest request(target);
    request.setRawHeader("Accept", "application/json");
    if (contentTypeAfterAccept && !contentType.isEmpty()) request.setRawHeader("Content-Type", contentType);
    if (access == Access::Bearer && token) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    request.setRawHeader("Accept-Language", "ar");
    request.setRawHeader("App-Version-Id", "1.0");
    request.setRawHeader("X-Client-Type", "mobile");
    if (!contentTypeAfterAccept && !contentType.isEmpty()) request.setRawHeader("Content-Type", contentType);
    // A request that carries the token never follows a redirect to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         access == Access::Bearer ? QNetworkRequest::SameOriginRedirectPolicy
                                                  : QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

}  // namespace

QFuture<ResultMap> ServerAccess::get(const QString& url, Access access) { return send("GET", url, access, {}, {}); }

QFuture<ResultMap> ServerAccess::postForm(const QString& url, const QList<QPair<QString, QString>>& fields,
                                          Access access) {
    QString body;
    for (const auto& [key, value] : fields) {
        if (!body.isEmpty()) body += QLatin1Char('&');
        body += url::encodeQueryComponent(key) + QLatin1Char('=') + url::encodeQueryComponent(value);
    }
    return send("POST", url, access, "application/x-www-form-urlencoded; charset=utf-8", body.toUtf8());
}

QFuture<ResultMap> ServerAccess::post(const QString& url) { return send("POST", url, Access::Bearer, {}, {}); }

QFuture<ResultMap> ServerAccess::sendJson(const QByteArray& method, const QString& url, const Json& payload) {
    return send(method, url, Access::Bearer, "application/json", QByteArray::fromStdString(payload.dump()));
}

QFuture<ResultMap> ServerAccess::del(const QString& url) { return send("DELETE", url, Access::Bearer, {}, {}); }


namespace {
// The request target, or none when the text is not a URL with a host (nothing is then sent).
std::optional<QUrl> parseTarget(const QString& url) {
    const QUrl target = QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
    if (!target.isValid() || target.host().isEmpty()) return std::nullopt;
    return target;
}

QFuture<RawReply> notSent() {
    RawReply none;
    none.errorText = QStringLiteral("Invalid URL");
    return QtFuture::makeReadyFuture(none);
}
}  // namespace

bool ServerAccess::prepare(QNetworkRequest& request, const QString& url, Access access, const OutgoingBody& body) const {
    const auto target = parseTarget(url);
    if (!target) return false;
    const auto token = (access == Access::Bearer && _tokenProvider) ? _tokenProvider() : std::nullopt;
    request = standardRequest(*target, access, token, body.contentType, body.contentTypeAfterAccept);
    return true;
}

QFuture<RawReply> ServerAccess::sendRaw(const QByteArray& method, const QString& url, const OutgoingBody& body,
                                        Access access) {
    QNetworkRequest request;
    if (!prepare(request, url, access, body)) return notSent();
    return transmit(request, method, body.bytes);
}

QFuture<RawReply> ServerAccess::fetchRaw(const QString& url, const QList<QPair<QByteArray, QByteArray>>& headers) {
    const auto target = parseTarget(url);
    if (!target) return notSent();
    QNetworkRequest request(*target);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return transmit(request, "GET", {});
}

QNetworkReply* ServerAccess::start(const QNetworkRequest& request, const QByteArray& method, const QByteArray& body) {
    // The manager's own operations where there is one; a POST without body goes as a plain verb so
    // that no "Content-Type" is added to it.
    if (method == "GET") return _network.get(request);
    if (method == "DELETE") return _network.deleteResource(request);
    if (method == "PUT") return _network.put(request, body);
    if (method == "POST" && !body.isEmpty()) return _network.post(request, body);
    return body.isEmpty() ? _network.sendCustomRequest(request, method) : _network.sendCustomRequest(request, method, body);
}

namespace {
RawReply readReply(QNetworkReply* reply) {
    RawReply answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.reached = status.isValid();
    answer.status = status.toInt();
    answer.contentType = reply->rawHeader("Content-Type");
    answer.body = reply->readAll();
    if (!answer.reached) answer.errorText = reply->errorString();
    return answer;
}

// The future of one reply, resolved on the UI thread when it finishes, with the reply mapped by `map`.
template <class T, class Map>
QFuture<T> answerOf(QNetworkReply* reply, Map map) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, map] {
        promise->addResult(map(readReply(reply)));
        promise->finish();
        reply->deleteLater();
    });
    return future;
}
}  // namespace

QFuture<RawReply> ServerAccess::transmit(const QNetworkRequest& request, const QByteArray& method,
                                         const QByteArray& body) {
    return answerOf<RawReply>(start(request, method, body), [](RawReply reply) { return reply; });
}

QFuture<ResultMap> ServerAccess::send(const QByteArray& method, const QString& url, Access access,
                                      const QByteArray& contentType, const QByteArray& body) {
    QNetworkRequest request;
    if (!prepare(request, url, access, OutgoingBody{contentType, body})) return QtFuture::makeReadyFuture(result::failed());
    return answerOf<ResultMap>(start(request, method, body), &ServerAccess::toResultMap);
}

std::optional<QString> ServerAccess::decodeBody(const QByteArray& contentType, const QByteArray& body) {
    QByteArray mime = contentType;
    QByteArray charset;
    const QList<QByteArray> parts = contentType.split(';');
    if (!parts.isEmpty()) mime = parts.first().trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        if (part.toLower().startsWith("charset=")) {
            charset = part.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (charset.isEmpty()) {
        if (mime == "application/json") return QString::fromUtf8(body);
        return QString::fromLatin1(body);
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) return std::nullopt;
    QString text = decoder.decode(body);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

ResultMap ServerAccess::toResultMap(const RawReply& reply) {
    if (!reply.reached) return result::failed();
    const auto text = decodeBody(reply.contentType, reply.body);
    if (!text) return result::failed();
    if (reply.status == 200) return result::success(*text);
    try {
        // The body's "message" when it is text; anything else gives the fixed text.
        std::optional<QString> message;
        json::Document(*text).read([&](const json::Value& body) {
            if (!body.isObject()) return;
            body.forEachField([&](std::string_view key, const json::Value& value) {
                if (key == "message") message = value.isString() ? std::optional(value.text()) : std::nullopt;
            });
        });
        return message ? result::failed(*message) : result::failed();
    } catch (...) {
        return result::failed();
    }
}
