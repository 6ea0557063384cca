// The data that `make run` adds to the fixture, made the same way on every start.
#include <cmath>

#include "invoice_rows.h"
#include "router.h"
#include "store.h"

namespace {
// The moduli in addAccounts (16, 20, 5 and 6) are the lengths of these tables; change them
// together.
const char* const kFirstNames[] = {"محمد", "أحمد", "عبدالله", "خالد", "فهد",  "سلطان", "نورة",  "سارة",
                                   "ريم",  "هند",  "عمر",     "يوسف", "منيرة", "لطيفة", "ماجد", "تركي"};
const char* const kFamilies[] = {"العتيبي", "الحربي", "القحطاني", "الزهراني", "الشمري", "الدوسري",
                                 "المطيري", "الغامدي", "السبيعي", "العنزي",  "الشهري", "البقمي",
                                 "الرشيدي", "الجهني",  "اليامي",  "الخالدي", "التميمي", "العمري", "السهلي", "الكثيري"};
// Runs parallel to kFirstNames: the same index must give the same name in both scripts.
const char* const kLatinFirst[] = {"Mohammed", "Ahmed", "Abdullah", "Khalid", "Fahad", "Sultan", "Noura", "Sara",
                                   "Reem",     "Hind",  "Omar",     "Yousef", "Munira", "Latifa", "Majed", "Turki"};
const char* const kShops[] = {"مصنع", "ورشة", "مؤسسة", "شركة", "مكتب"};
const char* const kTrades[] = {"الذهب", "المجوهرات", "السبائك", "الفضة", "الأحجار الكريمة", "الصياغة"};

QString u(const char* text) { return QString::fromUtf8(text); }

// Accounts under the parent of the kind: codes after the fixture's, every 40th without its
// original Arabic name (the form then takes the Arabic name).
void addAccounts(Store& store, bool supplier, int count, qint64 firstId) {
    const Json parent = store.value("account_parents").value(supplier ? "supplier" : "customer", Json());
    const QString parentCode = json::textAt(parent, "total_code");
    Json& accounts = store.accounts(supplier);
    for (int i = 0; i < count; ++i) {
        QString name;
        QString latin;
        if (supplier) {
            // The three indexes turn like the wheels of a counter: i = 37 takes shop 2, trade 7 %
            // 6 = 1 and family 1. That gives 5 * 6 * 20 = 600 different names, more than the 310
            // suppliers asked for.
            name = u(kShops[i % 5]) + QLatin1Char(' ') + u(kTrades[(i / 5) % 6]) + QLatin1Char(' ') +
                   u(kFamilies[(i / 30) % 20]);
            latin = QStringLiteral("Supplier %1").arg(i + 1);
        } else {
            // i = 17 takes first name 1 and family 1. The 16 * 20 = 320 pairs are just enough for
            // the 320 customers; a larger count would repeat names.
            name = u(kFirstNames[i % 16]) + QLatin1Char(' ') + u(kFamilies[(i / 16) % 20]);
            latin = QString::fromLatin1(kLatinFirst[i % 16]) + QStringLiteral(" %1").arg(i + 1);
        }
        Json account = Json::object();
        // Customers get 10001 to 10320 and suppliers 20001 to 20310. The ranges must stay apart,
        // because update and delete find an account by id alone over both lists.
        account["id"] = firstId + i;
        // The number after the parent's code starts at 100, so 320 customers end at 419 and
        // quick-add then suggests 420 or higher.
        account["total_code"] = json::utf8(parentCode + QStringLiteral("%1").arg(100 + i, 3, 10, QLatin1Char('0')));
        account["name_a"] = json::utf8(name);
        account["name_e"] = json::utf8(latin);
        account["name_a_original"] = i % 40 == 39 ? Json("") : Json(json::utf8(name));
        account["parent_id"] = parent.value("id", Json());
        account["level_num"] = qint64(invoice_rows::number(parent.value("level_num", Json()), 0)) + 1;
        // A 3 followed by a 14-digit number makes the 15 digits that the update check demands: i =
        // 7 gives 310000000000007. Six out of seven accounts have null instead.
        account["tax_number"] = i % 7 == 0 ? Json(json::utf8(QStringLiteral("3%1").arg(10000000000000LL + i))) : Json();
        Json details = Json::object();
        // The remainder is taken before the addition, so the sum stays between 50000000 and
        // 99999998, which is eight digits: i = 1 gives 0550007919.
        details["mobile_phone1"] = json::utf8(QStringLiteral("05%1").arg(50000000 + i * 7919 % 49999999, 8, 10, QLatin1Char('0')));
        details["city_name"] = json::utf8(u(i % 3 == 0 ? "الرياض" : i % 3 == 1 ? "جدة" : "الدمام"));
        account["details"] = details;
        account["tawgeh"] = Json::array();
        accounts.push_back(account);
    }
}

// A copy of a stored invoice of the kind with another number, series and header values.
void addInvoiceLike(Store& store, const QString& kind, std::size_t from, qint64 bondNum, const QString& series,
                    const Json& headerChanges) {
    auto& invoices = store.invoices(kind);
    // With no invoice at that position nothing is added, and the caller is not told.
    if (from >= invoices.size()) return;
    // A full copy, so changing the number, series or header leaves the source invoice as it was.
    Invoice copy = invoices[from];
    copy.bondNum = bondNum;
    copy.series = series;
    // Only the named keys are overwritten; the rest of the header stays that of the source.
    for (const auto& [key, value] : headerChanges.items()) copy.header[key] = value;
    // Each copy needs its own entry number. It is set after the changes, so a kayed_num among them
    // would not survive.
    copy.header["kayed_num"] = store.nextEntryNum();
    invoices.push_back(std::move(copy));
}

// Takes the header by value and returns it, so calls can be nested to clear several slots. The
// blanks are written out because addInvoiceLike only overwrites keys it is given; a missing key
// would let the source's payment through.
Json emptySlot(Json header, int slot) {
    const std::string p = "payment_" + std::to_string(slot) + "_";
    header[p + "amount"] = "";
    header[p + "payment_method"] = nullptr;
    header[p + "reference"] = "";
    header[p + "currency_id"] = nullptr;
    header[p + "account_guide_id"] = nullptr;
    return header;
}
}  // namespace

