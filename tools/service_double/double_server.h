#pragma once
// The HTTPS server of the stand-in: every request goes to the router, which matches the method
// and the path as sent.
#include <QAbstractHttpServer>

#include "router.h"

class DoubleServer : public QAbstractHttpServer {
public:
    DoubleServer(const Router& router, QString origin, bool logRequests)
        : _router(router), _origin(std::move(origin)), _log(logRequests) {}
    void setOrigin(const QString& origin) { _origin = origin; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    const Router& _router;
    QString _origin;
    bool _log;
};
