#pragma once
// Settings read from the environment, with build-time defaults.
#include <QString>

namespace Settings {
// NUVAREL_DIRECTORY_URL: the service operator's directory base, ending in "/api".
QString directoryUrl();
// NUVAREL_CONTACT_URL: the maker's contact page.
QString contactUrl();
// NUVAREL_CA_FILE: an extra trusted CA certificate (PEM) for a private or test server; "" for none.
QString caFile();
}  // namespace Settings
