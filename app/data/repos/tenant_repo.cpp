#include "data/repos/tenant_repo.h"

#include <QRegularExpression>

#include "platform/preferences.h"

bool TenantRepo::isValidDomain(const QString& domain) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(?:\.(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?))*|\[[0-9A-Fa-f:.]+\])(?::[0-9]{1,5})?$)"));
    return pattern.match(domain).hasMatch();
}

QFuture<ResultMap> TenantRepo::showTenant(const QString& code) {
    return _service->showTenant(code).then([](ResultMap map) {
        try {
            const Tenant tenant = json::decode<Tenant>(result::res(map));
            if (!isValidDomain(tenant.domain)) throw std::invalid_argument("domain");
            map.insert(QStringLiteral("tenant"), QVariant::fromValue(tenant));
        } catch (...) {
            map.remove(QStringLiteral("tenant"));
            result::markFailed(map);
        }
        return map;
    });
}

void TenantRepo::setCurrentTenant(const Tenant& tenant) {
    Preferences::instance().setString(kStoreKey, json::dump(tenant.toJson()));
}

std::optional<Tenant> TenantRepo::initializeOrUpdateCurrentTenant() {
    const auto stored = Preferences::instance().getString(kStoreKey);
    if (!stored) return std::nullopt;
    try {
        Tenant tenant = json::decode<Tenant>(*stored);
        if (!isValidDomain(tenant.domain)) throw std::invalid_argument("domain");
        return tenant;
    } catch (...) {
        Preferences::instance().remove(kStoreKey);
        return std::nullopt;
    }
}
