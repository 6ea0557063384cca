// The paging rules of the document frame, and the number series, against stand-in hosts.
#include <gtest/gtest.h>

#include "frame_hosts.h"

namespace {
enum class Step { First, Previous, Next, Last, Reload };

void press(TestHost& host, Step step) {
    switch (step) {
        case Step::First: host.onFirstPage(); break;
        case Step::Previous: host.onPreviousPage(); break;
        case Step::Next: host.onNextPage(); break;
        case Step::Last: host.onLastPage(); break;
        case Step::Reload: host.setPageAndOrdering(); break;
    }
}
}  // namespace

TEST(InvoicePagination, StartsOnPage1AscendingAndEveryStepStopsAtPage1) {
    signIn(std::nullopt);
    struct Case {
        int page;
        const char* ordering;
        Step step;
        int wantPage;
        const char* wantOrdering;
    } cases[] = {
        {1, "asc", Step::Previous, 1, "asc"},    // the oldest: previous asks for it again
        {1, "asc", Step::Next, 2, "asc"},
        {4, "desc", Step::Next, 3, "desc"},      // next is always newer
        {4, "desc", Step::Previous, 5, "desc"},
        {1, "desc", Step::Next, 1, "desc"},      // the newest: next asks for it again
        {7, "asc", Step::First, 1, "asc"},
        {7, "asc", Step::Last, 1, "desc"},
        {3, "desc", Step::Reload, 3, "desc"},
    };
    for (const auto& c : cases) {
        TestHost host(5);
        EXPECT_EQ(host.page(), 1);
        EXPECT_EQ(host.ordering(), "asc");
        host.setPageAndOrdering(c.page, QString(c.ordering), false);
        EXPECT_TRUE(host.requests.isEmpty());
        press(host, c.step);
        ASSERT_EQ(host.requests.size(), 1);
        EXPECT_EQ(host.requests[0], (PageRequest{5, c.wantOrdering, c.wantPage, std::nullopt}))
            << c.page << " " << c.ordering << " step " << int(c.step);
        EXPECT_EQ(host.page(), c.wantPage);
        EXPECT_EQ(host.ordering(), c.wantOrdering);
    }
}

TEST(InvoicePagination, SetPageAndOrderingWithoutRefreshThenSteps) {
    signIn(std::nullopt);
    TestHost host(5);
    host.setPageAndOrdering(1, QStringLiteral("desc"), false);
    EXPECT_TRUE(host.requests.isEmpty());
    host.onPreviousPage();
    EXPECT_EQ(host.lastRequest(), (PageRequest{5, "desc", 2, std::nullopt}));
    // Last, then next, stays on the newest document.
    host.onLastPage();
    host.onNextPage();
    EXPECT_EQ(host.requests.mid(1), (QList<PageRequest>{{5, "desc", 1, std::nullopt}, {5, "desc", 1, std::nullopt}}));
    // Only the page is given: the ordering stays.
    host.setPageAndOrdering(9);
    EXPECT_EQ(host.lastRequest(), (PageRequest{5, "desc", 9, std::nullopt}));
}

TEST(InvoicePagination, AnEmptyOrFailedPageReturnsToTheDocumentOnScreen) {
    signIn(std::nullopt);
    TestHost host(5);
    host.setPageAndOrdering(3);
    host.documentShown();
    host.onNextPage();  // page 4 has no document
    host.pageWithoutDocument();
    EXPECT_EQ(host.page(), 3);
    host.onNextPage();  // counts from the document on screen
    EXPECT_EQ(host.lastRequest(), (PageRequest{5, "asc", 4, std::nullopt}));
    host.pageWithoutDocument();

    // The newest document was shown; "first" fails: back to page 1 "desc".
    host.onLastPage();
    host.documentShown();
    host.onFirstPage();
    host.pageWithoutDocument();
    EXPECT_EQ(host.page(), 1);
    EXPECT_EQ(host.ordering(), "desc");
    host.onPreviousPage();
    EXPECT_EQ(host.lastRequest(), (PageRequest{5, "desc", 2, std::nullopt}));

    // Nothing shown yet, or shown on another branch: the values stay as they were set.
    TestHost fresh(5);
    fresh.onNextPage();
    fresh.pageWithoutDocument();
    EXPECT_EQ(fresh.page(), 2);
    fresh.onLastPage();
    fresh.documentShown();
    fresh.branch = 6;
    fresh.onFirstPage();
    fresh.pageWithoutDocument();
    EXPECT_EQ(fresh.ordering(), "asc");
}

// The gold-lock screen pages with the mixin's own operations, which stop at page 1 as well.
TEST(InvoicePagination, TheGoldLockHostsOwnOperationsNeverAskForPage0) {
    signIn(std::nullopt);
    TestHost goldLocks(5);
    goldLocks.onPreviousPage();
    goldLocks.setPageAndOrdering(1, QStringLiteral("desc"), false);
    goldLocks.onNextPage();
    for (const PageRequest& r : goldLocks.requests) EXPECT_EQ(r.page, 1) << r;
}

TEST(NumberSeries, WhoMaySwitchWhereTheyStartAndWhatTheRequestsCarry) {
    struct Case {
        std::optional<std::optional<qint64>> mainRole;  // outer none: nobody signed in
        bool canSwitch;
        const char* start;
    } cases[] = {
        {std::optional<qint64>(), true, "nine"},
        {std::optional<qint64>(0), true, "nine"},
        {std::optional<qint64>(2), false, "main"},
        {std::nullopt, false, "main"},
    };
    for (const auto& c : cases) {
        signIn(c.mainRole);
        EXPECT_EQ(InvoicePaginationMixin::_canSwitchSliderMode(), c.canSwitch);
        TestHost invoices(5, QStringLiteral("slider_mode"));
        TestHost vouchers(5, QStringLiteral("mode"));
        EXPECT_EQ(invoices.sliderMode(), c.start);
        invoices.setPageAndOrdering();
        vouchers.setPageAndOrdering();
        if (c.canSwitch) {
            EXPECT_EQ(invoices.lastRequest()->series, std::make_pair(QString("slider_mode"), QString("nine")));
            EXPECT_EQ(vouchers.lastRequest()->series, std::make_pair(QString("mode"), QString("nine")));
        } else {
            EXPECT_EQ(invoices._activeSliderMode(), std::nullopt);
            EXPECT_EQ(invoices.lastRequest()->series, std::nullopt);
        }
    }
}

TEST(NumberSeries, SwitchingLoadsTheOldestDocumentOfTheOtherSeries) {
    signIn(std::optional<qint64>(0));
    TestHost host(5);
    host.setPageAndOrdering(4, QStringLiteral("desc"));
    host.documentShown();
    host._onSliderModePressed();
    EXPECT_EQ(host.sliderMode(), "main");
    EXPECT_EQ(host.seriesRedraws, 1);
    EXPECT_EQ(host.lastRequest(), (PageRequest{5, "asc", 1, std::make_pair(QString("slider_mode"), QString("main"))}));
    // The other series' page 4 "desc" is not where an empty page of this series returns to.
    host.pageWithoutDocument();
    EXPECT_EQ(host.page(), 1);
    EXPECT_EQ(host.ordering(), "asc");
    host._onSliderModePressed();
    EXPECT_EQ(host.sliderMode(), "nine");

    signIn(std::optional<qint64>(2));
    TestHost locked(5);
    locked._onSliderModePressed();
    EXPECT_EQ(locked.sliderMode(), "main");
    EXPECT_TRUE(locked.requests.isEmpty());
}
