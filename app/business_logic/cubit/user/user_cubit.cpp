#include "business_logic/cubit/user/user_cubit.h"

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/helper/di.h"

UserCubit::UserCubit(UserRepo repo, TenantCubit* tenantCubit)
    : Cubit(std::make_shared<UserInitial>()), _repo(std::move(repo)), _tenantCubit(tenantCubit) {}

void UserCubit::login(const QString& password, const QString& tenantCode, const QString& userCode) {
    emitNew<LoginLoading>();
    _tenantCubit->showTenant(tenantCode).then(this, [this, password, userCode](const ResultMap& map) {
        try {
            const Tenant tenant = result::entry<Tenant>(map, QStringLiteral("tenant"));
            _tenantCubit->setCurrentTenant(tenant);
            _tenantCubit->initializeOrUpdateCurrentTenant();
            if (!_tenantCubit->currentTenant()) throw std::runtime_error("tenant not stored");
        } catch (...) {
            emitNew<LoginError>(failure::kTenantWentWrong);
            return;
        }
        checkCredentials(password, userCode);
    });
}

void UserCubit::checkCredentials(const QString& password, const QString& userCode) {
    auto fail = [this](const QString& message) { emitNew<LoginError>(message); };
    _repo.login(password, userCode).then(this, [this, fail](const ResultMap& map) {
        if (!result::ok(map)) return fail(result::msg(map));
        User user;
        try {
            user = result::entry<User>(map, QStringLiteral("user"));
        } catch (...) {
            return fail(failure::kSomethingWentWrong);
        }
        setLoggedInUser(user).then(this, [this, fail](bool stored) {
            if (!stored) return fail(failure::kSomethingWentWrong);
            initializeOrUpdateLoggedInUser().then(this, [this, fail]() {
                if (!_loggedInUser) return fail(failure::kSomethingWentWrong);
                emitNew<LoginSuccess>();
            });
        });
    });
}

void UserCubit::logout() {
    emitNew<LogoutLoading>();
    _repo.logout()
        .then(this, [this](const ResultMap&) {
            initializeOrUpdateLoggedInUser().then(this, [this] { emitNew<LogoutSuccess>(); });
        })
        .onFailed(this, [this] { emitNew<LogoutError>(failure::kSomethingWentWrong); });
}

QFuture<void> UserCubit::initializeOrUpdateLoggedInUser() {
    return _repo.initializeOrUpdateLoggedInUser().then(this, [this](const std::optional<User>& user) {
        _loggedInUser = user;
        std::optional<qint64> branchId;
        if (user) {
            bool ok = false;
            const qint64 id = user->defaultBranch.toLongLong(&ok);
            if (ok) branchId = id;
        }
        setCurrentBranchId(branchId);
    });
}

void UserCubit::setCurrentBranchId(std::optional<qint64> branchId) {
    di::sl().get<BranchCubit>().setCurrentBranchId(branchId);
}
