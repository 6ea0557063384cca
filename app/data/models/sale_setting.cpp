/*
 * Reads one settings record by picking three known keys out of the server's object; a key that is
 * absent leaves its field empty.
 */
#include "data/models/sale_setting.h"

SaleSetting SaleSetting::fromJson(const json::Value& json) {
    SaleSetting setting;
    json.forEachField([&](std::string_view key, const json::Value& value) {
        if (key == "id") setting.id = value.text();
        else if (key == "cash_name_ar") setting.cashNameAr = value.text();
        else if (key == "agel_name_ar") setting.agelNameAr = value.text();
    });
    return setting;
}
