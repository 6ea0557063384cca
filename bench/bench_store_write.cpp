// A store POST through the client's write path (ServerAccess, which sends every write once, on a
// connection of its own) next to the same POST made with a bare QNetworkAccessManager, against the
// loopback HTTPS test server with its TLS, in one run;
// the figure is the median of five runs of the program. Target: ratio <= 3.0.
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/json_text.h"
#include "platform/server_access.h"
#include "support/figures.h"
#include "support/https_bench.h"

namespace {

// A sales invoice as the invoice screen stores it: a header and three item rows.
Json storeBody() {
    Json body = Json::object();
    body["branch_id"] = 1;
    body["date"] = "2025-01-14";
    body["account_id"] = 42;
    body["payment_type"] = "cash";
    body["notes"] = "فاتورة مبيعات";
    Json rows = Json::array();
    for (int i = 0; i < 3; ++i) {
        Json row = Json::object();
        row["item_card_id"] = 7 + i;
        row["carat"] = 21;
        row["weight"] = "12.500";
        row["price"] = "3750.125";
        row["vat"] = "562.519";
        rows.push_back(row);
    }
    body["rows"] = rows;
    return body;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (auto code = bench::medianOfRuns(5)) return *code;
    bench::HttpsBench https(argc, argv);
    https.server.setHandler([](const RecordedRequest&) { return ScriptedAnswer::json(200, R"({"bond_num":1007,"message":"saved"})"); });
    const QString url = https.url(QStringLiteral("/api/v1/default/sales/store"));
    const Json payload = storeBody();
    const QByteArray bytes = QByteArray::fromStdString(payload.dump());

    auto bareWrite = [&] { return https.bare(url, bytes).size(); };
    auto clientWrite = [&] {
        QEventLoop loop;
        bool ok = false;
        auto done = ServerAccess::instance().sendJson("POST", url, payload).then([&](const ResultMap& map) {
            ok = result::ok(map);
            loop.quit();
        });
        if (!done.isFinished()) loop.exec();
        return ok;
    };

    // The write channel loaded and both paths warmed, then alternated so that both see the same load.
    for (int i = 0; i < 10; ++i) {
        bareWrite();
        if (!clientWrite()) {
            bench::Figures figures;
            figures.notMeasured("store write through the client / bare Qt POST", "the write failed");
            return figures.exitCode();
        }
    }
    std::vector<double> bareTimes, clientTimes;
    QElapsedTimer timer;
    constexpr int kRuns = 300;
    for (int i = 0; i < kRuns; ++i) {
        timer.start();
        bareWrite();
        bareTimes.push_back(timer.nsecsElapsed() / 1e3);
        timer.start();
        clientWrite();
        clientTimes.push_back(timer.nsecsElapsed() / 1e3);
        https.server.requests.clear();
    }
    const double b = bench::median(bareTimes), c = bench::median(clientTimes);
    std::sort(clientTimes.begin(), clientTimes.end());
    std::sort(bareTimes.begin(), bareTimes.end());
    bench::Figures figures;
    figures.note("store POST, bare QNetworkAccessManager (kept connection): median %.0f us (quartiles %.0f-%.0f)", b,
                 bareTimes[kRuns / 4], bareTimes[3 * kRuns / 4]);
    figures.note("store POST, client write path (a new connection): median %.0f us (quartiles %.0f-%.0f)", c,
                 clientTimes[kRuns / 4], clientTimes[3 * kRuns / 4]);
    figures.atMost("store write through the client / bare Qt POST", c / b, 3.0);
    return figures.exitCode();
}
