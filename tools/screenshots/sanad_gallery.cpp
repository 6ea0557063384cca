// Gallery entries of the receipt and payment voucher screens, each kind: a two-row voucher, add mode
// with its banner, the empty card, the field chooser and the search dialog. The screen runs its
// real state holders over a service that answers from memory.
#include <QTimer>
#include <QVBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "business_logic/cubit/sanad/sanad_cubit.h"
#include "business_logic/cubit/sanad/sanad_field_visibility_cubit.h"
#include "business_logic/cubit/sanad/sanad_row_cubit.h"
#include "business_logic/cubit/sanad/sanad_selection_cubit.h"
#include "business_logic/cubit/section_flag/sanad_setting_cubit.h"
#include "business_logic/helper/di.h"
#include "gallery_registry.h"
#include "gallery_session.h"
#include "platform/localization.h"
#include "presentation/screens/sanad/sanad_screen.h"
#include "widgets/invoice/search_bond_dialog.h"

namespace {

// Answers every voucher request at once from the text below.
class MemorySanadService : public SanadService {
public:
    // The type goes to the base class and is read back with type() in getSanads(). The empty flag
    // affects only that method; the init answer is the same either way.
    MemorySanadService(SanadType type, bool empty) : SanadService(type), _empty(empty) {}

    // The ids here are the ones the voucher rows refer to: accounts 102 and 101, bank account 511
    // and currencies 1 and 2. Payment methods go by position, so 0 is cash and 2 is the bank
    // transfer.
    QFuture<ResultMap> initSanad(qint64) override {
        return ready(R"({"branches": [{"id": 1, "name_a_original": "المعرض الرئيسي - الرياض"},
                                      {"id": 2, "name_a_original": "فرع جدة"}],
            "account_guide": [{"id": 501, "total_code": "1101001", "name_a_original": "الصندوق الرئيسي"},
                              {"id": 511, "total_code": "1102001", "name_a_original": "مصرف الراجحي"},
                              {"id": 102, "total_code": "1201002", "name_a_original": "مؤسسة الندى للمجوهرات"},
                              {"id": 101, "total_code": "1201001", "name_a_original": "عميل نقدي"}],
            "currencies": [{"id": 1, "code": "SAR", "name_a": "ريال سعودي", "default_payment_method_id": 0},
                           {"id": 2, "code": "USD", "name_a": "دولار أمريكي", "default_payment_method_id": 2}],
            "pay_method": ["نقدي", "شبكة مدى", "تحويل بنكي"], "setting": {}})");
    }
    // Both rows carry number 1002 and the same date, which makes them one voucher of two rows. The
    // first is cash in currency 1, the second a transfer in currency 2 through bank 511. The
    // arguments are ignored, so a search for another number finds this voucher too.
    QFuture<ResultMap> getSanads(qint64, const std::optional<QString>&, const QString&, qint64) override {
        if (_empty) return ready(R"({"data": []})");
        // The description sits under a different key for each type; the rest of the rows is
        // shared.
        const char* state = type() == SanadType::Kabd ? "sanad_kabd_state" : "sanad_sarf_state";
        // %1 stands in both rows, and a single arg() call replaces each occurrence. A further %
        // followed by a digit in this text would be taken for a marker as well.
        return ready(QStringLiteral(R"({"data": [
            {"bond_num": "1002", "bond_date": "2024/05/06", "branch_code_id": "1", "%1": "تحصيل من عميلين",
             "customer_phone": "0551234567", "money": "2500.000", "currency_id": 1, "payment_method_id": 0,
             "account_guide_id": 102, "state": "نقدًا", "opposite_sanad_num": "2001"},
            {"bond_num": "1002", "bond_date": "2024/05/06", "branch_code_id": "1", "%1": "تحصيل من عميلين",
             "money": "750.000", "currency_id": 2, "payment_method_id": 2, "bank_id": 511,
             "account_guide_id": 101, "state": "تحويل"}]})")
                         .arg(QLatin1String(state)));
    }

