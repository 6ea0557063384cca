// The account statement at desktop width, from the bytes: an answer of 50, 5,000 and 50,000 lines
// decoded by the statement repository, its lines made into the screen's data, and the table a
// 1280 x 800 window shows made, laid out and painted, timed as one sum, next to the same for an
// answer with no lines (the fixed cost of an empty table), the four settings alternating round by
// round; the figures are the medians of three runs of the program, all held to the processor it
// started on. Fifty lines already fill the window's page of the table, whose first screenful of rows
// (the columns fitted to them, their text shaped) is the largest part of a small statement: what a
// line costs beyond that full page, (sum - 50-line sum) / (lines - 50), may grow by at most a quarter
// from 5,000 lines to 50,000 (target 1.25). A cost per line that grows with the number of lines
// (work over every line for each line, a sort, a search in a list) shows there. Also a page of the
// table scrolled and painted, at 5,000 lines next to 50: at most 20 % more.
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "data/repos/kashf_hesab_repo.h"
#include "platform/json_reader.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_content.h"
#include "support/figures.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kSizes[] = {0, 50, 5000, 50000};

// The answer as the server sends it (the lines of one account, a running balance) and the HTTP
// layer hands it over: its bytes, with the reader's room after them.
QByteArray answerOf(int count) {
    Json lines = Json::array();
    for (int i = 0; i < count; ++i) {
        Json line = Json::object();
        line["kayed_num"] = 900000 + i;
        line["kayed_date"] = "2024/03/" + std::to_string(10 + i % 19);
        line["kayed_type"] = "قيد يومية";
        line["debit"] = std::to_string(100 + i % 900) + ".500";
        line["credit"] = "0.000";
        line["debit_minus_credit"] = std::to_string(100000 + i * 37) + ".250";
        line["state"] = "أجور مصنعية - مبيعات يومية " + std::to_string(i + 1);
        line["corresponding_account_name"] = i % 9 == 0 ? Json(nullptr) : Json("أجور المصنعية");
        line["ref_num"] = i % 5 == 0 ? Json(nullptr) : Json(std::to_string(70000 + i));
        lines.push_back(std::move(line));
    }
    Json answer = Json::object();
    answer["kashf"] = std::move(lines);
    QByteArray bytes = QByteArray::fromStdString(answer.dump());
    json::makeReadingRoom(bytes);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    bench::holdToOneProcessor();
    if (auto code = bench::medianOfRuns(3)) return *code;
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    KashfHesabSettingCubit settings;
    settings.setExpanded(KashfHesabSettingCubit::keyResults, true);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.resize(kWidth, kHeight);
    window.show();
    QCoreApplication::processEvents();
    std::vector<QByteArray> answers;
    for (int count : kSizes) answers.push_back(answerOf(count));

    KashfHesabContentBuilder* content = nullptr;
    // As the screen has it on a statement success: the answer decoded, the lines made into the
    // screen's data, the results made as the table, laid out and the window painted.
    const auto show = [&](const QByteArray& bytes) {
        const ResultMap map = KashfHesabRepo::decodeReport(result::successBytes(bytes));
        auto data = std::make_shared<const KashfHesabData>(
            KashfHesabData::fromKashfHesabs(result::entry<KashfHesabList>(map, QStringLiteral("kashfHesabs"))));
        content = new KashfHesabContentBuilder(std::move(data), settings, &window, KashfHesabContentBuilder::Layout::Table);
        layout->addWidget(content);
        content->show();
        // The window's layout, then the card's and the table's within it.
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window.repaint();
    };
    const auto hide = [&] {
        delete content;
        content = nullptr;
        QCoreApplication::processEvents();
    };
    const auto checkShown = [&](int count) {
        QAbstractScrollArea* rows = content->scrollingView();
        const QRect firstRow = static_cast<QAbstractItemView*>(rows)->visualRect(content->model()->index(0, 0));
        if (content->layout() != KashfHesabContentBuilder::Layout::Table || content->model()->rowCount() != count ||
            !rows->isVisible() || rows->viewport()->height() <= 0 ||
            (count > 0 && !rows->viewport()->rect().intersects(firstRow))) {
            std::fprintf(stderr, "the statement's table does not show its %d lines (%d rows, shown %d, %d px high)\n",
                         count, content->model()->rowCount(), rows->isVisible(), rows->viewport()->height());
            std::exit(2);
        }
    };
    if (qEnvironmentVariableIsSet("NUVAREL_BENCH_HEIGHTS"))
        for (size_t at = 0; at < std::size(kSizes); ++at) {
            show(answers[at]);
            std::fprintf(stderr, "%d lines: table %d px high\n", kSizes[at], content->scrollingView()->viewport()->height());
            hide();
        }
    const auto timedShow = [&](size_t at) {
        QElapsedTimer t;
        t.start();
        show(answers[at]);
        const double ms = t.nsecsElapsed() / 1e6;
        checkShown(kSizes[at]);
        hide();
        return ms;
    };
    // Per page: the first 40 pages (or all there are) of the table, each scrolled to and painted.
    const auto perPage = [&](size_t at) {
        show(answers[at]);
        checkShown(kSizes[at]);
        QScrollBar* bar = content->scrollingView()->verticalScrollBar();
        QWidget* viewport = content->scrollingView()->viewport();
        QElapsedTimer t;
        t.start();
        int pages = 0;
        for (int y = 0; pages < 40; y += bar->pageStep()) {
            bar->setValue(std::min(y, bar->maximum()));
            viewport->repaint();
            ++pages;
            if (y >= bar->maximum()) break;
        }
        const double us = t.nsecsElapsed() / 1000.0 / pages;
        hide();
        return us;
    };

    for (size_t at = 0; at < std::size(kSizes); ++at) timedShow(at);  // warm the fonts, the style, the reader
    std::vector<double> shown[std::size(kSizes)];
    // What each size adds to the empty table, and beyond the full page of 50 lines, in the same
    // round: the machine's drift between rounds cancels out. The order turns round every round
    // (0, 50, 5,000, 50,000, then back), so that what the largest table leaves behind (memory to give
    // back, the allocator's state) falls on every size alike.
    std::vector<double> beyond[std::size(kSizes)], beyondPage[std::size(kSizes)];
    for (int round = 0; round < 16; ++round) {
        for (size_t i = 0; i < std::size(kSizes); ++i) {
            const size_t at = round % 2 == 0 ? i : std::size(kSizes) - 1 - i;
            shown[at].push_back(timedShow(at));
        }
        for (size_t at = 1; at < std::size(kSizes); ++at) beyond[at].push_back((shown[at].back() - shown[0].back()) / kSizes[at]);
        for (size_t at = 2; at < std::size(kSizes); ++at)
            beyondPage[at].push_back((shown[at].back() - shown[1].back()) / (kSizes[at] - kSizes[1]));
    }
    std::vector<double> page50, page5000;
    for (int round = 0; round < 7; ++round) {
        page50.push_back(perPage(1));
        page5000.push_back(perPage(2));
    }

    bench::Figures figures;
    for (size_t at = 0; at < std::size(kSizes); ++at)
        figures.note("statement of %5d lines, bytes to the painted table: %s ms (answer %.1f KiB)", kSizes[at],
                     bench::spread(shown[at]).constData(), answers[at].size() / 1024.0);
    double perLine[std::size(kSizes)] = {0};
    for (size_t at = 1; at < std::size(kSizes); ++at) {
        perLine[at] = bench::median(beyond[at]) * 1000.0;
        figures.note("  per line beyond the empty table at %5d lines: %.2f us", kSizes[at], perLine[at]);
    }
    const double pastPage5000 = bench::median(beyondPage[2]) * 1000.0, pastPage50000 = bench::median(beyondPage[3]) * 1000.0;
    figures.note("  per line beyond the full page of 50 lines: %.2f us at 5000 lines, %.2f us at 50000", pastPage5000,
                 pastPage50000);
    figures.note("per page scrolled: 50 lines %.0f us, 5000 lines %.0f us", bench::median(page50), bench::median(page5000));
    // A table of more lines that cost no more than the full page says only that the machine's noise
    // drowned the lines: no figure, rather than a ratio that reads as met.
    const char* perLineGate = "statement per line beyond a full page, 50000 lines / 5000 lines";
    if (pastPage5000 > 0 && pastPage50000 > 0) figures.atMost(perLineGate, pastPage50000 / pastPage5000, 1.25);
    else figures.notMeasured(perLineGate, "a larger table cost no more than the full page: too noisy to judge");
    figures.atMost("statement page scrolled, 5000 lines / 50 lines", bench::median(page5000) / bench::median(page50), 1.2);
    return figures.exitCode();
}
