#include "data/repos/tenant_repo.h"

#include <arpa/inet.h>

#include <QRegularExpression>
#include <QUrl>

#include "platform/preferences.h"

bool TenantRepo::isValidDomain(const QString& domain) {
    // The whole text is a DNS name, an IPv4 address or a bracketed IPv6 literal, then at most a port:
    // no white space or line break around it, no path, no user part.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        R"((?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*|\[([0-9A-Fa-f:.]+)\])(?::([0-9]{1,5}))?)")));
    const QRegularExpressionMatch match = pattern.match(domain);
    if (!match.hasMatch()) return false;
    if (match.hasCaptured(1)) {
        in6_addr address{};
        if (inet_pton(AF_INET6, match.captured(1).toLatin1().constData(), &address) != 1) return false;
    }
    if (match.hasCaptured(2)) {
        const int port = match.captured(2).toInt();
        if (port < 1 || port > 65535) return false;
    }
    // The base URL built from it must parse with that host.
    const QUrl base(QStringLiteral("https://") + domain + QStringLiteral("/api"), QUrl::StrictMode);
    return base.isValid() && !base.host().isEmpty();
}

QFuture<ResultMap> TenantRepo::showTenant(const QString& code) {
    return _service->showTenant(code).then([](ResultMap map) {
        try {
            const Tenant tenant = json::decode<Tenant>(result::body(map).value_or(QByteArray()));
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
