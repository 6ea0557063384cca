/*
 * Looks up display texts by dotted key and keeps Qt set to the chosen language. initialize and
 * setLocale both settle on a supported code and end in apply, which changes _locale together with
 * Qt's default locale, translator and layout direction. translate goes through table, which loads
 * a language's JSON files on first use and keeps them in _tables.
 */
#include "platform/localization.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>

#include "platform/json_reader.h"
#include "platform/preferences.h"

namespace {
// Read where the table lies, without building its tree: the table is read on the way to the first
// page, and a key given twice keeps its last text, as before.
void flatten(const json::Value& node, const QString& prefix, QHash<QString, QString>& out) {
    // Nested names join with dots: {"button": {"save": "Save"}} adds "button.save". An empty
    // object adds nothing.
    if (node.isObject()) {
        node.forEachField([&](std::string_view name, const json::Value& value) {
            const QString key = utf8::text(name);
            flatten(value, prefix.isEmpty() ? key : prefix + QLatin1Char('.') + key, out);
        });
    } else {
        out.insert(prefix, node.text());
    }
}
}  // namespace

Localization& Localization::instance() {
    static Localization localization;
    return localization;
}

const QStringList& Localization::supportedLocales() {
    static const QStringList locales{QStringLiteral("ar"), QStringLiteral("en")};
    return locales;
}

void Localization::initialize() {
    QString code = Preferences::instance().getString(kPreferenceKey).value_or(QString());
    if (!supportedLocales().contains(code)) {
        // Only the part before the underscore counts: "en_US" gives "en", while "fr_FR" gives
        // "fr", which is not supported and ends at kFallback.
        const QString system = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
        code = supportedLocales().contains(system) ? system : kFallback;
    }
    // Applied without being saved, so the system's language is asked again at each start until
    // setLocale stores one.
    apply(code);
}

void Localization::setLocale(const QString& code) {
    const QString next = supportedLocales().contains(code) ? code : kFallback;
    Preferences::instance().setString(kPreferenceKey, next);
    apply(next);
    // Comes after apply, so a listener that translates at once gets the new language.
    emit localeChanged(next);
}

void Localization::apply(const QString& code) {
    _locale = code;
    QLocale::setDefault(QLocale(code == QLatin1String("ar") ? QLocale::Arabic : QLocale::English));
    if (qApp) {
        if (_qtTranslator) QCoreApplication::removeTranslator(_qtTranslator.get());
        _qtTranslator = std::make_unique<QTranslator>();
        if (_qtTranslator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(_qtTranslator.get());
        if (auto* gui = qobject_cast<QGuiApplication*>(qApp))
            gui->setLayoutDirection(isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    }
}

const QHash<QString, QString>& Localization::table(const QString& code) const {
    auto it = _tables.find(code);
    if (it != _tables.end()) return *it;
    // The language's main table, then each feature's own table under <code>/, in name order.
    QStringList paths{QStringLiteral(":/assets/translations/%1.json").arg(code)};
    const QString featureDir = QStringLiteral(":/assets/translations/%1/").arg(code);
    for (const QString& name : QDir(featureDir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        paths.append(featureDir + name);
    QHash<QString, QString> entries;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        // Filled apart and merged only once the whole file was read, so a file that fails midway
        // adds none of its keys. In the merge a later file's text replaces an earlier one's.
        QHash<QString, QString> part;
        try {
            json::Document(file.readAll()).read([&part](const json::Value& root) { flatten(root, QString(), part); });
        } catch (...) {
            continue;  // a damaged table leaves the others usable
        }
        entries.insert(part);
    }
    // Kept even when no file could be read, so the files are not tried again. Inserting another
    // language may move the entries and end this reference.
    return *_tables.insert(code, entries);
}

QString Localization::translate(const QString& key, const QMap<QString, QString>& args) const {
    QString text = table(_locale).value(key);
    // An empty text counts as missing, here and below.
    if (text.isEmpty() && _locale != kFallback) text = table(kFallback).value(key);
    if (text.isEmpty()) text = key;
    for (auto it = args.begin(); it != args.end(); ++it)
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return text;
}
