// The service stand-in: the service operator's directory and a demo tenant's server on one HTTPS
// port of 127.0.0.1, seeded from a JSON fixture, for trying the client and for end-to-end tests.
//
//   service_double --port N --fixture fixture.json --cert-dir DIR [--quiet] [--demo]
//
// Port 0 takes any free port. When it listens it prints one line "READY <port> <ca-file>" on stdout.
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSslCertificate>
#include <QSslKey>
#include <cstdio>

#include "certificates.h"
#include "double_server.h"
#include "router.h"
#include "store.h"

namespace {
// Hands the code back so that main can report and leave in one return statement: 1 for bad
// arguments, fixture or certificates, 2 when the port cannot be bound.
int fail(const QString& text, int code = 1) {
    std::fprintf(stderr, "service_double: %s\n", text.toLocal8Bit().constData());
    return code;
}
}  // namespace

int main(int argc, char** argv) {
    // The PDF documents need fonts, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // This constructor loads the platform plugin, so the environment variable has to be set before
    // it.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("service_double"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the service operator's directory and a tenant's server."));
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "Port on 127.0.0.1 (0: any free port).", "N", "0");
    const QCommandLineOption fixtureOption("fixture", "The JSON fixture to start from.", "path", NUVAREL_DOUBLE_FIXTURE);
    const QCommandLineOption certOption("cert-dir", "Where the certificates are made and kept.", "DIR", NUVAREL_DOUBLE_CERT_DIR);
    const QCommandLineOption quietOption("quiet", "Do not list the requests on stderr.");
    const QCommandLineOption demoOption("demo", "Add the richer demo data (hundreds of accounts, more invoices).");
    parser.addOptions({portOption, fixtureOption, certOption, quietOption, demoOption});
    // On --help or an unknown option, process() ends the program itself and nothing below runs.
    parser.process(app);

    bool portOk = false;
    // Empty, negative or non-numeric text clears portOk. The upper limit keeps the quint16 cast at
    // listen from wrapping, where 65537 would become port 1.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) return fail(QStringLiteral("--port wants a number from 0 to 65535"));

    Store store;
    QString error;
    if (!store.load(parser.value(fixtureOption), &error)) return fail(error);
    // Has to come before addReportEndpoints, which copies the store's invoices once; invoices
    // added later would get no recent copy in the reports.
    if (parser.isSet(demoOption)) addDemoData(store);

    const QString certDir = parser.value(certOption);
    const auto files = certificates::ensure(certDir, &error);
    if (!files) return fail(error);
    QFile certFile(files->certFile), keyFile(files->keyFile);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the certificates in %1").arg(certDir));
    // Neither constructor reports a parse error; unreadable PEM gives a null object, hence the
    // isNull test below. The key is read as RSA, so a key of another algorithm ends there too.
    const QSslCertificate certificate(certFile.readAll(), QSsl::Pem);
    const QSslKey key(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || key.isNull()) return fail(QStringLiteral("the certificates in %1 are damaged").arg(certDir));
    store.setSessionFile(QDir(certDir).absoluteFilePath(QStringLiteral("sessions.json")));

    Router router(store);
    addSessionEndpoints(router, store);
    addInvoiceEndpoints(router, store);
    addAccountEndpoints(router, store);
    addVoucherEndpoints(router, store);
    addGoldLockEndpoints(router, store);
    addReportEndpoints(router, store);
    addStatementEndpoints(router, store);
    addCustomerEndpoints(router, store);
    addVatEndpoints(router, store);

    DoubleServer server(router, QString(), !parser.isSet(quietOption));
    server.sslSetup(certificate, key);
    const quint16 bound = server.listen(QHostAddress::LocalHost, quint16(port));
    if (bound == 0) return fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port), 2);
    // Built from the bound port, not the requested one: with --port 0 the links would otherwise
    // point to port 0. Host and origin are set before READY is printed, so a client that waits for
    // that line gets usable links.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(bound);
    store.setHost(host);
    server.setOrigin(QStringLiteral("https://") + host);

    std::printf("READY %u %s\n", unsigned(bound), QFile::encodeName(files->caFile).constData());
    // Stdout to a pipe is buffered and exec() does not return while the server runs, so without
    // the flush a waiting test would not see the line.
    std::fflush(stdout);
    return app.exec();
}
