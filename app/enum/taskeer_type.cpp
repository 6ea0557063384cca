/*
 * Converts the lock kinds to server words and translated names, and reads either form back.
 */
#include "enum/taskeer_type.h"

#include "platform/localization.h"

QString taskeer::type(TaskeerType kind) {
    return kind == TaskeerType::sell ? QStringLiteral("Sell") : QStringLiteral("Buy");
}

QString taskeer::labelKey(TaskeerType kind) {
    return kind == TaskeerType::sell ? QStringLiteral("taskeer.sell") : QStringLiteral("taskeer.buy");
}

QString taskeer::label(TaskeerType kind) { return tx(labelKey(kind)); }

std::optional<TaskeerType> taskeer::fromString(const QString& text) {
    // "SELL" matches through lower case, but a translated name must match exactly and is
    // recognised only while its language is current.
    for (TaskeerType kind : kAll)
        if (type(kind).toLower() == text.toLower() || label(kind) == text) return kind;
    return std::nullopt;
}
