/*
 * Decodes short JSON texts into the session models and compares the resulting fields with fixed
 * expectations. The first tests pin down single rules: fallbacks, stored form, and which inputs
 * make decoding throw. The last one crosses a table of text fields with a set of JSON values and
 * takes its expected text from json::textForm. The cases share no state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/models/account_guide.h"
#include "data/models/branch.h"
#include "data/models/currency.h"
#include "data/models/item_card.h"
#include "data/models/rate.h"
#include "data/models/sale_setting.h"
#include "data/models/tenant.h"
#include "data/models/user.h"

namespace {
Json j(const char* text) { return json::parse(QByteArray(text)); }

// Recovers the model class from the type of a pointer to member: for QString Branch::*, F is
// QString and T is Branch. The primary template has no body, so using it with any other kind of
// type fails to compile.
template <class M>
struct MemberOf;
template <class T, class F>
struct MemberOf<F T::*> {
    using Type = T;
};
}  // namespace

// The fallback to is_main_role depends on main_role being absent or null, not on it being
// unreadable: null with is_main_role 1 gives 1, while "x" with is_main_role 1 gives no role. A
// whole number written as text counts too, so "7" gives 7.
TEST(UserModel, MainRoleFallsBackAndParsesWholeNumbers) {
    const struct {
        const char* json;
        std::optional<qint64> role;
    } cases[] = {
        {R"({"user_code":"u","main_role":2})", 2},
        {R"({"user_code":"u","main_role":null,"is_main_role":1})", 1},
        {R"({"user_code":"u","main_role":"x"})", std::nullopt},
        {R"({"user_code":"u","main_role":"x","is_main_role":1})", std::nullopt},
        {R"({"user_code":"u"})", std::nullopt},
        {R"({"user_code":"u","is_main_role":"7"})", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(json::decode<User>(j(c.json)).mainRole, c.role) << c.json;
}

TEST(UserModel, DecodesFieldsAndRoundTripsThroughItsStoredForm) {
    // The input mixes forms on purpose: numbers where the model holds text (id 5, branch 12, role
    // 3), a null name and an unknown key.
    const User user = json::decode<User>(j(
        R"({"id":5,"user_code":"admin","name_ar":"مدير","name_en":null,"access_token":"t","default_branch":12,"main_role":1,"roles":["a",3],"extra":1})"));
    EXPECT_EQ(user.id, "5");
    EXPECT_EQ(user.nameEn, "");
    EXPECT_EQ(user.defaultBranch, "12");
    EXPECT_EQ(user.roles, (QStringList{"a", "3"}));
    // Comparing the whole dump fixes the key order as well as the values. Numbers have become
    // text, the null name is written as "", and the unknown key "extra" is gone.
    EXPECT_EQ(json::dump(user.toJson()),
              QStringLiteral(R"({"id":"5","user_code":"admin","name_ar":"مدير","name_en":"","access_token":"t","default_branch":"12","main_role":1,"roles":["a","3"]})"));
    // The stored form has "id":"5" where the input had 5, so this shows that decoding accepts its
    // own output and that nothing shifts on a second pass.
    const User back = json::decode<User>(user.toJson());
    EXPECT_EQ(back.id, user.id);
    EXPECT_EQ(back.nameAr, user.nameAr);
    EXPECT_EQ(back.accessToken, user.accessToken);
    EXPECT_EQ(back.mainRole, user.mainRole);
    EXPECT_EQ(back.roles, user.roles);
    // Roles that are not an array give an empty list, whereas a user_code that is not text makes
    // the whole decode throw.
    EXPECT_TRUE(json::decode<User>(j(R"({"user_code":"u","roles":"admin"})")).roles.isEmpty());
    EXPECT_THROW(json::decode<User>(j(R"({"user_code":5})")), std::exception);
}

TEST(SessionModels, FailOnlyWhereARuleSaysDecodingFails) {
    // A tenant needs its domain as text: a missing one and the number 7 both throw.
    EXPECT_THROW(json::decode<Tenant>(j(R"({"id":1,"name":"A"})")), std::exception);
    EXPECT_THROW(json::decode<Tenant>(j(R"({"id":1,"name":"A","domain":7})")), std::exception);
    EXPECT_EQ(json::decode<Tenant>(j(R"({"id":1,"name":"A","domain":"t.example"})")).domain, "t.example");
    EXPECT_THROW(json::decode<Branch>(j(R"({"id":1,"allowed_payment_methods":"cash"})")), std::exception);
    // Null stands for no list of payment methods and is accepted; a bare string in the same place
    // throws.
    EXPECT_NO_THROW(json::decode<Branch>(j(R"({"id":1,"allowed_payment_methods":null})")));
    EXPECT_THROW(json::decode<AccountGuide>(j(R"({"id":1,"tawgeh":{}})")), std::exception);
}

TEST(SessionModels, TextFormsAndEmptyFallbacks) {
    const Branch branch = json::decode<Branch>(j(R"({"id":7,"name_a":"الرئيسي","allowed_payment_methods":[1]})"));
    EXPECT_EQ(branch.id, "7");
    EXPECT_EQ(branch.nameAOriginal, "");
    // An object in details is kept as compact JSON text, with 1.0 keeping its fraction. A string
    // is taken as it is, without quotes around it.
    const AccountGuide object = json::decode<AccountGuide>(j(R"({"id":1,"details":{"phone":"050","vat":1.0}})"));
    EXPECT_EQ(object.details, QStringLiteral(R"({"phone":"050","vat":1.0})"));
    EXPECT_EQ(json::decode<AccountGuide>(j(R"({"details":"plain"})")).details, "plain");
    const Currency currency = json::decode<Currency>(j(R"({"id":1,"code":"SAR","default_payment_method_id":null})"));
    EXPECT_EQ(currency.code, "SAR");
    EXPECT_EQ(currency.defaultPaymentMethodId, "");
    const Rate rate = json::decode<Rate>(j(R"({"xauRate":2000.5})"));
    EXPECT_EQ(rate.xauRate, "2000.5");
    EXPECT_EQ(rate.xagRate, "");
}

TEST(SessionModels, AnAbsentOrNullIdIsTheTextFormOfNull) {
    EXPECT_EQ(json::decode<User>(j(R"({"user_code":"u"})")).id, "null");
    EXPECT_EQ(json::decode<User>(j(R"({"id":null,"user_code":"u"})")).id, "null");
    EXPECT_EQ(json::decode<Tenant>(j(R"({"name":"A","domain":"t.example"})")).id, "null");
    EXPECT_EQ(json::decode<Tenant>(j(R"({"id":null,"name":"A","domain":"t.example"})")).id, "null");
    // A branch differs from the user and the tenant: its absent id is empty text, not "null".
    EXPECT_EQ(json::decode<Branch>(j(R"({"name_a":"x"})")).id, "");
}

// Every text field of the models holds the text form the tree library gives for its value.
TEST(SessionModels, EveryTextFieldGivesTheTreesTextForm) {
    struct Field {
        const char* key;
        std::function<QString(const Json&)> read;  // decodes an object holding the key
    };
    const auto user = [](QString User::*f) {
        // The object is copied before the extra key goes in, so the caller's value stays as it
        // was. The pointer f is captured by value because the returned lambda outlives this call.
        return [f](const Json& o) { Json u = o; u["user_code"] = "u"; return json::decode<User>(u).*f; };
    };
    const auto tenant = [](QString Tenant::*f) {
        // The domain has to be added because a tenant without one does not decode.
        return [f](const Json& o) { Json t = o; t["name"] = "n"; t["domain"] = "d"; return json::decode<Tenant>(t).*f; };
    };
    const auto of = [](auto field) {
        // Here the model follows from the pointer's type through MemberOf, and the object is
        // decoded without added keys.
        return [field](const Json& o) { return json::decode<typename MemberOf<decltype(field)>::Type>(o).*field; };
    };
    // A key may occur several times, once for each model that reads it. The ids of User and Tenant
    // are left out because they treat null differently; they are checked separately below.
    const std::vector<Field> fields{
        {"name_ar", user(&User::nameAr)}, {"name_en", user(&User::nameEn)}, {"access_token", user(&User::accessToken)},
        {"default_branch", user(&User::defaultBranch)},
        {"id", of(&Branch::id)}, {"name_a", of(&Branch::nameA)}, {"name_e", of(&Branch::nameE)},
        {"name_a_original", of(&Branch::nameAOriginal)},
        {"id", of(&Currency::id)}, {"code", of(&Currency::code)}, {"name_a", of(&Currency::nameA)},
        {"name_e", of(&Currency::nameE)}, {"default_payment_method_id", of(&Currency::defaultPaymentMethodId)},
        {"name_a_original", of(&Currency::nameAOriginal)},
        {"id", of(&AccountGuide::id)}, {"total_code", of(&AccountGuide::totalCode)}, {"name_a", of(&AccountGuide::nameA)},
        {"name_e", of(&AccountGuide::nameE)}, {"details", of(&AccountGuide::details)},
        {"name_a_original", of(&AccountGuide::nameAOriginal)},
        {"xauRate", of(&Rate::xauRate)}, {"xagRate", of(&Rate::xagRate)},
        {"id", of(&ItemCard::id)}, {"total_code", of(&ItemCard::totalCode)},
        {"name_a_original", of(&ItemCard::nameAOriginal)}, {"karat", of(&ItemCard::karat)},
        {"id", of(&SaleSetting::id)}, {"cash_name_ar", of(&SaleSetting::cashNameAr)},
        {"agel_name_ar", of(&SaleSetting::agelNameAr)},
    };
    // The keys a to j are just labels for failure messages. The values cover spellings a
    // conversion could easily lose, such as 3.0, 1e3, -0.0 and 1.10, besides nested ones.
    const Json values = j(R"({"a":7,"b":12.5,"c":3.0,"d":1e3,"e":-0.0,"f":true,"g":null,"h":"3.0","i":[1,2.0],"j":{"b":1,"a":1.10}})");
    for (const auto& [name, value] : values.items()) {
        const QString expected = json::textForm(value);
        for (const Field& field : fields) EXPECT_EQ(field.read(Json{{field.key, value}}), expected) << name << " " << field.key;
        // The ids of the user and the tenant keep null as its text form.
        const QString id = value.is_null() ? QStringLiteral("null") : expected;
        EXPECT_EQ(user(&User::id)(Json{{"id", value}}), id) << name;
        EXPECT_EQ(tenant(&Tenant::id)(Json{{"id", value}}), id) << name;
        Json roles = Json::object();
        roles["user_code"] = "u";
        // The same value goes in twice, so the list must keep duplicates and must also keep an
        // entry for null.
        roles["roles"] = Json::array({value, value});
        EXPECT_EQ(json::decode<User>(roles).roles, (QStringList{expected, expected})) << name;
    }
}
