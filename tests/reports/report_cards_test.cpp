// Reports below the tablet breakpoint: the entry cards. The card list places its rows by their
// number, never laying them out one by one; a trader must see it place, hit, scroll and move between
// the cards exactly as a list of uniform items does, in either direction, with cards shorter than
// the view and cards taller than it.
#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "business_logic/cubit/report/report_cubit.h"
#include "data/repos/report_repo.h"
#include "widgets/report/report_content_builder.h"

namespace {

ReportData cardsAnswer(int rows) {
    QByteArray answer = R"({"kashf": [)";
    for (int i = 0; i < rows; ++i)
        answer += (i ? "," : "") + QByteArray(R"({"row_num": )") + QByteArray::number(i + 1) +
                  R"(, "bond_num": )" + QByteArray::number(1000 + i) +
                  R"(, "account_name": "عميل نقدي رقم )" + QByteArray::number(i) +
                  R"(", "total_with_tax": "3750.125", "seller": "Sara", "state": "مبيعات ذهب عيار 21"})";
    answer += R"(], "totals": {}})";
    const ResultMap map = ReportRepo::decodeContent(result::success(QString::fromUtf8(answer)));
    return {result::entry<QList<ReportHesab>>(map, "reportHesabs"), result::entry<ReportHesab>(map, "totals")};
}

// What a trader can tell of a card list at one moment: the current card, the scroll bar, where the
// cards stand and which card each point hits, and the pixels.
struct CardListLook {
    int current = -1;
    int value = 0, maximum = 0, pageStep = 0, singleStep = 0;
    QString places;  // each card's top and bottom
    QList<int> hits;
    QImage pixels;
};

CardListLook lookOf(QListView* view) {
    CardListLook look;
    look.current = view->currentIndex().row();
    const QScrollBar* bar = view->verticalScrollBar();
    look.value = bar->value();
    look.maximum = bar->maximum();
    look.pageStep = bar->pageStep();
    look.singleStep = bar->singleStep();
    const auto place = [](const QRect& r) { return QStringLiteral("%1-%2 ").arg(r.top()).arg(r.bottom()); };
    for (int row = 0; row < view->model()->rowCount(); ++row) look.places += place(view->visualRect(view->model()->index(row, 0)));
    look.places += place(view->visualRect(view->model()->index(0, 1)));  // a column the list does not show
    const QSize size = view->viewport()->size();
    for (const QPoint point : {QPoint(5, 0), QPoint(size.width() / 2, size.height() / 2), QPoint(size.width() - 1, size.height() - 1),
                               QPoint(-1, 10), QPoint(3, 157), QPoint(3, 158)})
        look.hits << view->indexAt(point).row();
    look.pixels = view->viewport()->grab().toImage();
    return look;
}

}  // namespace

