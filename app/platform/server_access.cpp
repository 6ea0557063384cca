/*
 * Turns a service call into one HTTP request and its answer into a ResultMap. ApiUrl assembles the
 * address, prepare() checks it and adds token and headers, transmit() passes the request to the
 * ServerTransport, and toResultMap() reads the reply in a continuation of the future. sendRaw()
 * and fetchRaw() leave out that last step and hand back the raw reply. The token provider is kept
 * between calls and must be set before the first request that needs a token. An address that does
 * not parse, or a network library that does not load, gives an already completed failure.
 */
#include "platform/server_access.h"

#include "platform/json_reader.h"

#include <QStringDecoder>
#include <QUrl>

#include "platform/settings.h"
#include "platform/sibling_library.h"
#include "platform/utf8_text.h"

namespace url {
namespace {

// Works on UTF-8 bytes, not characters, so one letter can become several escapes: "é" is the bytes
// C3 A9 and gives "%C3%A9". A space gives "+" with spaceToPlus and "%20" without it.
QString encodeKeeping(const QString& text, const char* extraKept, bool spaceToPlus) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (char raw : bytes) {
        // The unsigned value keeps c >> 4 within 0 to 15; a signed char of 0x80 or above would
        // give a negative index into hex.
        const auto c = static_cast<unsigned char>(raw);
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // strchr also matches the terminator of extraKept, so a zero byte is excluded first and
        // comes out as "%00".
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
QString encodeFormComponent(const QString& text) { return encodeKeeping(text, "-_.!~*'()", true); }
}  // namespace url

ApiUrl& ApiUrl::path(const QString& fixedPath) {
    _text += fixedPath;
    return *this;
}
ApiUrl& ApiUrl::segment(const QString& value) {
    // Percent-encoding does not keep a dot segment from being removed when the URL is parsed, and an
    // empty one addresses the collection instead of a record: such a value would reach another
    // resource, so the URL is refused instead.
    if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String("..")) _refused = true;
    _text += QLatin1Char('/') + url::encodeSegment(value);
    return *this;
}
ApiUrl& ApiUrl::segment(qint64 number) {
    _text += QLatin1Char('/') + QString::number(number);
    return *this;
}
// The first parameter opens the query with "?" and later ones follow "&": a = "x y", then b = "2",
// gives "?a=x+y&b=2". A value that is present but empty still writes "key=", unlike formQuery().
ApiUrl& ApiUrl::query(const QString& key, const std::optional<QString>& value) {
    if (!value) return *this;
    _query += (_query.isEmpty() ? QLatin1Char('?') : QLatin1Char('&'));
    _query += url::encodeQueryComponent(key) + QLatin1Char('=') + url::encodeQueryComponent(*value);
    return *this;
}
ApiUrl& ApiUrl::formQuery(const QString& key, const QString& value) {
    _query += (_query.isEmpty() ? QLatin1Char('?') : QLatin1Char('&'));
    _query += url::encodeFormComponent(key);
    if (!value.isEmpty()) _query += QLatin1Char('=') + url::encodeFormComponent(value);
    return *this;
}
ApiUrl& ApiUrl::query(const QString& key, qint64 number) { return query(key, QString::number(number)); }

ServerAccess& ServerAccess::instance() {
    static ServerAccess access;
    return access;
}

ServerAccess::ServerAccess() = default;

ServerTransport* ServerTransport::instance() {
    // The initialiser runs once, and concurrent first callers wait for it. A failed load is
    // remembered as well: the pointer stays null for the rest of the run and no later call tries
    // again.
    static ServerTransport* const transport = []() -> ServerTransport* {
        // The transport is kept for the rest of the run: replies and channels it made may outlive any caller.
        const auto make = reinterpret_cast<MakeServerTransport>(
            siblingLibrarySymbol(QStringLiteral("libnuvarel_net.so"), "nuvarel_make_server_transport"));
        if (!make) return nullptr;
        ServerTransport* made = make();
        const QString caFile = Settings::caFile();
        if (!caFile.isEmpty()) made->trustCaFile(caFile);
        return made;
    }();
    return transport;
}

// Loads the network library if no request has done so yet, and gives false when that fails.
bool ServerAccess::trustCaFile(const QString& path) {
    ServerTransport* transport = ServerTransport::instance();
    return transport && transport->trustCaFile(path);
}

ServerAccess::~ServerAccess() = default;

void ServerAccess::setTokenProvider(std::function<std::optional<QString>()> provider) {
    _tokenProvider = std::move(provider);
}


namespace {
// The order is Accept, Authorization, Accept-Language, App-Version-Id, X-Client-Type, with
// Content-Type either second or last. A Bearer request for which no token is available is still
// built, just without Authorization.
QList<QPair<QByteArray, QByteArray>> standardHeaders(Access access, const std::optional<QString>& token,
                                                     const QByteArray& contentType, bool contentTypeAfterAccept) {
    QList<QPair<QByteArray, QByteArray>> headers{{"Accept", "application/json"}};
    if (contentTypeAfterAccept && !contentType.isEmpty()) headers.emplaceBack("Content-Type", contentType);
    if (access == Access::Bearer && token) headers.emplaceBack("Authorization", "Bearer " + token->toUtf8());
    headers.emplaceBack("Accept-Language", "ar");
    headers.emplaceBack("App-Version-Id", "1.0");
    headers.emplaceBack("X-Client-Type", "mobile");
    if (!contentTypeAfterAccept && !contentType.isEmpty()) headers.emplaceBack("Content-Type", contentType);
    return headers;
}

// The request target, or none when the text is not a URL with a host (nothing is then sent).
std::optional<QUrl> parseTarget(const QString& url) {
    // The text is expected to be percent-encoded already, and strict mode rejects malformed input
    // instead of repairing it. The empty text of a refused ApiUrl ends here too, as it has no
    // host.
    const QUrl target = QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
    if (!target.isValid() || target.host().isEmpty()) return std::nullopt;
    return target;
}

QFuture<RawReply> notSent(const QString& why = QStringLiteral("Invalid URL")) {
    RawReply none;
    none.errorText = why;
    return QtFuture::makeReadyFuture(none);
}

}  // namespace

std::optional<OutgoingRequest> ServerAccess::prepare(const QByteArray& method, const QString& url, Access access,
                                                            const OutgoingBody& body) const {
    const auto target = parseTarget(url);
    if (!target) return std::nullopt;
    // The provider is asked anew for each Bearer request, so a changed token applies from the next
    // request on. It is not called for Public access or for an address that failed the check
    // above.
    const auto token = (access == Access::Bearer && _tokenProvider) ? _tokenProvider() : std::nullopt;
    return OutgoingRequest{method, *target, standardHeaders(access, token, body.contentType, body.contentTypeAfterAccept),
                    body.bytes, access == Access::Bearer};
}


QFuture<RawReply> ServerAccess::transmit(OutgoingRequest request) {
    ServerTransport* transport = ServerTransport::instance();
    if (!transport) return notSent(QStringLiteral("The network library could not be loaded"));
    return transport->transmit(std::move(request));
}

QFuture<ResultMap> ServerAccess::get(const QString& url, Access access) { return send("GET", url, access, {}, {}); }

// Encoding each part keeps separators inside a value apart from those between fields: user = "a b"
// and pin = "1&2" give "user=a+b&pin=1%262".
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

QFuture<RawReply> ServerAccess::sendRaw(const QByteArray& method, const QString& url, const OutgoingBody& body,
                                        Access access) {
    auto request = prepare(method, url, access, body);
    if (!request) return notSent();
    return transmit(std::move(*request));
}

QFuture<RawReply> ServerAccess::fetchRaw(const QString& url, const QList<QPair<QByteArray, QByteArray>>& headers) {
    const auto target = parseTarget(url);
    if (!target) return notSent();
    return transmit(OutgoingRequest{"GET", *target, headers, {}, false});
}

QFuture<ResultMap> ServerAccess::send(const QByteArray& method, const QString& url, Access access,
                                      const QByteArray& contentType, const QByteArray& body) {
    auto request = prepare(method, url, access, OutgoingBody{contentType, body});
    if (!request) return QtFuture::makeReadyFuture(result::failed());
    // The continuation has no context object, so it may run on whichever thread completes the
    // reply. toResultMap() is static and touches no member, which must stay so.
    return transmit(std::move(*request)).then(&ServerAccess::toResultMap);
}

namespace {
struct MediaType {
    QByteArray mime;
    QByteArray charset;
};
// The type is lowercased but the charset keeps its case, so callers compare it accordingly. For
// example, Application/JSON; Charset="UTF-8" gives "application/json" and UTF-8 without the
// quotes. If charset is repeated, the last one wins.
MediaType mediaTypeOf(const QByteArray& contentType) {
    MediaType type{contentType, {}};
    const QList<QByteArray> parts = contentType.split(';');
    if (!parts.isEmpty()) type.mime = parts.first().trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        if (part.toLower().startsWith("charset=")) {
            type.charset = part.mid(8).trimmed();
            if (type.charset.size() >= 2 && type.charset.startsWith('"') && type.charset.endsWith('"'))
                type.charset = type.charset.mid(1, type.charset.size() - 2);
        }
    }
    return type;
}
}  // namespace

