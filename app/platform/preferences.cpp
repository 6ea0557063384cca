/*
 * Keeps settings in one INI file through a QSettings object owned by a single instance, built on
 * first use. The constructor calls reload(), so _settings is set before other methods dereference
 * it. Changes are followed by sync() instead of waiting for QSettings' own delayed write.
 */
#include "platform/preferences.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString storePath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(dir);
    return dir + QStringLiteral("/preferences.ini");
}
}  // namespace

Preferences& Preferences::instance() {
    static Preferences preferences;
    return preferences;
}

Preferences::Preferences() { reload(); }

// The path is worked out again on each call, so a changed config location takes effect here.
void Preferences::reload() { _settings = std::make_unique<QSettings>(storePath(), QSettings::IniFormat); }

std::optional<QString> Preferences::getString(const QString& key) const {
    const QVariant v = _settings->value(key);
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

std::optional<bool> Preferences::getBool(const QString& key) const {
    const QVariant v = _settings->value(key);
    if (!v.isValid()) return std::nullopt;
    // Compared as exact text, matching what setBool stores: "true" gives true, but "1" or "True"
    // gives nullopt, like an absent key.
    const QString text = v.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

void Preferences::setString(const QString& key, const QString& value) {
    _settings->setValue(key, value);
    _settings->sync();
}

void Preferences::setBool(const QString& key, bool value) {
    _settings->setValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
    _settings->sync();
}

void Preferences::remove(const QString& key) {
    _settings->remove(key);
    _settings->sync();
}

bool Preferences::contains(const QString& key) const { return _settings->contains(key); }

QStringList Preferences::keys() const { return _settings->allKeys(); }

bool Preferences::clear() {
    _settings->clear();
    _settings->sync();
    // Read after sync(), because a write failure shows in status() only once writing was tried.
    return _settings->status() == QSettings::NoError && _settings->allKeys().isEmpty();
}
