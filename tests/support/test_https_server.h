#pragma once
// A real HTTPS server on 127.0.0.1 for tests. It records every request as it arrived (method,
// target, headers in order, body) and answers what the test scripted. Like a deployed server it
// keeps one TLS context for all of its connections, so a client may resume on a new connection the
// session an earlier one was given (session tickets); a server started later, or one with another
// certificate, cannot resume it.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QPointer>
#include <QTcpServer>
#include <deque>
#include <functional>
#include <memory>

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct RecordedRequest {
    QByteArray method;
    QByteArray target;  // path and query exactly as sent
    HeaderList headers;
    QByteArray body;
    int connection = 0;  // which of the server's connections carried it: 1 for the first accepted, ...
    bool resumedSession = false;  // that connection resumed a TLS session instead of a full handshake
    QByteArray header(const QByteArray& name) const;
    // The headers less those the HTTP stack adds on its own (Host, Connection, Content-Length, ...).
    HeaderList applicationHeaders() const;
};

struct ScriptedAnswer {
    // How the exchange ends: the whole answer; the status line, headers and body, with a
    // Content-Length that promises more, and then the connection closed; or the connection reset
    // right after the request was read, with no answer at all.
    enum class Delivery { Whole, CutShort, Reset };

    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    HeaderList extraHeaders;
    Delivery delivery = Delivery::Whole;
    static ScriptedAnswer json(int status, const QByteArray& body) { return {status, "application/json", body, {}}; }
    static ScriptedAnswer cutShort(int status, const QByteArray& contentType, const QByteArray& body) {
        return {status, contentType, body, {}, Delivery::CutShort};
    }
    static ScriptedAnswer reset() { return {0, {}, {}, {}, Delivery::Reset}; }
};

// Certificates made once per test run with openssl: a CA and a server certificate for 127.0.0.1 and
// localhost, and a self-signed certificate for the same names that no test trusts.
struct TestCertificates {
    QString caFile;
    QString certFile;
    QString keyFile;
    QString untrustedCertFile;
    QString untrustedKeyFile;
    static const TestCertificates& get();
    // Another CA and a server certificate for the same names that it signed, made on first use: for
    // tests that add a CA while running (no other test trusts it).
    static const TestCertificates& secondCa();
    // A server certificate for the same names whose issuer bears the name of one of the platform's
    // roots (one with an RSA key, in force) but is a CA of its own, made on first use; no file names when the
    // platform has no such root. A client that looks the platform's roots up finds the real one
    // under that name and refuses the signature; one that knows no root of that name finds no issuer.
    static const TestCertificates& underAPlatformRootsName();
};

class TlsConnection;

class TestHttpsServer : public QTcpServer {
    Q_OBJECT
public:
    enum class Identity { Trusted, Untrusted, OfTheSecondCa, UnderAPlatformRootsName };
    explicit TestHttpsServer(Identity identity = Identity::Trusted);
    ~TestHttpsServer() override;
    bool start();
    QString host() const;    // "127.0.0.1:<port>", usable as a tenant domain
    QString origin() const;  // "https://127.0.0.1:<port>"

    // Answers in order of arrival; when the queue is empty the handler answers, else 404.
    void enqueue(const ScriptedAnswer& answer) { _queue.push_back(answer); }
    void setHandler(std::function<ScriptedAnswer(const RecordedRequest&)> handler) { _handler = std::move(handler); }
    // Holds answers back until release() (to test what happens while a request is in flight).
    void holdAnswers(bool hold);

    QList<RecordedRequest> requests;
    bool waitForRequests(int count, int timeoutMs = 10000);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    friend class TlsConnection;
    struct Context;
    void received(TlsConnection* connection, const RecordedRequest& request);
    void answer(TlsConnection* connection, const RecordedRequest& request);
    void flushHeld();

    std::unique_ptr<Context> _context;  // the TLS context every connection shares
    std::deque<ScriptedAnswer> _queue;
    std::function<ScriptedAnswer(const RecordedRequest&)> _handler;
    bool _hold = false;
    int _connections = 0;
    QList<QPair<QPointer<TlsConnection>, RecordedRequest>> _held;
};
