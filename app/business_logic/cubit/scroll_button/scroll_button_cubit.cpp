/*
 * Turns scroll offsets into visible and hidden states. The listener emits only when the side of
 * the threshold changes: 199 to 200 shows the button, 200 to 250 emits nothing.
 */
#include "business_logic/cubit/scroll_button/scroll_button_cubit.h"

void ScrollButtonCubit::initialize(ScrollController* controller) {
    // Without this, a second call would leave the earlier connection running beside the new one.
    dispose();
    _scrollController = controller;
    _threshold = kThreshold;
    if (controller) _listener = connect(controller, &ScrollController::offsetChanged, this, [this] { _scrollListener(); });
    emitNew<ScrollButtonHidden>();
}

void ScrollButtonCubit::_scrollListener() {
    if (!_scrollController) return;
    const double offset = _scrollController->offset();
    if (offset >= _threshold) {
        if (!stateIs<ScrollButtonVisible>(state())) emitNew<ScrollButtonVisible>();
    } else if (!stateIs<ScrollButtonHidden>(state())) {
        emitNew<ScrollButtonHidden>();
    }
}

void ScrollButtonCubit::scrollToTop() {
    if (_scrollController) _scrollController->animateTo(0, kScrollToTopMs, QEasingCurve::InOutCubic);
}

void ScrollButtonCubit::dispose() {
    if (_listener) disconnect(_listener);
    _listener = {};
}

void ScrollButtonCubit::close() {
    // Disconnects first, so no offset change reaches the listener once the cubit is closed.
    dispose();
    Cubit::close();
}
