/*
 * An HTTPS server for tests that runs in the test's own event loop, with certificates made by the
 * openssl command. Each accepted socket gets a TlsConnection, which decrypts incoming bytes, cuts
 * them into whole requests and passes them to the server. The server records each request, then
 * answers it or holds it; an answer comes from the queue, then the handler, then a 404. The reply
 * travels back through the same connection's OpenSSL buffers to the socket. Nothing moves unless
 * the event loop runs.
 */
#include "support/test_https_server.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <openssl/ssl.h>
#include <sys/socket.h>

// Gives the first header of that name, whatever its case, and empty bytes when there is none.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

HeaderList RecordedRequest::applicationHeaders() const {
    // The names are in lower case because each header is lowered before the lookup. What remains
    // keeps its order and its original spelling.
    static const QList<QByteArray> transport{"host", "connection", "content-length", "accept-encoding", "user-agent",
                                             "keep-alive"};
    HeaderList out;
    for (const auto& header : headers)
        if (!transport.contains(header.first.toLower())) out.append(header);
    return out;
}

namespace {

// Runs openssl in dir; a failure ends the test program.
void runOpenssl(const QString& dir, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    p.waitForFinished(60000);
    if (p.exitCode() != 0) qFatal("openssl failed: %s", p.readAllStandardError().constData());
}

// A CA named caName and a server certificate for 127.0.0.1 and localhost that it signed, in dir.
void makeCaAndServer(const QString& dir, const QString& caName) {
    QFile ext(dir + QStringLiteral("/ext.cnf"));
    ext.open(QIODevice::WriteOnly);
    // Clients compare the host they connect to with these alternative names, so both the address
    // and localhost have to be listed.
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
    ext.close();
    // With -nodes the key is written without a passphrase, so neither the later signing nor the
    // server has to ask for one.
    runOpenssl(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + caName, "-keyout",
                     "ca.key", "-out", "ca.pem"});
    runOpenssl(dir, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key", "-out",
                     "server.csr"});
    runOpenssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                     "-days", "2", "-extfile", "ext.cnf", "-out", "server.pem"});
}

}  // namespace

const TestCertificates& TestCertificates::get() {
    // Made once, on first use, and shared by later callers. The directory is static too: it is
    // removed when its object goes, and the returned paths must stay usable until the program
    // ends.
    static TestCertificates made = [] {
        static QTemporaryDir dir;
        const QString d = dir.path();
        makeCaAndServer(d, QStringLiteral("Nuvarel Test CA"));
        // Self-signed but carrying the same names and a current date, so a client that refuses it
        // does so over trust and not over the host name.
        runOpenssl(d, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", "untrusted.key", "-out", "untrusted.pem"});
        return TestCertificates{d + "/ca.pem", d + "/server.pem", d + "/server.key", d + "/untrusted.pem",
                                d + "/untrusted.key"};
    }();
    return made;
}

// Has a directory of its own, since makeCaAndServer uses fixed file names and would overwrite the
// first set.
const TestCertificates& TestCertificates::secondCa() {
    static TestCertificates made = [] {
        static QTemporaryDir dir;
        const QString d = dir.path();
        makeCaAndServer(d, QStringLiteral("Nuvarel Second Test CA"));
        return TestCertificates{d + "/ca.pem", d + "/server.pem", d + "/server.key", {}, {}};
    }();
    return made;
}

// Makes a CA that bears the name of a root from the system's list but has a different key. A
// client that matches issuers by name finds the platform's root, yet the signature fits this CA's
// key alone.
const TestCertificates& TestCertificates::underAPlatformRootsName() {
    static TestCertificates made = [] {
        static QTemporaryDir dir;
        const QString d = dir.path();
        const QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto root = std::find_if(roots.begin(), roots.end(), [&now](const QSslCertificate& c) {
            // The key made below is RSA, so the root must be as well; the dates leave out roots
            // that are expired or about to expire.
            return c.publicKey().algorithm() == QSsl::Rsa && c.effectiveDate() < now && c.expiryDate() > now.addDays(30);
        });
        // Without a suitable root all the paths are empty, which a caller can test for.
        if (root == roots.end()) return TestCertificates{};
        QFile original(d + QStringLiteral("/platform_root.pem"));
        original.open(QIODevice::WriteOnly);
        original.write(root->toPem());
        original.close();
        QFile ca(d + QStringLiteral("/ca.cnf"));
        ca.open(QIODevice::WriteOnly);
        ca.write("basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n");
        ca.close();
        // No key identifiers: the issuer is found by its name alone.
        QFile ext(d + QStringLiteral("/ext.cnf"));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                  "authorityKeyIdentifier=none\nsubjectKeyIdentifier=none\n");
        ext.close();
        // The root's own name (copied as it is encoded) on a key of this test's own, of the same size.
        runOpenssl(d, {"genrsa", "-out", "ca.key", QString::number(root->publicKey().length())});
        // Turns the root's certificate into a signing request, which carries its subject over, and
        // signs it with the new key. The next command makes a self-signed CA certificate from that
        // request.
        runOpenssl(d, {"x509", "-in", "platform_root.pem", "-x509toreq", "-signkey", "ca.key", "-out", "ca.csr"});
        runOpenssl(d, {"x509", "-req", "-in", "ca.csr", "-signkey", "ca.key", "-days", "2", "-extfile", "ca.cnf", "-out", "ca.pem"});
        runOpenssl(d, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key", "-out",
                       "server.csr"});
        runOpenssl(d, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                       "-days", "2", "-extfile", "ext.cnf", "-out", "server.pem"});
        return TestCertificates{d + "/ca.pem", d + "/server.pem", d + "/server.key", {}, {}};
    }();
    return made;
}

