#pragma once
// What a service reads of the session at the moment it builds a request: the tenant's base URLs
// and the signed-in user's token. A sign-in or a tenant change takes effect on the next request.
#include <QString>
#include <optional>

namespace session {
QString baseApiUrl();
QString baseApiUrlWithoutVersion();
std::optional<QString> token();
}  // namespace session
