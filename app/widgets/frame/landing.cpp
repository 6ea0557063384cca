#include "widgets/frame/landing.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/navigator.h"
#include "widgets/dialog/overlay_layers.h"
#include "widgets/form/focus_node.h"
#include "widgets/frame/app_bar.h"
#include "widgets/loading/progress_spinner.h"
#include "widgets/loading/shimmer_loading.h"

namespace landing {
namespace {

// How long a page waits for the control to come back or its first place to exist: 200 x 50 ms.
constexpr int kRetryMs = 50;
constexpr int kTries = 200;

// What a page keeps of where its keyboard lands: its declared start, the control that last had the
// focus on it, and the wait for either.
class PageLanding : public QObject {
public:
    static constexpr const char* kName = "keyboardLanding";
    explicit PageLanding(QWidget* page) : QObject(page) {
        setObjectName(QString::fromLatin1(kName));
        page->installEventFilter(this);
        _retry.setSingleShot(true);
        connect(&_retry, &QTimer::timeout, this, [this] { settleNow(); });
    }
    QWidget* page() const { return static_cast<QWidget*>(parent()); }

    std::function<QWidget*()> start;
    QPointer<QWidget> last;

    // Lands on the next turn. `displaced`: where Qt put the focus of a control that went, which is
    // no place of the trader's.
    void schedule(QWidget* displaced = nullptr) {
        _displaced = displaced;
        _tries = 0;
        _retry.start(0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The page itself was given the focus (shown by the navigator, or a layer over it closed).
        if (watched == parent() && event->type() == QEvent::FocusIn && !_parking) schedule();
        return false;
    }

private:
    void settleNow();
    void wait(QWidget* at);

    QTimer _retry;
    QPointer<QWidget> _displaced;
    int _tries = 0;
    bool _parking = false;
};

// The app bar's button the trader went to (by Shift+Tab): it keeps the focus.
QPointer<QWidget>& chosenBarButton() {
    static QPointer<QWidget> one;
    return one;
}

QList<QPointer<QWidget>>& areas() {
    static QList<QPointer<QWidget>> marked;
    return marked;
}

bool isBarButton(const QWidget* w) {
    const auto* bar = w ? qobject_cast<const AppBar*>(w->parentWidget()) : nullptr;
    return bar && (w == bar->menuButton() || w == bar->backButton());
}

PageLanding* landingOf(const QWidget* page) {
    // Found by its name: the class has no meta-object of its own to be found by.
    return page ? dynamic_cast<PageLanding*>(
                      page->findChild<QObject*>(QString::fromLatin1(PageLanding::kName), Qt::FindDirectChildrenOnly))
                : nullptr;
}

PageLanding* ensureLanding(QWidget* page) {
    if (PageLanding* found = landingOf(page)) return found;
    return new PageLanding(page);
}

bool holds(const QWidget* page, const QWidget* w) { return page && w && page != w && page->isAncestorOf(w); }

// The innermost page with a landing that holds w (inside w's window), skipping pages that are going.
PageLanding* holderOf(const QWidget* w) {
    for (const QWidget* at = w ? w->parentWidget() : nullptr; at; at = at->parentWidget()) {
        if (PageLanding* found = landingOf(at); found && !keyboard::isGoing(at)) return found;
        if (at->isWindow()) break;
    }
    return nullptr;
}

QWidget* firstStopIn(QWidget* area) {
    if (keyboard::isStop(area)) return area;
    if (FocusTraversalGroup* group = FocusTraversalGroup::of(area); group && group->container()->isAncestorOf(area)) {
        for (QWidget* stop : group->stops())
            if (area->isAncestorOf(stop)) return stop;
        return nullptr;
    }
    for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (w->window() != area->window()) continue;
        if (area->isAncestorOf(w) && keyboard::isStop(w)) return w;
    }
    return nullptr;
}

QWidget* focusTarget(QWidget* w) {
    while (w && w->focusProxy()) w = w->focusProxy();
    return w;
}

// Whether the keyboard stands on a place of the page: a stop of it, not an app-bar button the
// trader did not go to.
bool onPlace(const QWidget* page, QWidget* at) {
    if (!holds(page, at) || !keyboard::isStop(at)) return false;
    return !isBarButton(at) || at == chosenBarButton();
}

bool showsLoading(const QWidget* page) {
    for (const QWidget* w : page->findChildren<ShimmerLoading*>())
        if (w->isVisible()) return true;
    for (const QWidget* w : page->findChildren<ProgressSpinner*>())
        if (w->isVisible()) return true;
    return false;
}

void PageLanding::settleNow() {
    QWidget* page = this->page();
    // A layer over the page keeps the keyboard; closing gives it back to the page.
    if (!page->isVisible() || overlay_layers::covers(page)) return;
    QWidget* at = page->window()->focusWidget();
    if (at != _displaced && onPlace(page, at)) return;
    // While the page loads (a write or a page under way), what it will show is not there yet.
    if (showsLoading(page)) return wait(at);
    QWidget* target = nullptr;
    if (holds(page, last) && keyboard::isStop(last)) {
        target = last;
    } else if (holds(page, last) && !keyboard::isGoing(last) && !last->isEnabled()) {
        // Disabled while a write or a link is under way: it takes the keyboard again once it works.
        return wait(at);
    } else {
        target = focusTarget(firstPlace(page));
        if (!keyboard::isStop(target)) return wait(at);
    }
    _displaced = nullptr;
    focusShown(target);
}

void PageLanding::wait(QWidget* at) {
    // Meanwhile the keyboard waits on the page itself, where Enter does nothing.
    if (!at || !at->isVisible() || isBarButton(at) || !page()->isAncestorOf(at)) {
        _parking = true;
        page()->setFocus(Qt::OtherFocusReason);
        _parking = false;
    }
    if (++_tries < kTries) _retry.start(kRetryMs);
}

// A control that goes while it holds the focus: hidden, being destroyed, or disabled.
bool disappearing(const QWidget* w) { return keyboard::isGoing(w) || !w->isEnabled(); }

class Follower : public QObject {
public:
    explicit Follower(QObject* parent) : QObject(parent) {
        connect(qApp, &QApplication::focusChanged, this, &Follower::_changed);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Whatever takes the focus while a Tab or Shift+Tab is being handled was gone to by the trader.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !_tabbing) {
                _tabbing = true;
                QTimer::singleShot(0, this, [this] { _tabbing = false; });
            }
        }
        return false;
    }

private:
    void _changed(QWidget* old, QWidget* now) {
        const bool cleared = !now && QGuiApplication::mouseButtons() == Qt::NoButton && !QApplication::activePopupWidget();
        bool lost = old && (disappearing(old) || cleared);
        if (now && isBarButton(now)) {
            // The menu and back buttons take the focus by Shift+Tab or Tab alone: Qt handing them the
            // focus of a control that went, or a layer giving back a focus that was so handed, is no
            // choice of the trader's.
            chosenBarButton() = _tabbing && !lost ? now : nullptr;
            lost = !chosenBarButton();
        }
        if (!lost) {
            if (PageLanding* page = holderOf(now);
                page && keyboard::isStop(now) && !isBarButton(now) && !overlay_layers::covers(now))
                page->last = now;
            return;
        }
        // Qt hands the focus of a control that goes to the next one in the window's chain (often the
        // app bar's menu), or to nothing: the page takes it back.
        PageLanding* page = holderOf(old);
        if (!page) page = holderOf(now);
        if (!page)
            if (Navigator* navigator = Navigator::instance()) page = landingOf(navigator->currentScreen());
        if (page) page->schedule(now);
    }

