// Gallery entries of the gold-lock screen: the list showing a day (one lock being edited, the
// daily total tab chosen) and the create page of a sell lock. The screen's service answers from
// here, at once.
#include <QTimer>
#include <QVBoxLayout>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/helper/di.h"
#include "gallery_registry.h"
#include "platform/json_text.h"
#include "platform/localization.h"
#include "platform/navigator.h"
#include "presentation/screens/gold_lock/gold_lock_screen.h"
#include "widgets/gold_lock/gold_lock_content_builder.h"
#include "widgets/gold_lock/gold_lock_totals_builder.h"

namespace {

// Feeds the gold-lock screen fixed JSON so that its pictures are the same on every run. An entry
// builds a page that readies the shared locator and the current branch, fills its own scope with
// holders backed by the gallery service, and only then creates the screen on that scope. The
// service hands back futures that are already finished, and the day entry goes on to change the
// shown screen from a timer.
QString u(const char* text) { return QString::fromUtf8(text); }

// A day of four locks and the lists of a small tenant.
class GalleryGoldlockService : public GoldlockService {
public:
    // The item ids 1 to 4 and account ids 101 to 104 made here are the ones the locks in
    // getGoldlocks point to, so change both together. For i = 2 the account gets id 103 and code
    // 1201003.
    QFuture<ResultMap> initGoldlock(qint64) override {
        Json items = Json::array();
        const char* names[] = {"سبيكة ذهب 24 - 100 جرام", "سوار ذهب عيار 21", "طقم ذهب عيار 22", "خاتم ذهب عيار 18"};
        const char* codes[] = {"3101005", "3101002", "3101004", "3101001"};
        for (int i = 0; i < 4; ++i)
            items.push_back({{"id", i + 1}, {"total_code", codes[i]}, {"name_a_original", names[i]}, {"currency", Json::object()}});
        Json accounts = Json::array();
        const char* people[] = {"عميل نقدي", "مؤسسة الندى للمجوهرات", "نورة عبدالله السبيعي", "شركة اللؤلؤة الذهبية"};
        for (int i = 0; i < 4; ++i)
            accounts.push_back({{"id", 101 + i}, {"total_code", std::to_string(1201001 + i)}, {"name_a_original", people[i]}});
        return answer({{"itemCards", items}, {"accounts", accounts}, {"branches", Json::array()}});
    }
    // The arguments are ignored: the same four locks come back whatever the screen asks for.
    QFuture<ResultMap> getGoldlocks(qint64, const QString&, qint64) override {
        Json data = Json::array();
        struct Lock {
            int id;
            const char* type;
            int account, item, karat;
            double purity;
            const char *quantity, *price, *premium, *total, *statement;
        };
        // The totals are typed in, not computed. Lock 1 is 10 x 200 = 2000.00 with no premium;
        // lock 2 is 4 x 180 = 720 and comes to 722.41 with its premium of 5. A new quantity or
        // price needs a new total by hand.
        const Lock locks[] = {
            {1, "Sell", 102, 2, 21, 0.875, "10", "200", "", "2000.00", "بيع سبائك للعميل"},
            {2, "Sell", 103, 4, 18, 0.75, "4", "180", "5", "722.41", ""},
            {3, "Buy", 104, 1, 24, 1.0, "5", "250", "", "1250.00", ""},
            {4, "Buy", 101, 3, 22, 0.917, "3", "230", "2", "690.72", "شراء من المعرض"},
        };
        for (const Lock& l : locks)
            data.push_back({{"id", l.id},
                            {"bond_num", std::to_string(l.id)},
                            {"kayed_num", 500 + l.id},
                            {"statement", l.statement},
                            {"bond_date", "2024-05-05"},
                            {"account_guide_id", l.account},
                            {"item_card_id", l.item},
                            {"quantity", l.quantity},
                            {"stock_price", l.price},
                            {"premium", l.premium},
                            {"total_price", l.total},
                            {"type", l.type},
                            {"item_card", {{"currency", {{"related_currency", l.karat}, {"percentage", l.purity}}}}}});
        return answer({{"data", data}});
    }

private:
    static QFuture<ResultMap> answer(const Json& body) { return QtFuture::makeReadyFuture(result::success(json::dump(body))); }
};

// The page of the screen with its own scope, as a route makes it.
class GoldLockPage : public QWidget {
public:
    explicit GoldLockPage(std::optional<TaskeerType> kind) {
        // The entries run in one process, so a later page finds the locator already filled and
        // must not set it up again.
        if (di::sl().isEmpty()) di::setup();
        di::sl().get<BranchCubit>().setCurrentBranchId(1);
        // Has to come before the screen is built, since the screen is handed this scope.
        provideGoldLockHolders(_scope, [] { return std::make_shared<GalleryGoldlockService>(); });
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // A kind opens the create page on the same day as the sample locks; without one both kind
        // and date stay empty and the list is shown.
        _screen = new GoldLockScreen(_scope, kind, kind ? std::optional(QStringLiteral("2024-05-05")) : std::nullopt, this);
        layout->addWidget(_screen);
    }
    // Members go before QWidget deletes its children, so without this line the screen would
    // outlive the scope it was built on.
    ~GoldLockPage() override { delete _screen; }
    GoldLockScreen* screen() const { return _screen; }

private:
    RouteScope _scope;
    GoldLockScreen* _screen;
};

}  // namespace

GALLERY_ENTRY_SIZED("goldlock_day", 2000, [] {
    auto* page = new GoldLockPage(std::nullopt);
    GoldLockScreen* screen = page->screen();
    // The screen is the timer's context: if it is deleted within the 50 ms, the call is dropped
    // instead of reaching a dead pointer.
    QTimer::singleShot(50, screen, [screen] {
        screen->_onEditRowPressed(1);
        // The totals may be absent, in which case the tab is left alone.
        if (screen->totals()) screen->totals()->setCurrentTab(goldlock::TotalsInvoiceBuilder::DailyTotal);
    });
    return page;
});

GALLERY_ENTRY_SIZED("goldlock_new_sell", 900, [] { return new GoldLockPage(TaskeerType::sell); });
