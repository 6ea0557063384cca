/*
 * Drives a Navigator over a real QStackedWidget and checks page order, the visible page and the
 * lifetime of pages and their state holders. Fixture supplies a route factory whose screens are
 * labels showing their route name and arguments, so a test can read what is on top as text. Most
 * navigation takes effect at once, but removing all pages first finishes later, so that test has
 * to wait. The last tests use RouteScope and Cubit directly, without a navigator.
 */
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include "platform/cubit.h"
#include "platform/navigator.h"
#include "support/await.h"

namespace {
struct CountState {
    virtual ~CountState() = default;
    int value = 0;
};
// Adds no data; its distinct type lets stateIs tell an emitted state from the initial CountState.
struct Counted : CountState {
    explicit Counted(int v) { value = v; }
};

class CountCubit : public Cubit<CountState> {
public:
    CountCubit() : Cubit(std::make_shared<CountState>()) { ++alive; }
    ~CountCubit() override { --alive; }
    void set(int v) { emitNew<Counted>(v); }
    // Counts live instances across the whole process, so a test that relies on it resets it first.
    static inline int alive = 0;
};

// Members are destroyed in reverse order, so navigator goes first, while the stack and the vectors
// its route callbacks use still exist. The pointers in cubits do not own anything and dangle once
// their cubit is freed.
struct Fixture {
    QStackedWidget stack;
    std::vector<QString> built;
    std::vector<CountCubit*> cubits;
    std::function<void()> beforeBuild;  // runs as each screen is about to be built
    Navigator navigator{&stack, [this](const RouteSettings& settings) -> std::optional<Route> {
                            static const QStringList names{"/", "/a", "/b", "/c"};
                            // The match is exact and case-sensitive, so "/a/" and "/A" give no
                            // route and the push returns false.
                            if (!names.contains(settings.name)) return std::nullopt;
                            Route route;
                            route.settings = settings;
                            route.provide = [this](RouteScope& scope) {
                                scope.provide<CountCubit>([this](RouteScope&) {
                                    auto cubit = std::make_shared<CountCubit>();
                                    cubits.push_back(cubit.get());
                                    return cubit;
                                });
                            };
                            route.build = [this](RouteScope&, const RouteSettings& s) -> QWidget* {
                                if (beforeBuild) beforeBuild();
                                built.push_back(s.name);
                                // The label reads name, colon, arguments: "/a" pushed with 5 shows
                                // "/a:5", and "/" without arguments shows "/:".
                                return new QLabel(s.name + QLatin1Char(':') + s.arguments.toString());
                            };
                            return route;
                        }};
    // Call only while a page is showing; with no current widget the cast gives null.
    QString shown() const { return qobject_cast<QLabel*>(stack.currentWidget())->text(); }
};
}  // namespace

TEST(Navigator, UnknownNamesAndNamesWithATrailingSlashOpenNothing) {
    Fixture f;
    ASSERT_TRUE(f.navigator.pushNamed("/"));
    EXPECT_FALSE(f.navigator.pushNamed("/a/"));
    EXPECT_FALSE(f.navigator.pushNamed("/nowhere"));
    EXPECT_FALSE(f.navigator.pushReplacementNamed("/A"));
    EXPECT_FALSE(f.navigator.pushNamedAndRemoveAllFirst("/nowhere"));
    // Failed calls leave the existing pages alone, even the one that would have removed them all.
    EXPECT_EQ(f.navigator.names(), QStringList{"/"});
}

TEST(Navigator, PushReplaceRemoveUntilAndPopWithResult) {
    Fixture f;
    f.navigator.pushNamed("/");
    QVariant popped;
    f.navigator.pushNamed("/a", 5, [&](const QVariant& r) { popped = r; });
    EXPECT_EQ(f.shown(), QStringLiteral("/a:5"));
    f.navigator.pushNamed("/b");
    // Only the top entry is swapped: /, /a, /b becomes /, /a, /c.
    f.navigator.pushReplacementNamed("/c");
    EXPECT_EQ(f.navigator.names(), (QStringList{"/", "/a", "/c"}));
    f.navigator.pop();
    EXPECT_EQ(f.navigator.names(), (QStringList{"/", "/a"}));
    // The result goes to the callback given when "/a" was pushed, although other pages have come
    // and gone above it since.
    f.navigator.pop(QStringLiteral("done"));
    EXPECT_EQ(popped.toString(), QStringLiteral("done"));
    EXPECT_FALSE(f.navigator.pop());  // the last page stays
    f.navigator.pushNamed("/a");
    f.navigator.pushNamed("/b");
    // Pages are dropped from the top until the predicate accepts one, which stays: /, /a, /b loses
    // /b and /a, then gains /c.
    f.navigator.pushNamedAndRemoveUntil("/c", [](const RouteSettings& s) { return s.name == "/"; });
    EXPECT_EQ(f.navigator.names(), (QStringList{"/", "/c"}));
    // A predicate that accepts nothing empties the stack, so the new "/" is the only page.
    f.navigator.pushNamedAndRemoveUntil("/", [](const RouteSettings&) { return false; });
    EXPECT_EQ(f.navigator.names(), QStringList{"/"});
    EXPECT_EQ(f.shown(), QStringLiteral("/:"));
}

