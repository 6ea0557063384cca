// One request through the server-access helper next to the same request made with a bare
// QNetworkAccessManager, against the loopback HTTPS test server, in one run;
// the figure is the median of five runs of the program, all held to the processor it started on.
// Target: ratio <= 1.10.
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdio>
#include <vector>

#include "platform/server_access.h"
#include "support/figures.h"
#include "support/https_bench.h"

int main(int argc, char* argv[]) {
    bench::holdToOneProcessor();
    if (auto code = bench::medianOfRuns(5)) return *code;
    bench::HttpsBench https(argc, argv);
    const QByteArray body = R"([{"id":1,"name_a":"الرئيسي"},{"id":2,"name_a":"جدة"}])";
    https.server.setHandler([&](const RecordedRequest&) { return ScriptedAnswer::json(200, body); });
    const QString url = https.url(QStringLiteral("/api/v1/default/mybranches"));

    auto bareRequest = [&] { return QString::fromUtf8(https.bare(url)).size(); };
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
    const double b = bench::median(bareTimes), h = bench::median(helperTimes);
    bench::Figures figures;
    figures.note("request, bare QNetworkAccessManager: median %.1f us", b);
    figures.note("request, server-access helper:       median %.1f us", h);
    figures.atMost("GET request, server-access helper / bare QNetworkAccessManager", h / b, 1.1);
    return figures.exitCode();
}
