// A report answer of 10,000 rows of 40 keys and its totals, in one run, as the trader has it: the
// answer decoded by the report repository and its results shown and painted, timed as one sum next
// to a bare simdjson walk over every field of the same bytes, as the table a window of 1280 x 800
// shows and as the cards of a narrow one (target: ratio <= 3.0 for each), with the sum broken down
// into decoding, making the results, laying them out and painting them; the memory the
// shown report holds at its peak (the answer's bytes included, while painted, scrolled to its end
// and back) against the answer's size (target <= 1.5); and the first paint of 100 rows next to that
// of 10,000, as cards and as the table of desktop widths (target: within 20 % of each other). The
// figures are the medians of three runs of the program; under each sum's figure, where it goes. The
// application's theme (font, palette, style sheet) is installed as the program installs it.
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
#include "widgets/report/report_content_builder.h"
#include "widgets/theme/theme.h"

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
    if (auto code = bench::medianOfRuns(3)) return *code;
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    Theme::install();  // the application's font, palette and style sheet, as the program has them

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
    // The results shown and painted as the screen shows them: built, laid out, then the window
    // painted. Each step's time is added to `steps` when given (made, laid out, painted).
    using Layout = ReportContentBuilder::Layout;
    const auto show = [&](const ReportData& data, Layout shown, double* steps = nullptr) {
        QElapsedTimer t;
        t.start();
        content = new ReportContentBuilder(data, settings, visibility, &window, shown);
        layout->addWidget(content);
        content->show();
        if (steps) steps[0] += t.nsecsElapsed() / 1e6;
        t.start();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (steps) steps[1] += t.nsecsElapsed() / 1e6;
        t.start();
        window.repaint();
        if (steps) steps[2] += t.nsecsElapsed() / 1e6;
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

    // Fonts, style and the reader's buffers warmed with a small answer, in both layouts.
    {
        const QByteArray warm = answerOf(100);
        for (int i = 0; i < 2; ++i) {
            for (const Layout shown : {Layout::Cards, Layout::Table}) {
                show(decode(warm), shown);
                sink += shownRows();
                hide();
            }
        }
    }

    // Memory: from before the answer arrives to the peak while its report is shown, in either layout.
    double held = 0;
    qsizetype answerSize = 0;
    for (const Layout shown : {Layout::Cards, Layout::Table}) {
        malloc_trim(0);
        const double before = heapInUse();
        QByteArray body = answerOf(10000);
        answerSize = body.size();
        const ReportData data = decode(body);
        body = QByteArray();  // from here on the rows hold the answer's bytes, as on the screen
        show(data, shown);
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

    const QByteArray body = answerOf(10000);
    const simdjson::padded_string padded(body.constData(), size_t(body.size()));
    simdjson::ondemand::parser parser;

    // Decoding and first paint as one sum, alternating with the walk so that both see the same
    // machine state; the report is put away outside the time. The walk keeps its parser's buffers
    // from one answer to the next; the reader gives a large answer's back once read and makes them
    // anew for the next (kept, they would outweigh the report), so the comparison never favours the
    // reader. Both layouts: the table is what a window of this size shows, the cards what a narrow one
    // shows.
    for (int i = 0; i < 2; ++i) {
        sink += bench::bareWalk(parser, padded);
        for (const Layout shown : {Layout::Cards, Layout::Table}) {
            show(decode(body), shown);
            hide();
        }
    }
    // For the breakdown: the reader's document alone (its buffers made anew and the whole answer
    // checked), and a bare walk whose parser is made anew as well.
    std::vector<double> documentTimes, coldWalkTimes;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        json::Document(body).read([&](const json::Value& root) { sink += size_t(root.isObject()); });
        documentTimes.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        simdjson::ondemand::parser fresh;
        sink += bench::bareWalk(fresh, padded);
        coldWalkTimes.push_back(t.nsecsElapsed() / 1e6);
    }
    struct Sum {
        std::vector<double> total, decoding;
        double steps[3] = {0, 0, 0};
    };
    Sum sums[2];
    std::vector<double> walkTimes;
    constexpr int kRuns = 11;
    QElapsedTimer timer;
    for (int i = 0; i < kRuns; ++i) {
        timer.start();
        sink += bench::bareWalk(parser, padded);
        walkTimes.push_back(timer.nsecsElapsed() / 1e6);
        for (const Layout shown : {Layout::Cards, Layout::Table}) {
            Sum& sum = sums[shown == Layout::Table];
            timer.start();
            {
                const ReportData decoded = decode(body);
                sum.decoding.push_back(timer.nsecsElapsed() / 1e6);
                show(decoded, shown, sum.steps);
            }
            sum.total.push_back(timer.nsecsElapsed() / 1e6);
            sink += shownRows();
            hide();
        }
    }
    const double w = bench::median(walkTimes);

    // The first paint of decoded rows does not grow with their number.
    const ReportData large = decode(body);
    ReportData small = large;
    small.reportHesabs = large.reportHesabs.mid(0, 100);
    const auto paint = [&](const ReportData& data, Layout shown) {
        QElapsedTimer t;
        t.start();
        show(data, shown);
        const double us = t.nsecsElapsed() / 1000.0;
        sink += shownRows();
        hide();
        return us;
    };
    double firstPaint[2][2];  // [layout][100 rows, 10000 rows]
    for (const Layout shown : {Layout::Cards, Layout::Table}) {
        paint(small, shown);
        paint(large, shown);
        std::vector<double> smallTimes, largeTimes;
        for (int i = 0; i < 9; ++i) {
            smallTimes.push_back(paint(small, shown));
            largeTimes.push_back(paint(large, shown));
        }
        firstPaint[shown == Layout::Table][0] = bench::median(smallTimes);
        firstPaint[shown == Layout::Table][1] = bench::median(largeTimes);
    }

    bench::Figures figures;
    figures.note("report answer of 10000 rows, 40 keys each: %.1f KiB", answerSize / 1024.0);
    figures.note("bare simdjson walk over every field: median %.2f ms (with its parser made anew: %.2f ms)", w,
                 bench::median(coldWalkTimes));
    figures.note("the reader's document alone, its buffers made anew and every value checked: median %.2f ms",
                 bench::median(documentTimes));
    const char* names[2] = {"cards", "table"};
    for (int l = 0; l < 2; ++l) {
        const Sum& sum = sums[l];
        figures.note("decode and first paint as %s: median %.2f ms (spread %.2f-%.2f); decoding %.2f ms, then on "
                     "average made %.2f ms, laid out %.2f ms, painted %.2f ms",
                     names[l], bench::median(sum.total), *std::min_element(sum.total.begin(), sum.total.end()),
                     *std::max_element(sum.total.begin(), sum.total.end()), bench::median(sum.decoding),
                     sum.steps[0] / kRuns, sum.steps[1] / kRuns, sum.steps[2] / kRuns);
        figures.note("decoded rows to painted %s: 100 rows %.0f us, 10000 rows %.0f us", names[l], firstPaint[l][0],
                     firstPaint[l][1]);
    }
    if (sink == 0) figures.notMeasured("report decode", "nothing was decoded");
    // Where the sum goes, for the line under each figure.
    const auto where = [&](const Sum& sum) {
        const double decoding = bench::median(sum.decoding);
        return QStringLiteral("decoding %1 ms (%2x the walk; of it the reader's document alone, its buffers made anew "
                              "and every value checked, %6 ms, keeping the rows' places the rest), then making the "
                              "results %3 ms, laying them out %4 ms, painting %5 ms (shaping the shown cells' Arabic text)")
            .arg(decoding, 0, 'f', 1)
            .arg(decoding / w, 0, 'f', 1)
            .arg(sum.steps[0] / kRuns, 0, 'f', 1)
            .arg(sum.steps[1] / kRuns, 0, 'f', 1)
            .arg(sum.steps[2] / kRuns, 0, 'f', 1)
            .arg(bench::median(documentTimes), 0, 'f', 1);
    };
    figures.atMost("report of 10000 rows as a table, decode and first paint / simdjson walk",
                   bench::median(sums[1].total) / w, 3.0, where(sums[1]));
    figures.atMost("report of 10000 rows as cards, decode and first paint / simdjson walk",
                   bench::median(sums[0].total) / w, 3.0, where(sums[0]));
    figures.atMost("report of 10000 rows, memory held while shown / answer size", held / double(answerSize), 1.5);
    const auto spread = [](const double* times) { return std::max(times[0], times[1]) / std::min(times[0], times[1]); };
    figures.atMost("report cards painted, 10000 rows / 100 rows (either way)", spread(firstPaint[0]), 1.2);
    figures.atMost("report table painted, 10000 rows / 100 rows (either way)", spread(firstPaint[1]), 1.2);
    return figures.exitCode();
}