TEST(ReportCards, PlacedHitScrolledAndMovedAsAListOfUniformItems) {
    ReportRowsModel model;
    model.setRows(cardsAnswer(30).reportHesabs);
    const QStringList keys{"bond_num", "account_name", "total_with_tax", "seller", "state", "bond_date", "row_num"};
    const QStringList labels{QStringLiteral("رقم السند"), QStringLiteral("الحساب"), "Total", "Seller", "Statement", "Date"};
    model.setFields(keys, labels);
    const int card = report_cells::cardHeight(model.linesPerCard()) + ReportEntryDelegate::kCardGap;

    // The steps, each followed by a look: keys, the wheel, clicks, a scroll, a resize, other fields.
    using Step = std::function<void(QListView*)>;
    const auto key = [](Qt::Key k) { return Step([k](QListView* view) { QTest::keyClick(view, k); }); };
    const Step wheel = [](QListView* view) {
        const QPointF at(20, 20);
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    const Step click = [](QListView* view) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(30, view->viewport()->height() - 5));
    };
    const std::vector<std::pair<const char*, Step>> steps{
        {"shown", [](QListView*) {}},
        {"Down", key(Qt::Key_Down)},
        {"Down", key(Qt::Key_Down)},
        {"PageDown", key(Qt::Key_PageDown)},
        {"PageDown", key(Qt::Key_PageDown)},
        {"Up", key(Qt::Key_Up)},
        {"PageUp", key(Qt::Key_PageUp)},
        {"End", key(Qt::Key_End)},
        {"PageUp", key(Qt::Key_PageUp)},
        {"PageDown", key(Qt::Key_PageDown)},
        {"Down at the end", key(Qt::Key_Down)},
        {"Right", key(Qt::Key_Right)},
        {"Home", key(Qt::Key_Home)},
        {"PageUp at the start", key(Qt::Key_PageUp)},
        {"wheel", wheel},
        {"wheel", wheel},
        {"click at the bottom", click},
        {"scrolled to a row at the centre",
         [&](QListView* view) { view->scrollTo(model.index(17, 0), QAbstractItemView::PositionAtCenter); }},
        {"scrolled to a row at the bottom",
         [&](QListView* view) { view->scrollTo(model.index(3, 0), QAbstractItemView::PositionAtBottom); }},
        {"scrolled to a row below", [&](QListView* view) { view->scrollTo(model.index(25, 0)); }},
        {"scrolled to a row above", [&](QListView* view) { view->scrollTo(model.index(2, 0)); }},
        {"narrower and lower",
         [](QListView* view) {
             view->resize(view->width() - 40, view->height() - 30);
             QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
             QCoreApplication::processEvents();
         }},
        {"PageDown", key(Qt::Key_PageDown)},
        {"fewer fields",
         [&](QListView*) {
             model.setFields({"bond_num", "seller"}, {QStringLiteral("رقم السند"), "Seller"});
         }},
        {"End", key(Qt::Key_End)},
        {"PageUp", key(Qt::Key_PageUp)},
    };

    const auto walk = [&](QListView* view, Qt::LayoutDirection direction, QSize size) {
        model.setFields(keys, labels);
        QWidget window;
        window.setLayoutDirection(direction);
        view->setParent(&window);
        view->setModel(&model);
        view->resize(size);
        window.resize(size + QSize(20, 20));
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        QCoreApplication::processEvents();
        std::vector<CardListLook> looks;
        for (const auto& [name, step] : steps) {
            step(view);
            QCoreApplication::processEvents();
            looks.push_back(lookOf(view));
        }
        view->setParent(nullptr);
        delete view;
        return looks;
    };
    // The list the cards were shown in before: a list view of uniform items with the same settings.
    const auto listOfItems = [] {
        auto* list = new QListView;
        list->setUniformItemSizes(true);
        list->setFrameShape(QFrame::NoFrame);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->verticalScrollBar()->setSingleStep(24);
        list->setItemDelegate(new ReportEntryDelegate(list));
        list->viewport()->setAutoFillBackground(false);
        list->setMinimumHeight(240);
        return list;
    };
    // Cards shorter than the view (a page holds two and a half), and taller than it.
    for (const QSize size : {QSize(420, card * 5 / 2), QSize(380, card - 40)}) {
        for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
            const std::vector<CardListLook> cards = walk(new ReportRowsView, direction, size);
            const std::vector<CardListLook> items = walk(listOfItems(), direction, size);
            for (size_t i = 0; i < steps.size(); ++i) {
                const std::string where = std::string(steps[i].first) + " (step " + std::to_string(i) + ", " +
                                          std::to_string(size.height()) + " px high, direction " +
                                          std::to_string(direction) + ")";
                EXPECT_EQ(cards[i].current, items[i].current) << where;
                EXPECT_EQ(cards[i].value, items[i].value) << where;
                EXPECT_EQ(cards[i].maximum, items[i].maximum) << where;
                EXPECT_EQ(cards[i].pageStep, items[i].pageStep) << where;
                EXPECT_EQ(cards[i].singleStep, items[i].singleStep) << where;
                EXPECT_EQ(cards[i].places.toStdString(), items[i].places.toStdString()) << where;
                EXPECT_EQ(cards[i].hits, items[i].hits) << where;
                EXPECT_TRUE(cards[i].pixels == items[i].pixels) << where;
            }
        }
    }
}