// The TLS side of one accepted connection: OpenSSL works between two memory buffers, and the socket
// carries what it writes and what it reads.
class TlsConnection : public QObject {
public:
    // The server owns the connection and the connection owns the socket. When the socket
    // disconnects, the connection deletes itself through the event loop, so it is still alive
    // while its own methods finish.
    TlsConnection(TestHttpsServer* server, QTcpSocket* socket, SSL_CTX* context, int number)
        : QObject(server), _server(server), _socket(socket), _number(number) {
        _socket->setParent(this);
        _ssl = SSL_new(context);
        _in = BIO_new(BIO_s_mem());
        _out = BIO_new(BIO_s_mem());
        SSL_set_bio(_ssl, _in, _out);  // the connection owns both buffers from here
        // Puts OpenSSL in the server's role. There is no separate handshake call: the SSL_read
        // calls in onReadyRead carry it out.
        SSL_set_accept_state(_ssl);
        connect(_socket, &QTcpSocket::readyRead, this, &TlsConnection::onReadyRead);
        connect(_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }
    ~TlsConnection() override { SSL_free(_ssl); }

    void send(const QByteArray& plain) {
        if (!plain.isEmpty()) SSL_write(_ssl, plain.constData(), int(plain.size()));
        transmit();
    }
    // An orderly end: the TLS close, then the TCP close once everything is sent.
    void close() {
        // The shutdown only writes its closing message to the memory buffer, so transmit has to
        // run before the socket starts to disconnect.
        SSL_shutdown(_ssl);
        transmit();
        _socket->disconnectFromHost();
    }
    // Linger zero: closing sends a reset instead of an orderly end.
    void reset() {
        const linger reset{1, 0};
        ::setsockopt(int(_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        _socket->abort();
    }

private:
    void onReadyRead() {
        const QByteArray raw = _socket->readAll();
        // After a TLS failure, further bytes are read from the socket and dropped.
        if (_failed || raw.isEmpty()) return;
        BIO_write(_in, raw.constData(), int(raw.size()));
        char chunk[16384];
        // One arrival may hold several TLS records, and one SSL_read gives data from a single
        // record at most. The loop goes on until OpenSSL wants more input or the peer has closed
        // its side.
        while (true) {
            const int n = SSL_read(_ssl, chunk, int(sizeof chunk));
            if (n > 0) {
                _plain.append(chunk, n);
                continue;
            }
            const int error = SSL_get_error(_ssl, n);
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_ZERO_RETURN) break;
            // A failed handshake (the client refused the certificate) or a broken record: the alert
            // goes out and the connection ends.
            _failed = true;
            transmit();
            _socket->disconnectFromHost();
            return;
        }
        // Needed even when no plain text came out, because during the handshake SSL_read leaves
        // replies in the output buffer that the client is waiting for.
        transmit();
        readRequests();
    }

    // Every whole request in what has been read, in order of arrival.
    void readRequests() {
        // Handing over a request runs the server's handler, which may end up destroying this
        // connection; the guarded pointer then stops the loop before a member is touched.
        QPointer<TlsConnection> alive(this);
        while (alive) {
            const qsizetype end = _plain.indexOf("\r\n\r\n");
            // An incomplete header stays in _plain, and the search starts again when more bytes
            // arrive.
            if (end < 0) return;
            const QList<QByteArray> lines = _plain.left(end).split('\n');
            RecordedRequest request;
            request.connection = _number;
            request.resumedSession = SSL_session_reused(_ssl) == 1;
            // Here value() gives empty bytes for a missing part, so a malformed first line yields
            // an empty method or target instead of an out-of-range access.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            // Without a Content-Length header the request counts as having no body.
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0) continue;
                const QByteArray name = line.left(colon).trimmed();
                const QByteArray value = line.mid(colon + 1).trimmed();
                request.headers.append({name, value});
                if (name.compare("content-length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
            }
            // With the header ending at 50 and a length of 10, 50 + 4 + 10 = 64 bytes are needed,
            // the 4 being the blank line's separator. With fewer, nothing is removed and the
            // request is parsed anew later.
            if (_plain.size() < end + 4 + length) return;
            request.body = _plain.mid(end + 4, length);
            // Taken out before the request is handed over, so the buffer already starts at the
            // next request while the answer is made.
            _plain.remove(0, end + 4 + length);
            _server->received(this, request);
        }
    }

    // Sends what OpenSSL has written (handshake messages, tickets, records, alerts).
    void transmit() {
        char chunk[16384];
        bool wrote = false;
        int n = 0;
        while ((n = BIO_read(_out, chunk, int(sizeof chunk))) > 0) {
            _socket->write(chunk, n);
            wrote = true;
        }
        if (wrote) _socket->flush();
    }

    TestHttpsServer* _server;
    QTcpSocket* _socket;
    SSL* _ssl = nullptr;
    BIO* _in = nullptr;
    BIO* _out = nullptr;
    QByteArray _plain;  // what has been decrypted and not yet read as requests
    int _number;
    bool _failed = false;
};

// Ties the OpenSSL context to the server's lifetime; SSL_CTX_free accepts null, so a failed
// creation needs no special case.
struct TestHttpsServer::Context {
    SSL_CTX* ssl = nullptr;
    ~Context() { SSL_CTX_free(ssl); }
};

TestHttpsServer::TestHttpsServer(Identity identity) : _context(std::make_unique<Context>()) {
    const auto& certs = identity == Identity::OfTheSecondCa             ? TestCertificates::secondCa()
                        : identity == Identity::UnderAPlatformRootsName ? TestCertificates::underAPlatformRootsName()
                                                                        : TestCertificates::get();
    // The untrusted identity has no set of its own: it uses the self-signed pair stored with the
    // first set.
    const bool untrusted = identity == Identity::Untrusted;
    const QByteArray cert = QFile::encodeName(untrusted ? certs.untrustedCertFile : certs.certFile);
    const QByteArray key = QFile::encodeName(untrusted ? certs.untrustedKeyFile : certs.keyFile);
    SSL_CTX* ssl = SSL_CTX_new(TLS_server_method());
    _context->ssl = ssl;
    // The checks stop at the first failure, and the last one confirms that the key belongs to the
    // certificate.
    if (!ssl || SSL_CTX_set_min_proto_version(ssl, TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate_file(ssl, cert.constData(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ssl, key.constData(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(ssl) != 1)
        qFatal("the test server's TLS context could not be made");
}

TestHttpsServer::~TestHttpsServer() {
    // The connections go before the context they were made from.
    const QObjectList all = children();
    for (QObject* child : all)
        if (auto* connection = dynamic_cast<TlsConnection*>(child)) delete connection;
}

// Port 0 lets the system pick a free one, so host() and origin() are meaningful only after this
// succeeds.
bool TestHttpsServer::start() { return listen(QHostAddress::LocalHost, 0); }

QString TestHttpsServer::host() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
QString TestHttpsServer::origin() const { return QStringLiteral("https://") + host(); }

void TestHttpsServer::holdAnswers(bool hold) {
    _hold = hold;
    if (!hold) flushHeld();
}

void TestHttpsServer::flushHeld() {
    // The list is copied and emptied first, so a request held while these answers go out does not
    // alter the list being walked. Entries whose connection has gone are skipped.
    auto held = _held;
    _held.clear();
    for (const auto& [connection, request] : held)
        if (connection) answer(connection, request);
}

bool TestHttpsServer::waitForRequests(int count, int timeoutMs) {
    // Counts everything in requests, not just what arrives after the call, and runs the event loop
    // meanwhile so that the server can work.
    return QTest::qWaitFor([&] { return requests.size() >= count; }, timeoutMs);
}

void TestHttpsServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Not a leak: the connection becomes a child of the server. Its number lets a test tell a
    // reused connection from a new one.
    new TlsConnection(this, socket, _context->ssl, ++_connections);
}

void TestHttpsServer::received(TlsConnection* connection, const RecordedRequest& request) {
    // Recorded before it is answered, so a handler already finds the request in the list.
    requests.append(request);
    if (_hold)
        _held.append({connection, request});
    else
        answer(connection, request);
}

void TestHttpsServer::answer(TlsConnection* connection, const RecordedRequest& request) {
    ScriptedAnswer scripted;
    // A queued answer is used up by one request and takes precedence over the handler; the handler
    // serves once the queue is empty.
    if (!_queue.empty()) {
        scripted = _queue.front();
        _queue.pop_front();
    } else if (_handler) {
        scripted = _handler(request);
    } else {
        scripted = ScriptedAnswer::json(404, R"({"message":"not scripted"})");
    }
    if (scripted.delivery == ScriptedAnswer::Delivery::Reset) {
        connection->reset();
        return;
    }
    const bool cutShort = scripted.delivery == ScriptedAnswer::Delivery::CutShort;
    // A 100-byte body cut short is announced as 164 bytes, so the client is still waiting for 64
    // when the connection closes below.
    const qsizetype promised = cutShort ? scripted.body.size() + 64 : scripted.body.size();
    QByteArray out = "HTTP/1.1 " + QByteArray::number(scripted.status) + " Status\r\n";
    if (!scripted.contentType.isEmpty()) out += "Content-Type: " + scripted.contentType + "\r\n";
    for (const auto& [name, value] : scripted.extraHeaders) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(promised) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    out += scripted.body;
    connection->send(out);
    if (cutShort) connection->close();
}