TEST(Navigator, RemovingAllFirstDeletesTheOldPagesBeforeTheNewOneIsBuiltAndKeepsThePictureMeanwhile) {
    Fixture f;
    f.stack.show();
    f.navigator.pushNamed("/");
    f.navigator.pushNamed("/a");
    const QList<QWidget*> screens = f.navigator.screens();
    // QPointer turns null when its widget is deleted, so old pages can be checked later without
    // touching freed memory.
    const QList<QPointer<QWidget>> old{screens.begin(), screens.end()};
    bool oldAliveAtBuild = true;
    // Runs just before the "/b" label is created, and records whether either old page still exists
    // then.
    f.beforeBuild = [&] { oldAliveAtBuild = !old[0].isNull() || !old[1].isNull(); };

    ASSERT_TRUE(f.navigator.pushNamedAndRemoveAllFirst("/b", 7));
    // The old pages leave at once and take no input; the window paints nothing until the new one shows.
    EXPECT_TRUE(old[0]->isHidden() && old[1]->isHidden());
    EXPECT_TRUE(f.navigator.names().isEmpty());
    EXPECT_FALSE(f.stack.updatesEnabled());
    // The call has already returned true, yet "/b" is not built: its route was accepted and is
    // held until the old pages are gone.
    EXPECT_EQ(f.built.back(), QStringLiteral("/a"));

    ASSERT_TRUE(waitUntil([&] { return f.navigator.names() == QStringList{"/b"}; }));
    EXPECT_FALSE(oldAliveAtBuild);
    EXPECT_EQ(f.shown(), QStringLiteral("/b:7"));
    EXPECT_TRUE(f.stack.updatesEnabled());
    EXPECT_FALSE(f.navigator.canPop());
}

TEST(Navigator, ANavigationWhileOldPagesAreGoingPlacesTheHeldPageFirst) {
    Fixture f;
    f.stack.show();
    f.navigator.pushNamed("/a");
    ASSERT_TRUE(f.navigator.pushNamedAndRemoveAllFirst("/"));
    // Arrives while "/" is still held. The held page has to be placed first, or "/c" would end up
    // beneath it or alone.
    f.navigator.pushNamed("/c");
    EXPECT_EQ(f.navigator.names(), (QStringList{"/", "/c"}));
    EXPECT_EQ(f.shown(), QStringLiteral("/c:"));
    EXPECT_TRUE(f.stack.updatesEnabled());
    QTest::qWait(20);  // the old page's deletion changes nothing more
    EXPECT_EQ(f.navigator.names(), (QStringList{"/", "/c"}));
    EXPECT_EQ(f.shown(), QStringLiteral("/c:"));
    // Going back shows that the held "/" was really built, not just listed.
    f.navigator.pop();
    EXPECT_EQ(f.shown(), QStringLiteral("/:"));
}

TEST(Navigator, RouteStateHoldersAreMadeOnFirstUseAndClosedWhenThePageLeaves) {
    CountCubit::alive = 0;
    {
        Fixture f;
        f.navigator.pushNamed("/");
        f.navigator.pushNamed("/a");
        EXPECT_TRUE(f.cubits.empty());  // nothing is made before it is asked for
        EXPECT_EQ(f.navigator.names().size(), 2);
    }
    EXPECT_EQ(CountCubit::alive, 0);

    RouteScope scope;
    CountCubit* made = nullptr;
    scope.provide<CountCubit>([&](RouteScope&) {
        auto cubit = std::make_shared<CountCubit>();
        made = cubit.get();
        return cubit;
    });
    EXPECT_FALSE(scope.created<CountCubit>());
    CountCubit& first = scope.get<CountCubit>();
    // The factory runs on the first get, and later calls return that same object.
    EXPECT_EQ(&first, &scope.get<CountCubit>());  // one object per page
    int seen = 0;
    QObject context;
    first.listen(&context, [&](const auto&) { ++seen; });
    first.set(1);
    scope.closeAll();
    // The test still uses first and made after closeAll(), so closing must not destroy the cubit
    // while the scope lives.
    first.set(2);  // closed: nothing more reaches listeners
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(made->isClosed());
}

TEST(Cubit, EveryEmissionReachesListenersEvenWhenEqual) {
    CountCubit cubit;
    QObject context;
    std::vector<int> seen;
    // Listening does not replay the current state: the first value seen is 3, not the initial 0.
    cubit.listen(&context, [&](const std::shared_ptr<const CountState>& s) { seen.push_back(s->value); });
    cubit.set(3);
    cubit.set(3);
    cubit.set(4);
    EXPECT_EQ(seen, (std::vector<int>{3, 3, 4}));
    EXPECT_TRUE(stateIs<Counted>(cubit.state()));
    cubit.close();
    // After close() a set changes neither the state, which stays at 4, nor the three values
    // already seen.
    cubit.set(9);
    EXPECT_EQ(cubit.state()->value, 4);
    EXPECT_EQ(seen.size(), 3u);
}
