/*
 * Moves a QStackedWidget between pages made from route names. The push methods first ask makePage
 * for the page, so an unknown name leaves everything as it was; they then change _pages, let
 * showTop build and show the top screen, and hand removed pages to dispose, which closes their
 * scope and defers the deletion. pushNamedAndRemoveAllFirst turns that order round: it disposes
 * first and parks the new page in _heldPage, which the other navigation calls place before they
 * touch the stack.
 */
#include "platform/navigator.h"

namespace {
// A page taken off the stack is marked before anything hides it (the page shown in its place hides
// it at once; it is deleted on the next turn): a field hidden with its page does no work for it.
constexpr char kLeavingPage[] = "nuvarelLeavingPage";
void markLeaving(QWidget* screen) {
    if (screen) screen->setProperty(kLeavingPage, true);
}

Navigator* g_navigator = nullptr;
}

// Reverse order of registration, not of creation. A disposed page passes here twice, from dispose
// and from ~RouteScope, with its objects still set, so close() has to bear a second call.
void RouteScope::closeAll() {
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it)
        if (it->object && it->close) it->close(it->object);
}

struct Navigator::Page {
    RouteSettings settings;
    RouteScope scope;
    std::function<QWidget*(RouteScope&, const RouteSettings&)> build;
    std::function<QWidget*(RouteScope&, const RouteSettings&, QWidget*)> buildInStack;
    QPointer<QWidget> screen;
    // Run by pop alone; a page replaced or removed in another way drops it uncalled.
    PopCallback onPop;
};

Navigator::Navigator(QStackedWidget* stack, RouteGenerator generator, QObject* parent)
    : QObject(parent), _stack(stack), _generator(std::move(generator)) {
    g_navigator = this;
}

Navigator::~Navigator() {
    // placeHeldPage will not run any more, so the window would otherwise stay frozen.
    if (_heldWindow) _heldWindow->setUpdatesEnabled(true);
    while (!_pages.empty()) {
        auto page = std::move(_pages.back());
        _pages.pop_back();
        dispose(std::move(page));
    }
    // A navigator made later may have taken the place; it is left there.
    if (g_navigator == this) g_navigator = nullptr;
}

Navigator* Navigator::instance() { return g_navigator; }

std::unique_ptr<Navigator::Page> Navigator::makePage(const QString& name, const QVariant& arguments) {
    std::optional<Route> route = _generator(RouteSettings{name, arguments});
    if (!route) return nullptr;
    auto page = std::make_unique<Page>();
    page->settings = route->settings;
    page->build = route->build;
    page->buildInStack = route->buildInStack;
    // Registers factories only: an object is made at its first get(), often while the screen is
    // built.
    if (route->provide) route->provide(page->scope);
    return page;
}

void Navigator::showTop() {
    if (_pages.empty() || !_stack) return;
    Page& top = *_pages.back();
    // A page that was covered still has its screen and is shown again as it was left.
    if (!top.screen) {
        top.screen = top.buildInStack ? top.buildInStack(top.scope, top.settings, _stack) : top.build(top.scope, top.settings);
        top.screen->setObjectName(top.screen->objectName().isEmpty() ? top.settings.name : top.screen->objectName());
        _stack->addWidget(top.screen);
    }
    _stack->setCurrentWidget(top.screen);
    top.screen->setFocus();
    emit stackChanged();
}

bool Navigator::isOnLeavingPage(const QWidget* widget) {
    // The mark sits on the page's screen alone, so a field inside it is recognised through its
    // parents.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->property(kLeavingPage).toBool()) return true;
    return false;
}

void Navigator::dispose(std::unique_ptr<Page> page) {
    page->scope.closeAll();
    if (page->screen) {
        markLeaving(page->screen);
        if (_stack) _stack->removeWidget(page->screen);
        page->screen->hide();
        page->screen->deleteLater();
    }
    // The scope's objects go with the page; the screen is deleted on the next turn of the event loop,
    // after any handler that is still running on it has returned.
    QWidget* screen = page->screen;
    // The screen pointer was read before this move, which leaves page empty.
    auto* holder = new std::unique_ptr<Page>(std::move(page));
    if (screen) {
        QObject::connect(screen, &QObject::destroyed, [holder] { delete holder; });
    } else {
        delete holder;
    }
}

// The pages come back top first. With home, list and detail on the stack and a keep() that accepts
// home, the result is detail, list. Pages below the first kept one are not tested.
std::vector<std::unique_ptr<Navigator::Page>> Navigator::takePagesUntil(
    const std::function<bool(const RouteSettings&)>& keep) {
    std::vector<std::unique_ptr<Page>> removed;
    while (!_pages.empty() && !keep(_pages.back()->settings)) {
        removed.push_back(std::move(_pages.back()));
        _pages.pop_back();
        markLeaving(removed.back()->screen);
    }
    return removed;
}

