#pragma once
// Localisation: one JSON table per language under ":/assets/translations", dotted keys, named
// arguments, the chosen language saved in the preference store, Arabic as the fallback and laid
// out right to left.
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTranslator>
#include <memory>

class Localization : public QObject {
    Q_OBJECT
public:
    static Localization& instance();
    static const QStringList& supportedLocales();  // "ar", "en"
    static inline const QString kFallback = QStringLiteral("ar");
    static inline const QString kPreferenceKey = QStringLiteral("locale");

    // Reads the saved language (else the system's when supported, else Arabic) and applies it.
    void initialize();
    QString locale() const { return _locale; }
    bool isRightToLeft() const { return _locale == QLatin1String("ar"); }
    // Saves and applies a language; open screens re-translate on localeChanged.
    void setLocale(const QString& code);

    // The text of a dotted key in the current language, else in Arabic, else the key itself.
    // "{name}" placeholders are replaced by the named arguments.
    QString translate(const QString& key, const QMap<QString, QString>& args = {}) const;

signals:
    void localeChanged(const QString& locale);

private:
    Localization() = default;
    void apply(const QString& code);
    const QHash<QString, QString>& table(const QString& code) const;

    QString _locale = kFallback;
    mutable QHash<QString, QHash<QString, QString>> _tables;
    std::unique_ptr<QTranslator> _qtTranslator;
};

// Short form used by screens: tx("button.save"), tx("home.year", {{"year", "2026"}}).
inline QString tx(const QString& key, const QMap<QString, QString>& args = {}) {
    return Localization::instance().translate(key, args);
}
