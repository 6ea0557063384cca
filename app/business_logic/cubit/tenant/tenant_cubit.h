#pragma once
#include <optional>

#include "data/repos/tenant_repo.h"
#include "platform/cubit.h"

struct TenantState {
    virtual ~TenantState() = default;
};
struct TenantInitial : TenantState {};

// The tenant the client talks to and the two base URLs derived from its domain. Never emits.
class TenantCubit : public Cubit<TenantState> {
    Q_OBJECT
public:
    explicit TenantCubit(TenantRepo repo);

    const std::optional<Tenant>& currentTenant() const { return _currentTenant; }
    const QString& baseApiUrl() const { return _baseApiUrl; }
    const QString& baseApiUrlWithoutVersion() const { return _baseApiUrlWithoutVersion; }

    QFuture<ResultMap> showTenant(const QString& code) { return _repo.showTenant(code); }
    void setCurrentTenant(const Tenant& tenant) { _repo.setCurrentTenant(tenant); }
    // Reloads the stored tenant and derives the base URLs from its domain.
    void initializeOrUpdateCurrentTenant();

private:
    void deriveBaseUrls();

    TenantRepo _repo;
    std::optional<Tenant> _currentTenant;
    QString _baseApiUrl;
    QString _baseApiUrlWithoutVersion;
};