void addDemoData(Store& store) {
    addAccounts(store, false, 320, 10001);
    addAccounts(store, true, 310, 20001);

    // A branch that has no invoice of any kind yet, with its own cash box.
    Json branch = Json::object();
    // The sales setting's branch_id and the manager's list of branches below refer to this id, so
    // the three must change together.
    branch["id"] = 4;
    branch["name_a"] = "فرع الخبر";
    branch["name_e"] = "Khobar branch";
    branch["name_a_original"] = "فرع الخبر";
    branch["allowed_payment_methods"] = Json::array({0, 1});
    store.editableList("branches").push_back(branch);
    Json setting = Json::object();
    setting["id"] = 5;
    setting["branch_id"] = 4;
    setting["name_a"] = "صندوق الخبر";
    setting["cash_name_ar"] = "صندوق فرع الخبر";
    setting["agel_name_ar"] = "ذمم عملاء الخبر";
    setting["cash_name_en"] = "Khobar cash";
    setting["agel_name_en"] = "Khobar receivables";
    setting["type"] = 1;
    setting["is_cash_visible"] = 1;
    setting["is_agel_visible"] = 1;
    store.editableList("sales_settings").push_back(setting);

    // A user of the main role 0: may switch between the two number series.
    Json user = Json::object();
    user["id"] = 3;
    user["user_code"] = "manager";
    user["password"] = "manager123";
    user["name_ar"] = "عبدالرحمن السالم";
    user["name_en"] = "Abdulrahman Alsalem";
    user["default_branch"] = 1;
    user["main_role"] = 0;
    user["roles"] = Json::array({"admin", "sales", "purchases", "switch_series"});
    user["branches"] = Json::array({1, 2, 3, 4});
    store.editableList("users").push_back(user);

    // Sales of branch 1 in every e-invoicing state (1001 is reported), one paid in slots 2 and 4,
    // and both series of sales and purchases for the manager's branch.
    Json warning = Json::object();
    warning["zatca_reported"] = 0;
    warning["zatca_warning"] = "تم قبول الفاتورة مع ملاحظات: عنوان المشتري غير مكتمل";
    // Position 0 is the invoice all these sales are copied from; copies are appended, so it stays
    // first throughout.
    addInvoiceLike(store, "sales", 0, 1004, "main", warning);
    Json notReported = Json::object();
    notReported["zatca_reported"] = 0;
    notReported["zatca_warning"] = nullptr;
    addInvoiceLike(store, "sales", 0, 1005, "main", notReported);

    // Clears the slots that are not used, so that a payment of the copied invoice cannot add to
    // those in slots 2 and 4.
    Json paid = emptySlot(emptySlot(emptySlot(Json::object(), 1), 3), 5);
    // Needs at least one sales invoice in the store. It is the same invoice that 1006 is copied
    // from below, so the total fits that copy.
    Invoice probe = store.invoices("sales").front();
    const double grand = invoice_rows::totals("sales", probe).grand();
    // Multiplying by 600 and dividing by 1000 takes 60 % rounded to thousandths: 100.555 gives
    // 60333 and then 60.333.
    const double second = std::round(grand * 600.0) / 1000.0;  // about 60 % by card
    paid["payment_2_amount"] = invoice_rows::fixed3(second);
    paid["payment_2_payment_method"] = "1";
    paid["payment_2_reference"] = "MADA-90412";
    paid["payment_2_currency_id"] = "1";
    // The rest, not a rounded 40 %, so both payments add up to the total: 100.555 - 60.333 =
    // 40.222.
    paid["payment_4_amount"] = invoice_rows::fixed3(grand - second);
    paid["payment_4_payment_method"] = "2";
    paid["payment_4_reference"] = "TRF-5521";
    paid["payment_4_currency_id"] = "1";
    paid["zatca_reported"] = 1;
    addInvoiceLike(store, "sales", 0, 1006, "main", paid);

    Json nine = Json::object();
    nine["zatca_reported"] = 0;
    nine["zatca_warning"] = nullptr;
    addInvoiceLike(store, "sales", 0, 9002, "nine", nine);
    addInvoiceLike(store, "purchases", 0, 9001, "nine", Json::object());

    // Invoices of several rows in every kind of the invoice screen; a return copied from an
    // invoice through its lookup (sales 1001, purchases 2001 of branch 1) gets rows like these.
    auto addRows = [&store](const QString& kind, qint64 bondNum, const QString& fromKind, const char* sourceKey) {
        auto& invoices = store.invoices(kind);
        // Checked first because front and back below need an invoice in each list; a kind without
        // any is left alone.
        if (invoices.empty() || store.invoices(fromKind).empty()) return;
        const Invoice& source = store.invoices(fromKind).front();
        Json header = Json::object();
        // Only returns name the invoice they came from; sales and purchases pass a null key and
        // get no such field.
        if (sourceKey) header[sourceKey] = json::utf8(json::textForm(source.bondNum));
        addInvoiceLike(store, kind, 0, bondNum, "main", header);
        // The last invoice is the one just added, since the list was not empty and the copy cannot
        // have been skipped.
        Invoice& added = invoices.back();
        added.lines = source.lines;
        Json extra = source.lines.front();
        // The extra row differs from the source's first row in product and quantity, which gives
        // the invoice one row more than its source.
        extra["product_code"] = 5;
        extra["quantity"] = "7.250";
        added.lines.push_back(extra);
    };
    addRows("sales", 1007, "sales", nullptr);
    addRows("purchases", 2003, "purchases", nullptr);
    // The header comes from the first return already stored, while the rows and the invoice number
    // come from the first sale.
    addRows("sales-back", 3003, "sales", "sales_invoice_num");
    addRows("purchases-back", 4003, "purchases", "purchases_invoice_num");
}
