// A report answer of 10,000 rows of 40 keys and its totals, in one run, as the trader has it: the
// answer decoded by the report repository and its results shown and painted, timed as one sum next
// to a bare simdjson walk over every field of the same bytes (target: ratio <= 3.0); the memory the
// shown report holds at its peak (the answer's bytes included, while painted, scrolled to its end
// and back) against the answer's size (target <= 1.5); and the first paint of 100 rows next to that
// of 10,000, as cards and as the table of desktop widths (target: within 20 % of each other).
#include <malloc.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "business_logic/cubit/report/report_cubit.h"
#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "data/repos/report_repo.h"
#include "platform/json_reader.h"
#include "support/figures.h"
#include "support/json_walk.h"
#include "support/median.h"
#include "widgets/report/report_content_builder.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// One row as the server sends it: kept keys of the row model, keys it reads through the raw row,
// numbers, texts and nulls (40 keys).
Json serverRow(int i) {
    Json row = Json::object();
    row["row_num"] = i + 1;
    row["bond_num"] = 100000 + i;
    row["bond_date"] = "2024/05/" + std::to_string(10 + i % 19);
    row["client_name"] = "مؤسسة الخليج للمجوهرات " + std::to_string(i % 400);
    row["account_total_code"] = "1201" + std::to_string(100 + i % 800);
    row["account_name"] = "عميل نقدي رقم " + std::to_string(i % 400);
    row["main_account_name"] = "العملاء";
    row["branch_name_ar"] = "المعرض الرئيسي - الرياض";
    row["branch_name_en"] = "Main showroom";
    row["kayed_num"] = 700000 + i;
    row["kayed_date"] = "2024-05-17";
    row["kayed_type"] = "فاتورة مبيعات";
    row["state"] = "مبيعات ذهب عيار 21 - فاتورة " + std::to_string(100000 + i);
    row["ref_num"] = i % 5 == 0 ? Json(nullptr) : Json(50000 + i);
    row["user"] = "admin";
    row["staff"] = "سارة العتيبي";
    row["ryal_debit"] = 3750.125 + i % 97;
    row["ryal_credit"] = 0;
    row["ryal_balance"] = "3750.125";
    row["gold_21_debit"] = 12.5 + i % 7;
    row["gold_21_credit"] = 0.0;
    row["gold_21_balance"] = "12.500";
    row["gold_24_debit"] = nullptr;
    row["gold_24_credit"] = nullptr;
    row["mobile_phone1"] = "0501234567";
    row["account_tax_number"] = "300012345600003";
    row["cost_center_name"] = nullptr;
    row["sanad_age"] = i % 90;
    row["total_weight"] = "12.500";
    row["total_without_tax"] = "3260.978";
    row["vat_value"] = "489.147";
    row["total_with_tax"] = "3750.125";
    row["seller"] = "سارة العتيبي";
    row["product_code"] = "21-" + std::to_string(i % 300);
    row["product_name"] = "خاتم ذهب عيار 21";
    row["quantity"] = 3;
    row["selling_price"] = 245.75;
    row["carat"] = 21;
    row["payment_type"] = "نقدي";
    row["zatca_reported"] = true;
    return row;
}

QByteArray answerOf(int rows) {
    Json answer = Json::object();
    Json list = Json::array();
    for (int i = 0; i < rows; ++i) list.push_back(serverRow(i));
    answer["kashf"] = std::move(list);
    answer["totals"] = Json{{"ryal_debit", "37501250.000"}, {"total_weight", "125000.000"}, {"total_with_tax", "37501250.000"}};
    QByteArray bytes = QByteArray::fromStdString(answer.dump());
    json::makeReadingRoom(bytes);
    return bytes;
}

// The answer as the HTTP layer hands it over: its bytes, with the reader's room after them.
ReportData decode(const QByteArray& body) {
    const ResultMap map = ReportRepo::decodeContent(result::successBytes(body));
    return {result::entry<QList<ReportHesab>>(map, "reportHesabs"), result::entry<ReportHesab>(map, "totals")};
}

