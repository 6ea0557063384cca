/*
 * Turns a raw request target into a Request, finds the route whose pattern and method fit, and
 * turns the outcome into a Reply. dispatch cuts the target at the first "?", lets splitPath and
 * splitQuery decode the halves, and walks the routes in the order add appended them. A Bearer
 * route runs its handler only when the store knows the token. What a handler throws, such as the
 * exception of jsonBody, ends in dispatch as a 422 or 500 reply.
 */
#include "router.h"

#include <QUrl>

#include "store.h"

namespace {
QString decodeComponent(const QByteArray& raw, bool plusIsSpace) {
    QByteArray bytes = raw;
    // The "+" must go before percent-decoding, or an encoded plus would turn into a space too:
    // "a+b%2Bc" gives "a b+c".
    if (plusIsSpace) bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}
}  // namespace

QByteArray Request::header(const QByteArray& name) const {
    // The first header of that name wins, in any letter case. A missing header and an empty one
    // both give an empty value.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

bool Request::hasQuery(const QString& key) const {
    for (const auto& pair : query)
        if (pair.first == key) return true;
    return false;
}

QString Request::queryValue(const QString& key) const {
    // A missing key and a key without a value both read as empty; hasQuery tells them apart.
    for (const auto& pair : query)
        if (pair.first == key) return pair.second;
    return {};
}

Json Request::jsonBody() const {
    Json value = json::parse(body);
    if (!value.is_object()) throw std::invalid_argument("the body is not a JSON object");
    return value;
}

QList<QPair<QString, QString>> Request::formBody() const { return Router::splitQuery(body); }

Reply Reply::json(const Json& value, int status) {
    return Reply{status, "application/json", json::dump(value).toUtf8()};
}

Reply Reply::message(int status, const QString& text) {
    Json body = Json::object();
    body["message"] = json::utf8(text);
    return json(body, status);
}

void Router::add(const QByteArray& method, const QString& pattern, Guard guard, Handler handler) {
    _routes.append(Route{method, pattern.split('/', Qt::SkipEmptyParts), guard, std::move(handler)});
}

QStringList Router::splitPath(const QByteArray& rawPath) {
    QStringList out;
    // Empty parts are dropped, as add does with the pattern, so "/a//b/" matches the same routes
    // as "/a/b".
    for (const QByteArray& part : rawPath.split('/'))
        if (!part.isEmpty()) out.append(decodeComponent(part, false));
    return out;
}

QList<QPair<QString, QString>> Router::splitQuery(const QByteArray& rawQuery) {
    QList<QPair<QString, QString>> out;
    for (const QByteArray& pair : rawQuery.split('&')) {
        if (pair.isEmpty()) continue;
        // Only the first "=" separates: "a=b=c" gives "a" and "b=c", and a bare "a" gives an empty
        // value.
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        out.append({decodeComponent(key, true), decodeComponent(value, true)});
    }
    return out;
}

bool Router::matches(const QStringList& pattern, const QStringList& segments, QStringList* params) {
    if (pattern.size() != segments.size()) return false;
    // Captures are gathered aside, so params stays untouched when a later segment fails to match.
    QStringList captured;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1String("{}"))
            captured.append(segments[i]);
        else if (pattern[i] != segments[i])
            return false;
    }
    *params = captured;
    return true;
}

Reply Router::dispatch(const QByteArray& method, const QByteArray& rawTarget, const HeaderPairs& headers,
                       const QByteArray& body, const QString& origin) const {
    const qsizetype mark = rawTarget.indexOf('?');
    Request request;
    request.method = method;
    request.segments = splitPath(mark < 0 ? rawTarget : rawTarget.left(mark));
    request.query = splitQuery(mark < 0 ? QByteArray() : rawTarget.mid(mark + 1));
    request.headers = headers;
    request.body = body;
    request.origin = origin;

    bool pathKnown = false;
    for (const Route& route : _routes) {
        QStringList params;
        if (!matches(route.pattern, request.segments, &params)) continue;
        // Remembers that the path exists, which decides between 405 and 404 below. The search goes
        // on, since a later route may have the same path with another method.
        pathKnown = true;
        if (route.method != method) continue;
        request.params = params;
        if (route.guard == Guard::Bearer) {
            const QByteArray authorization = request.header("Authorization");
            const QByteArray prefix = "Bearer ";
            const QString token = authorization.startsWith(prefix)
                                      ? QString::fromUtf8(authorization.mid(prefix.size()))
                                      : QString();
            if (token.isEmpty() || !_store.userForToken(token)) return Reply::message(401, "Unauthenticated.");
            request.token = token;
        }
        // Json exceptions are caught first; the general clause would otherwise answer 500 for
        // unusable input.
        try {
            return route.handler(request);
        } catch (const Json::exception&) {
            return Reply::message(422, QStringLiteral("البيانات المرسلة غير صالحة"));
        } catch (const std::exception&) {
            return Reply::message(500, QStringLiteral("Server Error"));
        }
    }
    if (pathKnown) return Reply::message(405, QStringLiteral("The %1 method is not supported for this route.").arg(QString::fromLatin1(method)));
    return Reply::message(404, QStringLiteral("Not Found"));
}
