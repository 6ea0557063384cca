#include "business_logic/cubit/tenant/tenant_cubit.h"

TenantCubit::TenantCubit(TenantRepo repo) : Cubit(std::make_shared<TenantInitial>()), _repo(std::move(repo)) {
    deriveBaseUrls();
}

void TenantCubit::initializeOrUpdateCurrentTenant() {
    _currentTenant = _repo.initializeOrUpdateCurrentTenant();
    deriveBaseUrls();
}

void TenantCubit::deriveBaseUrls() {
    // Without a tenant the URLs carry no host, and every request fails before it is sent.
    const QString domain = _currentTenant ? _currentTenant->domain : QString();
    _baseApiUrl = QStringLiteral("https://") + domain + QStringLiteral("/api/") + QStringLiteral("v1");
    _baseApiUrlWithoutVersion = QStringLiteral("https://") + domain + QStringLiteral("/api");
}
