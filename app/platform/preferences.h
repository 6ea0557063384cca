#pragma once
// The preference store: strings and booleans, written through on every change, with clear-all.
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

class Preferences {
public:
    static Preferences& instance();

    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    void setString(const QString& key, const QString& value);
    void setBool(const QString& key, bool value);
    void remove(const QString& key);
    bool contains(const QString& key) const;
    QStringList keys() const;
    // Removes every key; false when the store could not be written.
    bool clear();

    QString fileName() const { return _settings->fileName(); }
    // Re-opens the store from its file (tests, and a restart within one process).
    void reload();

private:
    Preferences();
    std::unique_ptr<QSettings> _settings;
};
