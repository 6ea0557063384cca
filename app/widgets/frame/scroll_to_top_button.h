#pragma once
// The scroll-to-top button of a page ("scrollToTopButton"): a dark rounded square with an upward
// arrow at the end side of the page, just above its bottom bar. It shows while the page's
// ScrollButtonCubit is visible (scrolled 200 px or more), fading in and out over 300 ms, and a click
// scrolls the page back to its top.
#include <QToolButton>

class ScrollButtonCubit;

class ScrollToTopButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 300;

    ScrollToTopButton(ScrollButtonCubit& cubit, QWidget* page);
    // Where it stands: the end side of the page, above the bottom bar.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _show(bool visible);
    bool _shown = false;
};
