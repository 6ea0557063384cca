#pragma once
#include <QFuture>
#include <memory>
#include <optional>

#include "data/models/tenant.h"
#include "data/services/tenant_service.h"

class TenantRepo {
public:
    static inline const QString kStoreKey = QStringLiteral("current_tenant");

    explicit TenantRepo(std::shared_ptr<TenantService> service) : _service(std::move(service)) {}

    // Adds the decoded Tenant under "tenant"; any failure, a refused lookup included, gives the fixed text.
    QFuture<ResultMap> showTenant(const QString& code);
    void setCurrentTenant(const Tenant& tenant);
    // The stored tenant; a record that cannot be decoded is removed and counts as absent.
    std::optional<Tenant> initializeOrUpdateCurrentTenant();

    // A domain is, as a whole text, a host name or an IP address (IPv6 in brackets) with an optional
    // port from 1 to 65535, and nothing else.
    static bool isValidDomain(const QString& domain);

private:
    std::shared_ptr<TenantService> _service;
};
