#pragma once
// The network side of ServerAccess: it sends a prepared request and trusts added CA certificates.
// It lives in the network library (libnuvarel_net.so: Qt's network module for the reads, libcurl for
// the writes), loaded beside the application library on the first request or CA, so the program
// starts and shows its first window without Qt's network module and the libraries it brings.
#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Status, content type and bytes of one answer, for callers that read other than the result map.
struct RawReply {
    // false: no whole answer (bad URL, no connection, TLS failure, a refused or endless redirect, a
    // connection closed or reset before the answer ended). Only a status arriving whole is an answer.
    bool reached = false;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QString errorText;
};

// One request as it goes out: the method, the parsed target, the headers in their order and the body.
struct OutgoingRequest {
    QByteArray method;
    QUrl target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // A request that carries the token never follows a redirect to another origin.
    bool sameOriginOnly = false;
};

class ServerTransport {
public:
    virtual ~ServerTransport() = default;
    // Sends a GET through Qt's network manager, anything else through the write channel.
    virtual QFuture<RawReply> transmit(OutgoingRequest request) = 0;
    // Adds the CA certificates of a PEM file to the trusted set (checks stay on); false when the
    // file holds none.
    virtual bool trustCaFile(const QString& path) = 0;

    // The transport of this run, made on the first call (which loads the network library and trusts
    // the CA file of the settings, if any); null when the library cannot be loaded.
    static ServerTransport* instance();
};

// The network library's one entry point, "nuvarel_make_server_transport" (a C function).
using MakeServerTransport = ServerTransport* (*)();
