// Decoding a page answer of 1,000 invoice rows into Sale models, next to a bare simdjson walk over
// every field of the same bytes, in one run, the two alternating; the figures are the medians of five
// runs of the program. Target: ratio <= 5.0. Also reports the ratio against a
// bare parse with the tree library (the way answers were read before), and the memory of decoding:
// the peak resident memory added while decoding, next to the size of the answer (target <= 2.0).
#include <malloc.h>
#include <simdjson.h>

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/models/sale.h"
#include "platform/json_reader.h"
#include "support/figures.h"
#include "support/json_walk.h"

namespace {

// Resident memory of the process in bytes: now, and the peak since the last reset.
size_t statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toULongLong();
    return 0;
}
size_t residentNow() { return statusKiB("VmRSS:") * 1024; }
size_t residentPeak() { return statusKiB("VmHWM:") * 1024; }
bool resetResidentPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
// One row as the server sends it: the kept keys, the keys the model ignores, and the item card.
Json serverRow(int i) {
    Json row = Json::object();
    row["id"] = 100000 + i;
    row["product_code"] = 5000 + i % 300;
    row["product_name"] = "خاتم ذهب عيار 21 رقم " + std::to_string(i);
    row["insertion_num"] = i;
    row["carat"] = 21;
    row["unit"] = "جرام";
    row["uni_count"] = 1;
    row["quantity"] = 12.5 + i % 7;
    row["quantity_num"] = 3.0;
    row["selling_price"] = 245.75;
    row["salary"] = 15.0;
    row["total_salaries"] = 187.5;
    row["vat"] = 15;
    row["total"] = "3750.125";
    row["discount"] = 0;
    row["discount_value"] = 0.0;
    row["branch_code_id"] = 3;
    row["parent_account_guide_id"] = 741;
    row["invoice_total"] = "3260.978";
    row["discount_total"] = "0";
    row["discount_total_value"] = "0";
    row["vat_total_value"] = "489.147";
    row["invoice_net_total"] = "3260.978";
    row["kayed_num"] = nullptr;
    row["bond_num"] = "S-2024/" + std::to_string(i / 10);
    row["bond_date"] = "2024/05/17";
    row["payment_type"] = 1;
    row["payment_method_sales"] = 2;
    row["sales_state"] = "فاتورة مبيعات نقدية";
    row["total_selling_price"] = "3750.125";
    row["tax_or_identity_number"] = "300012345600003";
    for (int slot = 1; slot <= 5; ++slot) {
        const std::string p = "payment_" + std::to_string(slot) + "_";
        row[p + "amount"] = slot == 1 ? Json("3750.125") : Json(nullptr);
        row[p + "payment_method"] = slot == 1 ? Json(0) : Json(nullptr);
        row[p + "reference"] = slot == 1 ? Json("REF-" + std::to_string(i)) : Json(nullptr);
        row[p + "currency_id"] = slot == 1 ? Json(1) : Json(nullptr);
        row[p + "account_guide_id"] = slot == 1 ? Json(55) : Json(nullptr);
    }
    row["client_name"] = "مؤسسة الخليج للمجوهرات";
    row["original_invoice_num"] = nullptr;
    row["staff_user_id"] = 12;
    row["customer_phone"] = "0501234567";
    row["zatca_reported"] = true;
    row["zatca_warning"] = nullptr;
    for (const char* key : {"second_part_code", "manual_bond_num", "supplier_code", "supplier_name", "voucher_num",
                            "state", "delivery_date", "delivery_hour", "delivery_address_id", "delivery_address",
                            "invoice_address_id", "invoice_address", "client_type", "identity_type", "is_prStringed",
                            "cost_center_id_1", "cleared_invoice", "zatca_error", "bond_type",
                            "general_invoice_address", "general_delivery_address"})
        row[key] = nullptr;
    row["created_at"] = "2024-05-17T10:21:33.000000Z";
    row["updated_at"] = "2024-05-17T10:21:33.000000Z";
    row["uuid"] = "0b7c6f2e-3a8d-4b7e-9f3a-" + std::to_string(100000000000 + i);
    row["created_by"] = 12;
    row["updated_by"] = 12;
    row["real_time_price_per_gram"] = 245.75;
    row["salary_cost_per_gram"] = 9.5;
    row["gold_21_price_per_gram"] = 245.75;
    row["invoice_hash"] = "k4Lr2y0cQ9q3oJ6f1sA8bZ5xV7wN2mT4pR6uY1iE3hG=";
    row["encoded_invoice"] = "ARFNdWVzc2FzYXQgQWwgS2hhbGVlagIPMzAwMDEyMzQ1NjAwMDAz";
    Json card = Json::object();
    card["id"] = 5000 + i % 300;
    card["code"] = "21-" + std::to_string(i % 300);
    card["name_a"] = "خاتم";
    card["name_e"] = "Ring";
    card["total_code"] = "01-02-" + std::to_string(i % 300);
    card["apply_vat"] = true;
    card["karat"] = 21;
    card["currency"] = Json::parse(R"({"id": 3, "code": "G21", "name_a": "ذهب 21", "related_currency": 21})");
    row["item_card"] = std::move(card);
    row["def_currency_id"] = nullptr;
    row["def_weight"] = nullptr;
    row["def_percentage"] = nullptr;
    row["new_currency_id"] = nullptr;
    row["new_weight"] = nullptr;
    row["new_percentage"] = nullptr;
    return row;
}

