// The floor of the home-memory benchmark: what any signed-in Qt Widgets client holds at least. The
// bare window with one label of Arabic text that, once painted, has made one HTTPS request through
// Qt's network module (the tenant lookup at the directory, NUVAREL_DIRECTORY_URL, trusting
// NUVAREL_CA_FILE) and one read of the keyring through QtKeychain, then prints its peak resident
// memory ("VmHWM <kB>"). It fails when either did not work. It trusts the extra CA besides the
// platform's roots, as the program does. With the argument --timed (the floor of the returning
// start-up) it ends as soon as the keyring has answered.
#include <qt6keychain/keychain.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

#include "support/first_paint.h"

namespace {

bool g_timed = false;

void finish(int code, const char* why = nullptr) {
    if (why) std::fprintf(stderr, "signed_in_floor: %s\n", why);
    std::printf("VmHWM %ld\n", bench::peakResidentKb());
    bench::saveMappings();
    std::fflush(stdout);
    QCoreApplication::exit(code);
}

void readKeyring() {
    auto* job = new QKeychain::ReadPasswordJob(QStringLiteral("Nuvarel"));
    job->setKey(QStringLiteral("logged_in_user"));
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, qApp, [](QKeychain::Job* done) {
        // An entry that is not there is an answer of the keyring too.
        const bool answered = done->error() == QKeychain::NoError || done->error() == QKeychain::EntryNotFound;
        // Once the answer has been handled, as a client goes on from it.
        QTimer::singleShot(g_timed ? 0 : 500, qApp, [answered] { finish(answered ? 0 : 1, answered ? nullptr : "the keyring did not answer"); });
    });
    job->start();
}

void requestOverHttps(QNetworkAccessManager* network) {
    // As the program trusts an extra CA besides the platform's roots: by its file, which keeps Qt's
    // on-demand loading of the roots (naming certificates one by one would end it).
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(qEnvironmentVariable("NUVAREL_CA_FILE"), QSsl::Pem);
    QNetworkRequest request(QUrl(qEnvironmentVariable("NUVAREL_DIRECTORY_URL") + QStringLiteral("/v1/default/tenants/demo")));
    request.setSslConfiguration(tls);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply* reply = network->get(request);
    QObject::connect(reply, &QNetworkReply::finished, qApp, [reply] {
        const bool ok = reply->error() == QNetworkReply::NoError && !reply->readAll().isEmpty();
        reply->deleteLater();
        if (!ok) return finish(1, "the HTTPS request failed");
        readKeyring();
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    g_timed = QCoreApplication::arguments().contains(QStringLiteral("--timed"));
    QWidget window;
    window.resize(1100, 760);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("مرحبا بكم في نظام الحسابات"), &window), 0, Qt::AlignCenter);
    QNetworkAccessManager network;
    new bench::FirstPaint(&window, [&network] { requestOverHttps(&network); });
    window.show();
    return app.exec();
}
