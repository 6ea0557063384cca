#include "support/test_https_server.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

HeaderList RecordedRequest::applicationHeaders() const {
    static const QList<QByteArray> transport{"host", "connection", "content-length", "accept-encoding", "user-agent",
                                             "keep-alive"};
    HeaderList out;
    for (const auto& header : headers)
        if (!transport.contains(header.first.toLower())) out.append(header);
    return out;
}

const TestCertificates& TestCertificates::get() {
    static TestCertificates made = [] {
        static QTemporaryDir dir;
        const QString d = dir.path();
        auto run = [&](const QStringList& args) {
            QProcess p;
            p.setWorkingDirectory(d);
            p.start(QStringLiteral("openssl"), args);
            p.waitForFinished(60000);
            if (p.exitCode() != 0) qFatal("openssl failed: %s", p.readAllStandardError().constData());
        };
        QFile ext(d + QStringLiteral("/ext.cnf"));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
        ext.close();
        run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Nuvarel Test CA",
             "-keyout", "ca.key", "-out", "ca.pem"});
        run({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key", "-out",
             "server.csr"});
        run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-days",
             "2", "-extfile", "ext.cnf", "-out", "server.pem"});
        run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
             "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", "untrusted.key", "-out", "untrusted.pem"});
        return TestCertificates{d + "/ca.pem", d + "/server.pem", d + "/server.key", d + "/untrusted.pem",
                                d + "/untrusted.key"};
    }();
    return made;
}

TestHttpsServer::TestHttpsServer(Identity identity) {
    const auto& certs = TestCertificates::get();
    const bool trusted = identity == Identity::Trusted;
    QFile cert(trusted ? certs.certFile : certs.untrustedCertFile), key(trusted ? certs.keyFile : certs.untrustedKeyFile);
    cert.open(QIODevice::ReadOnly);
    key.open(QIODevice::ReadOnly);
    _certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
    _key = QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem);
}

bool TestHttpsServer::start() { return listen(QHostAddress::LocalHost, 0); }

QString TestHttpsServer::host() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }
QString TestHttpsServer::origin() const { return QStringLiteral("https://") + host(); }

void TestHttpsServer::holdAnswers(bool hold) {
    _hold = hold;
    if (!hold) flushHeld();
}

void TestHttpsServer::flushHeld() {
    auto held = _held;
    _held.clear();
    for (const auto& [socket, request] : held) answer(socket, request);
}

bool TestHttpsServer::waitForRequests(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return requests.size() >= count; }, timeoutMs);
}

void TestHttpsServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setLocalCertificate(_certificate);
    socket->setPrivateKey(_key);
    auto buffer = std::make_shared<QByteArray>();
    const int connection = ++_connections;
    connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer, connection] {
        buffer->append(socket->readAll());
        while (true) {
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            RecordedRequest request;
            request.connection = connection;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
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
            if (buffer->size() < end + 4 + length) return;
            request.body = buffer->mid(end + 4, length);
            buffer->remove(0, end + 4 + length);
            requests.append(request);
            if (_hold)
                _held.append({socket, request});
            else
                answer(socket, request);
        }
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::sslErrors, socket, [](const QList<QSslError>&) {});
    socket->startServerEncryption();
}

void TestHttpsServer::answer(QObject* target, const RecordedRequest& request) {
    auto* socket = qobject_cast<QSslSocket*>(target);
    if (!socket) return;
    ScriptedAnswer scripted;
    if (!_queue.empty()) {
        scripted = _queue.front();
        _queue.pop_front();
    } else if (_handler) {
        scripted = _handler(request);
    } else {
        scripted = ScriptedAnswer::json(404, R"({"message":"not scripted"})");
    }
    if (scripted.delivery == ScriptedAnswer::Delivery::Reset) {
        // Linger zero: closing sends a reset instead of an orderly end.
        const linger reset{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        socket->abort();
        return;
    }
    const bool cutShort = scripted.delivery == ScriptedAnswer::Delivery::CutShort;
    const qsizetype promised = cutShort ? scripted.body.size() + 64 : scripted.body.size();
    QByteArray out = "HTTP/1.1 " + QByteArray::number(scripted.status) + " Status\r\n";
    if (!scripted.contentType.isEmpty()) out += "Content-Type: " + scripted.contentType + "\r\n";
    for (const auto& [name, value] : scripted.extraHeaders) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(promised) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    out += scripted.body;
    socket->write(out);
    socket->flush();
    if (cutShort) socket->disconnectFromHost();
}