// The heap in use, in bytes.
double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

}  // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);

    ReportType report;
    report.chosenColumnsValues = {"bond_num", "bond_date", "client_name", "account_name", "total_weight",
                                  "total_without_tax", "vat_value", "total_with_tax", "seller"};
    report.chosenColumns = report.chosenColumnsValues;
    ReportFieldVisibilityCubit visibility(std::make_shared<ReportRepo>());
    visibility.initializeVisibility(report);
    ReportSettingCubit settings;
    settings.initializeSettings();
    settings.setExpanded(ReportSettingCubit::keyResults, true);  // the rows are shown, not folded away
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.resize(kWidth, kHeight);
    window.show();
    QCoreApplication::processEvents();

    size_t sink = 0;
    ReportContentBuilder* content = nullptr;
    // The results shown and painted as the screen shows them: laid out, then the window painted.
    const auto show = [&](const ReportData& data, ReportContentBuilder::Layout shown = ReportContentBuilder::Layout::Cards) {
        content = new ReportContentBuilder(data, settings, visibility, &window, shown);
        layout->addWidget(content);
        content->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window.repaint();
    };
    const auto shownRows = [&] {
        QAbstractScrollArea* rows = content->scrollingView();
        const QRect firstCard = static_cast<QAbstractItemView*>(rows)->visualRect(content->model()->index(0, 0));
        if (!rows->isVisible() || !rows->viewport()->rect().intersects(firstCard)) {
            std::fprintf(stderr, "the results view shows no rows\n");
            std::exit(2);
        }
        return size_t(content->model()->rowCount());
    };
    const auto hide = [&] {
        delete content;
        content = nullptr;
        QCoreApplication::processEvents();
    };

    // Fonts, style and the reader's buffers warmed with a small answer.
    {
        const QByteArray warm = answerOf(100);
        for (int i = 0; i < 2; ++i) {
            show(decode(warm));
            sink += shownRows();
            hide();
        }
    }

    // Memory: from before the answer arrives to the peak while its report is shown.
    malloc_trim(0);
    const double before = heapInUse();
    double held = 0;
    qsizetype answerSize = 0;
    {
        QByteArray body = answerOf(10000);
        answerSize = body.size();
        {
            const ReportData data = decode(body);
            body = QByteArray();  // from here on the rows hold the answer's bytes, as on the screen
            show(data);
            held = std::max(held, heapInUse() - before);
            sink += shownRows();
            static_cast<QAbstractItemView*>(content->scrollingView())->scrollToBottom();
            window.repaint();
            held = std::max(held, heapInUse() - before);
            static_cast<QAbstractItemView*>(content->scrollingView())->scrollToTop();
            window.repaint();
            held = std::max(held, heapInUse() - before);
            hide();
        }
    }

    const QByteArray body = answerOf(10000);
    const simdjson::padded_string padded(body.constData(), size_t(body.size()));
    simdjson::ondemand::parser parser;

    // Decoding and first paint as one sum, alternating with the walk so that both see the same
    // machine state; the report is put away outside the time.
    for (int i = 0; i < 2; ++i) {
        sink += bench::bareWalk(parser, padded);
        show(decode(body));
        hide();
    }
    // The reader alone on the same bytes (its buffers made anew, as for every answer over 4 MiB), for
    // the breakdown.
    std::vector<double> documentTimes;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        json::Document(body).read([&](const json::Value& root) { sink += size_t(root.isObject()); });
        documentTimes.push_back(t.nsecsElapsed() / 1e6);
    }
    std::vector<double> walkTimes, shownTimes, decodeTimes;
    QElapsedTimer timer;
    for (int i = 0; i < 11; ++i) {
        timer.start();
        sink += bench::bareWalk(parser, padded);
        walkTimes.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        {
            const ReportData decoded = decode(body);
            decodeTimes.push_back(timer.nsecsElapsed() / 1e6);
            show(decoded);
        }
        shownTimes.push_back(timer.nsecsElapsed() / 1e6);
        sink += shownRows();
        hide();
    }
    const double w = bench::median(walkTimes), d = bench::median(shownTimes);

    // The first paint of decoded rows does not grow with their number.
    const ReportData large = decode(body);
    ReportData small = large;
    small.reportHesabs = large.reportHesabs.mid(0, 100);
    const auto paint = [&](const ReportData& data, ReportContentBuilder::Layout shown = ReportContentBuilder::Layout::Cards) {
        QElapsedTimer t;
        t.start();
        show(data, shown);
        const double us = t.nsecsElapsed() / 1000.0;
        sink += shownRows();
        hide();
        return us;
    };
    paint(small);
    paint(large);
    std::vector<double> smallTimes, largeTimes;
    for (int i = 0; i < 9; ++i) {
        smallTimes.push_back(paint(small));
        largeTimes.push_back(paint(large));
    }
    const double show100 = bench::median(smallTimes), show10000 = bench::median(largeTimes);
    const auto table = ReportContentBuilder::Layout::Table;
    paint(small, table);
    paint(large, table);
    std::vector<double> smallTable, largeTable;
    for (int i = 0; i < 9; ++i) {
        smallTable.push_back(paint(small, table));
        largeTable.push_back(paint(large, table));
    }
    const double table100 = bench::median(smallTable), table10000 = bench::median(largeTable);

    bench::Figures figures;
    figures.note("report answer of 10000 rows, 40 keys each: %.1f KiB", answerSize / 1024.0);
    figures.note("bare simdjson walk over every field: median %.2f ms", w);
    figures.note("decode and first paint: median %.2f ms (spread %.2f-%.2f), of which decoding %.2f ms, and of that "
                 "the reader's document alone (its buffers made anew) %.2f ms",
                 d, *std::min_element(shownTimes.begin(), shownTimes.end()),
                 *std::max_element(shownTimes.begin(), shownTimes.end()), bench::median(decodeTimes),
                 bench::median(documentTimes));
    figures.note("decoded rows to painted cards: 100 rows %.0f us, 10000 rows %.0f us", show100, show10000);
    figures.note("decoded rows to a painted table: 100 rows %.0f us, 10000 rows %.0f us", table100, table10000);
    if (sink == 0) figures.notMeasured("report decode", "nothing was decoded");
    figures.atMost("report of 10000 rows, decode and first paint / simdjson walk", d / w, 3.0);
    figures.atMost("report of 10000 rows, memory held while shown / answer size", held / double(answerSize), 1.5);
    figures.atMost("report cards painted, 10000 rows / 100 rows (either way)",
                   std::max(show10000, show100) / std::min(show10000, show100), 1.2);
    figures.atMost("report table painted, 10000 rows / 100 rows (either way)",
                   std::max(table10000, table100) / std::min(table10000, table100), 1.2);
    return figures.exitCode();
}
