#pragma once
// Tells a screen when to show its scroll-to-top button (from an offset of 200 on, 200 included)
// and scrolls back to the top when the button is pressed.
#include <QPointer>

#include "business_logic/cubit/scroll_button/scroll_button_state.h"
#include "business_logic/cubit/scroll_button/scroll_controller.h"
#include "platform/cubit.h"

class ScrollButtonCubit : public Cubit<ScrollButtonState> {
    Q_OBJECT
public:
    static constexpr double kThreshold = 200;
    static constexpr int kScrollToTopMs = 500;

    ScrollButtonCubit() : Cubit(std::make_shared<ScrollButtonInitial>()) {}
    ~ScrollButtonCubit() override { dispose(); }

    ScrollController* scrollController() const { return _scrollController; }
    double threshold() const { return _threshold; }

    // Watches the controller (owned by the screen) and starts hidden.
    void initialize(ScrollController* controller);
    // Animates the controller to the top over 500 ms; nothing without a controller.
    void scrollToTop();
    // Stops watching the controller.
    void dispose();
    void close() override;

private:
    void _scrollListener();

    QPointer<ScrollController> _scrollController;
    QMetaObject::Connection _listener;
    double _threshold = kThreshold;
};