std::optional<QString> ServerAccess::decodeBody(const QByteArray& contentType, const QByteArray& body) {
    const auto [mime, charset] = mediaTypeOf(contentType);
    if (charset.isEmpty()) {
        if (mime == "application/json") return utf8::text(body);
        return QString::fromLatin1(body);
    }
    // A leading U+FEFF stays a character of the text, as utf8::text keeps it: a JSON answer that
    // begins with one is refused by the reader whatever its charset.
    QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::ConvertInitialBom);
    // A charset name that Qt does not know makes the answer undecodable; there is no fallback to
    // Latin-1.
    if (!decoder.isValid()) return std::nullopt;
    // decode() returns a proxy that does the conversion when it is assigned to the QString, so
    // hasError() has to be asked after this line.
    QString text = decoder.decode(body);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// Any status other than 200 takes the error path, other 2xx codes included: a 204 with an empty
// body is a failure.
ResultMap ServerAccess::toResultMap(const RawReply& reply) {
    if (!reply.reached) return result::failed();
    if (reply.status == 200) {
        // A JSON answer in valid UTF-8 stays as its bytes, for the reader to read where they lie.
        const MediaType type = mediaTypeOf(reply.contentType);
        const QByteArray charset = type.charset.toLower();
        if (type.mime == "application/json" && (charset.isEmpty() || charset == "utf-8" || charset == "utf8") &&
            json::isValidUtf8(reply.body)) {
            // The reply is const, so makeReadingRoom() gets a separate QByteArray; the two share
            // their data until one is modified.
            QByteArray bytes = reply.body;
            json::makeReadingRoom(bytes);
            return result::successBytes(bytes);
        }
    }
    const auto text = decodeBody(reply.contentType, reply.body);
    if (!text) return result::failed();
    // A 200 answer gets here when its type is not JSON, its charset is not UTF-8 or its bytes are
    // not valid UTF-8.
    if (reply.status == 200) return result::success(*text);
    try {
        // The body's "message" when it is text; anything else gives the fixed text.
        std::optional<QString> message;
        json::Document(*text).read([&](const json::Value& body) {
            if (!body.isObject()) return;
            body.forEachField([&](std::string_view key, const json::Value& value) {
                // Each visit overwrites the one before, so a later "message" that is not text
                // clears an earlier one.
                if (key == "message") message = value.isString() ? std::optional(value.text()) : std::nullopt;
            });
        });
        return message ? result::failed(*message) : result::failed();
    } catch (...) {
        return result::failed();
    }
}
