/*
 * Looks up each setting in the process environment at every call, without caching.
 */
#include "platform/settings.h"

#include <QtGlobal>

namespace Settings {
namespace {
QString fromEnv(const char* name, const char* fallback) {
    // A variable set to empty text counts as unset, so the fallback applies.
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}
}  // namespace

QString directoryUrl() { return fromEnv("NUVAREL_DIRECTORY_URL", NUVAREL_DEFAULT_DIRECTORY_URL); }
QString contactUrl() { return fromEnv("NUVAREL_CONTACT_URL", NUVAREL_DEFAULT_CONTACT_URL); }
QString caFile() { return qEnvironmentVariable("NUVAREL_CA_FILE"); }
}  // namespace Settings
