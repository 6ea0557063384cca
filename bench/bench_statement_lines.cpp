// The statement's lines: 5,000 next to 50, in one run. Measured from the statement's arrival (the
// results card made for its data, as the screen does on a statement success) to the first painted
// lines, and per page scrolled. The card may take at most 2.0 times as long to show 5,000 lines as
// 50, and a page scrolled may cost at most 20 % more.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_content.h"
#include "support/figures.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

std::shared_ptr<const KashfHesabData> linesOf(int count) {
    KashfHesabList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        KashfHesab line;
        line.debit = QString::number(100 + i % 900) + QStringLiteral(".50");
        line.credit = QStringLiteral("0.00");
        line.debitMinusCredit = QString::number(100000 + i * 37) + QStringLiteral(".25");
        line.kayedNum = QString::number(900000 + i);
        line.kayedDate = QStringLiteral("2024/03/%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        line.kayedType = QStringLiteral("قيد يومية");
        line.correspondingAccountName = QStringLiteral("أجور المصنعية");
        line.refNum = QString::number(70000 + i);
        line.state = QStringLiteral("أجور مصنعية - مبيعات يومية %1").arg(i + 1);
        lines << line;
    }
    return std::make_shared<const KashfHesabData>(KashfHesabData::fromKashfHesabs(lines));
}

template <class Fn>
double median(int rounds, Fn run) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) times.push_back(run());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    KashfHesabSettingCubit settings;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.resize(kWidth, kHeight);
    window.show();
    QCoreApplication::processEvents();
    const auto small = linesOf(50);
    const auto large = linesOf(5000);

    // From the data to the first painted lines.
    const auto show = [&](const std::shared_ptr<const KashfHesabData>& data) {
        QElapsedTimer t;
        t.start();
        auto* content = new KashfHesabContentBuilder(data, settings, &window);
        layout->addWidget(content);
        content->setViewHeight(kHeight - 120);
        content->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        content->view()->viewport()->repaint();
        const double us = t.nsecsElapsed() / 1000.0;
        delete content;
        QCoreApplication::processEvents();
        return us;
    };
    // Per page: the first 40 pages (or all there are) of the list, each painted.
    const auto perPage = [&](const std::shared_ptr<const KashfHesabData>& data) {
        auto* content = new KashfHesabContentBuilder(data, settings, &window);
        layout->addWidget(content);
        content->setViewHeight(kHeight - 120);
        content->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QScrollBar* bar = content->view()->verticalScrollBar();
        QElapsedTimer t;
        t.start();
        int pages = 0;
        for (int y = 0; pages < 40; y += bar->pageStep()) {
            bar->setValue(std::min(y, bar->maximum()));
            content->view()->viewport()->repaint();
            ++pages;
            if (y >= bar->maximum()) break;
        }
        const double us = t.nsecsElapsed() / 1000.0 / pages;
        delete content;
        QCoreApplication::processEvents();
        return us;
    };
    show(small);  // warm the fonts and the style
    const double show50 = median(7, [&] { return show(small); });
    const double show5000 = median(7, [&] { return show(large); });
    const double page50 = median(7, [&] { return perPage(small); });
    const double page5000 = median(7, [&] { return perPage(large); });
    bench::Figures figures;
    figures.note("statement shown: 50 lines %.0f us, 5000 lines %.0f us", show50, show5000);
    figures.note("per page scrolled: 50 lines %.0f us, 5000 lines %.0f us", page50, page5000);
    figures.atMost("statement shown, 5000 lines / 50 lines", show5000 / show50, 2.0);
    figures.atMost("statement page scrolled, 5000 lines / 50 lines", page5000 / page50, 1.2);
    return figures.exitCode();
}
