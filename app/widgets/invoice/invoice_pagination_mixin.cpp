/*
 * Moves a document screen through its pages, keeping the page, ordering and series that the next
 * fetch uses. The paging and series handlers do nothing while the guard is busy; otherwise they
 * change that position through setPageAndOrdering(), which can then call fetchMoreData().
 * documentShown() remembers the last position that gave a document, and pageWithoutDocument()
 * returns to it.
 */
#include "widgets/invoice/invoice_pagination_mixin.h"

#include <algorithm>
#include <stdexcept>

#include "business_logic/cubit/user/user_cubit.h"
#include "business_logic/helper/di.h"

InvoicePaginationMixin::InvoicePaginationMixin(QString sliderModeKey)
    : _sliderModeKey(std::move(sliderModeKey)), _sliderMode(_canSwitchSliderMode() ? kSeriesNine : kSeriesMain) {}

void InvoicePaginationMixin::setPageAndOrdering(std::optional<int> page, std::optional<QString> newOrdering,
                                                bool refresh) {
    if (page) _page = *page;
    if (newOrdering) _ordering = *newOrdering;
    if (refresh) fetchMoreData(defBranch(), _ordering, _page);
}

void InvoicePaginationMixin::onFirstPage() {
    if (!_guard.busy()) setPageAndOrdering(1, kAsc);
}
void InvoicePaginationMixin::onLastPage() {
    // The last page is page 1 of the descending order, so no page count is needed.
    if (!_guard.busy()) setPageAndOrdering(1, kDesc);
}
void InvoicePaginationMixin::onNextPage() {
    if (!_guard.busy()) step(+1);
}
void InvoicePaginationMixin::onPreviousPage() {
    if (!_guard.busy()) step(-1);
}

// In "asc" order newer documents have higher pages, in "desc" order lower ones.
void InvoicePaginationMixin::step(int towardNewer) {
    const int delta = _ordering == kAsc ? towardNewer : -towardNewer;
    // On page 3 in descending order, a step of +1 gives page 2; on page 1 it stays at 1.
    setPageAndOrdering(std::max(1, _page + delta));
}

void InvoicePaginationMixin::documentShown() { _shown = ShownPage{defBranch(), _sliderMode, _page, _ordering}; }

void InvoicePaginationMixin::pageWithoutDocument() {
    // A position from another branch or series is not restored. After page 5 showed a document and
    // page 6 had none, stepping resumes from 5.
    if (!_shown || _shown->branch != defBranch() || _shown->series != _sliderMode) return;
    _page = _shown->page;
    _ordering = _shown->ordering;
}

bool InvoicePaginationMixin::_canSwitchSliderMode() {
    try {
        const auto& user = di::sl().get<UserCubit>().loggedInUser();
        return user && (!user->mainRole || *user->mainRole == 0);
    } catch (const std::logic_error&) {
        return false;  // no session container (a screen shown on its own)
    }
}

std::optional<QString> InvoicePaginationMixin::_activeSliderMode() const {
    if (!_canSwitchSliderMode()) return std::nullopt;
    return _sliderMode;
}

std::optional<std::pair<QString, QString>> InvoicePaginationMixin::sliderModeParameter() const {
    const auto series = _activeSliderMode();
    if (!series) return std::nullopt;
    return std::make_pair(_sliderModeKey, *series);
}

void InvoicePaginationMixin::_onSliderModePressed() {
    if (!_canSwitchSliderMode() || _guard.busy()) return;
    _sliderMode = _sliderMode == kSeriesNine ? kSeriesMain : kSeriesNine;
    // Called after the series is switched and before the page is reset, so it sees the new series
    // with the old page.
    sliderModeChanged();
    setPageAndOrdering(1, kAsc);
}
