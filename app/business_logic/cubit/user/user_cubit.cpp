/*
 * Signs users in and out as chains of asynchronous steps, each started from the callback of the
 * one before. A sign-in looks the tenant up, stores and reloads it, sends the credentials, stores
 * the user and reads it back; a failure detected in a callback ends the chain with LoginError.
 * Reading the user back also passes the default branch to BranchCubit, after a sign-out as well as
 * a sign-in.
 */
#include "business_logic/cubit/user/user_cubit.h"

#include "business_logic/cubit/branch/branch_cubit.h"
#include "business_logic/cubit/tenant/tenant_cubit.h"
#include "business_logic/helper/di.h"
#include "platform/continuation.h"

UserCubit::UserCubit(UserRepo repo, TenantCubit* tenantCubit)
    : Cubit(std::make_shared<UserInitial>()), _repo(std::move(repo)), _tenantCubit(tenantCubit) {}

void UserCubit::login(const QString& password, const QString& tenantCode, const QString& userCode) {
    if (isClosed()) return;
    emitNew<LoginLoading>();
    thenWhileAlive(this, _tenantCubit->showTenant(tenantCode), [this, password, userCode](const ResultMap& map) {
        try {
            const Tenant tenant = result::entry<Tenant>(map, QStringLiteral("tenant"));
            _tenantCubit->setCurrentTenant(tenant);
            // Has to follow setCurrentTenant(): it reloads the stored tenant and rebuilds the base
            // URLs, so that they carry this tenant's domain before the credentials are sent.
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
    if (isClosed()) return;
    thenWhileAlive(this, _repo.login(password, userCode), [this, fail](const ResultMap& map) {
        if (!result::ok(map)) return fail(result::msg(map));
        User user;
        try {
            user = result::entry<User>(map, QStringLiteral("user"));
        } catch (...) {
            return fail(failure::kSomethingWentWrong);
        }
        thenWhileAlive(this, setLoggedInUser(user), [this, fail](bool stored) {
            if (!stored) return fail(failure::kSomethingWentWrong);
            // Reads the user back from storage instead of using the local copy, so LoginSuccess is
            // emitted only once _loggedInUser and the current branch are set.
            thenWhileAlive(this, initializeOrUpdateLoggedInUser(), [this, fail]() {
                if (!_loggedInUser) return fail(failure::kSomethingWentWrong);
                emitNew<LoginSuccess>();
            });
        });
    });
}

void UserCubit::logout() {
    if (isClosed()) return;
    emitNew<LogoutLoading>();
    // Takes the future rather than its value, so that the callback can tell an exception from a
    // cancellation.
    thenWhileAlive(this, _repo.logout(), [this](QFuture<ResultMap> done) {
        // A sign-out that failed (the device could not be cleared) or never finished.
        try {
            done.waitForFinished();  // rethrows the failure
        } catch (...) {
            return emitNew<LogoutError>(failure::kSomethingWentWrong);
        }
        // A future cancelled without an exception lets waitForFinished() return normally, so it is
        // tested separately.
        if (done.isCanceled()) return emitNew<LogoutError>(failure::kSomethingWentWrong);
        thenWhileAlive(this, initializeOrUpdateLoggedInUser(), [this] { emitNew<LogoutSuccess>(); });
    });
}

QFuture<void> UserCubit::initializeOrUpdateLoggedInUser() {
    return thenWhileAlive(this, _repo.initializeOrUpdateLoggedInUser(), [this](const std::optional<User>& user) {
        _loggedInUser = user;
        std::optional<qint64> branchId;
        if (user) {
            bool ok = false;
            // Text that is not a whole number, such as an empty one, leaves ok false and branchId
            // unset; without the flag, the 0 returned would pass for a branch id.
            const qint64 id = user->defaultBranch.toLongLong(&ok);
            if (ok) branchId = id;
        }
        setCurrentBranchId(branchId);
    });
}

void UserCubit::setCurrentBranchId(std::optional<qint64> branchId) {
    di::sl().get<BranchCubit>().setCurrentBranchId(branchId);
}
