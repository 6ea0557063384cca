#include <gtest/gtest.h>

#include "data/models/account_guide.h"
#include "data/models/branch.h"
#include "data/models/currency.h"
#include "data/models/rate.h"
#include "data/models/tenant.h"
#include "data/models/user.h"

namespace {
Json j(const char* text) { return json::parse(QByteArray(text)); }
}  // namespace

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
    for (const auto& c : cases) EXPECT_EQ(User::fromJson(j(c.json)).mainRole, c.role) << c.json;
}

TEST(UserModel, DecodesFieldsAndRoundTripsThroughItsStoredForm) {
    const User user = User::fromJson(j(
        R"({"id":5,"user_code":"admin","name_ar":"مدير","name_en":null,"access_token":"t","default_branch":12,"main_role":1,"roles":["a",3],"extra":1})"));
    EXPECT_EQ(user.id, "5");
    EXPECT_EQ(user.nameEn, "");
    EXPECT_EQ(user.defaultBranch, "12");
    EXPECT_EQ(user.roles, (QStringList{"a", "3"}));
    EXPECT_EQ(json::dump(user.toJson()),
              QStringLiteral(R"({"id":"5","user_code":"admin","name_ar":"مدير","name_en":"","access_token":"t","default_branch":"12","main_role":1,"roles":["a","3"]})"));
    const User back = User::fromJson(user.toJson());
    EXPECT_EQ(back.id, user.id);
    EXPECT_EQ(back.nameAr, user.nameAr);
    EXPECT_EQ(back.accessToken, user.accessToken);
    EXPECT_EQ(back.mainRole, user.mainRole);
    EXPECT_EQ(back.roles, user.roles);
    EXPECT_TRUE(User::fromJson(j(R"({"user_code":"u","roles":"admin"})")).roles.isEmpty());
    EXPECT_THROW(User::fromJson(j(R"({"user_code":5})")), std::exception);
}

TEST(SessionModels, FailOnlyWhereARuleSaysDecodingFails) {
    EXPECT_THROW(Tenant::fromJson(j(R"({"id":1,"name":"A"})")), std::exception);
    EXPECT_THROW(Tenant::fromJson(j(R"({"id":1,"name":"A","domain":7})")), std::exception);
    EXPECT_EQ(Tenant::fromJson(j(R"({"id":1,"name":"A","domain":"t.example"})")).domain, "t.example");
    EXPECT_THROW(Branch::fromJson(j(R"({"id":1,"allowed_payment_methods":"cash"})")), std::exception);
    EXPECT_NO_THROW(Branch::fromJson(j(R"({"id":1,"allowed_payment_methods":null})")));
    EXPECT_THROW(AccountGuide::fromJson(j(R"({"id":1,"tawgeh":{}})")), std::exception);
}

TEST(SessionModels, TextFormsAndEmptyFallbacks) {
    const Branch branch = Branch::fromJson(j(R"({"id":7,"name_a":"الرئيسي","allowed_payment_methods":[1]})"));
    EXPECT_EQ(branch.id, "7");
    EXPECT_EQ(branch.nameAOriginal, "");
    const AccountGuide object = AccountGuide::fromJson(j(R"({"id":1,"details":{"phone":"050","vat":1.0}})"));
    EXPECT_EQ(object.details, QStringLiteral(R"({"phone":"050","vat":1.0})"));
    EXPECT_EQ(AccountGuide::fromJson(j(R"({"details":"plain"})")).details, "plain");
    const Currency currency = Currency::fromJson(j(R"({"id":1,"code":"SAR","default_payment_method_id":null})"));
    EXPECT_EQ(currency.code, "SAR");
    EXPECT_EQ(currency.defaultPaymentMethodId, "");
    const Rate rate = Rate::fromJson(j(R"({"xauRate":2000.5})"));
    EXPECT_EQ(rate.xauRate, "2000.5");
    EXPECT_EQ(rate.xagRate, "");
}
