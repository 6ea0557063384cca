// Gallery entries of the account statement and the balance inquiry: their states arrive from the
// gallery, while the tenant's server accepts connections and never answers.
#include <QTimer>

#include "business_logic/cubit/section_flag/section_flag_cubit.h"
#include "gallery_registry.h"
#include "gallery_session.h"
#include "presentation/screens/balance_inquiry/balance_inquiry_screen.h"
#include "presentation/screens/kashf_hesab/kashf_hesab_screen.h"

namespace {

// Puts the account statement and the balance inquiry into chosen states without waiting for a
// server. Both screens get their lists of branches, currencies and accounts from here, followed by
// sample results where an entry has them. Small subclasses of the two cubits let the gallery emit
// those states itself. The builders silence the session first, then create the cubit and the
// screen, tie their lifetimes together and deliver the data last.
std::shared_ptr<const InitKashfHesabData> choices() {
    auto data = std::make_shared<InitKashfHesabData>();
    const QStringList branches{QStringLiteral("المعرض الرئيسي - الرياض"), QStringLiteral("فرع جدة"), QStringLiteral("فرع الدمام")};
    for (int i = 0; i < branches.size(); ++i) {
        Branch b;
        b.id = QString::number(i + 1);
        b.nameA = b.nameAOriginal = branches[i];
        data->branches << b;
    }
    const QStringList currencies{QStringLiteral("ريال سعودي"), QStringLiteral("دولار أمريكي"), QStringLiteral("ذهب عيار 21")};
    for (int i = 0; i < currencies.size(); ++i) {
        Currency c;
        c.id = QString::number(i + 1);
        c.nameA = c.nameAOriginal = currencies[i];
        data->currencies << c;
    }
    // The statement selects its range by these codes, from 110101 to 110103, so both must stay in
    // the list.
    const QList<QPair<QString, QString>> accounts{{"110101", QStringLiteral("صندوق المعرض الرئيسي - الرياض")},
                                                  {"110103", QStringLiteral("صندوق فرع الدمام")},
                                                  {"1201002", QStringLiteral("مؤسسة الندى للمجوهرات")},
                                                  {"130101", QStringLiteral("مخزون ذهب عيار 21")}};
    int id = 1;
    for (const auto& [code, name] : accounts) {
        AccountGuide a;
        a.id = QString::number(id++);
        a.totalCode = code;
        a.nameA = a.nameAOriginal = name;
        data->accountGuides << a;
    }
    return data;
}

// Exists to reach emitNew from outside the cubit; the repo and service are the ordinary ones.
class GalleryKashfHesabCubit : public KashfHesabCubit {
public:
    GalleryKashfHesabCubit() : KashfHesabCubit(KashfHesabRepo(std::make_shared<KashfHesabService>())) {}
    // The choices go out before the lines, as they would when the screen loads. A null pointer
    // stops after the choices, leaving the screen without a report.
    void arrive(std::shared_ptr<const KashfHesabData> lines) {
        emitNew<InitKashfHesabSuccess>(choices());
        if (lines) emitNew<KashfHesabReportSuccess>(std::move(lines));
    }
};

class GalleryBalanceCubit : public BalanceInquiryCubit {
public:
    GalleryBalanceCubit()
        : BalanceInquiryCubit(BalanceInquiryRepo(std::make_shared<BalanceInquiryService>()),
                              KashfHesabRepo(std::make_shared<KashfHesabService>())) {}
    // No value and an empty result are different cases: without a value the screen stays as it is
    // before an inquiry, while an empty result is emitted as a success that has no rows.
    void arrive(std::optional<BalanceInquiryResult> result) {
        emitNew<InitBalanceInquirySuccess>(choices());
        if (result) emitNew<BalanceInquirySuccess>(std::move(*result));
    }
};

std::shared_ptr<const KashfHesabData> sampleLines(int count = 40) {
    KashfHesabList lines;
    const QStringList kinds{QStringLiteral("فاتورة مبيعات"), QStringLiteral("سند قبض"), QStringLiteral("سند صرف")};
    long balance = 250000;
    for (int i = 0; i < count; ++i) {
        KashfHesab line;
        // Two debits, then one credit. The kinds repeat with the same period of three, so the
        // third kind is the one that falls on credits.
        const bool debit = i % 3 != 2;
        // The remainder keeps amounts between 800 and 9799 however many lines are asked for.
        const long amount = 800 + (i * 373) % 9000;
        balance += debit ? amount : -amount;
        line.debit = debit ? QString::number(amount) + QStringLiteral(".00") : QStringLiteral("0.00");
        line.credit = debit ? QStringLiteral("0.00") : QString::number(amount) + QStringLiteral(".00");
        line.debitMinusCredit = QString::number(balance) + QStringLiteral(".00");
        line.kayedNum = QString::number(1001 + i);
        line.kayedDate = QStringLiteral("2024/%1/%2").arg(1 + i / 10, 2, 10, QLatin1Char('0')).arg(1 + (i % 10) * 3, 2, 10, QLatin1Char('0'));
        line.kayedType = kinds[i % 3];
        line.correspondingAccountName = i % 3 == 0 ? QStringLiteral("مبيعات الذهب") : QStringLiteral("مؤسسة الندى للمجوهرات");
        // Every fourth line has no reference, to show the empty cell among filled ones.
        line.refNum = i % 4 == 3 ? QString() : QString::number(5001 + i);
        line.state = i == 0 ? QStringLiteral("رصيد افتتاحي للصندوق") : QStringLiteral("مبيعات ذهب - فاتورة %1").arg(5001 + i);
        lines << line;
    }
    return std::make_shared<const KashfHesabData>(KashfHesabData::fromKashfHesabs(lines));
}

// The statement screen with its state holders, which it owns for the picture.
QWidget* statement(bool resultsExpanded, int lineCount = 40) {
    // Comes first, so that no request made by what is built below gets a reply that could replace
    // the sample states.
    gallery::silentSession();
    auto* cubit = new GalleryKashfHesabCubit;
    auto* selection = new KashfHesabSelectionCubit;
    auto* settings = new KashfHesabSettingCubit;
    settings->initializeSettings();
    // Follows initializeSettings so that the entry's choice stands, whatever that call has set.
    settings->setExpanded(KashfHesabSettingCubit::keyResults, resultsExpanded);
    selection->updateAccountFrom(QStringLiteral("110101"));
    selection->updateAccountTo(QStringLiteral("110103"));
    auto* screen = new KashfHesabScreen(*cubit, *selection, *settings, std::make_shared<ScaffoldKey>());
    // The screen takes the holders by reference, so they are made before it and become its
    // children after. Qt deletes children in the base destructor, when the screen's own destructor
    // has already run.
    for (QObject* holder : std::initializer_list<QObject*>{cubit, selection, settings}) holder->setParent(screen);
    screen->dateFromController()->setText(QStringLiteral("2024/01/01"));
    screen->dateToController()->setText(QStringLiteral("2024/06/30"));
    cubit->arrive(sampleLines(lineCount));
    // The flag is the device's: put it back once the picture is taken.
    QObject::connect(screen, &QObject::destroyed, [] { KashfHesabSettingCubit().setExpanded(KashfHesabSettingCubit::keyResults, true); });
    return screen;
}

// The rows are in different currencies, so the totals are not their sums: the debit column adds up
// to 51402.625, while the total is typed in as 90212.325. The 0.0004 shows how a very small amount
// is displayed.
BalanceInquiryResult sampleBalance() {
    BalanceInquiryResult result;
    const struct {
        const char* name;
        const char* debit;
        const char* creditor;
    } rows[] = {{"ريال سعودي", "48250.5", "0"}, {"دولار أمريكي", "0", "1200"}, {"ذهب عيار 21", "152.125", "0"},
                {"ذهب عيار 24", "0", "0.0004"}, {"فضة", "3000", "0"}};
    for (const auto& r : rows) {
        BalanceInquiryRow row;
        row.currencyNameA = QString::fromUtf8(r.name);
        // Parsed from text rather than written as a double, so 152.125 and 0.0004 arrive digit for
        // digit.
        row.netDebit = Decimal::parse(std::string_view(r.debit));
        row.netCreditor = Decimal::parse(std::string_view(r.creditor));
        result.rows << row;
    }
    result.convertedCurrencyName = QStringLiteral("ريال سعودي");
    result.netTotalDebit = Decimal::parse(std::string_view("90212.325"));
    result.netTotalCreditor = Decimal::parse(std::string_view("4500"));
    return result;
}

QWidget* balance(std::optional<BalanceInquiryResult> result) {
    gallery::silentSession();
    auto* cubit = new GalleryBalanceCubit;
    auto* screen = new BalanceInquiryScreen(*cubit, std::make_shared<ScaffoldKey>());
    cubit->setParent(screen);
    cubit->arrive(std::move(result));
    return screen;
}

// The screen with the keyboard on one of its controls (once the screen has shown and started at
// its first field): the focus ring around it.
QWidget* focusedOn(QWidget* screen, const QString& name) {
    // The name is captured by value because the timer fires after this function has returned. The
    // tab reason makes the focus count as coming from the keyboard, which is what brings up the
    // ring. A name that is not found changes nothing.
    QTimer::singleShot(400, screen, [screen, name] {
        if (auto* control = screen->findChild<QWidget*>(name)) control->setFocus(Qt::TabFocusReason);
    });
    return screen;
}

}  // namespace

GALLERY_ENTRY_SIZED("kashf_hesab_lines", 1100, [] { return statement(true); });
// A dozen lines in a window of 900: every line and the closing balance show without scrolling.
GALLERY_ENTRY_SIZED("kashf_hesab_dozen_lines", 900, [] { return statement(true, 12); });
GALLERY_ENTRY_SIZED("kashf_hesab_results_collapsed", 900, [] { return statement(false); });
GALLERY_ENTRY_SIZED("balance_inquiry_currencies", 900, [] { return balance(sampleBalance()); });
// An empty result, not a missing one: this is the answer of an inquiry that found nothing.
GALLERY_ENTRY_SIZED("balance_inquiry_no_data", 700, [] { return balance(BalanceInquiryResult{}); });
GALLERY_ENTRY_SIZED("kashf_hesab_focus_on_print", 1100, [] { return focusedOn(statement(true), QStringLiteral("printAction")); });
// No value is passed, so the button is focused on a screen that has made no inquiry yet.
GALLERY_ENTRY_SIZED("balance_inquiry_focus_on_display", 700,
                    [] { return focusedOn(balance(std::nullopt), QStringLiteral("displayButton")); });