    bool _tabbing = false;
};

}  // namespace

void install() {
    static QPointer<Follower> follower;
    if (follower || !qApp) return;
    follower = new Follower(qApp);
}

void follow(QWidget* page) {
    if (page) ensureLanding(page);
}

void setStart(QWidget* page, std::function<QWidget*()> start) {
    if (page) ensureLanding(page)->start = std::move(start);
}

void markPlace(QWidget* area) {
    if (!area) return;
    QList<QPointer<QWidget>>& marked = areas();
    marked.removeIf([](const QPointer<QWidget>& w) { return !w; });
    if (!marked.contains(area)) marked << area;
}

QWidget* firstPlace(const QWidget* page) {
    if (!page) return nullptr;
    if (PageLanding* landing = landingOf(page); landing && landing->start) return landing->start();
    for (const QPointer<QWidget>& area : std::as_const(areas())) {
        if (!area || !area->isVisible() || !page->isAncestorOf(area)) continue;
        if (QWidget* stop = firstStopIn(area)) return stop;
    }
    return nullptr;
}

void settle(QWidget* page) {
    if (page) ensureLanding(page)->schedule();
}

void focusShown(QWidget* widget) {
    widget = focusTarget(widget);
    if (!widget) return;
    widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    widget->setFocus(Qt::TabFocusReason);
    keyboard::showInView(widget);
}

}  // namespace landing
