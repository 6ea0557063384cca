// The directory's tenant lookup and the tenant's session endpoints: sign-in, sign-out, the user's
// branches and the gold and silver rates.
#include "router.h"
#include "store.h"

namespace {
// The user as the sign-in answers it: never the password, nor the list of allowed branches.
Json publicUser(const Json& user) {
    Json out = Json::object();
    // Fields are left out by name, so a field newly added to the stored users is sent to the
    // client unless it is excluded here.
    for (auto it = user.begin(); it != user.end(); ++it)
        if (it.key() != "password" && it.key() != "branches") out[it.key()] = it.value();
    return out;
}

QString formValue(const QList<QPair<QString, QString>>& form, const QString& key) {
    // A field that was not sent reads as empty, so the sign-in handles it like a blank one.
    for (const auto& pair : form)
        if (pair.first == key) return pair.second;
    return {};
}
}  // namespace

void addSessionEndpoints(Router& router, Store& store) {
    router.add("GET", "/api/v1/default/tenants/{}", Guard::Public, [&store](const Request& request) {
        // Index 0 exists because the pattern has one "{}" and matches captures one segment for
        // each.
        const std::optional<Json> tenant = store.tenant(request.params[0]);
        if (!tenant) return Reply::message(404, QStringLiteral("لا توجد شركة بهذا الرمز"));
        return Reply::json(*tenant);
    });

    router.add("POST", "/api/v1/auth/login", Guard::Public, [&store](const Request& request) {
        const auto form = request.formBody();
        const QString userCode = formValue(form, "user_code");
        const QString password = formValue(form, "password");
        // Checked before the lookup, so an incomplete form gets 422 and wrong credentials get 401.
        if (userCode.isEmpty() || password.isEmpty())
            return Reply::message(422, QStringLiteral("رمز المستخدم وكلمة المرور مطلوبان"));
        const Json* user = store.user(userCode, password);
        if (!user) return Reply::message(401, QStringLiteral("رمز المستخدم أو كلمة المرور غير صحيحة"));
        Json data = Json::object();
        data["user"] = publicUser(*user);
        // The client sends this token back in its Authorization header, where dispatch looks it up
        // with userForToken.
        data["access_token"] = json::utf8(store.openSession(*user));
        data["token_type"] = "Bearer";
        Json body = Json::object();
        body["message"] = "تم تسجيل الدخول بنجاح";
        body["data"] = data;
        return Reply::json(body);
    });

    router.add("POST", "/api/v1/auth/logout", Guard::Bearer, [&store](const Request& request) {
        // dispatch filled in request.token when it passed the Bearer guard; on a Public route it
        // would be empty.
        store.closeSession(request.token);
        return Reply::message(200, QStringLiteral("تم تسجيل الخروج بنجاح"));
    });

    router.add("GET", "/api/v1/default/mybranches", Guard::Bearer, [&store](const Request& request) {
        // Dereferenced without a check because the Bearer guard has just found a user for this
        // token. Making the route Public would break that.
        const Json& user = *store.userForToken(request.token);
        const Json allowed = user.value("branches", Json::array());
        Json out = Json::array();
        // Walks the stored branches rather than the user's ids, so the answer keeps the store's
        // order and an id without a branch is left out. A user without a list gets an empty array.
        for (const Json& branch : store.list("branches"))
            if (std::find(allowed.begin(), allowed.end(), branch.at("id")) != allowed.end()) out.push_back(branch);
        return Reply::json(out);
    });

    router.add("GET", "/api/gold-silver-rates", Guard::Public,
               [&store](const Request&) { return Reply::json(store.value("rate")); });
}