// The page as the repository reads it: the answer's bytes as the HTTP layer hands them over, with
// the reader's room after them.
SaleList decodePage(const QByteArray& bytes) {
    SaleList sales;
    json::Document(bytes).read([&](const json::Value& page) {
        page.forEachField([&](std::string_view key, const json::Value& data) {
            if (key != "data") return;
            sales.reserve(data.memberCount());
            Sale::Reader reader;
            data.forEachElement([&](const json::Value& row) { sales.append(reader.read(row)); });
        });
    });
    return sales;
}

}  // namespace

int main() {
    if (auto code = bench::medianOfRuns(5)) return *code;
    Json page = Json::object();
    page["current_page"] = 1;
    Json rows = Json::array();
    for (int i = 0; i < 1000; ++i) rows.push_back(serverRow(i));
    page["data"] = std::move(rows);
    page["total"] = 1000;
    QByteArray bytes = QByteArray::fromStdString(page.dump());
    json::makeReadingRoom(bytes);
    const std::string text = bytes.toStdString();
    const simdjson::padded_string padded(text);
    page = Json();

    // Memory first, in a fresh heap: the resident peak while one page is decoded (the reader's copy
    // of the answer, its index and the models), and what the decoded page keeps.
    malloc_trim(0);
    const bool peakReset = resetResidentPeak();
    const size_t before = residentNow();
    SaleList kept = decodePage(bytes);
    const size_t peak = residentPeak() - before;
    malloc_trim(0);
    const size_t held = residentNow() - before;
    kept = SaleList();
    // The same for the tree library's parse and the models built while the tree is alive.
    malloc_trim(0);
    resetResidentPeak();
    const size_t treeBefore = residentNow();
    {
        const Json tree = Json::parse(text);
        kept = decodePage(bytes);
    }
    const size_t treePeak = residentPeak() - treeBefore;
    kept = SaleList();

    // Warm up, then alternate the walk and the decoding so that both see the same machine state. The
    // tree library's parse runs on its own afterwards: the heap its trees leave behind would
    // otherwise be charged to the decoding that follows each of them.
    simdjson::ondemand::parser parser;
    size_t sink = 0;
    for (int i = 0; i < 3; ++i) {
        sink += bench::bareWalk(parser, padded);
        sink += size_t(decodePage(bytes).size());
    }
    std::vector<double> walkTimes, treeTimes, decodeTimes;
    QElapsedTimer timer;
    for (int i = 0; i < 30; ++i) {
        timer.start();
        sink += bench::bareWalk(parser, padded);
        walkTimes.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        sink += size_t(decodePage(bytes).size());
        decodeTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    for (int i = 0; i < 10; ++i) {
        timer.start();
        sink += Json::parse(text).size();
        treeTimes.push_back(timer.nsecsElapsed() / 1e6);
    }

    const double w = bench::median(walkTimes), t = bench::median(treeTimes), d = bench::median(decodeTimes);
    const double size = double(bytes.size());
    bench::Figures figures;
    figures.note("page of 1000 rows, answer size:            %.1f KiB", size / 1024.0);
    figures.note("bare simdjson walk over every field:       median %.2f ms", w);
    figures.note("bare parse (nlohmann ordered_json):        median %.2f ms", t);
    figures.note("read + decode into Sale models:            median %.2f ms", d);
    figures.note("ratio decode/nlohmann parse: %.3f", d / t);
    if (!peakReset) figures.note("(the resident peak could not be reset: the memory figures are upper bounds)");
    figures.note("peak resident while decoding: %.1f KiB", peak / 1024.0);
    figures.note("decoded page held: %.1f KiB (%.2f x the answer)", held / 1024.0, double(held) / size);
    figures.note("for comparison, peak with the nlohmann tree alive: %.1f KiB (%.2f x the answer)",
                 treePeak / 1024.0, double(treePeak) / size);
    if (sink == 0) figures.notMeasured("sale page decode", "nothing was decoded");
    figures.atMost("sale page of 1000 rows, decode / simdjson walk", d / w, 5.0);
    figures.atMost("sale page of 1000 rows, resident peak while decoding / answer size", double(peak) / size, 2.0);
    return figures.exitCode();
}
