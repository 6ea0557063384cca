// Gallery entries of the customer browser (an account with its three cards, and no account), the
// account list of desktop widths, its search panel, the edit page, and the VAT declaration in view and in edit mode.
#include <QLineEdit>
#include <QTimer>

#include "business_logic/cubit/branch/branch_cubit.h"
#include "gallery_registry.h"
#include "presentation/screens/customers/customer_management_screen.h"
#include "presentation/screens/customers/customer_search_sheet.h"
#include "widgets/report/ledger_table.h"
#include "presentation/screens/customers/edit_customer_screen.h"
#include "presentation/screens/value_added_tax/value_added_tax_screen.h"

namespace {
// Feeds the customer and VAT screens from in-memory services that answer with finished futures, so
// no reply depends on a network. StillAccounts serves one detailed account and makes up its
// successors, StillAccountList walks a prepared list, and StillDeclarations repeats one
// declaration. Each screen takes ownership of its service, while the VAT screens share one branch
// cubit. Entries that need a later state, such as edit mode, a selected row or a typed search,
// reach it through a timer on the screen after the maker has returned.
QString u(const char* text) { return QString::fromUtf8(text); }

AccountGuide richAccount() {
    AccountGuide a;
    a.id = "102";
    a.totalCode = "1201002";
    a.nameA = a.nameAOriginal = u("مؤسسة الندى للمجوهرات");
    a.nameE = "Alnada Jewellery Est.";
    // The adjacent raw literals join into one JSON object before u() converts them, so each piece
    // but the last must end with its comma.
    a.details = u(R"({"masool":"سعد الدوسري","mobile_phone1":"0551234567","mobile_phone2":"0559876543",)"
                  R"("work_phone1":"0114567890","email":"info@alnada.example","tax_number":"300123456700003",)"
                  R"("street_name":"طريق الملك فهد","building_number":"7421","city_subdivision_name":"العليا",)"
                  R"("city_name":"الرياض","postal_zone":"12211","country_subentity":"منطقة الرياض"})");
    return a;
}

// Answers at once with what the picture shows.
class StillAccounts : public QuickAddCustomerService {
public:
    // Without an account, index() reports a total of 0, position 0 and null values for the account
    // and its id.
    explicit StillAccounts(std::optional<AccountGuide> account) : _account(std::move(account)) {}
    // The account first; each "next" after it a plain account of its own, as a tenant of 320
    // accounts hands them out (the table walks them 40 at a time).
    QFuture<ResultMap> index(bool, const QString& ordering, const IndexOptions& options) override {
        // The stored account is the answer to any request other than a "next" that carries a
        // customer id. Its position is 2, in line with id 102 and the rule below that position is
        // id minus 100.
        std::optional<AccountGuide> shown = _account;
        qint64 position = _account ? 2 : 0;
        if (_account && ordering == QLatin1String("next") && options.customerId) {
            // The successor is computed from the id alone, with no list behind it. After customer
            // 102 comes id 103 with code 1201103 at position 3, and asking again with 103 gives
            // 104 at position 4.
            const int id = options.customerId->toInt() + 1;
            AccountGuide next;
            next.id = QString::number(id);
            next.totalCode = QString::number(1201000 + id);
            next.nameA = next.nameAOriginal = u("عميل") + QStringLiteral(" %1").arg(id);
            next.nameE = QStringLiteral("Customer %1").arg(id);
            shown = next;
            position = id - 100;
        }
        return QtFuture::makeReadyFuture(ResultMap{
            {"status", true},
            {"accountGuide", shown ? QVariant::fromValue(*shown) : QVariant()},
            {"customerId", shown ? QVariant(shown->id) : QVariant()},
            {"total_count", qint64(_account ? 320 : 0)},
            {"current_position", position}});
    }
    // The query is ignored: any text brings the same three results, so the search picture doesn't
    // depend on how matching works.
    QFuture<ResultMap> search(bool, const QString&) override {
        AccountGuideList results;
        const char* names[] = {"مؤسسة الندى للمجوهرات", "محل الندى للذهب", "الندى للسبائك"};
        for (int i = 0; i < 3; ++i) {
            AccountGuide a;
            // Steps of 40 give ids 102, 142 and 182 with codes 1201002, 1201042 and 1201082. The
            // first is the account of richAccount().
            a.id = QString::number(102 + i * 40);
            a.totalCode = QString::number(1201002 + i * 40);
            a.nameA = u(names[i]);
            results << a;
        }
        return QtFuture::makeReadyFuture(ResultMap{{"status", true}, {"results", QVariant::fromValue(results)}});
    }

private:
    std::optional<AccountGuide> _account;
};

// A branch cubit filled in its constructor, so a screen finds the branches and the current one
// already there when it is built.
class GalleryBranches : public BranchCubit {
public:
    GalleryBranches() : BranchCubit(BranchRepo(std::make_shared<BranchService>())) {
        BranchList list;
        const char* names[] = {"المعرض الرئيسي - الرياض", "فرع جدة", "فرع الدمام"};
        for (int i = 0; i < 3; ++i) {
            Branch b;
            b.id = QString::number(i + 1);
            b.nameA = b.nameAOriginal = u(names[i]);
            list << b;
        }
        // The list goes out before the current branch is chosen and again after it, so the last
        // state emitted here is a success state carrying the three branches.
        emitNew<BranchSuccess>(list);
        setCurrentBranchId(1);
        emitNew<BranchSuccess>(list);
    }
};
BranchCubit* branches() {
    // Made on first use and kept for the whole run, because screens of several pictures use the
    // same cubit and none of them owns it.
    static GalleryBranches* cubit = new GalleryBranches;
    return cubit;
}

ValueAddedTax sampleDeclaration() {
    ValueAddedTax vat;
    vat.id = "3";
    vat.sanadNum = "3";
    vat.sanadDate = "2024/07/09";
    vat.dateFrom = "2024/04/01";
    vat.dateTo = "2024/06/30";
    vat.branchId = "1";
    vat.state = u("الربع الثاني 2024 - المعرض الرئيسي");
    // The amounts agree with each other, so change them together. Tax is 15% of the basic-rate
    // lines: 205300 gives 30795 and 110750 gives 16612.50. Sales total 205300 + 12500 = 217800.
    // The period's tax is 30795 - 16612.50 = 14182.50, and with -150 and 1250 added the amount due
    // is 15282.50.
    const std::pair<const char*, const char*> lines[] = {
        {"sales_basic_rate", "205300"},          {"sales_basic_rate_added_tax", "30795"},
        {"sales_zero_rate", "12500"},            {"total_sales", "217800"},
        {"total_sales_added_tax", "30795"},      {"purchases_basic_rate", "110750"},
        {"purchases_basic_rate_added_tax", "16612.50"}, {"total_purchases", "110750"},
        {"total_purchases_added_tax", "16612.50"}, {"total_value_current_period_added_tax", "14182.50"},
        {"corrections_last_period_added_tax", "-150"}, {"value_last_period_added_tax", "1250"},
        {"due_value_added_tax", "15282.50"}};
    for (const auto& [key, value] : lines) vat.setLine(QString::fromLatin1(key), QString::fromLatin1(value));
    return vat;
}

class StillDeclarations : public ValueAddedTaxService {
public:
    // Branch, id and ordering are ignored, so paging in any direction returns the same declaration
    // as the second of two.
    QFuture<ResultMap> index(qint64, std::optional<qint64>, const QString&) override {
        return QtFuture::makeReadyFuture(ResultMap{{"status", true},
                                                   {"vat", QVariant::fromValue(sampleDeclaration())},
                                                   {"total_count", qint64(2)},
                                                   {"current_position", qint64(2)}});
    }
};

// A list of accounts walked one at a time, as the service hands them out.
class StillAccountList : public QuickAddCustomerService {
public:
    StillAccountList() {
        const char* names[][2] = {{"عميل نقدي", "Cash customer"},
                                  {"مؤسسة الندى للمجوهرات", "Alnada Jewellery Est."},
                                  {"نورة عبدالله السبيعي", "Noura Alsubaie"},
                                  {"شركة اللؤلؤة الذهبية", "Golden Pearl Co."},
                                  {"محل الندى للذهب", ""},
                                  {"مجوهرات الفخامة", "Alfakhama Jewellery"},
                                  {"سارة محمد القحطاني", "Sarah Alqahtani"},
                                  {"مؤسسة البريق", "Albareeq Est."}};
        for (int i = 0; i < 36; ++i) {
            // Index 1 is the detailed account. Its id 102 and code 1201002 are what the formulas
            // below would give for i = 1, so the numbering has no gap.
            AccountGuide a = i == 1 ? richAccount() : AccountGuide{};
            if (i != 1) {
                a.id = QString::number(101 + i);
                a.totalCode = QString::number(1201001 + i);
                // The eight names repeat, and from the second round on a number keeps them apart:
                // i = 9 takes the name at index 1 followed by 2, and i = 35 the name at index 3
                // followed by 5.
                a.nameA = a.nameAOriginal = u(names[i % 8][0]) + (i >= 8 ? QStringLiteral(" %1").arg(i / 8 + 1) : QString());
                a.nameE = QString::fromLatin1(names[i % 8][1]);
                // Varies how much contact data a row has. Multiples of 3 get a mobile and a tax
                // number: i = 3 gives 0551234581 and 300123456700303, the second part padded to
                // eight digits. A remainder of 1 gets only a work phone, so i = 4 gives
                // 0114567804. A remainder of 2 leaves the details unset.
                if (i % 3 == 0)
                    a.details = QStringLiteral(R"({"mobile_phone1":"05%1","tax_number":"3001234%2"})")
                                    .arg(51234560 + i * 7)
                                    .arg(56700003 + i * 100, 8, 10, QLatin1Char('0'));
                else if (i % 3 == 1)
                    a.details = QStringLiteral(R"({"work_phone1":"011%1"})").arg(4567800 + i);
            }
            _accounts << a;
        }
    }
    QFuture<ResultMap> index(bool, const QString& ordering, const IndexOptions& options) override {
        // Three rules are tried in turn and a later match overrides an earlier one; with no match,
        // or an unknown id, the first account is returned. "next" moves one past the given
        // customer and stops at the end: after 102 comes 103 at position 3, while after 136 the
        // answer is still 136 at position 36.
        int at = 0;
        if (ordering == QLatin1String("next") && options.customerId)
            for (int i = 0; i < _accounts.size(); ++i)
                if (_accounts[i].id == *options.customerId) at = std::min(i + 1, int(_accounts.size()) - 1);
        // Only the presence of the filter key counts; the filter value is compared with account
        // ids whatever the key says.
        if (options.filterKey && options.filterVal)
            for (int i = 0; i < _accounts.size(); ++i)
                if (_accounts[i].id == *options.filterVal) at = i;
        // "first" together with a customer id means that customer itself, not the start of the
        // list.
        if (ordering == QLatin1String("first") && options.customerId)
            for (int i = 0; i < _accounts.size(); ++i)
                if (_accounts[i].id == *options.customerId) at = i;
        // The list always holds 36 accounts, so the index is valid here. The reported position
        // counts from 1.
        return QtFuture::makeReadyFuture(ResultMap{{"status", true},
                                                   {"accountGuide", QVariant::fromValue(_accounts[at])},
                                                   {"customerId", _accounts[at].id},
                                                   {"total_count", qint64(_accounts.size())},
                                                   {"current_position", qint64(at + 1)}});
    }

private:
    QList<AccountGuide> _accounts;
};

QWidget* browser(std::optional<AccountGuide> account) {
    return new CustomerManagementScreen(false, nullptr, std::make_unique<StillAccounts>(std::move(account)));
}

QWidget* vatScreen(bool edit) {
    auto* screen = new ValueAddedTaxScreen(nullptr, branches(), std::make_unique<StillDeclarations>());
    // Runs once the event loop turns, after the maker has returned the screen. edit() comes before
    // the correction is typed, so the text is entered with the screen already switched to editing.
    if (edit)
        QTimer::singleShot(0, screen, [screen] {
            screen->state().edit();
            screen->state().table()->controller("sales_basic_rate_ta3dil")->setText("1000");
        });
    return screen;
}
}  // namespace

