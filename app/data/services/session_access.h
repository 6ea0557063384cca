#pragma once
// What a service reads of the session at the moment it builds a request: the tenant's base URLs
// and the signed-in user's token. A sign-in or a tenant change takes effect on the next request.
// The session's owner (the container set-up) installs the source; services see only these answers.
#include <QString>
#include <functional>
#include <optional>

namespace session {
QString baseApiUrl();
QString baseApiUrlWithoutVersion();
std::optional<QString> token();

struct Source {
    std::function<QString()> baseApiUrl;
    std::function<QString()> baseApiUrlWithoutVersion;
    std::function<std::optional<QString>()> token;
};
// Replaces the source every later request reads (di::setup installs the session holders' one).
void setSource(Source source);
}  // namespace session
