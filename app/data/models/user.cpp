/*
 * Reads a user record and writes it back as JSON. Only the user code is mandatory; other fields
 * fall back to empty values. The main role may arrive under two keys, so both are collected while
 * the fields are walked and the choice between them is made afterwards.
 */
#include "data/models/user.h"

namespace {
// Converts the whole text or nothing: "3" gives 3, while "", "admin" or a number too large for 64
// bits gives none, so a bad role is not mistaken for role 0.
std::optional<qint64> roleNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}
}  // namespace

User User::fromJson(const json::Value& json) {
    User user;
    user.id = json::kNullText;  // the server always sends "id"
    bool coded = false;
    std::optional<QString> mainRole;    // "main_role" when present and not null
    std::optional<QString> isMainRole;  // "is_main_role" likewise
    json.forEachField([&](std::string_view key, const json::Value& value) {
        if (key == "id") {
            user.id = value.isNull() ? json::kNullText : value.text();
        } else if (key == "user_code") {
            coded = value.isString();
            user.userCode = coded ? value.text() : QString();
        } else if (key == "name_ar") {
            user.nameAr = value.text();
        } else if (key == "name_en") {
            user.nameEn = value.text();
        } else if (key == "access_token") {
            user.accessToken = value.text();
        } else if (key == "default_branch") {
            user.defaultBranch = value.text();
        } else if (key == "main_role" || key == "is_main_role") {
            // Both candidates are kept apart until the loop ends, so the order of the two keys in
            // the answer does not matter.
            auto& role = key == "main_role" ? mainRole : isMainRole;
            role = value.isNull() ? std::nullopt : std::optional<QString>(value.text());
        } else if (key == "roles") {
            // A value that is not an array leaves the list empty and raises no error.
            user.roles.clear();
            if (value.isArray()) value.forEachElement([&](const json::Value& role) { user.roles << role.text(); });
        }
    });
    if (!coded) throw json::ReadError("user_code must be text");
    // "is_main_role" counts only when "main_role" is absent or null. A "main_role" that is present
    // but not a number gives no role; the other key is not tried then.
    if (const auto& role = mainRole ? mainRole : isMainRole) user.mainRole = roleNumber(*role);
    return user;
}

Json User::toJson() const {
    Json json = Json::object();
    json["id"] = json::utf8(id);
    json["user_code"] = json::utf8(userCode);
    json["name_ar"] = json::utf8(nameAr);
    json["name_en"] = json::utf8(nameEn);
    json["access_token"] = json::utf8(accessToken);
    json["default_branch"] = json::utf8(defaultBranch);
    // Written as a number or as null, and under this key alone, whichever key the role was read
    // from.
    json["main_role"] = mainRole ? Json(*mainRole) : Json();
    Json list = Json::array();
    for (const auto& role : roles) list.push_back(json::utf8(role));
    json["roles"] = list;
    return json;
}