private:
    static QFuture<ResultMap> ready(const QString& body) { return QtFuture::makeReadyFuture(result::success(body)); }
    bool _empty;
};

// A screen with its own five state holders, as the route makes them.
class GalleryPage : public QWidget {
public:
    // The session comes first, then the holders, and the screen last, because it takes references
    // to all five of them. The two repos are separate but share one service, so they answer from
    // the same data.
    GalleryPage(SanadType type, bool empty) {
        gallery::signInSwitchingUser();
        auto service = std::make_shared<MemorySanadService>(type, empty);
        sanad = std::make_unique<SanadCubit>(std::make_shared<SanadRepo>(service));
        visibility = std::make_unique<SanadFieldVisibilityCubit>(std::make_shared<SanadRepo>(service));
        rows = std::make_unique<SanadRowCubit>(&selection);
        settings = std::make_unique<SanadSettingCubit>(SanadSettingRepo{}, type);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new SanadScreen(type, SanadScreenCubits{*sanad, *visibility, selection, *rows, *settings}, this);
        layout->addWidget(screen);
    }
    // The screen must go while the holders are still alive. As a mere child it would be deleted in
    // the QWidget destructor, after the members are already destroyed.
    ~GalleryPage() override { delete screen; }

    // Declared ahead of rows, which is given its address. Destruction runs in reverse, so rows
    // goes first and its pointer does not dangle.
    SanadSelectionCubit selection;
    std::unique_ptr<SanadCubit> sanad;
    std::unique_ptr<SanadFieldVisibilityCubit> visibility;
    std::unique_ptr<SanadRowCubit> rows;
    std::unique_ptr<SanadSettingCubit> settings;
    // Public because the entries below call into the screen after the page is built.
    SanadScreen* screen = nullptr;
};

// Registers five entries for one type, named by the prefix plus a suffix, as in
// sanad_kabd_voucher. The lambdas run after this function has returned, so they capture the type
// by value.
void addEntries(SanadType type, const QString& prefix) {
    GalleryRegistry::instance().add(prefix + QStringLiteral("_voucher"), [type] { return new GalleryPage(type, false); }, 1500);
    GalleryRegistry::instance().add(prefix + QStringLiteral("_add"), [type] {
        auto* page = new GalleryPage(type, false);
        // Add mode is entered directly while the page is being built, without a timer.
        page->screen->onAddPressed();
        return page;
    }, 1100);
    GalleryRegistry::instance().add(prefix + QStringLiteral("_empty"), [type] { return new GalleryPage(type, true); }, 760);
    GalleryRegistry::instance().add(prefix + QStringLiteral("_field_chooser"), [type] {
        auto* page = new GalleryPage(type, false);
        // The click waits 50 ms, so it comes after the page has been returned to the caller. The
        // page is the context object, so deleting it cancels the click. If no button has this
        // object name, the picture simply shows the screen without the chooser.
        QTimer::singleShot(50, page, [page] {
            if (auto* button = page->findChild<QToolButton*>(QStringLiteral("customizeFieldsButton"))) button->click();
        });
        return page;
    }, 900);
    GalleryRegistry::instance().add(prefix + QStringLiteral("_search"), [type] {
        auto* page = new GalleryPage(type, false);
        // The dialog is opened over the screen only after the builder has returned the page, with
        // the same cancelling rule as above.
        QTimer::singleShot(50, page, [page] {
            SearchBondDialog::show(page->screen, QStringLiteral("sanad.search_bond_title"), QStringLiteral("sanad.search_bond_hint"));
        });
        return page;
    }, 760);
}

// The bool exists so that the lambda runs during static initialisation, which puts both sets of
// entries in the registry without a call from elsewhere. GalleryRegistry::instance() therefore has
// to work that early.
const bool registered = [] {
    addEntries(SanadType::Kabd, QStringLiteral("sanad_kabd"));
    addEntries(SanadType::Sarf, QStringLiteral("sanad_sarf"));
    return true;
}();

}  // namespace
