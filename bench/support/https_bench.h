#pragma once
// The start of a benchmark of the request paths: the offscreen application, the test CA trusted, the
// loopback HTTPS test server listening and a signed-in token; and the same request made with a bare
// QNetworkAccessManager (the five headers every request carries), the baseline the client is held to.
#include <QApplication>
#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <optional>

#include "platform/server_access.h"
#include "support/test_https_server.h"

namespace bench {

class HttpsBench {
public:
    HttpsBench(int& argc, char** argv) : _prepared(prepare()), app(argc, argv) {
        ServerAccess::trustCaFile(TestCertificates::get().caFile);
        server.start();
        ServerAccess::instance().setTokenProvider([] { return std::optional<QString>(QStringLiteral("tok")); });
    }
    QString url(const QString& path) const { return server.origin() + path; }

    // A GET, or a POST of a JSON body when there is one, on the bare manager, waited for; the answer's body.
    QByteArray bare(const QString& url, const QByteArray& jsonBody = {}) {
        QNetworkRequest request{QUrl(url)};
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Authorization", "Bearer tok");
        request.setRawHeader("Accept-Language", "ar");
        request.setRawHeader("App-Version-Id", "1.0");
        request.setRawHeader("X-Client-Type", "mobile");
        if (!jsonBody.isEmpty()) request.setRawHeader("Content-Type", "application/json");
        QNetworkReply* reply = jsonBody.isEmpty() ? _bare.get(request) : _bare.post(request, jsonBody);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) loop.exec();
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return answer;
    }

private:
    static bool prepare() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        return true;
    }
    bool _prepared;

public:
    QApplication app;
    TestHttpsServer server;

private:
    QNetworkAccessManager _bare;
};

}  // namespace bench