GALLERY_ENTRY_SIZED("customer_browser", 900, [] { return browser(richAccount()); });
GALLERY_ENTRY_SIZED("customer_browser_no_account", 700, [] { return browser(std::nullopt); });
// At desktop width: the accounts as a table, the second one chosen and its details beside it.
GALLERY_ENTRY_SIZED("customer_list", 900, [] {
    auto* screen = new CustomerManagementScreen(false, nullptr, std::make_unique<StillAccountList>());
    // The delay leaves time for the table to fill from a service that hands out one account per
    // request.
    QTimer::singleShot(500, screen, [screen] {
        // table() can be null, in which case nothing is selected. Rows count from 0, so row 1 is
        // the account with full details.
        if (screen->table()) screen->table()->selectRow(1);
    });
    return screen;
});
GALLERY_ENTRY_SIZED("customer_search_sheet", 800, [] {
    // The cast holds because browser() creates exactly this type; change both together.
    auto* screen = static_cast<CustomerManagementScreen*>(browser(richAccount()));
    QTimer::singleShot(0, screen, [screen] {
        // The sheet is opened first, since its query field is what receives the text on the next
        // line.
        screen->_onSearch();
        screen->searchSheet()->queryField()->setText(u("الندى"));
    });
    return screen;
});
GALLERY_ENTRY_SIZED("customer_edit_page", 1700, [] {
    // The screen and its service get the same account, so a reload through index() shows the same
    // data as the form.
    AccountGuide account = richAccount();
    return new EditCustomerScreen(account, false, nullptr, std::make_unique<StillAccounts>(account));
});
GALLERY_ENTRY_SIZED("vat_declaration_view", 1500, [] { return vatScreen(false); });
GALLERY_ENTRY_SIZED("vat_declaration_edit", 1600, [] { return vatScreen(true); });
