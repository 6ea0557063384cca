#pragma once
// Named-route navigation: a page stack in the root window. Each page owns the state holders its
// route provides, created lazily on first lookup and closed when the page leaves the stack.
#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

#include "platform/cubit.h"

struct RouteSettings {
    QString name;
    QVariant arguments;
};

// The objects a route makes available to its page, by type, in a fixed order.
class RouteScope {
public:
    RouteScope() = default;
    RouteScope(const RouteScope&) = delete;
    RouteScope& operator=(const RouteScope&) = delete;
    ~RouteScope() { closeAll(); }

    template <class T>
    void provide(std::function<std::shared_ptr<T>(RouteScope&)> factory) {
        Entry entry;
        entry.type = std::type_index(typeid(T));
        entry.make = [factory = std::move(factory)](RouteScope& scope) -> std::shared_ptr<void> { return factory(scope); };
        if constexpr (std::is_base_of_v<CubitBase, T>) {
            entry.close = [](const std::shared_ptr<void>& object) { static_cast<T*>(object.get())->close(); };
        }
        _entries.push_back(std::move(entry));
    }

    // The object of type T, created on first lookup; throws std::logic_error when none is provided.
    template <class T>
    T& get() {
        for (auto& entry : _entries) {
            if (entry.type != std::type_index(typeid(T))) continue;
            if (!entry.object) entry.object = entry.make(*this);
            return *static_cast<T*>(entry.object.get());
        }
        throw std::logic_error("no such object in this route");
    }
    template <class T>
    bool created() const {
        for (const auto& entry : _entries)
            if (entry.type == std::type_index(typeid(T))) return entry.object != nullptr;
        return false;
    }

    // Closes the state holders that were created, in reverse order; called when the page leaves.
    void closeAll();

private:
    struct Entry {
        std::type_index type = std::type_index(typeid(void));
        std::function<std::shared_ptr<void>(RouteScope&)> make;
        std::function<void(const std::shared_ptr<void>&)> close;
        std::shared_ptr<void> object;
    };
    std::vector<Entry> _entries;
};

struct Route {
    RouteSettings settings;
    // Registers the page's state holders (may be empty).
    std::function<void(RouteScope&)> provide;
    // Makes the page's screen when the navigator first shows it.
    std::function<QWidget*(RouteScope&, const RouteSettings&)> build;
    // When set, the navigator makes the screen with this instead, as a child of the page stack it
    // joins: a screen made outside the stack is restyled whole when it joins it (the application's
    // style sheet is applied to every part again, and a scroll area measures its content at each
    // part's turn).
    std::function<QWidget*(RouteScope&, const RouteSettings&, QWidget* stack)> buildInStack;

    // Sets both from one maker of the screen under a given parent (none for build).
    void buildWith(std::function<QWidget*(RouteScope&, const RouteSettings&, QWidget* parent)> make) {
        build = [make](RouteScope& scope, const RouteSettings& settings) { return make(scope, settings, nullptr); };
        buildInStack = std::move(make);
    }
};

using RouteGenerator = std::function<std::optional<Route>(const RouteSettings&)>;
using PopCallback = std::function<void(const QVariant&)>;

class Navigator : public QObject {
    Q_OBJECT
public:
    Navigator(QStackedWidget* stack, RouteGenerator generator, QObject* parent = nullptr);
    ~Navigator() override;

    // The application's navigator (the root view's), or nullptr before it exists.
    static Navigator* instance();
    // Whether the widget lies on a page that has left the stack and is about to be deleted (it is
    // hidden first): nothing on it is left by the trader any more.
    static bool isOnLeavingPage(const QWidget* widget);

    // Each returns false, and changes nothing, when the name gives no route.
    bool pushNamed(const QString& name, const QVariant& arguments = {}, PopCallback onPop = {});
    bool pushReplacementNamed(const QString& name, const QVariant& arguments = {});
    // Pushes the route, then removes every page below it for which keep() is false, stopping at the first kept.
    bool pushNamedAndRemoveUntil(const QString& name, const std::function<bool(const RouteSettings&)>& keep,
                                 const QVariant& arguments = {});
    // Replaces every page with the route, for a caller done with them all (a login that signed in):
    // the old pages go before the new page is built, so that the two are never held at once. The
    // old pages leave at once (hidden, taking no input); the new page is built and joins the stack
    // once their screens are deleted, on a later turn of the event loop (after the handler that
    // made the call has returned). Meanwhile the window keeps the picture it shows, and any other
    // navigation places the new page first.
    bool pushNamedAndRemoveAllFirst(const QString& name, const QVariant& arguments = {});
    // Removes the top page, handing result to whoever pushed it; the last page is never popped.
    bool pop(const QVariant& result = {});
    bool canPop() const { return _pages.size() > 1; }

    QStringList names() const;
    // The screens built so far, bottom first (a page pushed over another keeps it built).
    QList<QWidget*> screens() const;
    QWidget* currentScreen() const;
    const RouteSettings* currentSettings() const;

signals:
    void stackChanged();

private:
    struct Page;
    std::unique_ptr<Page> makePage(const QString& name, const QVariant& arguments);
    void showTop();
    void dispose(std::unique_ptr<Page> page);
    // Takes the pages off from the top, each marked leaving, down to the first that keep() holds.
    std::vector<std::unique_ptr<Page>> takePagesUntil(const std::function<bool(const RouteSettings&)>& keep);
    // Counts the old screens down; the held page is placed on the turn after the last is deleted.
    void oldScreenGone();
    // Pushes and shows the page pushNamedAndRemoveAllFirst holds back, and lets the window paint again.
    void placeHeldPage();

    // The page held back until the old screens are deleted, their number, and the window whose
    // updates wait for it (pushNamedAndRemoveAllFirst).
    std::unique_ptr<Page> _heldPage;
    int _screensGoing = 0;
    QPointer<QWidget> _heldWindow;

    QPointer<QStackedWidget> _stack;
    RouteGenerator _generator;
    std::vector<std::unique_ptr<Page>> _pages;
};
