#include "data/models/sale_setting.h"

SaleSetting SaleSetting::fromJson(const Json& json) {
    return SaleSetting{json::textAt(json, "id"), json::textAt(json, "cash_name_ar"), json::textAt(json, "agel_name_ar")};
}
