/*
 * Passes each HTTP request to the router and writes the router's reply back to the socket. Method,
 * path with query, headers and body go to dispatch together with the server's origin; if logging
 * is on, one line with the status goes to stderr before the answer is sent.
 */
#include "double_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <cstdio>

namespace {
QByteArray methodName(QHttpServerRequest::Method method) {
    // The enum key is spelled like Get, while routes are added as GET; a value without a single
    // key gives null.
    const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QByteArray(key).toUpper() : QByteArray("UNKNOWN");
}
}  // namespace

bool DoubleServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QUrl url = request.url();
    // Percent escapes are kept, so an escaped & in a value is not mistaken for a separator.
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    const QByteArray method = methodName(request.method());
    const Reply reply = _router.dispatch(method, target, request.headers(), request.body(), _origin);
    if (_log) {
        // The path alone: queries and bodies may carry what a user typed.
        std::fprintf(stderr, "%s %s -> %d\n", method.constData(), url.path(QUrl::FullyEncoded).toUtf8().constData(),
                     reply.status);
        std::fflush(stderr);
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(reply.body, {{"Content-Type", reply.contentType}},
                    static_cast<QHttpServerResponder::StatusCode>(reply.status));
    // True tells Qt the request is handled, so an unknown path is also answered by the router and
    // not by missingHandler.
    return true;
}

void DoubleServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
