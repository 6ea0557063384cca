// One request through the server-access helper next to the same request made with a bare
// QNetworkAccessManager, against the loopback HTTPS test server, in one run. Target: ratio <= 1.10.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/server_access.h"
#include "support/await.h"
#include "support/figures.h"
#include "support/test_https_server.h"

namespace {
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ServerAccess::trustCaFile(TestCertificates::get().caFile);
    TestHttpsServer server;
    server.start();
    const QByteArray body = R"([{"id":1,"name_a":"الرئيسي"},{"id":2,"name_a":"جدة"}])";
    server.setHandler([&](const RecordedRequest&) { return ScriptedAnswer::json(200, body); });
    ServerAccess::instance().setTokenProvider([] { return std::optional<QString>(QStringLiteral("tok")); });
    const QString url = server.origin() + QStringLiteral("/api/v1/default/mybranches");

    QNetworkAccessManager bare;
    auto bareRequest = [&] {
        QNetworkRequest request{QUrl(url)};
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Authorization", "Bearer tok");
        request.setRawHeader("Accept-Language", "ar");
        request.setRawHeader("App-Version-Id", "1.0");
        request.setRawHeader("X-Client-Type", "mobile");
        QNetworkReply* reply = bare.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) loop.exec();
        const QString text = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        return text.size();
    };
    // Both paths end their wait the moment the answer is handled, without a watcher's extra event.
    auto helperRequest = [&] {
        QEventLoop loop;
        qsizetype size = 0;
        auto done = ServerAccess::instance().get(url).then([&](const ResultMap& map) {
            size = result::res(map).size();
            loop.quit();
        });
        if (!done.isFinished()) loop.exec();
        return size;
    };

    // Warm both connections, then alternate so that both see the same machine load.
    for (int i = 0; i < 20; ++i) {
        bareRequest();
        helperRequest();
    }
    std::vector<double> bareTimes, helperTimes;
    QElapsedTimer timer;
    for (int i = 0; i < 1500; ++i) {
        timer.start();
        bareRequest();
        bareTimes.push_back(timer.nsecsElapsed() / 1e3);
        timer.start();
        helperRequest();
        helperTimes.push_back(timer.nsecsElapsed() / 1e3);
    }
    const double b = median(bareTimes), h = median(helperTimes);
    bench::Figures figures;
    figures.note("request, bare QNetworkAccessManager: median %.1f us", b);
    figures.note("request, server-access helper:       median %.1f us", h);
    figures.atMost("GET request, server-access helper / bare QNetworkAccessManager", h / b, 1.1);
    return figures.exitCode();
}
