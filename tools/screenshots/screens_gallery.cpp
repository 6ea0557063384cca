// Gallery entries of the entry screens, the home page, the drawer and the branch chooser.
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
#include "gallery_registry.h"
#include "gallery_session.h"
#include "presentation/screens/auth/login_screen.h"
#include "presentation/screens/home/homepage_screen.h"
#include "presentation/screens/onboarding/language_selection_screen.h"
#include "presentation/screens/onboarding/onboarding_screen.h"
#include "presentation/screens/splash/splash_screen.h"
#include "widgets/drawer/custom_drawer.h"

namespace {
// A branch list that arrives when the gallery says so.
class GalleryBranchCubit : public BranchCubit {
public:
    // Passes the base class an ordinary repo and service, so a branch request really is sent and,
    // with the silent tenant, stays open.
    GalleryBranchCubit() : BranchCubit(BranchRepo(std::make_shared<BranchService>())) {}
    // Puts a loaded list into the state directly, without waiting for any request.
    void arrive(BranchList branches) { emitNew<BranchSuccess>(std::move(branches)); }
};

// The session the screens need, once: a tenant whose server accepts connections and never
// answers, so a branch list request stays under way while the picture is taken.
void ensureSession() {
    // The first entry to run does the setup and later calls return at once. The session is
    // therefore shared between pictures, including the branch that homeWithBranchChooser()
    // selects.
    static bool made = false;
    if (made) return;
    made = true;
    // The order matters: the locator is emptied, filled by setup(), and only then given the
    // gallery's own BranchCubit. The cast in homeWithBranchChooser() relies on that last
    // registration.
    di::sl().reset();
    di::setup();
    di::sl().registerLazySingleton<BranchCubit>([] { return new GalleryBranchCubit; });
    gallery::useSilentTenant();
}

// The ids are the position plus one, as text: "1", "2" and "3". The second, the Jeddah branch,
// matches the current branch id 2 set by homeWithBranchChooser().
BranchList sampleBranches() {
    BranchList list;
    const QStringList names{QStringLiteral("الفرع الرئيسي - الرياض"), QStringLiteral("فرع جدة"), QStringLiteral("فرع الدمام")};
    for (int i = 0; i < names.size(); ++i) {
        Branch b;
        b.id = QString::number(i + 1);
        b.nameA = b.nameAOriginal = names[i];
        list << b;
    }
    return list;
}

// The drawer is opened by a zero timer, so not before control is back in the event loop and the
// caller has the page. If the page is deleted first, nothing happens.
HomepageScreen* homeWithDrawer() {
    ensureSession();
    auto* home = new HomepageScreen(std::make_shared<ScaffoldKey>());
    QTimer::singleShot(0, home, [home] { home->openDrawer(); });
    return home;
}

// Scrolls every scrolling list of the page to its end once the page has settled, as the wheel would.
template <class W>
W* scrolledToEnd(W* page, int afterMs) {
    // The maximum of a scroll bar is known only after layout, so it is read when the timer fires
    // and not when the page is built. The template keyword is needed because the type of page
    // depends on W.
    QTimer::singleShot(afterMs, page, [page] {
        for (QScrollArea* area : page->template findChildren<QScrollArea*>())
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    });
    return page;
}

HomepageScreen* homeWithBranchChooser(bool loaded) {
    ensureSession();
    auto* home = new HomepageScreen(std::make_shared<ScaffoldKey>());
    // The branch is selected before the sheet opens, and the list arrives after it, so the sheet
    // goes from waiting to filled as it would in use. Without loaded the request stays open and
    // the waiting state remains.
    QTimer::singleShot(0, home, [home, loaded] {
        di::sl().get<BranchCubit>().setCurrentBranchId(2);
        CustomDrawer::openBottomSheet(home);
        // The cast is valid only because ensureSession() registered a GalleryBranchCubit under
        // BranchCubit.
        if (loaded) static_cast<GalleryBranchCubit&>(di::sl().get<BranchCubit>()).arrive(sampleBranches());
    });
    return home;
}
}  // namespace

GALLERY_ENTRY_SIZED("splash_screen", 760, [] {
    ensureSession();
    auto* splash = new SplashScreen;
    // One millisecond short of the full time shows the splash practically complete without
    // reaching its end. The pause then holds it there for the picture.
    splash->controller().setCurrentTime(SplashScreen::kDurationMs - 1);
    splash->controller().pause();
    return splash;
});
GALLERY_ENTRY_SIZED("splash_screen_entering", 760, [] {
    ensureSession();
    auto* splash = new SplashScreen;
    // The same hold as above, but at 700 ms, while the parts are still coming in.
    splash->controller().setCurrentTime(700);
    splash->controller().pause();
    return splash;
});
GALLERY_ENTRY_SIZED("language_selection_screen", 760, [] {
    ensureSession();
    return new LanguageSelectionScreen;
});
GALLERY_ENTRY_SIZED("language_selection_screen_chosen", 760, [] {
    ensureSession();
    auto* screen = new LanguageSelectionScreen;
    // The click on the English card is deferred to the event loop. If the card is not found, the
    // picture shows the screen with no click made.
    QTimer::singleShot(0, screen, [screen] {
        if (auto* card = screen->findChild<QAbstractButton*>(QStringLiteral("languageOptionEn"))) card->click();
    });
    return screen;
});
GALLERY_ENTRY_SIZED("onboarding_screen", 760, [] {
    ensureSession();
    return new OnboardingScreen;
});
GALLERY_ENTRY_SIZED("onboarding_screen_last", 760, [] {
    ensureSession();
    auto* screen = new OnboardingScreen;
    // The pager is told to move only after the screen has been returned. The linear run with a
    // value of 1 leaves next to no movement to catch in the picture.
    QTimer::singleShot(0, screen, [screen] {
        if (auto* pager = screen->findChild<SlidePager*>()) pager->animateToPage(3, 1, QEasingCurve::Linear);
    });
    return screen;
});
GALLERY_ENTRY_SIZED("login_screen", 760, [] {
    ensureSession();
    return new LoginScreen;
});
GALLERY_ENTRY_SIZED("login_screen_required", 760, [] {
    ensureSession();
    auto* screen = new LoginScreen;
    // Presses sign in with the fields as they were created, which brings up the messages for
    // required input.
    QTimer::singleShot(0, screen, [screen] {
        if (auto* button = screen->findChild<QAbstractButton*>(QStringLiteral("signInButton"))) button->click();
    });
    return screen;
});
GALLERY_ENTRY_SIZED("homepage_screen", 1320, [] {
    ensureSession();
    return new HomepageScreen(std::make_shared<ScaffoldKey>());
});
GALLERY_ENTRY_SIZED("homepage_screen_scrolled_to_end", 760, [] {
    ensureSession();
    return scrolledToEnd(new HomepageScreen(std::make_shared<ScaffoldKey>()), 300);
});
GALLERY_ENTRY_SIZED("custom_drawer", 760, [] { return homeWithDrawer(); });
// Two timers work together here: the drawer opens at 0 ms, and the scrolling follows at 400 ms,
// when the drawer's own list can be found among the children of the page.
GALLERY_ENTRY_SIZED("custom_drawer_scrolled_to_end", 760, [] { return scrolledToEnd(homeWithDrawer(), 400); });
GALLERY_ENTRY_SIZED("branch_chooser_loading", 760, [] { return homeWithBranchChooser(false); });
GALLERY_ENTRY_SIZED("branch_chooser", 760, [] { return homeWithBranchChooser(true); });