bool Navigator::pushNamed(const QString& name, const QVariant& arguments, PopCallback onPop) {
    auto page = makePage(name, arguments);
    if (!page) return false;
    // Follows the check above, so a name without a route leaves a held page waiting too.
    placeHeldPage();
    page->onPop = std::move(onPop);
    _pages.push_back(std::move(page));
    showTop();
    return true;
}

bool Navigator::pushReplacementNamed(const QString& name, const QVariant& arguments) {
    auto page = makePage(name, arguments);
    if (!page) return false;
    placeHeldPage();
    std::unique_ptr<Page> old;
    if (!_pages.empty()) {
        old = std::move(_pages.back());
        _pages.pop_back();
        markLeaving(old->screen);
    }
    _pages.push_back(std::move(page));
    // Shown before the old page is disposed of, so that neither the page below nor an empty stack
    // appears in between.
    showTop();
    if (old) dispose(std::move(old));
    return true;
}

bool Navigator::pushNamedAndRemoveUntil(const QString& name, const std::function<bool(const RouteSettings&)>& keep,
                                        const QVariant& arguments) {
    auto page = makePage(name, arguments);
    if (!page) return false;
    placeHeldPage();
    std::vector<std::unique_ptr<Page>> removed = takePagesUntil(keep);
    _pages.push_back(std::move(page));
    showTop();
    for (auto& old : removed) dispose(std::move(old));
    return true;
}

bool Navigator::pushNamedAndRemoveAllFirst(const QString& name, const QVariant& arguments) {
    auto page = makePage(name, arguments);
    if (!page) return false;
    placeHeldPage();
    std::vector<std::unique_ptr<Page>> removed = takePagesUntil([](const RouteSettings&) { return false; });
    _heldPage = std::move(page);
    // What the window shows stays as it is until the new page is shown in it: no frame of an empty
    // stack in between.
    QWidget* window = _stack ? _stack->window() : nullptr;
    // A window whose updates are already off is not recorded, so placeHeldPage does not switch on
    // what another caller switched off.
    if (window && window->isVisible() && window->updatesEnabled()) {
        window->setUpdatesEnabled(false);
        _heldWindow = window;
    }
    for (auto& old : removed) {
        if (old->screen) {
            // Counted and connected before dispose schedules the deletion; pages without a screen
            // send no signal and are not counted.
            ++_screensGoing;
            connect(old->screen, &QObject::destroyed, this, &Navigator::oldScreenGone);
        }
        dispose(std::move(old));
    }
    // With no screen to wait for, oldScreenGone would never be called.
    if (_screensGoing == 0) placeHeldPage();
    return true;
}

void Navigator::oldScreenGone() {
    // With two screens going, the first signal leaves 1 and returns; the second reaches 0 and
    // queues the placing.
    if (_screensGoing > 0 && --_screensGoing > 0) return;
    // A screen signals that it is destroyed before its parts and its page are deleted: the new page
    // is built on the turn after.
    QMetaObject::invokeMethod(this, &Navigator::placeHeldPage, Qt::QueuedConnection);
}

void Navigator::placeHeldPage() {
    // Also the case when the queued call comes after another navigation has already placed the
    // page.
    if (!_heldPage) return;
    _pages.push_back(std::move(_heldPage));
    showTop();
    // Only after showTop, so the first picture painted is the new page.
    if (_heldWindow) _heldWindow->setUpdatesEnabled(true);
    _heldWindow = nullptr;
}

bool Navigator::pop(const QVariant& result) {
    placeHeldPage();
    if (_pages.size() <= 1) return false;
    auto page = std::move(_pages.back());
    _pages.pop_back();
    markLeaving(page->screen);
    // Taken out before dispose takes the page, and called last, when the page below is already on
    // top and the callback may navigate itself.
    PopCallback onPop = std::move(page->onPop);
    showTop();
    dispose(std::move(page));
    if (onPop) onPop(result);
    return true;
}

// A held page is not listed until it is placed; until then the list is empty.
QStringList Navigator::names() const {
    QStringList list;
    for (const auto& page : _pages) list << page->settings.name;
    return list;
}

QList<QWidget*> Navigator::screens() const {
    QList<QWidget*> list;
    for (const auto& page : _pages)
        if (page->screen) list << page->screen.data();
    return list;
}

QWidget* Navigator::currentScreen() const { return _pages.empty() ? nullptr : _pages.back()->screen.data(); }

// The pointer is good only while that page stays on the stack.
const RouteSettings* Navigator::currentSettings() const {
    return _pages.empty() ? nullptr : &_pages.back()->settings;
}
