// Decoding a page answer of 1,000 invoice rows into Sale models, next to a bare parse of the same
// bytes with the JSON library, in one run. Target: ratio <= 2.0. Also reports the heap held by the
// decoded page and the peak while decoding, next to the size of the answer.
#include <malloc.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/models/sale.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

size_t heapInUse() { return mallinfo2().uordblks; }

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

SaleList decodePage(const std::string& bytes) {
    const Json page = Json::parse(bytes);
    const Json& data = page.at("data");
    SaleList sales;
    sales.reserve(qsizetype(data.size()));
    for (const Json& row : data) sales.append(Sale::fromJson(row));
    return sales;
}

}  // namespace

int main() {
    Json page = Json::object();
    page["current_page"] = 1;
    Json rows = Json::array();
    for (int i = 0; i < 1000; ++i) rows.push_back(serverRow(i));
    page["data"] = std::move(rows);
    page["total"] = 1000;
    const std::string bytes = page.dump();
    page = Json();

    // Warm up, then alternate so that both see the same machine state.
    size_t sink = 0;
    for (int i = 0; i < 3; ++i) {
        sink += Json::parse(bytes).size();
        sink += size_t(decodePage(bytes).size());
    }
    std::vector<double> bareTimes, decodeTimes;
    QElapsedTimer timer;
    for (int i = 0; i < 30; ++i) {
        timer.start();
        sink += Json::parse(bytes).size();
        bareTimes.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        sink += size_t(decodePage(bytes).size());
        decodeTimes.push_back(timer.nsecsElapsed() / 1e6);
    }

    // Memory: the parse tree and the models are both alive at the end of decoding (the peak); the
    // models alone are what the page keeps.
    malloc_trim(0);
    const size_t before = heapInUse();
    size_t peak = 0;
    SaleList kept;
    {
        const Json tree = Json::parse(bytes);
        const Json& data = tree.at("data");
        kept.reserve(qsizetype(data.size()));
        for (const Json& row : data) kept.append(Sale::fromJson(row));
        peak = heapInUse() - before;
    }
    const size_t held = heapInUse() - before;

    const double b = median(bareTimes), d = median(decodeTimes);
    std::printf("page of 1000 rows, answer size:          %.1f KiB\n", bytes.size() / 1024.0);
    std::printf("bare parse (nlohmann ordered_json):      median %.2f ms\n", b);
    std::printf("parse + decode into Sale models:         median %.2f ms\n", d);
    std::printf("ratio decode/bare: %.3f (target <= 2.0)\n", d / b);
    std::printf("decoded page held: %.1f KiB (%.2f x the answer)\n", held / 1024.0, double(held) / bytes.size());
    std::printf("peak while decoding (tree + models): %.1f KiB (%.2f x the answer)\n", peak / 1024.0,
                double(peak) / bytes.size());
    return sink == 0 ? 1 : 0;
}
