#pragma once
#include <optional>

#include "data/repos/user_repo.h"
#include "platform/cubit.h"

class TenantCubit;

struct UserState {
    virtual ~UserState() = default;
};
struct UserInitial : UserState {};
struct LoginLoading : UserState {};
struct LoginSuccess : UserState {};
struct LoginError : UserState {
    explicit LoginError(QString m) : msg(std::move(m)) {}
    QString msg;
};
struct LogoutLoading : UserState {};
struct LogoutSuccess : UserState {};
struct LogoutError : UserState {
    explicit LogoutError(QString m) : msg(std::move(m)) {}
    QString msg;
};

// The signed-in user: sign-in, sign-out, storage and restore.
class UserCubit : public Cubit<UserState> {
    Q_OBJECT
public:
    UserCubit(UserRepo repo, TenantCubit* tenantCubit);

    const std::optional<User>& loggedInUser() const { return _loggedInUser; }
    TenantCubit& tenantCubit() const { return *_tenantCubit; }

    // Looks the tenant up and stores it, then sends the credentials; the outcome arrives as a state.
    void login(const QString& password, const QString& tenantCode, const QString& userCode);
    void logout();

    // Restores the stored user and sets the current branch from the user's default branch.
    QFuture<void> initializeOrUpdateLoggedInUser();
    QFuture<bool> setLoggedInUser(const User& user) { return _repo.setLoggedInUser(user); }
    // Forwards to the BranchCubit singleton, which emits CurrentBranchChanged.
    void setCurrentBranchId(std::optional<qint64> branchId);

private:
    void checkCredentials(const QString& password, const QString& userCode);

    UserRepo _repo;
    TenantCubit* _tenantCubit;
    std::optional<User> _loggedInUser;
};
